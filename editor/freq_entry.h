// The receive and transmit frequency columns: the fixed-format MHz entry
// field, the range limits and what entering a frequency does to a channel.
#pragma once

#include <cstdint>

#include "editor/column_editors.h"
#include "radio/channel_rules.h"

// Edits freq (Hz) in an 8-character MHz field at (x, y), started by key
// ("." , a digit or Enter).  0: accepted and stored; 1: cancelled, freq as it was.
int edit_freqin(const char* helpkey, int32_t& freq, int x, int y, uint16_t key);

// Makes an empty channel used.
void ch_enable(int row, int top);
// Makes a channel used and allows transmitting on it.
void ch_enable_tx(int row, int top);
