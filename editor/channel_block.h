// The marked block of channels and the copied channels, which outlive a load
// and a read from the radio so that they can be pasted into another file.
#pragma once

#include <cstdint>
#include <vector>

#include "program/channel_record.h"

// Channels first..last (indexes, either order) are marked; first -1: none.
// While marking, the cursor's moves set last.
struct ChannelBlock {
    int16_t first = -1;
    int16_t last = -1;
    bool marking = false;
};

extern ChannelBlock CHANNEL_BLOCK;
extern std::vector<CH_REC> COPIED_CHANNELS;

// Whether channel index i is in the marked block.
bool in_marked_block(int i);
// The marked block's lowest and highest index; the channel at cursor when
// nothing is marked.
void marked_range(int cursor, int& low, int& high);
void clear_marked_block();
