// When the terminal's rows change, the screen is drawn again at the new
// size in one go: the screen under every box anew (the painter's), the boxes,
// shadows and fields over it where they were, the key bar on the new bottom
// row, and what every open box saved under it made to match.
#pragma once

struct TEXT_SAVE;

// Draws the screen that lies under every box, for the rows the screen has
// now; it may change nothing but the screen (and what it shows, such as the
// table's place).  The key bar is not its to draw.
using ScreenPainter = void (*)();
// nullptr: the blue back.  From the first call on, every change of the
// terminal's rows goes through relayout_screen.
void set_screen_painter(ScreenPainter painter);
ScreenPainter screen_painter();

// save_text and load_text keep the list of open saves with these.
void note_open_save(TEXT_SAVE* save);
void forget_open_save(TEXT_SAVE* save);
// No save counts as open (a reset).
void forget_open_saves();

// Takes the screen to `rows` rows as said above (the console's resize hook).
void relayout_screen(int rows);
