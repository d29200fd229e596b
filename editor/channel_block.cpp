#include "editor/channel_block.h"

#include <algorithm>

ChannelBlock CHANNEL_BLOCK;
std::vector<CH_REC> COPIED_CHANNELS;

bool in_marked_block(int i) {
    if (CHANNEL_BLOCK.first < 0) return false;
    const int low = std::min(CHANNEL_BLOCK.first, CHANNEL_BLOCK.last);
    const int high = std::max(CHANNEL_BLOCK.first, CHANNEL_BLOCK.last);
    return i >= low && i <= high;
}

void marked_range(int cursor, int& low, int& high) {
    if (CHANNEL_BLOCK.first < 0) {
        low = high = cursor;
        return;
    }
    low = std::min(CHANNEL_BLOCK.first, CHANNEL_BLOCK.last);
    high = std::max(CHANNEL_BLOCK.first, CHANNEL_BLOCK.last);
}

void clear_marked_block() { CHANNEL_BLOCK = ChannelBlock{}; }
