// The factory hex view of the radio image buffer, with a sum per line.
#pragma once

#include <cstdint>

constexpr int DUMP_LINES = 16;
// The highest top line: the page then ends with the line at IMAGE_SIZE.
constexpr uint16_t DUMP_LAST_TOP = 0x4510;

extern const char* const DUMP_KEYS[4];

// Shows CLONEBUFF until a key other than an arrow or page key is pressed.
void data_dump();
void dump_page(uint16_t top);
// Line 0..15 of the page that starts at top.
void dump_row(int line, uint16_t top);
