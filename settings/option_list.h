// The option list editor's drawing, for the list itself and the printout.
#pragma once

// Draws item top + line on list line `line` (0..14): mode 0 normal, 1 cursor.
void dsp_option_line(int line, int top, int mode);
// Lines 0 to 14 from item top, normal mode.
void dsp_option_page(int top);
