// Boxes, shadows, saved screen areas, the key bar, the cursor shape and keys:
// what every screen of the editor is built from.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/console.h"

// A saved screen rectangle and the console state around it.
struct TEXT_SAVE {
    uint8_t left, top, right, bottom;
    int16_t cursor_type;
    con::TextInfo info;
    con::Cell cells[con::SCREEN_COLS * con::SCREEN_ROWS];  // the rectangle, row by row
};

// The function-key bar: the screen's bottom row, however many rows it has.
int key_bar_row();

// Four labels of 18 characters for F1 to F4.
using FuncKeys = const char* const[4];

extern int16_t CURSOR_TYPE;
extern const char* const BLANK_KEYS[4];

void dsp_blue_back();
void dsp_kage(int left, int top, int right, int bottom);
void dsp_box(int left, int top, int right, int bottom, int type, int separator);
// nullptr when no memory can be had; load_text then does nothing.  At most
// SCREEN_ROWS rows are saved.
TEXT_SAVE* save_text(int left, int top, int right, int bottom);
// Puts the area back and frees the save.
void load_text(TEXT_SAVE* save);
// Saves columns left..right+2, rows top..bottom+1 (box and shadow), then draws
// the box, its shadow and the title at title_x of the top row.
TEXT_SAVE* open_titled_box(int left, int top, int right, int bottom, int title_x,
                           const char* title);
void cursor_disp(int type);
void dsp_funckey(const char* const labels[4]);

// Writes text at screen column x, row y as exactly width cells in the current
// attribute: up to its end or width bytes, blanks after.  Every byte is shown
// as its code page 437 character, so none of them moves the cursor or rings
// (the cursor stays where it was).  Cells past the right edge are dropped.
void dsp_fixed_text(int x, int y, const char* text, int width);
// The same for a text of known length, whose every byte is a cell: a NUL
// shows as its glyph, as a digit string's byte may need to.
void dsp_fixed_text(int x, int y, std::string_view text, int width);

uint16_t scan_key();
int shift_key();
// 1 when key came with Shift: a Shift key held (shift_key), or Ctrl+Space,
// which stands for Shift+Space where a terminal cannot report Shift with
// Space or Enter.  Every Shift+Space and Shift+Enter test asks this.
int shift_key_with(uint16_t key);
int altshift_key();

// Takes every key already typed.
void discard_keys();
// Waits (sleeping) until a key arrives and returns it.
uint16_t wait_key();

// The title box; while_shown runs while it is up (the help index is built then).
void startup_title(void (*while_shown)() = nullptr);

// Puts a text of length n (at most 73) centred in the title box row.
void title_center(int row, const char* text);
