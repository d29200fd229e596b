#include "file_dialog/select_files.h"

#include <cstdio>

#include "file_dialog/delete_entry.h"
#include "file_dialog/make_dir.h"
#include "file_dialog/path_field.h"
#include "help/help_viewer.h"
#include "platform/console.h"
#include "platform/key_words.h"
#include "screen/attributes.h"
#include "screen/toolkit.h"

const char* const SELECT_KEYS[4] = {"F1/Help           ", "F2/Make Directory ",
                                    "F3/Delete File    ", "F4/Cancel         "};

namespace {

constexpr int BOX_LEFT = 10, BOX_TOP = 7, BOX_RIGHT = 71, BOX_BOTTOM = 20;
constexpr int TITLE_COLUMN = 11, TITLE_ROW = 19;
constexpr int LIST_ROWS = 10;

struct ListView {
    const FileList& list;
    int top = 0;
    int row = 0;

    int count() const { return list.count; }
    int current() const { return top + row; }
    // With nothing listed, entry 0 is the message line.
    const FILE_ENTRY* highlighted() const { return &list.entries[current()]; }
    const FILE_ENTRY* at_row(int i) const
    {
        return top + i < count() ? &list.entries[top + i] : nullptr;
    }
};

void full_redraw(const ListView& v, const std::string& path)
{
    dsp_path_field(path);
    for (int i = 0; i < LIST_ROWS; ++i)
        dsp_file_line(i, v.at_row(i), false);
    discard_keys();
}

// Moves the highlight for a cursor key; true when the whole list must be drawn.
bool move(ListView& v, uint16_t k)
{
    switch (k) {
    case key::UP:
        if (v.row > 0) {
            --v.row;
            return false;
        }
        if (v.top > 0) {
            --v.top;
            return true;
        }
        return false;
    case key::DOWN:
        if (v.current() + 1 >= v.count())
            return false;
        if (v.row < LIST_ROWS - 1) {
            ++v.row;
            return false;
        }
        ++v.top;
        return true;
    case key::PGUP:
        if (v.top == 0)
            return false;
        v.top = v.top > LIST_ROWS ? v.top - LIST_ROWS : 0;
        return true;
    case key::PGDN:
        if (v.top + LIST_ROWS >= v.count())
            return false;
        v.top = v.top + 2 * LIST_ROWS < v.count() ? v.top + LIST_ROWS : v.count() - LIST_ROWS;
        return true;
    case key::HOME:
        if (v.current() == 0)
            return false;
        v.top = 0;
        v.row = 0;
        return true;
    case key::END:
        if (v.current() == v.count() - 1)
            return false;
        v.top = v.count() < LIST_ROWS ? 0 : v.count() - LIST_ROWS;
        v.row = v.count() == 0 ? 0 : v.count() - 1 - v.top;
        return true;
    default:
        return false;
    }
}

}  // namespace

int16_t select_files(const char* title, std::string& path, const FileList& list,
                     int16_t propose, const char* default_name)
{
    dsp_box(BOX_LEFT, BOX_TOP, BOX_RIGHT, BOX_BOTTOM, 1, 1);
    dsp_kage(BOX_LEFT, BOX_TOP, BOX_RIGHT + 2, BOX_BOTTOM + 1);
    con::textattr(ATTR_BOX_TITLE);
    con::gotoxy(TITLE_COLUMN, TITLE_ROW);
    con::cprintf("%-14.14s", title);

    ListView v{list};
    bool redraw = true;
    for (;;) {
        if (redraw)
            full_redraw(v, path);
        redraw = false;
        if (propose != 0)
            return edit_pathname(path, key::TAB, default_name);
        const FILE_ENTRY* current = v.highlighted();
        dsp_file_line(v.row, current, true);
        const uint16_t k = wait_key();
        dsp_file_line(v.row, current, false);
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
            if (v.count() == 0)
                return edit_pathname(path, key::TAB, nullptr);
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
            if (v.count() == 0)
                break;
            delete_entry(current->attribute, current->name);
            return SELECT_LIST_AGAIN;
        default:
            if (key::char_of(k) > 0x20)
                return edit_pathname(path, k, nullptr);
            redraw = move(v, k);
            break;
        }
    }
}
