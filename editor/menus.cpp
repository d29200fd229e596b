#include "editor/menus.h"

#include <cstdio>

#include "platform/console.h"
#include "platform/key_words.h"
#include "program/letter_case.h"
#include "radio/settings_block.h"
#include "screen/attributes.h"
#include "screen/list_loop.h"
#include "screen/toolkit.h"

namespace {

const char* const FILE_MENU_KEYS[4] = {"F1/               ", "F2/Cancel         ",
                                       "F3/               ", "F4/               "};
const char* const TRANSFER_MENU_KEYS[4] = {"F1/               ", "F2/               ",
                                           "F3/               ", "F4/Cancel         "};

void separator_line(int x, int y) {
    con::textattr(ATTR_BOX_BRIGHT);
    con::gotoxy(x, y);
    con::putch(0xC3);
    for (int i = 0; i < 18; ++i) con::putch(0xC4);
    con::putch(0xB4);
}

constexpr int MENU_ITEMS = 4;

struct MenuItem {
    const char* text;
    // A text that shows a setting, drawn anew each time; null: text stands.
    void (*format)(char* out, size_t size);
    int row;
    char hot;
    // Null: choosing the item ends the menu with its index.  Otherwise
    // choosing it changes a setting and the menu stays.
    void (*toggle)();
};

struct Menu {
    const char* const* keys;
    int left, top, right, bottom;  // the box; its shadow lies right and below
    int separators[2];             // rows of the dividing lines, 0 for none
    uint16_t cancel;               // the function key that cancels, besides Esc
    MenuItem items[MENU_ITEMS];
};

void draw_item(const Menu& menu, int i, bool selected) {
    const MenuItem& item = menu.items[i];
    char text[32];
    if (item.format != nullptr)
        item.format(text, sizeof text);
    else
        std::snprintf(text, sizeof text, "%s", item.text);
    con::gotoxy(menu.left + 1, item.row);
    dsp_menu_item(selected ? 0 : 1, text);
}

// The items are the entries of a list whose lines stand on the menu's rows;
// Up and Down go round, and keys typed ahead are dropped once, as it opens.
int16_t run_menu(const Menu& menu) {
    dsp_funckey(menu.keys);
    TEXT_SAVE* under = save_text(menu.left, menu.top, menu.right + 2, menu.bottom + 1);
    dsp_box(menu.left, menu.top, menu.right, menu.bottom, 1, 0);
    dsp_kage(menu.left, menu.top, menu.right + 2, menu.bottom + 1);
    for (int row : menu.separators)
        if (row != 0) separator_line(menu.left, row);
    ListView items;
    items.rows = items.count = MENU_ITEMS;
    items.home_end = false;
    items.draw = [&menu](const ListView&, int, int entry, bool current) {
        draw_item(menu, entry, current);
    };
    list_draw_page(items);
    discard_keys();
    int16_t result = -1;
    // Chooses item i: an item that changes a setting leaves the menu open.
    auto choose = [&](int i) {
        items.line = i;
        if (menu.items[i].toggle != nullptr) {
            menu.items[i].toggle();
            return ListStep::GO_ON;
        }
        result = static_cast<int16_t>(i);
        return ListStep::DONE;
    };
    run_list(items,
             [&](uint16_t k) {
                 if (k == key::ESC || k == menu.cancel) return ListStep::DONE;
                 if (k == key::UP || k == key::DOWN) {
                     items.line = (items.line + (k == key::UP ? MENU_ITEMS - 1 : 1)) % MENU_ITEMS;
                     return ListStep::GO_ON;
                 }
                 if (k == key::ENTER) return choose(items.line);
                 const int c = upper_case(key::char_of(k));
                 for (int i = 0; i < MENU_ITEMS; ++i)
                     if (menu.items[i].hot == c) return choose(i);
                 return ListStep::PASS;
             },
             {.discard_each_key = false});
    load_text(under);
    return result;
}

void speed_text(char* out, size_t size) {
    std::snprintf(out, size, "Speed(S)%s", RSSPEED == 0 ? " 9600bps" : " 2400bps");
}

void port_text(char* out, size_t size) {
    std::snprintf(out, size, "COM Port(C)%s", RSCOMPORT == 0 ? " COM1" : " COM2");
}

// Speed switches between the two rates as COM Port does between its ports.
void toggle_speed() { RSSPEED = static_cast<int16_t>(RSSPEED == 0 ? 1 : 0); }
void toggle_port() { RSCOMPORT = static_cast<int16_t>((RSCOMPORT + 1) & 1); }

const Menu FILE_MENU = {FILE_MENU_KEYS,
                        21,
                        14,
                        40,
                        21,
                        {17, 19},
                        key::F2,
                        {{"Load CH Data(L)", nullptr, 15, 'L', nullptr},
                         {"Save CH Data(S)", nullptr, 16, 'S', nullptr},
                         {"Print CH Data(P)", nullptr, 18, 'P', nullptr},
                         {"Quit Editor(Q)", nullptr, 20, 'Q', nullptr}}};

const Menu TRANSFER_MENU = {TRANSFER_MENU_KEYS,
                            57,
                            15,
                            76,
                            21,
                            {18, 0},
                            key::F4,
                            {{"Write CH Data(W)", nullptr, 16, 'W', nullptr},
                             {"Read CH Data(R)", nullptr, 17, 'R', nullptr},
                             {nullptr, speed_text, 19, 'S', toggle_speed},
                             {nullptr, port_text, 20, 'C', toggle_port}}};

}  // namespace

void dsp_menu_item(int flag, const char* text) {
    if (flag == 0) {
        con::textattr(ATTR_FIELD);
        con::cprintf(" %-17.17s", text);
        return;
    }
    con::textattr(ATTR_BOX_TEXT);
    con::putch(' ');
    bool ended = false;
    for (int i = 0; i < 17; ++i) {
        if (!ended && text[i] == '\0') ended = true;
        if (ended) {
            con::textattr(ATTR_BOX_TEXT);
            con::putch(' ');
            continue;
        }
        const bool hot = i > 0 && text[i - 1] == '(' && text[i + 1] == ')';
        con::textattr(hot ? ATTR_BOX_TITLE : ATTR_BOX_TEXT);
        con::putch(static_cast<unsigned char>(text[i]));
    }
}

int16_t file_menu() { return run_menu(FILE_MENU); }

int16_t transfer_menu() { return run_menu(TRANSFER_MENU); }
