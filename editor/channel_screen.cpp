#include "editor/channel_screen.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "editor/channel_block.h"
#include "editor/channel_table.h"
#include "platform/console.h"
#include "platform/cp437.h"
#include "program/program_globals.h"
#include "radio/channel_texts.h"
#include "radio/settings_block.h"
#include "screen/copyright.h"
#include "screen/toolkit.h"

namespace {

using DisplayOp = void (*)(int row, int top);

using Column = ColumnPlace;
const auto& COLUMNS = CHANNEL_COLUMNS;

const DisplayOp DISPLAY_OPS[COLUMN_COUNT] = {
    dsp_chno,      dsp_rxfreq,   dsp_txfreq,  dsp_mode,   dsp_power,  dsp_comment,
    dsp_tunermode, dsp_scmbcode, dsp_selcall, dsp_clksft, dsp_tudata,
};

// Writes a column's text as cells: exactly `width` of them, whatever bytes
// a loaded file put into the record.
void put_field(int col, int row, const char* text) {
    const Column& c = COLUMNS[static_cast<size_t>(col)];
    const int y = row + TABLE_FIRST_SCREEN_ROW;
    dsp_fixed_text(c.screen_col, y, text, c.width);
    con::gotoxy(c.screen_col + c.width, y);
}

ChannelTexts texts(int row, int top) { return channel_texts(CHDATA[top + row], top + row + 1); }

void put_text(int x, int y, const char* s) {
    con::gotoxy(x, y);
    con::cputs(s);
}

void frame_row(int y, uint8_t first, uint8_t middle, uint8_t last) {
    con::Cell cells[con::SCREEN_COLS];
    for (con::Cell& c : cells) c = {middle, 0x1F};
    cells[0].ch = first;
    cells[con::SCREEN_COLS - 1].ch = last;
    con::puttext(1, y, con::SCREEN_COLS, y, cells);
}

}  // namespace

int last_shown_column() { return EXTEND >= 2 ? COLUMN_TUDATA : COLUMN_CLKSFT; }

void dsp_frame() {
    con::window(1, 1, con::SCREEN_COLS, con::SCREEN_ROWS);
    con::textattr(0x1F);
    con::clrscr();
    dsp_blue_back();
    const con::Cell edge = {0xBA, 0x1F};
    for (int y = 2; y <= 23; ++y) {
        if (y == 5) continue;
        con::puttext(1, y, 1, y, &edge);
        con::puttext(80, y, 80, y, &edge);
    }
    frame_row(1, 0xC9, 0xCD, 0xBB);
    frame_row(5, 0xC7, 0xC4, 0xB6);
    frame_row(24, 0xC8, 0xCD, 0xBC);
    con::textattr(0x1B);
    con::gotoxy(3, 2);
    con::cprintf("%s %s", TOP_TITLE, PROGRAM_VERSION_TEXT);
    put_text(42, 2, COPYRIGHT_LINE);
}

void dsp_chno(int row, int top) { put_field(COLUMN_CHNO, row, texts(row, top).chno); }
void dsp_rxfreq(int row, int top) { put_field(COLUMN_RXFREQ, row, texts(row, top).rxfreq); }
void dsp_txfreq(int row, int top) { put_field(COLUMN_TXFREQ, row, texts(row, top).txfreq); }
void dsp_mode(int row, int top) { put_field(COLUMN_MODE, row, texts(row, top).mode); }
void dsp_power(int row, int top) { put_field(COLUMN_POWER, row, texts(row, top).power); }
void dsp_comment(int row, int top) { put_field(COLUMN_ALPHA_TAG, row, texts(row, top).alpha_tag); }
void dsp_tunermode(int row, int top) {
    put_field(COLUMN_TUNERMODE, row, texts(row, top).tunermode);
}
void dsp_scmbcode(int row, int top) { put_field(COLUMN_SCMBCODE, row, texts(row, top).scmbcode); }
void dsp_selcall(int row, int top) { put_field(COLUMN_SELCALL, row, texts(row, top).selcall); }
void dsp_clksft(int row, int top) { put_field(COLUMN_CLKSFT, row, texts(row, top).clksft); }

void dsp_tudata(int row, int top) {
    put_field(COLUMN_TUDATA, row, EXTEND >= 2 ? texts(row, top).tudata : "     ");
}

void dsp_cell(int col, int row, int top, int type) {
    if (col < 0 || col >= COLUMN_COUNT || row < 0 || row > 15 || top < 0 || top + row > 499) return;
    const uint8_t normal = in_marked_block(top + row) ? ATTR_MARKED : ATTR_SCREEN;
    con::textattr(type == 1 ? ATTR_REVERSE : type == 2 ? ATTR_FIELD : normal);
    DISPLAY_OPS[col](row, top);
}

void dsp_row(int row, int top, int hilite) {
    for (int col = 0; col < COLUMN_COUNT; ++col) dsp_cell(col, row, top, hilite ? 2 : 0);
}

void dsp_line(int row, int top) {
    if (row < 0 || row > 15) return;
    con::Cell blank[78];
    for (con::Cell& c : blank) c = {' ', ATTR_SCREEN};
    const int y = row + TABLE_FIRST_SCREEN_ROW;
    con::puttext(2, y, 79, y, blank);
    for (int col = 0; col < COLUMN_COUNT; ++col) dsp_cell(col, row, top, 0);
}

void dsp_page(int top) {
    for (int r = 0; r < TABLE_ROWS; ++r) dsp_line(r, top);
}

void format_file_name(const char* name, char out[32]) {
    // One cell a character, so the shortening counts what is seen.
    const std::string shown = cp437::from_utf8(name);
    if (shown.size() <= 31) {
        std::snprintf(out, 32, "%-31.31s", shown.c_str());
        return;
    }
    // Leading parts go whole; a last part longer than the tail shows its end.
    size_t start = 0;
    while (shown.size() - start > 25) {
        const size_t slash = shown.find('/', start);
        if (slash == std::string::npos) {
            start = shown.size() - 25;
            break;
        }
        start = slash + 1;
    }
    std::snprintf(out, 32, "  /...%-25.25s", shown.c_str() + start);
}

void dsp_status() {
    con::window(1, 1, con::SCREEN_COLS, con::SCREEN_ROWS);
    con::textattr(0x1F);
    con::gotoxy(3, 3);
    con::cprintf("Rx Range: %s",
                 RXRENGE == 0 ? "03.000.00-30.000.00MHz" : "00.500.00-30.000.00MHz");
    con::gotoxy(3, 4);
    con::cprintf("Tx Range: %s",
                 TXRENGE == 0 ? "03.000.00-30.000.00MHz" : "01.800.00-30.000.00MHz");
    char file[40];
    std::memcpy(file, "File: ", 6);
    format_file_name(EDITNAME, file + 6);
    // A file may be named with any byte, and none of them may move the cursor.
    dsp_fixed_text(42, 3, file, 37);
    if (EXTEND != 0) {
        con::gotoxy(61, 5);
        con::cputs(EXTEND >= 2 ? "[Factory Mode]" : "[Service Mode]");
    }
    con::textattr(0x1F);
}

void dsp_header() {
    con::textattr(ATTR_SCREEN_TITLE);
    for (int col = 0; col < COLUMN_COUNT; ++col) {
        if (col > last_shown_column()) continue;
        const ColumnPlace& c = CHANNEL_COLUMNS[static_cast<size_t>(col)];
        put_text(c.screen_col, TITLE_UPPER_SCREEN_ROW, c.upper_title);
        put_text(c.screen_col, TITLE_LOWER_SCREEN_ROW, c.lower_title);
    }
}
