// One scrolling list of entries in a fixed block of screen lines: the first
// visible entry, the cursor line, one-line scrolls by a block move (only the
// new line is drawn) and paging.  Every list of the program uses it.
#pragma once

#include <cstdint>
#include <functional>

struct ListView;
// Draws visible line `line` (0..rows-1) showing entry `entry`; `current` is
// true on the cursor line of a list that has one.  What it draws from, it
// holds itself (a lambda's capture).
using ListDrawLine = std::function<void(const ListView& list, int line, int entry, bool current)>;
// A text of unknown length brings its next line in itself: forward at the
// bottom, else at the top (list_scroll_in); false when there is none.
using ListScroll = std::function<bool(ListView& list, bool forward)>;

struct ListView {
    int left = 1, first_row = 1, right = 80;  // the block on the screen
    int rows = 1;                             // visible lines
    int count = 0;                            // entries
    int top = 0;                              // first visible entry
    int line = 0;                             // cursor line, 0..rows-1
    bool has_cursor = true;                   // false: a text that only scrolls
    ListDrawLine draw = nullptr;
    // The shared keys (list_act): PgUp and PgDn move by page_lines one-line
    // scrolls with the cursor line staying, or by a page of rows when 0;
    // Home and End go to the first and last entry where home_end is set.
    int page_lines = 0;
    bool home_end = true;
    ListScroll scroll = nullptr;  // set: Up and Down go through it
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
// What a key did to a list: not a list key (left to the list's owner), the
// cursor moved (or nothing did), or the page moved.
enum class ListAct : uint8_t {
    NOT_LIST_KEY,
    CURSOR,
    PAGE
};
// The keys every list shares: Up, Down, PgUp, PgDn and, with home_end,
// Home and End.  A key that would not move the first entry or the cursor
// draws nothing.
ListAct list_act(ListView& list, uint16_t k);
// Whether k is one of those keys for this list, for a handler that gives
// every other key to an entry.
bool list_takes(const ListView& list, uint16_t k);
inline bool list_key(ListView& list, uint16_t k) {
    return list_act(list, k) != ListAct::NOT_LIST_KEY;
}
// The lines one up (forward) or down by a block move, and the line that
// came in drawn; the first entry stays (a list's own scroll operation moves it).
void list_scroll_in(const ListView& list, bool forward);
// Puts the first entry at top (clamped) and the cursor on line; draws the page.
void list_show(ListView& list, int top, int line);
// The last page, the cursor on the last entry; draws the page.
void list_end(ListView& list);
// Draws the cursor line as the cursor line (current) or as any other line,
// for owners that show the cursor only while they wait for a key.
void list_mark(const ListView& list, bool current);
