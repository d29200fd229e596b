/*
 * Builds blank channel records and fills CHDATA with them at start-up.
 */
#include "program/channel_record.h"

#include <cstdio>
#include <cstring>

CH_REC CHDATA[CHANNEL_COUNT];

CH_REC blank_channel(int number) {
    CH_REC r{};
    r.empty = 1;
    r.mode = 1;
    r.rxfreq = 3000000;
    r.txfreq = 3000000;
    char tag[16];
    std::snprintf(tag, sizeof tag, "  CH-%03d", number);
    // Number 7 gives "  CH-007", exactly the 8 bytes copied; the NUL is left behind.
    std::memcpy(r.alpha_tag, tag, sizeof r.alpha_tag);
    return r;
}

void init_chdata() {
    for (int i = 0; i < CHANNEL_COUNT; ++i) CHDATA[i] = blank_channel(i + 1);
    CHDATA[0].empty = 0;
}
