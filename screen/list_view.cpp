#include "screen/list_view.h"

#include "platform/console.h"
#include "platform/key_words.h"

int list_max_top(const ListView& list) {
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

bool list_up(ListView& list) {
    if (list.has_cursor && list.line > 0) {
        draw(list, list.line, false);
        --list.line;
        draw(list, list.line, true);
        return true;
    }
    if (list.top <= 0) return false;
    if (list.has_cursor) draw(list, 0, false);
    --list.top;
    if (list.rows > 1)
        con::movetext(list.left, list.first_row, list.right, list.first_row + list.rows - 2,
                      list.left, list.first_row + 1);
    list_draw_line(list, 0);
    return true;
}

bool list_down(ListView& list) {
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
    if (list.rows > 1)
        con::movetext(list.left, list.first_row + 1, list.right, list.first_row + list.rows - 1,
                      list.left, list.first_row);
    list_draw_line(list, last_line(list));
    return true;
}

bool list_key(ListView& list, uint16_t k) {
    switch (k) {
    case key::UP:
        list_up(list);
        return true;
    case key::DOWN:
        list_down(list);
        return true;
    case key::PGUP:
        list_page(list, -list.rows);
        return true;
    case key::PGDN:
        list_page(list, list.rows);
        return true;
    default:
        return false;
    }
}

void list_page(ListView& list, int delta) { list_show(list, list.top + delta, list.line); }

void list_show(ListView& list, int top, int line) {
    const int max_top = list_max_top(list);
    list.top = top < 0 ? 0 : top > max_top ? max_top : top;
    const int last = last_cursor_line(list);
    list.line = line < 0 ? 0 : line > last ? last : line;
    list_draw_page(list);
}

void list_end(ListView& list) {
    const int top = list_max_top(list);
    list_show(list, top, list.count - 1 - top);
}

void list_mark(const ListView& list, bool current) { draw(list, list.line, current); }
