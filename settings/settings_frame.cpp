#include "settings/settings_frame.h"

#include "help/help_viewer.h"
#include "platform/console.h"
#include "platform/key_words.h"
#include "radio/clone_write.h"
#include "screen/attributes.h"
#include "screen/toolkit.h"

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

bool settings_list_key(ListView& list, uint16_t k) {
    switch (k) {
    case key::UP:
        list_up(list);
        return true;
    case key::DOWN:
        list_down(list);
        return true;
    case key::PGUP:
        list_page(list, -SETTINGS_LIST_ROWS);
        return true;
    case key::PGDN:
        list_page(list, SETTINGS_LIST_ROWS);
        return true;
    default:
        return false;
    }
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
