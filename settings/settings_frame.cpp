/*
 * Holds the list geometry and the two function keys that several settings editors share. An editor
 * asks factory_key first and treats the key as input only when it returns false.
 */
#include "settings/settings_frame.h"

#include "help/help_viewer.h"
#include "platform/console.h"
#include "platform/key_words.h"
#include "radio_screens/clone_screens.h"
#include "screen/attributes.h"
#include "screen/toolkit.h"

// The caller draws the first page itself; this only fills in the view.
ListView settings_list(int left, int right, int count, ListDrawLine draw) {
    ListView list;
    list.left = left;
    list.right = right;
    list.first_row = SETTINGS_FIRST_ROW;
    list.rows = SETTINGS_LIST_ROWS;
    list.count = count;
    list.draw = draw;
    return list;
}

bool factory_key(uint16_t k) {
    switch (k) {
    case key::F1:
        dsp_help("edit_factory");
        return true;
    case key::F2:
        send_clone(1);
        return true;
    default:
        return false;
    }
}
