/*
 * Shows a modal box in the middle of the screen and returns 1 for Yes and 0 for every other
 * answer. check_box derives the box from the text's length, saves the key bar and the area to be
 * covered, draws panel, frame, shadow and text, and then leaves the keys to answer_message or
 * answer_question. Both saves are put back before it returns.
 */
#include "screen/message_box.h"

#include <cstdio>
#include <cstring>

#include "platform/console.h"
#include "platform/key_words.h"
#include "program/letter_case.h"
#include "screen/attributes.h"
#include "screen/toolkit.h"

namespace {

constexpr int MIN_WIDTH = 20;
constexpr int MAX_WIDTH = 68;
constexpr int MAX_LINES = 10;
// The box stands round the middle of the 80x25 screen, at every size.
constexpr int MIDDLE_COLUMN = 41;
constexpr int MIDDLE_ROW = 13;
constexpr int OK_COLUMN = 37, YES_COLUMN = 32, NO_COLUMN = 42;

struct Layout {
    int width, lines;
};

// The narrowest even width, in the fewest lines, that holds the text.
Layout box_layout(const char* text) {
    const int n = static_cast<int>(std::strlen(text));
    int w = MIN_WIDTH;
    int k = 1;
    // The width grows from 20 to 68 before a line is added. A text of 100 characters needs 102
    // cells: one line can't hold them, two lines of 52 can.
    while (w * k < n + 2) {
        w += 2;
        if (w > MAX_WIDTH) {
            w = MIN_WIDTH;
            ++k;
        }
    }
    // Only the break after the first line is looked at.
    while (n > w && text[w - 1] != ' ' && text[w] != ' ' && w < MAX_WIDTH) w += 2;
    if (k > MAX_LINES) k = MAX_LINES;
    return {w, k};
}

void put_at(int x, int y, const char* s, uint8_t attr) {
    con::gotoxy(x, y);
    con::textattr(attr);
    con::cputs(s);
}

void draw_button(int x, int y, const char* rest, char hot, bool selected) {
    if (selected) {
        char whole[16];
        // A selected button has one attribute throughout, so it is put together first: 'Y' and "es
        // ]" give "[ Yes ]".
        std::snprintf(whole, sizeof whole, "[ %c%s", hot, rest);
        put_at(x, y, whole, ATTR_FIELD);
        return;
    }
    put_at(x, y, "[ ", ATTR_REVERSE);
    const char h[2] = {hot, '\0'};
    con::textattr(ATTR_MESSAGE_HOT);
    con::cputs(h);
    con::textattr(ATTR_REVERSE);
    con::cputs(rest);
}

void draw_question_buttons(int row, bool yes_selected) {
    draw_button(YES_COLUMN, row, "es ]", 'Y', yes_selected);
    draw_button(NO_COLUMN, row, "o ]", 'N', !yes_selected);
}

int16_t answer_message(int row) {
    put_at(OK_COLUMN, row, "[ OK ]", ATTR_FIELD);
    for (;;) {
        const uint16_t k = wait_key();
        if (k == key::ENTER || k == key::ESC || upper_case(key::char_of(k)) == 'O') return 0;
    }
}

int16_t answer_question(int row) {
    // No is selected at first, so Enter alone answers 0.
    bool yes = false;
    for (;;) {
        draw_question_buttons(row, yes);
        const uint16_t k = wait_key();
        if (k == key::ENTER) return yes ? 1 : 0;
        const uint8_t c = key::char_of(k);
        if (k == key::RIGHT || k == key::LEFT || k == key::TAB || c == ' ') yes = !yes;
        const uint8_t upper = upper_case(c);
        // The letters answer at once, whichever button is selected.
        if (upper == 'Y') return 1;
        if (upper == 'N' || k == key::ESC) return 0;
    }
}

}  // namespace

int16_t check_box(const char* text, int16_t mode) {
    if (mode != 1 && mode != 2) mode = 0;
    const Layout lay = box_layout(text);
    // Width 20 and one line give columns 31 to 50, the text on row 13 and the buttons on row 14,
    // which is B.
    const int L = MIDDLE_COLUMN - lay.width / 2;
    const int T = MIDDLE_ROW - lay.lines / 2;
    const int R = L + lay.width - 1;
    const int B = T + lay.lines;

    // save_text takes one column more on each side, so 79 reaches column 80.
    TEXT_SAVE* bar = save_text(1, key_bar_row(), 79, key_bar_row());
    dsp_funckey(BLANK_KEYS);
    // This is the same rectangle that dsp_kage gets below, so the shadow is saved too; it must be
    // taken before anything is drawn.
    TEXT_SAVE* area = save_text(L - 4, T - 2, R + 5, B + 3);
    cursor_disp(0);
    con::Cell blank[con::SCREEN_COLS];
    for (con::Cell& c : blank) c = {' ', ATTR_MESSAGE_PANEL};
    for (int y = T - 2; y <= B + 2; ++y) con::puttext(L - 4, y, R + 3, y, blank);
    dsp_box(L - 2, T - 1, R + 1, B + 1, 2, 0);
    dsp_kage(L - 4, T - 2, R + 5, B + 3);
    // Inside this window cputs wraps the text at the box's width, and positions count from its
    // corner; the buttons need the full window again.
    con::window(L, T, R, B);
    con::gotoxy(1, 1);
    con::textattr(ATTR_REVERSE);
    con::cputs(text);
    con::full_window();
    // A key typed before the box appeared must not answer it.
    discard_keys();

    const int16_t result = mode == 0 ? answer_message(B) : answer_question(B);

    load_text(area);
    load_text(bar);
    return result;
}
