#include "settings/settings_frame.h"

#include "help/help_viewer.h"
#include "platform/console.h"
#include "platform/key_words.h"
#include "radio/clone_write.h"
#include "screen/attributes.h"
#include "screen/toolkit.h"

TEXT_SAVE* open_settings_box(int left, int top, int right, int bottom, int title_x,
                             const char* title) {
    TEXT_SAVE* saved = save_text(left, top, right + 2, bottom + 1);
    dsp_box(left, top, right, bottom, 1, 0);
    dsp_kage(left, top, right + 2, bottom + 1);
    con::textattr(ATTR_BOX_TITLE);
    con::gotoxy(title_x, top);
    con::cputs(title);
    return saved;
}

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
