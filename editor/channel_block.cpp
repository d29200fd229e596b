/*
 * Keeps the marked channels in one of two forms: a run from first to last, or the chosen set while
 * first is negative. Each query looks at first to pick the form.
 */
#include "editor/channel_block.h"

#include <algorithm>
#include <cstdlib>

ChannelBlock CHANNEL_BLOCK;
std::vector<CH_REC> COPIED_CHANNELS;

bool in_marked_block(int i) {
    if (i < 0 || i >= CHANNEL_COUNT) return false;
    if (CHANNEL_BLOCK.first < 0) return CHANNEL_BLOCK.chosen[static_cast<size_t>(i)];
    // The run may have been marked upwards: first 7 and last 3 cover indexes 3 to 7.
    const int low = std::min(CHANNEL_BLOCK.first, CHANNEL_BLOCK.last);
    const int high = std::max(CHANNEL_BLOCK.first, CHANNEL_BLOCK.last);
    return i >= low && i <= high;
}

bool has_marked_channels() { return CHANNEL_BLOCK.first >= 0 || CHANNEL_BLOCK.chosen.any(); }

int marked_count() {
    if (CHANNEL_BLOCK.first < 0) return static_cast<int>(CHANNEL_BLOCK.chosen.count());
    return std::abs(CHANNEL_BLOCK.first - CHANNEL_BLOCK.last) + 1;
}

std::vector<int> marked_channels(int cursor) {
    if (!has_marked_channels()) return {cursor};
    std::vector<int> out;
    for (int i = 0; i < CHANNEL_COUNT; ++i)
        if (in_marked_block(i)) out.push_back(i);
    return out;
}

void mark_channel_set(const ChannelSet& set) {
    // Resets first to -1; an old run would otherwise hide the new set.
    clear_marked_block();
    CHANNEL_BLOCK.chosen = set;
}

void clear_marked_block() { CHANNEL_BLOCK = ChannelBlock{}; }
