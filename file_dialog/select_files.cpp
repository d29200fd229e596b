#include "file_dialog/select_files.h"

#include <cstdio>

#include "file_dialog/delete_entry.h"
#include "file_dialog/make_dir.h"
#include "file_dialog/path_field.h"
#include "help/help_viewer.h"
#include "platform/console.h"
#include "platform/key_words.h"
#include "screen/attributes.h"
#include "screen/list_view.h"
#include "screen/toolkit.h"

const char* const SELECT_KEYS[4] = {"F1/Help           ", "F2/Make Directory ",
                                    "F3/Delete File    ", "F4/Cancel         "};

namespace {

constexpr int BOX_LEFT = 10, BOX_TOP = 7, BOX_RIGHT = 71, BOX_BOTTOM = 20;
constexpr int TITLE_COLUMN = 11, TITLE_ROW = 19;
constexpr int LIST_COLUMN = 11, LIST_FIRST_ROW = 8, LIST_LAST_COLUMN = 70;

// With nothing listed, entry 0 is the message line: it shows on the cursor
// line only, over a blank line, since it does not fill the row.
void draw_entry(const ListView& view, int line, int entry, bool current) {
    FileList& list = *static_cast<FileList*>(view.context);
    if (entry < list.count) {
        dsp_file_line(line, &shown_entry(list, entry), current);
        return;
    }
    dsp_file_line(line, nullptr, false);
    if (list.count == 0 && view.has_cursor && line == view.line)
        dsp_file_line(line, &list.entries[0], current);
}

// A cursor key; true when the list was drawn again rather than only the
// cursor moved.
bool move(ListView& v, uint16_t k) {
    const int top = v.top;
    switch (k) {
    case key::UP:
        list_up(v);
        return v.top != top;
    case key::DOWN:
        list_down(v);
        return v.top != top;
    case key::PGUP:
        if (v.top == 0) return false;
        list_page(v, -FILE_LIST_ROWS);
        return true;
    case key::PGDN:
        if (v.top + FILE_LIST_ROWS >= v.count) return false;
        list_page(v, FILE_LIST_ROWS);
        return true;
    case key::HOME:
        if (list_current(v) == 0) return false;
        list_show(v, 0, 0);
        return true;
    case key::END:
        if (list_current(v) == v.count - 1) return false;
        list_end(v);
        return true;
    default:
        return false;
    }
}

}  // namespace

int16_t select_files(const char* title, std::string& path, FileList& list, int16_t propose,
                     const char* default_name) {
    dsp_box(BOX_LEFT, BOX_TOP, BOX_RIGHT, BOX_BOTTOM, 1, 1);
    dsp_kage(BOX_LEFT, BOX_TOP, BOX_RIGHT + 2, BOX_BOTTOM + 1);
    con::textattr(ATTR_BOX_TITLE);
    con::gotoxy(TITLE_COLUMN, TITLE_ROW);
    con::cprintf("%-14.14s", title);

    ListView v;
    v.left = LIST_COLUMN;
    v.first_row = LIST_FIRST_ROW;
    v.right = LIST_LAST_COLUMN;
    v.rows = FILE_LIST_ROWS;
    v.count = list.count;
    v.draw = draw_entry;
    v.context = &list;
    dsp_path_field(path);
    if (propose != 0) {
        // The path field has the keys: the list shows without its cursor.
        v.has_cursor = false;
        list_draw_page(v);
        discard_keys();
        return edit_pathname(path, key::TAB, default_name);
    }
    list_draw_page(v);
    discard_keys();
    for (;;) {
        list_mark(v, true);
        const FILE_ENTRY* current = &list.entries[list_current(v)];
        const uint16_t k = wait_key();
        list_mark(v, false);
        switch (k) {
        case key::ESC:
        case key::F4:
            return SELECT_CANCEL;
        case key::TAB:
        case key::BACKSPACE:
        case key::INS:
        case key::DEL:
            return edit_pathname(path, k, nullptr);
        case key::ENTER:
            if (v.count == 0) return edit_pathname(path, key::TAB, nullptr);
            path = current->name;
            return (current->attribute & ATTR_DIRECTORY) ? SELECT_LIST_AGAIN : SELECT_PICKED;
        case key::F1:
            dsp_help("select_files");
            dsp_funckey(SELECT_KEYS);
            break;
        case key::F2:
            make_dir();
            return SELECT_LIST_AGAIN;
        case key::F3:
            if (v.count == 0) break;
            delete_entry(current->attribute, current->name);
            return SELECT_LIST_AGAIN;
        default:
            if (key::char_of(k) > 0x20 || k == key::OTHER_CHAR)
                return edit_pathname(path, k, nullptr);
            // Keys typed ahead are dropped whenever the list was drawn anew.
            if (move(v, k)) discard_keys();
            break;
        }
    }
}
