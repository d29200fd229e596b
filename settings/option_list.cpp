/*
 * Runs the option list in a framed box and draws its lines for other callers too. Drawing and
 * editing both go through the tables OPTION_ITEMS and OPTION_EDITS, indexed by list position.
 * edit_common saves the screen, draws page one and then handles the keys run_list gives it until
 * Esc or F3 restores the screen.
 */
#include "settings/option_list.h"

#include "help/help_viewer.h"
#include "platform/console.h"
#include "platform/key_words.h"
#include "radio/settings_block.h"
#include "radio_screens/clone_screens.h"
#include "screen/list_loop.h"
#include "screen/toolkit.h"
#include "settings/option_items.h"
#include "settings/settings_editors.h"
#include "settings/settings_frame.h"

namespace {

const char* const USER_KEYS[4] = {"F1/Help           ", "F2/               ", "F3/Return Editor  ",
                                  "F4/               "};
// The fourth place names F9, which edit_common accepts from level 1 on, the same test that selects
// these labels.
const char* const SERVICE_KEYS[4] = {"F1/Help           ", "F2/               ",
                                     "F3/Return Editor  ", "F9/Write Factory  "};

void draw_line(const ListView& list, int line, int, bool current) {
    dsp_option_line(line, list.top, current ? 1 : 0);
}

void option_keys() { dsp_funckey(EXTEND >= 1 ? SERVICE_KEYS : USER_KEYS); }

}  // namespace

void dsp_option_line(int line, int top, int mode) {
    // The table is indexed without a check of its own, so lines past the last item must stop here;
    // they are left undrawn.
    if (line < 0 || line >= SETTINGS_LIST_ROWS || top < 0 || top + line >= OPTION_COUNT) return;
    // The item's function draws in the current attribute, so this has to come first.
    con::textattr(mode ? ATTR_FIELD : ATTR_BOX_TEXT);
    OPTION_ITEMS[static_cast<size_t>(top + line)](line);
}

void dsp_option_page(int top) {
    for (int line = 0; line < SETTINGS_LIST_ROWS; ++line) dsp_option_line(line, top, 0);
}

void edit_common() {
    TEXT_SAVE* saved =
        open_titled_box(SETTINGS_BOX_LEFT, SETTINGS_BOX_TOP, SETTINGS_BOX_RIGHT,
                        SETTINGS_BOX_BOTTOM, SETTINGS_TITLE_COLUMN, " Edit option data ");
    dsp_option_page(0);
    option_keys();
    ListView list = settings_list(SETTINGS_BOX_LEFT + 1, SETTINGS_BOX_RIGHT - 1,
                                  option_item_count(EXTEND), draw_line);
    run_list(list, [&](uint16_t k) {
        switch (k) {
        case key::ESC:
        case key::F3:
            // This also frees the save, so the list must end right after it.
            load_text(saved);
            return ListStep::DONE;
        case key::F1:
            dsp_help("edit_option");
            break;
        case key::F9:
            if (EXTEND >= 1) send_clone(1);
            break;
        case key::LEFT:
        case key::RIGHT:
            return ListStep::GO_ON;
        default:
            // Keys the list uses itself go back to run_list; the rest go to the handler of the
            // item under the cursor.
            if (list_takes(list, k)) return ListStep::PASS;
            OPTION_EDITS[static_cast<size_t>(list_current(list))](k, list.line);
            break;
        }
        // Help, the write or an entry field may have changed the key bar, so the labels are put
        // back.
        option_keys();
        return ListStep::GO_ON;
    });
}
