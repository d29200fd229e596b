// The factory data editor's drawing, for the editor and the printout.
#pragma once

#include "radio/factory_items.h"

// Draws position top + line on list line `line` (0..14): mode 0 normal, 1 cursor.
void dsp_fact_line(int line, int top, int mode);
// Lines 0 to 14 from position top, normal mode.
void dsp_fact_page(int top);
