/*
 * Keeps a list's top and line so that top + line is the entry under the cursor, and redraws as
 * little as a move allows. Keys enter through list_act: Up and Down go to list_up and list_down,
 * paging to page, Home and End to to_edge. Single steps use a block move and draw one new line;
 * larger jumps end in list_show, which clamps both fields and draws the whole page. Where scroll
 * is set, it takes over the one-line steps.
 */
#include "screen/list_view.h"

#include "platform/console.h"
#include "platform/key_words.h"

int list_max_top(const ListView& list) {
    // With 30 entries and 10 rows the largest top is 20; a list shorter than its block gives a
    // negative difference and so stays at 0.
    const int max_top = list.count - list.rows;
    return max_top > 0 ? max_top : 0;
}

namespace {

void draw(const ListView& list, int line, bool current) {
    if (list.draw == nullptr || line < 0 || line >= list.rows) return;
    list.draw(list, line, list.top + line, current);
}

int last_line(const ListView& list) { return list.rows - 1; }

// The cursor may not stand below the last entry of a short list.
int last_cursor_line(const ListView& list) {
    const int last_entry_line = list.count - 1 - list.top;
    if (last_entry_line < 0) return 0;
    return last_entry_line < last_line(list) ? last_entry_line : last_line(list);
}

}  // namespace

void list_draw_line(const ListView& list, int line) {
    draw(list, line, list.has_cursor && line == list.line);
}

void list_draw_page(const ListView& list) {
    for (int line = 0; line < list.rows; ++line) list_draw_line(list, line);
}

// The new line is drawn from list.top, so top must have its new value before this call. A block of
// one row has nothing to move and is only drawn.
void list_scroll_in(const ListView& list, bool forward) {
    const int bottom = list.first_row + list.rows - 1;
    if (list.rows > 1 && forward)
        con::movetext(list.left, list.first_row + 1, list.right, bottom, list.left, list.first_row);
    if (list.rows > 1 && !forward)
        con::movetext(list.left, list.first_row, list.right, bottom - 1, list.left,
                      list.first_row + 1);
    list_draw_line(list, forward ? last_line(list) : 0);
}

bool list_up(ListView& list) {
    if (list.scroll != nullptr) return list.scroll(list, false);
    if (list.has_cursor && list.line > 0) {
        draw(list, list.line, false);
        --list.line;
        draw(list, list.line, true);
        return true;
    }
    if (list.top <= 0) return false;
    // The highlight goes before the block move, which would otherwise carry it along to the next
    // line.
    if (list.has_cursor) draw(list, 0, false);
    --list.top;
    list_scroll_in(list, false);
    return true;
}

bool list_down(ListView& list) {
    if (list.scroll != nullptr) return list.scroll(list, true);
    // A short list ends before its block does, so the count is tested before the cursor line.
    if (list.has_cursor && list_current(list) + 1 >= list.count) return false;
    if (list.has_cursor && list.line < last_line(list)) {
        draw(list, list.line, false);
        ++list.line;
        draw(list, list.line, true);
        return true;
    }
    if (list.top >= list_max_top(list)) return false;
    if (list.has_cursor) draw(list, list.line, false);
    ++list.top;
    list_scroll_in(list, true);
    return true;
}

namespace {

int clamped_top(const ListView& list, int top) {
    const int max_top = list_max_top(list);
    return top < 0 ? 0 : top > max_top ? max_top : top;
}

// Up to `lines` one-line scrolls while the cursor stays on its screen line.
void scroll_lines(ListView& list, bool forward, int lines) {
    const bool cursor = list.has_cursor;
    // Without a cursor, list_up and list_down scroll at once instead of moving the cursor line.
    // The line is first drawn plain, so that the block moves carry no highlight with them.
    list.has_cursor = false;
    if (cursor) list_draw_line(list, list.line);
    for (int i = 0; i < lines; ++i)
        if (!(forward ? list_down(list) : list_up(list))) break;
    list.has_cursor = cursor;
    if (cursor) list_draw_line(list, list.line);
}

ListAct page(ListView& list, bool forward) {
    if (list.page_lines > 0) {
        // A list already at its edge draws nothing. One with its own scroll operation can't be
        // asked beforehand, so it goes on and tries.
        if (list.scroll == nullptr && clamped_top(list, list.top + (forward ? 1 : -1)) == list.top)
            return ListAct::CURSOR;
        scroll_lines(list, forward, list.page_lines);
        return ListAct::PAGE;
    }
    const int delta = forward ? list.rows : -list.rows;
    // With 25 entries and 10 rows, PgDn from top 10 asks for 20 and gets 15; from 15 it gets 15
    // again, and nothing is drawn.
    if (clamped_top(list, list.top + delta) == list.top) return ListAct::CURSOR;
    list_page(list, delta);
    return ListAct::PAGE;
}

// Home (to_end false) or End: the first or the last entry under the cursor;
// a list without cursor shows its first or its last page.
ListAct to_edge(ListView& list, bool to_end) {
    if (list.scroll != nullptr) {
        // The length is unknown here, so the edge is found by stepping until scroll returns false;
        // a scroll that never did would keep this loop running.
        while (list.scroll(list, to_end)) {
        }
        return ListAct::PAGE;
    }
    const bool there = list.has_cursor ? list_current(list) == (to_end ? list.count - 1 : 0)
                                       : list.top == (to_end ? list_max_top(list) : 0);
    if (there) return ListAct::CURSOR;
    if (!list.has_cursor)
        list_show(list, to_end ? list_max_top(list) : 0, 0);
    else if (to_end)
        list_end(list);
    else
        list_show(list, 0, 0);
    return ListAct::PAGE;
}

}  // namespace

bool list_takes(const ListView& list, uint16_t k) {
    switch (k) {
    case key::UP:
    case key::DOWN:
    case key::PGUP:
    case key::PGDN:
        return true;
    case key::HOME:
    case key::END:
        return list.home_end;
    default:
        return false;
    }
}

ListAct list_act(ListView& list, uint16_t k) {
    if (!list_takes(list, k)) return ListAct::NOT_LIST_KEY;
    switch (k) {
    case key::UP:
    case key::DOWN: {
        const int top = list.top;
        const bool moved = k == key::UP ? list_up(list) : list_down(list);
        if (!moved) return ListAct::CURSOR;
        // A list with its own scroll operation may leave top alone, so each step it makes counts
        // as a page move.
        return list.top != top || list.scroll != nullptr ? ListAct::PAGE : ListAct::CURSOR;
    }
    case key::PGUP:
    case key::PGDN:
        return page(list, k == key::PGDN);
    default:
        return to_edge(list, k == key::END);
    }
}

void list_page(ListView& list, int delta) { list_show(list, list.top + delta, list.line); }

void list_show(ListView& list, int top, int line) {
    const int max_top = list_max_top(list);
    list.top = top < 0 ? 0 : top > max_top ? max_top : top;
    // The last cursor line depends on list.top, so top is set first.
    const int last = last_cursor_line(list);
    list.line = line < 0 ? 0 : line > last ? last : line;
    list_draw_page(list);
}

void list_end(ListView& list) {
    const int top = list_max_top(list);
    list_show(list, top, list.count - 1 - top);
}

void list_mark(const ListView& list, bool current) { draw(list, list.line, current); }
