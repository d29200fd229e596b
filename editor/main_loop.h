// The main key loop over the channel table.
#pragma once

#include <cstdint>

struct EditorCursor {
    int16_t top;  // channel in the first table row
    int16_t row;  // table row of the cursor, 0..15
    int16_t col;  // current column
};

extern EditorCursor EDIT_CURSOR;

extern const char* const MAIN_KEYS[4];

// Runs until the user confirms Quit.
void main_key_loop();
// The Quit question; true when the user answered Yes.
bool confirm_quit();
// Draws the screen the loop starts on: key bar, status, titles, first page.
void show_editor_screen();
