#include "editor/menus.h"

#include <cstdio>

#include "platform/console.h"
#include "platform/key_words.h"
#include "program/letter_case.h"
#include "radio/settings_block.h"
#include "screen/attributes.h"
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

struct Item {
    const char* text;
    int row;
};

void draw_items(int x, const Item* items, int selection) {
    for (int i = 0; i < 4; ++i) {
        con::gotoxy(x, items[i].row);
        dsp_menu_item(i == selection ? 0 : 1, items[i].text);
    }
}

int upper_char(uint16_t k) { return upper_case(key::char_of(k)); }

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

int16_t file_menu() {
    static const Item ITEMS[4] = {{"Load CH Data(L)", 15},
                                  {"Save CH Data(S)", 16},
                                  {"Print CH Data(P)", 18},
                                  {"Quit Editor(Q)", 20}};
    dsp_funckey(FILE_MENU_KEYS);
    TEXT_SAVE* under = save_text(21, 14, 42, 22);
    dsp_box(21, 14, 40, 21, 1, 0);
    dsp_kage(21, 14, 42, 22);
    separator_line(21, 17);
    separator_line(21, 19);
    discard_keys();
    int selection = 0;
    int16_t result;
    for (;;) {
        draw_items(22, ITEMS, selection);
        const uint16_t k = wait_key();
        if (k == key::ESC || k == key::F2) {
            result = -1;
            break;
        }
        if (k == key::ENTER) {
            result = static_cast<int16_t>(selection);
            break;
        }
        if (k == key::UP) {
            selection = (selection + 3) % 4;
            continue;
        }
        if (k == key::DOWN) {
            selection = (selection + 1) % 4;
            continue;
        }
        const int c = upper_char(k);
        if (c == 'L') {
            result = FILE_LOAD;
            break;
        }
        if (c == 'S') {
            result = FILE_SAVE;
            break;
        }
        if (c == 'P') {
            result = FILE_PRINT;
            break;
        }
        if (c == 'Q') {
            result = FILE_QUIT;
            break;
        }
    }
    load_text(under);
    return result;
}

int16_t transfer_menu() {
    dsp_funckey(TRANSFER_MENU_KEYS);
    TEXT_SAVE* under = save_text(57, 15, 78, 22);
    dsp_box(57, 15, 76, 21, 1, 0);
    dsp_kage(57, 15, 78, 22);
    separator_line(57, 18);
    discard_keys();
    int selection = 0;
    int16_t result;
    // Speed switches between the two rates as COM Port does between its ports.
    auto toggle_speed = [] { RSSPEED = static_cast<int16_t>(RSSPEED == 0 ? 1 : 0); };
    auto toggle_port = [] { RSCOMPORT = static_cast<int16_t>((RSCOMPORT + 1) & 1); };
    for (;;) {
        char speed[32];
        char port[32];
        std::snprintf(speed, sizeof speed, "Speed(S)%s", RSSPEED == 0 ? " 9600bps" : " 2400bps");
        std::snprintf(port, sizeof port, "COM Port(C)%s", RSCOMPORT == 0 ? " COM1" : " COM2");
        const Item items[4] = {
            {"Write CH Data(W)", 16}, {"Read CH Data(R)", 17}, {speed, 19}, {port, 20}};
        draw_items(58, items, selection);
        const uint16_t k = wait_key();
        if (k == key::ESC || k == key::F4) {
            result = -1;
            break;
        }
        if (k == key::UP) {
            selection = (selection + 3) % 4;
            continue;
        }
        if (k == key::DOWN) {
            selection = (selection + 1) % 4;
            continue;
        }
        if (k == key::ENTER) {
            if (selection <= 1) {
                result = static_cast<int16_t>(selection);
                break;
            }
            if (selection == 2)
                toggle_speed();
            else
                toggle_port();
            continue;
        }
        const int c = upper_char(k);
        if (c == 'W') {
            result = TRANSFER_WRITE;
            break;
        }
        if (c == 'R') {
            result = TRANSFER_READ;
            break;
        }
        if (c == 'S') {
            selection = 2;
            toggle_speed();
            continue;
        }
        if (c == 'C') {
            selection = 3;
            toggle_port();
            continue;
        }
    }
    load_text(under);
    return result;
}
