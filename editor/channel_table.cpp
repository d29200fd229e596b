#include "editor/channel_table.h"

#include <cstdlib>
#include <cstring>

namespace {

// Used channels by receive frequency, then empty ones.  Worked out in 64 bits:
// a file may hold any frequency, and the sum must not overflow.
int64_t sort_key(const CH_REC& r) {
    return static_cast<int64_t>(r.empty ? 1 : 0) * 0x100000000LL +
           (static_cast<int64_t>(r.rxfreq) + 0x80000000LL);
}

}  // namespace

int ch_compare(const void* a, const void* b) {
    const int64_t ka = sort_key(*static_cast<const CH_REC*>(a));
    const int64_t kb = sort_key(*static_cast<const CH_REC*>(b));
    return ka < kb ? -1 : ka > kb ? 1 : 0;
}

void ch_sort() { std::qsort(CHDATA, CHANNEL_COUNT, sizeof(CH_REC), ch_compare); }

void ch_insert(int i) {
    if (i < 0 || i > CHANNEL_COUNT - 2) return;
    for (int j = CHANNEL_COUNT - 1; j > i; --j) CHDATA[j] = CHDATA[j - 1];
}

void ch_delete(int i) {
    if (i < 0 || i > CHANNEL_COUNT - 1) return;
    for (int j = i; j < CHANNEL_COUNT - 1; ++j) CHDATA[j] = CHDATA[j + 1];
    CHDATA[CHANNEL_COUNT - 1].empty = 1;
}
