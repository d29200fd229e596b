#include <cstring>

#include "platform/clock.h"
#include "platform/console.h"
#include "platform/keyboard.h"
#include "program/program_globals.h"
#include "screen/copyright.h"
#include "screen/toolkit.h"

void title_center(int row, const char* text) {
    int n = static_cast<int>(std::strlen(text));
    if (n > 73) n = 73;
    con::gotoxy((73 - n) / 2 + 4, row);
    con::cprintf("%.*s", n, text);
}

void startup_title(void (*while_shown)()) {
    con::textmode(con::TEXT_MODE_80X25);
    con::window(1, 1, con::SCREEN_COLS, con::SCREEN_ROWS);
    con::textattr(0x1F);
    con::clrscr();
    kbd::drop_typed_ahead();
    dsp_blue_back();
    dsp_box(4, 7, 76, 15, 1, 0);
    dsp_kage(4, 7, 78, 16);
    con::textattr(0x3F);
    title_center(9, COPYRIGHT_LINE);
    title_center(11, TOP_TITLE);
    title_center(13, PROGRAM_VERSION_TEXT);
    con::textattr(0x1F);
    const int64_t start = clk::now_seconds();
    if (while_shown != nullptr) while_shown();
    for (;;) {
        if (clk::now_seconds() >= start + 5) break;
        if (scan_key() != 0) break;
        const int64_t left_ms = (start + 5) * 1000 - clk::now_ms();
        kbd::idle_wait(left_ms > 0 ? static_cast<int>(left_ms) : 0);
    }
    con::window(1, 1, con::SCREEN_COLS, con::SCREEN_ROWS);
    con::textattr(0x1F);
    con::clrscr();
}
