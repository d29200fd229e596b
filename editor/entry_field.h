// What the small in-place entry fields of the channel table share: their key
// bar, the draw-and-wait step and the key tests.
#pragma once

#include <cstdint>

#include "editor/channel_table.h"
#include "program/letter_case.h"
#include "screen/attributes.h"

extern const char* const ENTRY_KEYS[4];

// Writes width cells of text at (x, y) in the current attribute, puts the
// cursor at cursor_x with the given shape and waits for a key.
uint16_t entry_wait(const char* text, int width, int x, int y, int cursor_x, int shape);

constexpr bool is_decimal_digit(uint8_t c) { return c >= '0' && c <= '9'; }
constexpr bool is_hex_digit(uint8_t c) {
    return is_decimal_digit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

// The record of table row `row` below `top`, or null when that is no channel.
CH_REC* channel_at(int row, int top);
