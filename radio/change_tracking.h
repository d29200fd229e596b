// Whether the editor's data differ from what was last loaded, saved or read.
#pragma once

#include <cstdint>

// Takes the image of the current data as the unchanged state.
void set_chg_buff();
// 1 when the image of the current data differs from it, else 0.
int16_t check_chg_buff();
// Both images back to zeros, as at start-up.
void clear_chg_buff();
