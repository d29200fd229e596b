// Ctrl+Z and Ctrl+Y in the channel table, and the history step that any
// other key of the main loop may make.
#pragma once

#include <cstdint>

#include "editor/main_loop.h"

// Acts on one key of the main loop; true when the program is to end.
using KeyAction = bool (*)(uint16_t k);

// Ctrl+Z undoes and Ctrl+Y redoes a step, then puts the cursor on the first
// changed channel and draws the page and the status line; any other key goes
// to act, and whatever it changed becomes a step.  Returns what act returns.
bool act_with_history(uint16_t k, EditorCursor& cursor, KeyAction act);
