// The 500 memory channels of the radio, as the editor keeps them.
#pragma once

#include <cstdint>

constexpr int CHANNEL_COUNT = 500;

#pragma pack(push, 1)
struct CH_REC {
    uint8_t empty;      // 0 in use, 1 empty
    uint8_t mode;       // the values of each field are named in CHANNEL_FIELDS
    int32_t rxfreq;     // Hz
    int32_t txfreq;     // Hz
    char alpha_tag[8];  // blank-padded, no NUL
    uint8_t power;
    uint8_t spare;
    uint8_t selcall;
    uint8_t scmb_on;
    uint8_t scmb_code;  // 0..15, shown as 1..16
    uint8_t tunermode;
    uint8_t clksft;
    uint8_t tx_off;
    uint16_t tudata;  // bits 0-7 L, 8-13 C, 15 Z
};
#pragma pack(pop)
static_assert(sizeof(CH_REC) == 28, "the channel record is 28 bytes");

extern CH_REC CHDATA[CHANNEL_COUNT];

// The blank record of channel number n (1..500).
CH_REC blank_channel(int number);
// Start-up content: every channel blank, channel 1 in use.
void init_chdata();
