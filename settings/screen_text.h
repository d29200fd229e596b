// Text written cell by cell in the current attribute: every byte shows as
// its code page 437 glyph, control codes and NUL included.
#pragma once

void put_cells(int x, int y, const char* text, int len);
