/*
 * Lists the factory data in a framed box and edits it in place. dsp_fact_line builds a line, for
 * the page drawing and the cursor line alike. edit_fact_data saves the screen, draws the first
 * page and lets run_list feed keys to its callback, which leaves, passes the key to the list, or
 * tries factory_key and then edit_item. Accepted values are stored at once, so leaving the list
 * undoes nothing.
 */
#include "settings/factory_editor.h"

#include <cstdio>
#include <cstring>

#include "platform/console.h"
#include "platform/key_words.h"
#include "radio/settings_block.h"
#include "screen/list_loop.h"
#include "screen/toolkit.h"
#include "settings/settings_editors.h"
#include "settings/settings_fields.h"
#include "settings/settings_frame.h"

namespace {

const char* const FACT_KEYS[4] = {"F1/Help           ", "F2/Write Factory  ", "F3/               ",
                                  "F7/Return Editor  "};
// Lines start at column 21 with 21 characters of label and one blank, so values and their entry
// fields start at 21 + 22 = 43.
constexpr int VALUE_COLUMN = 43;

void draw_line(const ListView& list, int line, int, bool current) {
    dsp_fact_line(line, list.top, current ? 1 : 0);
}

// A key on the line under the cursor, at the level its row asks.
void edit_item(int position, uint16_t k, int row) {
    const FactItem& item = fact_items()[static_cast<size_t>(position)];
    if (EXTEND < item.level) return;
    if (item.kind == FactItem::SERIAL_ID) {
        // edit_idin stores the digits in HARDNOID itself, so no value comes back to store here.
        edit_idin(k, VALUE_COLUMN, row);
        return;
    }
    // A cancelled or refused entry comes back as -1, which fails the range test and leaves the
    // byte alone.
    const int value = edit_bytein(k, VALUE_COLUMN, row);
    if (value >= FACT_BYTE_LOW && value <= FACT_BYTE_HIGH)
        *item.bytes = static_cast<uint8_t>(value);
}

}  // namespace

void dsp_fact_line(int line, int top, int mode) {
    if (line < 0 || line >= SETTINGS_LIST_ROWS || top < 0 || top + line >= FACT_COUNT) return;
    con::textattr(mode ? ATTR_FIELD : ATTR_BOX_TEXT);
    const FactItem& item = fact_items()[static_cast<size_t>(top + line)];
    char text[64];
    int n = std::snprintf(text, sizeof text, " %-20.20s", item.label);
    if (item.kind == FactItem::SERIAL_ID) {
        text[n++] = ' ';
        for (const char c : serial_id_text(item.bytes)) text[n++] = c;
        // Eight digits with these nine blanks fill the same 18 columns as the byte format below,
        // so both kinds of line end together.
        std::memset(text + n, ' ', 9);
        n += 9;
    } else {
        char value[8];
        std::snprintf(value, sizeof value, "%03d", *item.bytes);
        n += std::snprintf(text + n, sizeof text - static_cast<size_t>(n), " %-16.16s ", value);
    }
    dsp_fixed_text(21, SETTINGS_FIRST_ROW + line, std::string_view(text, static_cast<size_t>(n)),
                   n);
}

void dsp_fact_page(int top) {
    for (int line = 0; line < SETTINGS_LIST_ROWS; ++line) dsp_fact_line(line, top, 0);
}

void edit_fact_data() {
    TEXT_SAVE* saved =
        open_titled_box(SETTINGS_BOX_LEFT, SETTINGS_BOX_TOP, SETTINGS_BOX_RIGHT,
                        SETTINGS_BOX_BOTTOM, SETTINGS_TITLE_COLUMN, " Edit factory data ");
    dsp_fact_page(0);
    dsp_funckey(FACT_KEYS);
    ListView list =
        settings_list(SETTINGS_BOX_LEFT + 1, SETTINGS_BOX_RIGHT - 1, FACT_COUNT, draw_line);
    run_list(list, [&](uint16_t k) {
        switch (k) {
        case key::LEFT:
        case key::RIGHT:
            return ListStep::GO_ON;
        case key::ESC:
        case key::F4:
        case key::F7:
            load_text(saved);
            return ListStep::DONE;
        default:
            // Movement keys must go back to run_list before anything else sees them, or they would
            // be tried as the first key of a value.
            if (list_takes(list, k)) return ListStep::PASS;
            if (!factory_key(k)) edit_item(list_current(list), k, SETTINGS_FIRST_ROW + list.line);
            dsp_funckey(FACT_KEYS);
            return ListStep::GO_ON;
        }
    });
}
