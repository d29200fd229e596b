// The main key loop over the channel table.
#pragma once

#include <cstdint>

#include "screen/list_view.h"

// The channel table as a list: top is the channel in the first table row,
// line the table row of the cursor (0..rows-1); col is the current column.
struct EditorCursor : ListView {
    int16_t col = 0;
    bool shown = false;    // the table is on the screen (after start-up)
    bool marked = false;   // the cursor cell shows, as while the loop waits for a key
    bool editing = false;  // a column editor has its field open on the cursor's row
};

extern EditorCursor EDIT_CURSOR;
// The cursor on the first channel and column, the table's place as at start-up.
void reset_edit_cursor();

extern const char* const MAIN_KEYS[4];

// Runs until the user confirms Quit.
void main_key_loop();
// The Quit question; true when the user answered Yes.
bool confirm_quit();
// Draws the screen the loop starts on: key bar, status, titles, first page.
void show_editor_screen();
// The editor screen under every box (the screen painter): the frame and,
// once shown, the table in the rows the screen has, the cursor on its channel.
void paint_editor_screen();
