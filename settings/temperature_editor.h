// The temperature table grid's drawing, for the editor and the printout.
#pragma once

#include <cstdint>

#include "radio/temperature_items.h"

constexpr int TEMP_HEADING_ROW = 22;  // the temperatures, on the box's bottom edge

// Draws row top + line of the grid on list line `line` (0..14): mode 0
// normal, 1 cursor attribute.
void dsp_temp_line(int line, int top, int mode);
// The column headings (the temperatures) on TEMP_HEADING_ROW.
void dsp_temp_headings();
// Lines 0 to 14 from row top, normal mode.
void dsp_temp_page(int top);
// The entry field for the cursor cell; stores a value from -127 to 127.
void edit_tempin(uint16_t first_key, int column, int line, int top);
