// One scrolling list of entries in a fixed block of screen lines: the first
// visible entry, the cursor line, one-line scrolls by a block move (only the
// new line is drawn) and paging.  Every list of the program uses it.
#pragma once

#include <cstdint>

struct ListView;
// Draws visible line `line` (0..rows-1) showing entry `entry`; `current` is
// true on the cursor line of a list that has one.
using ListDrawLine = void (*)(const ListView& list, int line, int entry, bool current);

struct ListView {
    int left = 1, first_row = 1, right = 80;  // the block on the screen
    int rows = 1;                             // visible lines
    int count = 0;                            // entries
    int top = 0;                              // first visible entry
    int line = 0;                             // cursor line, 0..rows-1
    bool has_cursor = true;                   // false: a text that only scrolls
    ListDrawLine draw = nullptr;
    void* context = nullptr;  // for the draw callback
};

// The largest first entry: the last page shows the last entries.
int list_max_top(const ListView& list);
// Index of the entry under the cursor line.
inline int list_current(const ListView& list) { return list.top + list.line; }

void list_draw_line(const ListView& list, int line);
void list_draw_page(const ListView& list);

// The cursor one line up or down; at the edge of the block the list scrolls
// by one line.  A list without cursor only scrolls.  False when nothing moved.
bool list_up(ListView& list);
bool list_down(ListView& list);
// The first entry moves by delta, kept between 0 and the largest first entry;
// the cursor line stays and the page is drawn again.
void list_page(ListView& list, int delta);
// Up and Down by a line, PgUp and PgDn by a page of rows; false for any
// other key, which the list leaves to its owner.
bool list_key(ListView& list, uint16_t k);
// Puts the first entry at top (clamped) and the cursor on line; draws the page.
void list_show(ListView& list, int top, int line);
// The last page, the cursor on the last entry; draws the page.
void list_end(ListView& list);
// Draws the cursor line as the cursor line (current) or as any other line,
// for owners that show the cursor only while they wait for a key.
void list_mark(const ListView& list, bool current);
