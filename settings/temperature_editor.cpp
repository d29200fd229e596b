/*
 * Shows the temperature tables as a grid, one row per item and one column per temperature, and
 * edits the cell under the cursor. run_list moves between rows, while edit_temp_data keeps the
 * column itself and marks the cell through the mark callback. Keys that neither the list nor
 * factory_key takes go to edit_tempin, which writes an accepted value straight into TEMP_ITEMS.
 */
#include "settings/temperature_editor.h"

#include <cstdio>

#include "platform/console.h"
#include "platform/key_words.h"
#include "radio/settings_block.h"
#include "screen/list_loop.h"
#include "screen/toolkit.h"
#include "settings/settings_editors.h"
#include "settings/settings_fields.h"
#include "settings/settings_frame.h"

namespace {

const char* const TEMP_KEYS[4] = {"F1/Help           ", "F2/Write Factory  ", "F3/               ",
                                  "F8/Return Editor  "};
constexpr int LAST_COLUMN = TEMP_POINTS - 1;

// Each column takes four places for the value and one blank: column 0 starts at 26, column 2 at
// 36.
int cell_x(int column) { return 26 + 5 * column; }

// "%+d" right-aligned in four columns.
void put_cell(int column, int line, int8_t value) {
    char text[16];
    char shown[8];
    std::snprintf(text, sizeof text, "%+d", value);
    // Always four characters, so a shorter value covers a longer one: 5 becomes "+5" with two
    // blanks before it, and -127 fills the cell.
    std::snprintf(shown, sizeof shown, "%4.4s", text);
    dsp_fixed_text(cell_x(column), SETTINGS_FIRST_ROW + line, shown, 4);
}

// Only the cursor cell is marked, not its row.
void mark_cursor_cell(const ListView& list, int column, bool on) {
    // Unmarking redraws the same cell in the normal attribute, so the column must still be the one
    // that was marked.
    con::textattr(on ? ATTR_FIELD : ATTR_BOX_TEXT);
    put_cell(column, list.line, TEMP_ITEMS[list.top + list.line].table[column]);
}

// The current flag is ignored because the mark callback shows the cursor.
void draw_line(const ListView& list, int line, int, bool) { dsp_temp_line(line, list.top, 0); }

}  // namespace

void dsp_temp_line(int line, int top, int mode) {
    if (line < 0 || line >= SETTINGS_LIST_ROWS || top < 0 || top + line >= TEMP_ROWS) return;
    con::textattr(mode ? ATTR_FIELD : ATTR_BOX_TEXT);
    char label[16];
    std::snprintf(label, sizeof label, "%-14.14s", TEMP_ITEMS[top + line].label);
    // The label fills columns 12 to 25, right up to the first cell at 26.
    dsp_fixed_text(12, SETTINGS_FIRST_ROW + line, label, 14);
    for (int i = 0; i < TEMP_POINTS; ++i) {
        put_cell(i, line, TEMP_ITEMS[top + line].table[i]);
        // The gap is painted too, so the row has one unbroken attribute in either mode.
        dsp_fixed_text(cell_x(i) + 4, SETTINGS_FIRST_ROW + line, " ", 1);
    }
}

void dsp_temp_headings() {
    con::textattr(ATTR_BOX_HEADING);
    for (int i = 0; i < TEMP_POINTS; ++i) {
        char text[8];
        // Sign and two digits, ten degrees apart: columns 0, 2 and 3 read -20, +00 and +10.
        std::snprintf(text, sizeof text, "%+03d", -20 + 10 * i);
        // One place right of the cell's start, so the three characters stand over the value's last
        // three and the units line up.
        dsp_fixed_text(27 + 5 * i, TEMP_HEADING_ROW, text, 3);
    }
}

void dsp_temp_page(int top) {
    for (int line = 0; line < SETTINGS_LIST_ROWS; ++line) dsp_temp_line(line, top, 0);
}

void edit_tempin(uint16_t first_key, int column, int line, int top) {
    int8_t value = 0;
    // top + line is used as an index unchecked, so both must come from a valid list position.
    if (edit_signedin(first_key, cell_x(column), SETTINGS_FIRST_ROW + line, value))
        TEMP_ITEMS[top + line].table[column] = value;
}

void edit_temp_data() {
    // Wider than the other settings boxes: a column for every temperature.
    constexpr int BOX_LEFT = 10, BOX_RIGHT = 72;
    TEXT_SAVE* saved = open_titled_box(BOX_LEFT, SETTINGS_BOX_TOP, BOX_RIGHT, SETTINGS_BOX_BOTTOM,
                                       BOX_LEFT + 3, " Edit factory temp data ");
    // The headings lie on the box's bottom edge, row 22, so they have to be drawn after the box.
    dsp_temp_headings();
    dsp_temp_page(0);
    dsp_funckey(TEMP_KEYS);
    ListView list = settings_list(BOX_LEFT + 1, BOX_RIGHT - 1, TEMP_ROWS, draw_line);
    // Both callbacks hold this by reference, so the mark follows each Left or Right.
    int column = 0;
    run_list(list,
             [&](uint16_t k) {
                 switch (k) {
                 case key::ESC:
                 case key::F4:
                 case key::F8:
                     load_text(saved);
                     return ListStep::DONE;
                 case key::RIGHT:
                     // Left and Right wrap round within the row and never change the line.
                     column = column == LAST_COLUMN ? 0 : column + 1;
                     return ListStep::GO_ON;
                 case key::LEFT:
                     column = column == 0 ? LAST_COLUMN : column - 1;
                     return ListStep::GO_ON;
                 default:
                     if (list_takes(list, k)) return ListStep::PASS;
                     if (!factory_key(k)) edit_tempin(k, column, list.line, list.top);
                     dsp_funckey(TEMP_KEYS);
                     return ListStep::GO_ON;
                 }
             },
             {.mark = [&column](const ListView& l, bool on) { mark_cursor_cell(l, column, on); }});
}
