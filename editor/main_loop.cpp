#include "editor/main_loop.h"

#include <algorithm>

#include "editor/channel_block.h"
#include "editor/channel_columns.h"
#include "editor/channel_screen.h"
#include "editor/channel_table.h"
#include "editor/column_editors.h"
#include "editor/menus.h"
#include "editor/print_command.h"
#include "editor/table_keys.h"
#include "editor/undo_keys.h"
#include "help/help_viewer.h"
#include "platform/console.h"
#include "platform/key_words.h"
#include "radio/change_tracking.h"
#include "radio/settings_block.h"
#include "radio_screens/clone_screens.h"
#include "radio_screens/disk_load_save.h"
#include "radio_screens/hex_dump.h"
#include "screen/list_loop.h"
#include "screen/message_box.h"
#include "screen/relayout.h"
#include "screen/toolkit.h"
#include "settings/settings_editors.h"

namespace {

// A table line is drawn whole, so nothing an editor left beside the fields stays.
void draw_channel_line(const ListView& table, int line, int /*entry*/, bool current) {
    dsp_line(line, table.top);
    if (current) dsp_row(line, table.top, 1);
}

EditorCursor table_cursor() {
    EditorCursor c;
    c.left = 1;
    c.first_row = TABLE_FIRST_SCREEN_ROW;
    c.right = con::SCREEN_COLS;
    c.rows = table_rows();
    c.count = CHANNEL_COUNT;
    c.draw = draw_channel_line;
    c.home_end = false;  // plain Home does nothing, Shift+Home sorts
    return c;
}

// As many table rows as the screen leaves; the cursor's channel stays, on
// its row where the table still has it.  While a column editor has its
// field open on the cursor's row, that row stays as long as the table has
// it, the first channel too.  True when anything changed.
bool fit_table(EditorCursor& c) {
    const int rows = table_rows();
    if (rows == c.rows && c.top <= list_max_top(c)) return false;
    c.rows = rows;
    if (c.editing && c.line < rows) return true;
    const int channel = list_current(c);
    const int top = std::clamp(channel - std::min(c.line, rows - 1), 0, list_max_top(c));
    c.top = top;
    c.line = channel - top;
    return true;
}

}  // namespace

EditorCursor EDIT_CURSOR = table_cursor();

void reset_edit_cursor() { EDIT_CURSOR = table_cursor(); }

const char* const MAIN_KEYS[4] = {"F1/Help (H)       ", "F2/File & Quit(F) ", "F3/Option(O)      ",
                                  "F4/Transfer(T)    "};

namespace {

using ColumnEditor = void (*)(uint16_t key, int row, int top);

struct ColumnEntry {
    const char* help_key;
    ColumnEditor edit;
};

const ColumnEntry COLUMN_EDITORS[COLUMN_COUNT] = {
    {"edit_dspch", edit_dspch},         {"edit_rxfreq", edit_rxfreq},
    {"edit_txfreq", edit_txfreq},       {"edit_mode", edit_mode},
    {"edit_power", edit_power},         {"edit_comment", edit_comment},
    {"edit_tunermode", edit_tunermode}, {"edit_scmbcode", edit_scmbcode},
    {"edit_selcall", edit_selcall},     {"edit_clksft", edit_clksft},
    {"edit_tudata", edit_tudata},
};

EditorCursor& cur = EDIT_CURSOR;

void reset_cursor() {
    cur.top = 0;
    cur.line = 0;
    cur.col = 0;
}

uint16_t alt_to_function_key(uint16_t k) {
    switch (k) {
    case key::ALT_H:
        return key::F1;
    case key::ALT_F:
        return key::F2;
    case key::ALT_O:
        return key::F3;
    case key::ALT_T:
        return key::F4;
    default:
        return k;
    }
}

// The cursor row highlighted and its cell in the cursor attribute; the mark
// taken away leaves the row highlighted until the cursor leaves it.
void mark_cursor(const ListView&, bool on) {
    cur.marked = on;
    if (on) dsp_row(cur.line, cur.top, 1);
    dsp_cell(cur.col, cur.line, cur.top, on ? CELL_CURSOR : CELL_PLAIN);
}

// After Up, Down, PgUp or PgDn a block being marked ends at the cursor.
void follow_cursor(ListView&) { follow_marking(cur); }

// The mark goes with the data it was made on; the copy stays for a paste.
void after_data_replaced() {
    clear_marked_block();
    reset_cursor();
    dsp_status();
    list_draw_page(cur);
}

// Returns true when the user confirmed Quit.
bool run_file_menu() {
    switch (file_menu()) {
    case FILE_LOAD:
        if (disk_load(0) == 0) after_data_replaced();
        break;
    case FILE_SAVE:
        disk_save();
        dsp_status();
        break;
    case FILE_PRINT:
        print_command(cur.top);
        break;
    case FILE_QUIT:
        return confirm_quit();
    default:
        break;
    }
    return false;
}

void run_transfer_menu() {
    switch (transfer_menu()) {
    case TRANSFER_WRITE:
        send_clone(0);
        break;
    case TRANSFER_READ:
        if (read_clone() == 0) after_data_replaced();
        break;
    default:
        break;
    }
}

// Acts on one key; true when the program is to end.
bool act_on_key(uint16_t k) {
    if (table_key(k, cur)) {
        follow_marking(cur);
        if (k != key::CTRL_HOME && k != key::CTRL_END && k != key::CTRL_B) dsp_funckey(MAIN_KEYS);
        return false;
    }
    bool bar = true;
    switch (k) {
    case key::F1:
        dsp_help(COLUMN_EDITORS[cur.col].help_key);
        break;
    case key::F2:
        if (run_file_menu()) return true;
        break;
    case key::F3:
        edit_common();
        dsp_status();
        break;
    case key::F4:
        run_transfer_menu();
        break;
    case key::F7:
        if (EXTEND >= 1) {
            edit_fact_data();
            list_draw_page(cur);
            dsp_status();
        }
        break;
    case key::F8:
        if (EXTEND >= 2) {
            edit_temp_data();
            list_draw_page(cur);
            dsp_status();
        }
        break;
    case key::F9:
        if (EXTEND >= 2) data_dump();
        break;
    case key::HOME:
        bar = false;
        if (shift_key()) {
            ch_sort();
            reset_cursor();
            list_draw_page(cur);
        }
        break;
    case key::LEFT:
        bar = false;
        cur.col = static_cast<int16_t>(cur.col == 0 ? last_shown_column() : cur.col - 1);
        break;
    case key::RIGHT:
        bar = false;
        cur.col = static_cast<int16_t>(cur.col >= last_shown_column() ? 0 : cur.col + 1);
        break;
    case key::INS:
        bar = false;
        if (shift_key() && list_current(cur) < CHANNEL_COUNT - 1) {
            ch_insert(list_current(cur));
            list_draw_page(cur);
        }
        break;
    case key::DEL:
        bar = false;
        if (shift_key() && list_current(cur) < CHANNEL_COUNT) {
            ch_delete(list_current(cur));
            list_draw_page(cur);
        }
        break;
    default:
        cur.editing = true;
        COLUMN_EDITORS[cur.col].edit(k, cur.line, cur.top);
        cur.editing = false;
        // The window changed while the field was open: the table fits it now.
        if (fit_table(cur)) list_draw_page(cur);
        break;
    }
    if (bar) dsp_funckey(MAIN_KEYS);
    return false;
}

}  // namespace

bool confirm_quit() {
    const char* question = check_chg_buff()
                               ? "Channel data not saved. Quit frequency programming. OK?"
                               : "Quit frequency programming. OK?";
    return check_box(question, 1) != 0;
}

void paint_editor_screen() {
    fit_table(cur);
    dsp_frame();
    if (!cur.shown) return;
    dsp_status();
    dsp_header();
    list_draw_page(cur);
    if (cur.marked) dsp_cell(cur.col, cur.line, cur.top, CELL_CURSOR);
}

void show_editor_screen() {
    cur.shown = true;
    set_screen_painter(paint_editor_screen);
    fit_table(cur);
    reset_cursor();
    dsp_funckey(MAIN_KEYS);
    dsp_status();
    dsp_header();
    list_draw_page(cur);
}

void main_key_loop() {
    // Up, Down, PgUp and PgDn are the list's own keys; act_on_key has the rest.
    run_list(cur,
             [](uint16_t k) {
                 if (list_takes(cur, k)) return ListStep::PASS;
                 if (altshift_key()) k = alt_to_function_key(k);
                 return act_with_history(k, cur, act_on_key) ? ListStep::DONE : ListStep::GO_ON;
             },
             {.mark = mark_cursor, .moved = follow_cursor});
}
