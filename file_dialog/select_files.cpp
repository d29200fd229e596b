/*
 * Draws the selector box and runs one turn of it, ending with a code that tells the caller what to
 * do with path. A nonzero propose goes straight to the path field; otherwise the list loop runs
 * until a key handler stores a result and ends it. Making or deleting an entry does not refresh
 * the list here: the turn ends with SELECT_LIST_AGAIN and the caller reads the directory anew.
 */
#include "file_dialog/select_files.h"

#include <cstdio>

#include "file_dialog/delete_entry.h"
#include "file_dialog/make_dir.h"
#include "file_dialog/path_field.h"
#include "help/help_viewer.h"
#include "platform/console.h"
#include "platform/key_words.h"
#include "screen/attributes.h"
#include "screen/list_loop.h"
#include "screen/toolkit.h"

const char* const SELECT_KEYS[4] = {"F1/Help           ", "F2/Make Directory ",
                                    "F3/Delete File    ", "F4/Cancel         "};

namespace {

constexpr int BOX_LEFT = 10, BOX_TOP = 7, BOX_RIGHT = 71, BOX_BOTTOM = 20;
// The title is cut or padded to 14 columns, 11 to 24, which keeps it clear of the path field that
// starts at column 26 of the same row.
constexpr int TITLE_COLUMN = 11, TITLE_ROW = 19;
constexpr int LIST_COLUMN = 11, LIST_FIRST_ROW = 8, LIST_LAST_COLUMN = 70;

// With nothing listed, entry 0 is the message line: it shows on the cursor
// line only, over a blank line, since it does not fill the row.
void draw_entry(FileList& list, const ListView& view, int line, int entry, bool current) {
    if (entry < list.count) {
        dsp_file_line(line, &shown_entry(list, entry), current);
        return;
    }
    dsp_file_line(line, nullptr, false);
    if (list.count == 0 && view.has_cursor && line == view.line)
        dsp_file_line(line, &list.entries[0], current);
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
    v.draw = [&list](const ListView& view, int line, int entry, bool current) {
        draw_entry(list, view, line, entry, current);
    };
    dsp_path_field(path);
    if (propose != 0) {
        // The path field has the keys: the list shows without its cursor.
        v.has_cursor = false;
        // has_cursor must be off before this drawing. An empty list then shows blank rows, as
        // draw_entry puts the message on a cursor line only.
        list_draw_page(v);
        discard_keys();
        return edit_pathname(path, key::TAB, default_name);
    }
    list_draw_page(v);
    discard_keys();
    // The key handler can return only a ListStep, so done leaves the code for the caller in this
    // variable.
    int16_t result = SELECT_CANCEL;
    auto done = [&result](int16_t r) {
        result = r;
        return ListStep::DONE;
    };
    run_list(v,
             [&](uint16_t k) {
                 const FILE_ENTRY& current = list.entries[list_current(v)];
                 switch (k) {
                 case key::ESC:
                 case key::F4:
                     return done(SELECT_CANCEL);
                 case key::TAB:
                 case key::BACKSPACE:
                 case key::INS:
                 case key::DEL:
                     // The field's results 0 and 3 equal SELECT_CANCEL and SELECT_PATH_LEFT and
                     // pass through unchanged, so cancelling the field ends the selector as well.
                     return done(edit_pathname(path, k, nullptr));
                 case key::ENTER:
                     // In an empty list the current line is a message, not a name to pick, so
                     // Enter opens the path field instead.
                     if (v.count == 0) return done(edit_pathname(path, key::TAB, nullptr));
                     // The bare name replaces the whole search path; for a picked file the caller
                     // puts the listed directory in front of it.
                     path = current.name;
                     return done((current.attribute & ATTR_DIRECTORY) ? SELECT_LIST_AGAIN
                                                                      : SELECT_PICKED);
                 case key::F1:
                     dsp_help("select_files");
                     dsp_funckey(SELECT_KEYS);
                     return ListStep::GO_ON;
                 case key::F2:
                     make_dir();
                     return done(SELECT_LIST_AGAIN);
                 case key::F3:
                     if (v.count == 0) return ListStep::GO_ON;
                     delete_entry(current.attribute, current.name);
                     return done(SELECT_LIST_AGAIN);
                 default:
                     // Space is 0x20 and fails this test, so it stays with the list. Other typed
                     // characters open the path field, which gets the key itself and starts its
                     // text with it.
                     if (key::char_of(k) > 0x20 || k == key::OTHER_CHAR)
                         return done(edit_pathname(path, k, nullptr));
                     return ListStep::PASS;
                 }
             },
             // Keys typed ahead are dropped whenever the list was drawn anew.
             {.discard_each_key = false});
    return result;
}
