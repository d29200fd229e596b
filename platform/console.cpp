/*
 * Keeps a text screen in memory as cells of character and attribute and hands it to a backend on
 * request. Written text lands at a cursor counted from 1 within the current window, where it wraps
 * and scrolls; window and the block copies take screen coordinates instead. Changes to the screen
 * only mark it dirty, and the backend sees them when flush is called, which then clears the marks.
 * The state sits in one global ScreenState, except for the backend and the resize hook, which
 * reset leaves in place.
 */
#include "platform/console.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/console_backend.h"

namespace con {
namespace {

struct ScreenState {
    std::vector<Cell> cells = std::vector<Cell>(SCREEN_COLS * SCREEN_ROWS, Cell{' ', 0x07});
    int rows = SCREEN_ROWS;
    // Above 1 when the terminal has fewer rows than SCREEN_ROWS.
    int first_shown = 1;
    int win_left = 1, win_top = 1, win_right = SCREEN_COLS, win_bottom = SCREEN_ROWS;
    int cur_x = 1, cur_y = 1;  // relative to the window
    uint8_t attr = 0x07;
    uint8_t norm_attr = 0x07;
    int mode = TEXT_MODE_80X25;
    uint16_t shape = CURSOR_UNDERLINE;
    bool dirty = true;
    bool full = true;
};

ScreenState g;
ConsoleBackend* g_backend = nullptr;
ResizeHook g_resize_hook = nullptr;

// Cells lie row after row: column 3 of row 2 has index SCREEN_COLS + 2. Nothing is checked here,
// so callers must pass coordinates that are on the screen.
Cell& at(int x, int y) { return g.cells[static_cast<size_t>((y - 1) * SCREEN_COLS + (x - 1))]; }

bool rect_on_screen(int l, int t, int r, int b) {
    return l >= 1 && t >= 1 && r <= SCREEN_COLS && b <= g.rows && l <= r && t <= b;
}

int win_width() { return g.win_right - g.win_left + 1; }
int win_height() { return g.win_bottom - g.win_top + 1; }

void scroll_window_up() {
    // Goes from the top down so that each row is read before it is overwritten. Only the window's
    // columns move, and the freed bottom row is blanked in the current attribute.
    for (int y = g.win_top; y < g.win_bottom; ++y)
        std::memmove(&at(g.win_left, y), &at(g.win_left, y + 1),
                     sizeof(Cell) * static_cast<size_t>(win_width()));
    for (int x = g.win_left; x <= g.win_right; ++x) at(x, g.win_bottom) = {' ', g.attr};
}

void line_feed() {
    if (g.cur_y < win_height()) {
        ++g.cur_y;
    } else {
        scroll_window_up();
    }
}

// Wraps as soon as the last column is filled, so a character put in the window's bottom right cell
// scrolls the window at once.
void advance() {
    if (++g.cur_x > win_width()) {
        g.cur_x = 1;
        line_feed();
    }
}

void touch() { g.dirty = true; }

}  // namespace

void reset() { g = ScreenState{}; }

int screen_rows() { return g.rows; }
int first_shown_row() { return g.first_shown; }

void set_terminal_size(int cols, int rows) {
    if (cols < SCREEN_COLS || rows < SHOWN_ROWS_MIN) return;
    // A short terminal shows the bottom of the screen: with three rows too few, the first row
    // shown is 4.
    const int first = rows < SCREEN_ROWS ? SCREEN_ROWS - rows + 1 : 1;
    if (first != g.first_shown) invalidate();
    g.first_shown = first;
    const int wanted = std::clamp(rows, SCREEN_ROWS, SCREEN_ROWS_MAX);
    if (wanted == g.rows) return;
    // With a hook set, g.rows stays as it is here; it changes once set_screen_rows is called.
    if (g_resize_hook)
        g_resize_hook(wanted);
    else
        set_screen_rows(wanted);
}

void set_resize_hook(ResizeHook hook) { g_resize_hook = hook; }

void set_screen_rows(int rows) {
    rows = std::clamp(rows, SCREEN_ROWS, SCREEN_ROWS_MAX);
    if (rows == g.rows) return;
    // Has to be worked out before g.rows changes. A window over the full height grows and shrinks
    // with the screen, while a smaller one is cut only where it would reach past the bottom.
    const bool full_height = g.win_top == 1 && g.win_bottom == g.rows;
    // The width is fixed, so the rows that remain keep their places and new ones are added blank
    // at the end.
    g.cells.resize(static_cast<size_t>(SCREEN_COLS * rows), Cell{' ', g.norm_attr});
    g.rows = rows;
    if (full_height) g.win_bottom = rows;
    if (g.win_bottom > rows) {
        g.win_top = std::min(g.win_top, rows);
        g.win_bottom = rows;
    }
    g.cur_y = std::min(g.cur_y, win_height());
    invalidate();
}

void full_window() { window(1, 1, SCREEN_COLS, g.rows); }

void set_backend(ConsoleBackend* backend) {
    // A new backend has been shown nothing yet, so the next flush asks for a full redraw.
    g_backend = backend;
    g.full = true;
    g.dirty = true;
}
ConsoleBackend* backend() { return g_backend; }

void textmode(int mode) {
    g.mode = mode;
    g.win_left = g.win_top = 1;
    g.win_right = SCREEN_COLS;
    g.win_bottom = g.rows;
    g.cur_x = g.cur_y = 1;
    g.attr = g.norm_attr;
    for (Cell& c : g.cells) c = {' ', g.attr};
    touch();
}

int current_mode() { return g.mode; }

void window(int left, int top, int right, int bottom) {
    if (!rect_on_screen(left, top, right, bottom)) return;
    g.win_left = left;
    g.win_top = top;
    g.win_right = right;
    g.win_bottom = bottom;
    g.cur_x = g.cur_y = 1;
    touch();
}

void gotoxy(int x, int y) {
    if (x < 1 || y < 1 || x > win_width() || y > win_height()) return;
    g.cur_x = x;
    g.cur_y = y;
    touch();
}

int wherex() { return g.cur_x; }
int wherey() { return g.cur_y; }

void textattr(int attr) { g.attr = static_cast<uint8_t>(attr); }
void textcolor(int color) { g.attr = static_cast<uint8_t>((g.attr & 0xF0) | (color & 0x0F)); }
void textbackground(int color) {
    // The mask keeps the foreground and the top bit: attribute 0x07 with background 1 becomes
    // 0x17.
    g.attr = static_cast<uint8_t>((g.attr & 0x8F) | ((color & 0x07) << 4));
}
int current_attr() { return g.attr; }

void putch(int c) {
    const uint8_t ch = static_cast<uint8_t>(c);
    switch (ch) {
    case 7:
        if (g_backend) g_backend->bell();
        return;
    case 8:
        if (g.cur_x > 1) --g.cur_x;
        break;
    case 9: {
        // Tab stops are at columns 1, 9, 17 and so on, counted within the window: columns 1 to 8
        // all go to 9. A stop beyond the right edge moves to the start of the next line.
        const int next = ((g.cur_x - 1) / 8 + 1) * 8 + 1;
        if (next > win_width()) {
            g.cur_x = 1;
            line_feed();
        } else {
            g.cur_x = next;
        }
        break;
    }
    case 10:
        line_feed();
        break;
    case 13:
        g.cur_x = 1;
        break;
    default:
        at(g.win_left + g.cur_x - 1, g.win_top + g.cur_y - 1) = {ch, g.attr};
        advance();
        break;
    }
    touch();
}

void cputs(const char* s) {
    while (*s) putch(static_cast<unsigned char>(*s++));
}

int cprintf(const char* fmt, ...) {
    char small[256];
    va_list ap;
    va_start(ap, fmt);
    int n = std::vsnprintf(small, sizeof small, fmt, ap);
    va_end(ap);
    if (n < 0) return n;
    // n leaves out the terminating zero, so 255 characters still fit and 256 do not.
    if (static_cast<size_t>(n) < sizeof small) {
        cputs(small);
        return n;
    }
    std::vector<char> big(static_cast<size_t>(n) + 1);
    // The first vsnprintf used up the argument list, so it has to be started again.
    va_start(ap, fmt);
    std::vsnprintf(big.data(), big.size(), fmt, ap);
    va_end(ap);
    cputs(big.data());
    return n;
}

void clrscr() {
    for (int y = g.win_top; y <= g.win_bottom; ++y)
        for (int x = g.win_left; x <= g.win_right; ++x) at(x, y) = {' ', g.attr};
    g.cur_x = g.cur_y = 1;
    touch();
}

bool gettext(int left, int top, int right, int bottom, Cell* dest) {
    if (!rect_on_screen(left, top, right, bottom)) return false;
    const int w = right - left + 1;
    for (int y = top; y <= bottom; ++y, dest += w)
        std::memcpy(dest, &at(left, y), sizeof(Cell) * static_cast<size_t>(w));
    return true;
}

bool puttext(int left, int top, int right, int bottom, const Cell* src) {
    if (!rect_on_screen(left, top, right, bottom)) return false;
    const int w = right - left + 1;
    for (int y = top; y <= bottom; ++y, src += w)
        std::memcpy(&at(left, y), src, sizeof(Cell) * static_cast<size_t>(w));
    touch();
    return true;
}

bool movetext(int left, int top, int right, int bottom, int destleft, int desttop) {
    const int w = right - left + 1;
    const int h = bottom - top + 1;
    if (!rect_on_screen(left, top, right, bottom) ||
        !rect_on_screen(destleft, desttop, destleft + w - 1, desttop + h - 1))
        return false;
    // Copy in the order that never reads a cell already overwritten.
    if (desttop > top) {
        // Moving rows 1 to 3 down to 2 to 4 must copy row 3 first, or its text would be lost under
        // row 2. Sideways overlap within a row is left to memmove.
        for (int dy = h - 1; dy >= 0; --dy)
            std::memmove(&at(destleft, desttop + dy), &at(left, top + dy),
                         sizeof(Cell) * static_cast<size_t>(w));
    } else {
        for (int dy = 0; dy < h; ++dy)
            std::memmove(&at(destleft, desttop + dy), &at(left, top + dy),
                         sizeof(Cell) * static_cast<size_t>(w));
    }
    touch();
    return true;
}

void gettextinfo(TextInfo* info) {
    info->winleft = static_cast<uint8_t>(g.win_left);
    info->wintop = static_cast<uint8_t>(g.win_top);
    info->winright = static_cast<uint8_t>(g.win_right);
    info->winbottom = static_cast<uint8_t>(g.win_bottom);
    info->attribute = g.attr;
    info->normattr = g.norm_attr;
    info->currmode = static_cast<uint8_t>(g.mode);
    info->screenheight = static_cast<uint8_t>(g.rows);
    info->screenwidth = SCREEN_COLS;
    info->curx = static_cast<uint8_t>(g.cur_x);
    info->cury = static_cast<uint8_t>(g.cur_y);
}

void set_cursor_shape(uint16_t shape) {
    g.shape = shape;
    touch();
}
uint16_t cursor_shape() { return g.shape; }

Cell cell_at(int x, int y) {
    // Off-screen positions give a zero character, so row_text yields an empty string for a row
    // that does not exist.
    if (x < 1 || y < 1 || x > SCREEN_COLS || y > g.rows) return {0, 0};
    return at(x, y);
}

void row_text(int y, char out[SCREEN_COLS + 1]) {
    for (int x = 1; x <= SCREEN_COLS; ++x) out[x - 1] = static_cast<char>(cell_at(x, y).ch);
    out[SCREEN_COLS] = '\0';
}

void flush() {
    // Without a backend the marks stay set, so nothing is lost before one is put in place.
    if (!g_backend || !g.dirty) return;
    // The cursor is kept relative to the window and is turned into screen coordinates here.
    g_backend->present(g.cells.data(), g.win_left + g.cur_x - 1, g.win_top + g.cur_y - 1, g.shape,
                       g.full);
    g.dirty = false;
    g.full = false;
}

void invalidate() {
    g.dirty = true;
    g.full = true;
}

}  // namespace con
