// The text screen every screen of the program draws on: 80 columns and the
// terminal's rows (25 at the least), cells of a code page 437 byte and a PC
// attribute, one text window, a cursor and a current attribute.  A backend
// (terminal or headless) shows it.
#pragma once

#include <cstdint>

namespace con {

constexpr int SCREEN_COLS = 80;
constexpr int SCREEN_ROWS = 25;  // the rows every screen is laid out on
// A terminal of 24 rows shows the screen from its second row: the first
// holds no more than the frame's top line.
constexpr int SHOWN_ROWS_MIN = SCREEN_ROWS - 1;
constexpr int SCREEN_ROWS_MAX = 255;  // rows beyond stay blank on the terminal

struct Cell {
    uint8_t ch;
    uint8_t attr;
};
static_assert(sizeof(Cell) == 2, "a cell is a character byte and an attribute byte");

// Window state as the program saves and restores it.
struct TextInfo {
    uint8_t winleft, wintop, winright, winbottom;
    uint8_t attribute;
    uint8_t normattr;
    uint8_t currmode;
    uint8_t screenheight, screenwidth;
    uint8_t curx, cury;  // relative to the window, from 1
};

// Hardware cursor shapes (start scan line in the high byte; bit 5 of it hides).
constexpr uint16_t CURSOR_HIDDEN = 0x2000;
constexpr uint16_t CURSOR_UNDERLINE = 0x0607;
constexpr uint16_t CURSOR_TALL = 0x0205;

constexpr int TEXT_MODE_80X25 = 2;  // the PC text mode of 80 by 25 characters

// Back to a blank 80x25 screen in 0x07 with the full-screen window (start-up and tests).
void reset();

// Rows of the screen now: SCREEN_ROWS to SCREEN_ROWS_MAX.
int screen_rows();
// The first row the terminal shows (2 on a terminal of 24 rows, else 1).
int first_shown_row();
// The terminal is cols x rows: the screen takes that many rows (SCREEN_ROWS
// at the least).  A change of rows goes through the resize hook when there
// is one; one too small for the screen changes nothing.
void set_terminal_size(int cols, int rows);
// Takes over a change of rows: given the rows wanted, it calls
// set_screen_rows itself, with whatever it draws before and after.
using ResizeHook = void (*)(int rows);
void set_resize_hook(ResizeHook hook);
// The screen gets `rows` rows (clamped): rows that stay keep their cells,
// new ones are blank; a full-screen window stays full-screen.
void set_screen_rows(int rows);
// The window over the whole screen, as many rows as it has now.
void full_window();

void textmode(int mode);
int current_mode();
void window(int left, int top, int right, int bottom);
void gotoxy(int x, int y);
int wherex();
int wherey();
void textattr(int attr);
void textcolor(int color);
void textbackground(int color);
int current_attr();

void putch(int c);
void cputs(const char* s);
int cprintf(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void clrscr();

// Rectangles in screen coordinates from (1,1); buffers hold Cells row by row.
bool gettext(int left, int top, int right, int bottom, Cell* dest);
bool puttext(int left, int top, int right, int bottom, const Cell* src);
bool movetext(int left, int top, int right, int bottom, int destleft, int desttop);

void gettextinfo(TextInfo* info);

void set_cursor_shape(uint16_t shape);
uint16_t cursor_shape();

// Direct read of one cell (x, y from 1), for read-back and tests.
Cell cell_at(int x, int y);
// Row y as text (80 characters), for tests and diagnostics.
void row_text(int y, char out[SCREEN_COLS + 1]);

// Hands the screen to the backend if anything changed since the last call.
void flush();
// The backend lost its picture (resize, redraw request): show everything again.
void invalidate();

}  // namespace con
