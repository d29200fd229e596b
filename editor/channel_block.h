// The marked channels and the copied channels, which outlive a load and a
// read from the radio so that they can be pasted into another file.
#pragma once

#include <bitset>
#include <cstdint>
#include <vector>

#include "program/channel_record.h"

using ChannelSet = std::bitset<CHANNEL_COUNT>;

// A run marked with Ctrl+B: channels first..last (indexes, either order),
// the cursor's moves setting last while marking.  Or, with first -1, the
// channels a condition chose, which need not stand together.
struct ChannelBlock {
    int16_t first = -1;
    int16_t last = -1;
    bool marking = false;
    ChannelSet chosen;
};

extern ChannelBlock CHANNEL_BLOCK;
extern std::vector<CH_REC> COPIED_CHANNELS;

// Whether channel index i is marked.
bool in_marked_block(int i);
bool has_marked_channels();
// How many channels are marked (a run counts its empty channels too).
int marked_count();
// The marked channels' indexes in table order; the channel at cursor when
// nothing is marked.
std::vector<int> marked_channels(int cursor);
// Marks exactly the channels of set (none: no mark).
void mark_channel_set(const ChannelSet& set);
void clear_marked_block();
