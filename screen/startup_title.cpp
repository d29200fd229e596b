/*
 * Shows the title box until a key is pressed or five seconds have passed, then clears the screen.
 * While it stands, paint_title is the screen painter, so a change of the terminal's rows draws the
 * title again; the painter found at the start is put back at the end.
 */
#include <cstring>

#include "platform/clock.h"
#include "platform/console.h"
#include "platform/keyboard.h"
#include "program/program_globals.h"
#include "screen/attributes.h"
#include "screen/copyright.h"
#include "screen/relayout.h"
#include "screen/toolkit.h"

namespace {

constexpr int TITLE_LEFT = 4, TITLE_TOP = 7, TITLE_RIGHT = 76, TITLE_BOTTOM = 15;
constexpr int COPYRIGHT_ROW = 9, PROGRAM_TITLE_ROW = 11, VERSION_ROW = 13;
constexpr int TITLE_TEXT_MAX = 73;
constexpr int TITLE_SECONDS = 5;

void paint_title() {
    dsp_blue_back();
    dsp_box(TITLE_LEFT, TITLE_TOP, TITLE_RIGHT, TITLE_BOTTOM, 1, 0);
    dsp_kage(TITLE_LEFT, TITLE_TOP, TITLE_RIGHT + 2, TITLE_BOTTOM + 1);
    con::textattr(ATTR_BOX_BRIGHT);
    title_center(COPYRIGHT_ROW, COPYRIGHT_LINE);
    title_center(PROGRAM_TITLE_ROW, TOP_TITLE);
    title_center(VERSION_ROW, PROGRAM_VERSION_TEXT);
}

}  // namespace

void title_center(int row, const char* text) {
    int n = static_cast<int>(std::strlen(text));
    if (n > TITLE_TEXT_MAX) n = TITLE_TEXT_MAX;
    // The field is the 73 columns from 4 to 76; a text of 13 characters starts at (73 - 13) / 2 +
    // 4 = 34.
    con::gotoxy((TITLE_TEXT_MAX - n) / 2 + TITLE_LEFT, row);
    con::cprintf("%.*s", n, text);
}

void startup_title(void (*while_shown)()) {
    con::textmode(con::TEXT_MODE_80X25);
    con::full_window();
    con::textattr(ATTR_FRAME);
    con::clrscr();
    kbd::drop_typed_ahead();
    const ScreenPainter before = screen_painter();
    set_screen_painter(paint_title);
    paint_title();
    con::textattr(ATTR_FRAME);
    const int64_t start = clk::now_seconds();
    // The start time is already taken, so the time spent in this call counts towards the five
    // seconds.
    if (while_shown != nullptr) while_shown();
    for (;;) {
        if (clk::now_seconds() >= start + TITLE_SECONDS) break;
        if (scan_key() != 0) break;
        // The end may pass between the test above and this line; the wait is then 0, not negative.
        const int64_t left_ms = (start + TITLE_SECONDS) * 1000 - clk::now_ms();
        kbd::idle_wait(left_ms > 0 ? static_cast<int>(left_ms) : 0);
    }
    set_screen_painter(before);
    con::full_window();
    con::textattr(ATTR_FRAME);
    con::clrscr();
}
