/*
 * Draws the editor screen from the channel table and the global settings. Table drawing runs from
 * page to line to cell: dsp_cell checks the position and sets the colour, then the column's own
 * function fetches the text and writes it at the column's place. The column functions use whatever
 * colour is set and check no position themselves. dsp_frame clears the screen, so the status,
 * titles and rows have to be drawn after it.
 */
#include "editor/channel_screen.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "editor/channel_block.h"
#include "editor/channel_table.h"
#include "platform/console.h"
#include "platform/cp437.h"
#include "program/program_globals.h"
#include "radio/field_values.h"
#include "radio/settings_block.h"
#include "screen/copyright.h"
#include "screen/toolkit.h"

namespace {

using DisplayOp = void (*)(int row, int top);

using Column = ColumnPlace;
const auto& COLUMNS = CHANNEL_COLUMNS;

// Indexed by column number, so the order must follow the COLUMN_ constants; dsp_comment stands in
// the alpha tag's place.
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
    // Leaves the cursor just past the cell, whatever the length of the text.
    con::gotoxy(c.screen_col + c.width, y);
}

// The channel number counts from 1: top 484 and row 15 read index 499 and show channel 500. The
// sum must lie inside the table.
std::string cell(int row, int top, int column) {
    return cell_text(CHDATA[top + row], top + row + 1, column);
}

void put_cell(int col, int row, int top) { put_field(col, row, cell(row, top, col).c_str()); }

void put_text(int x, int y, const char* s) {
    con::gotoxy(x, y);
    con::cputs(s);
}

// Frame characters, code page 437.
constexpr uint8_t DOUBLE_TOP_LEFT = 0xC9, DOUBLE_TOP_RIGHT = 0xBB, DOUBLE_HORIZONTAL = 0xCD;
constexpr uint8_t DOUBLE_BOTTOM_LEFT = 0xC8, DOUBLE_BOTTOM_RIGHT = 0xBC, DOUBLE_VERTICAL = 0xBA;
constexpr uint8_t TEE_LEFT = 0xC7, TEE_RIGHT = 0xB6, SINGLE_HORIZONTAL = 0xC4;

// Builds the whole screen row in memory with the middle character, then puts the two end
// characters over its edges.
void frame_row(int y, uint8_t first, uint8_t middle, uint8_t last) {
    con::Cell cells[con::SCREEN_COLS];
    for (con::Cell& c : cells) c = {middle, ATTR_FRAME};
    cells[0].ch = first;
    cells[con::SCREEN_COLS - 1].ch = last;
    con::puttext(1, y, con::SCREEN_COLS, y, cells);
}

}  // namespace

int last_shown_column() { return EXTEND >= 2 ? COLUMN_TUDATA : COLUMN_CLKSFT; }

// A taller screen gives all its extra rows to the table: 25 rows leave 16 for channels, 50 leave
// 41.
int table_rows() { return con::screen_rows() - ROWS_BESIDE_TABLE; }
int frame_bottom_row() { return TABLE_FIRST_SCREEN_ROW + table_rows(); }

void dsp_frame() {
    con::full_window();
    con::textattr(ATTR_FRAME);
    con::clrscr();
    dsp_blue_back();
    const con::Cell edge = {DOUBLE_VERTICAL, ATTR_FRAME};
    for (int y = FRAME_TOP_ROW + 1; y < frame_bottom_row(); ++y) {
        // The separator row gets tee pieces at its ends from frame_row below.
        if (y == FRAME_SEPARATOR_ROW) continue;
        con::puttext(1, y, 1, y, &edge);
        con::puttext(con::SCREEN_COLS, y, con::SCREEN_COLS, y, &edge);
    }
    frame_row(FRAME_TOP_ROW, DOUBLE_TOP_LEFT, DOUBLE_HORIZONTAL, DOUBLE_TOP_RIGHT);
    frame_row(FRAME_SEPARATOR_ROW, TEE_LEFT, SINGLE_HORIZONTAL, TEE_RIGHT);
    frame_row(frame_bottom_row(), DOUBLE_BOTTOM_LEFT, DOUBLE_HORIZONTAL, DOUBLE_BOTTOM_RIGHT);
    con::textattr(ATTR_SCREEN_TITLE);
    con::gotoxy(STATUS_COLUMN, PROGRAM_TITLE_ROW);
    con::cprintf("%s %s", TOP_TITLE, PROGRAM_VERSION_TEXT);
    put_text(COPYRIGHT_COLUMN, PROGRAM_TITLE_ROW, COPYRIGHT_LINE);
}

void dsp_chno(int row, int top) { put_cell(COLUMN_CHNO, row, top); }
void dsp_rxfreq(int row, int top) { put_cell(COLUMN_RXFREQ, row, top); }
void dsp_txfreq(int row, int top) { put_cell(COLUMN_TXFREQ, row, top); }
void dsp_mode(int row, int top) { put_cell(COLUMN_MODE, row, top); }
void dsp_power(int row, int top) { put_cell(COLUMN_POWER, row, top); }
void dsp_comment(int row, int top) { put_cell(COLUMN_ALPHA_TAG, row, top); }
void dsp_tunermode(int row, int top) { put_cell(COLUMN_TUNERMODE, row, top); }
void dsp_scmbcode(int row, int top) { put_cell(COLUMN_SCMBCODE, row, top); }
void dsp_selcall(int row, int top) { put_cell(COLUMN_SELCALL, row, top); }
void dsp_clksft(int row, int top) { put_cell(COLUMN_CLKSFT, row, top); }

void dsp_tudata(int row, int top) {
    // Below level 2 the column is still drawn, as spaces, so the data stays hidden while the cell
    // takes the row's colour.
    put_field(COLUMN_TUDATA, row, EXTEND >= 2 ? cell(row, top, COLUMN_TUDATA).c_str() : "     ");
}

// Draws nothing for a position outside the screen's table or past the last channel, so callers may
// loop over whole pages. The cursor and current-row colours win over the marked colour, which
// shows only on plain cells.
void dsp_cell(int col, int row, int top, int type) {
    if (col < 0 || col >= COLUMN_COUNT || row < 0 || row >= table_rows() || top < 0 ||
        top + row >= CHANNEL_COUNT)
        return;
    const uint8_t normal = in_marked_block(top + row) ? ATTR_MARKED : ATTR_SCREEN;
    con::textattr(type == CELL_CURSOR        ? ATTR_REVERSE
                  : type == CELL_CURRENT_ROW ? ATTR_FIELD
                                             : normal);
    DISPLAY_OPS[col](row, top);
}

// Recolours only the cells; the gaps between columns keep what dsp_line put there.
void dsp_row(int row, int top, int hilite) {
    for (int col = 0; col < COLUMN_COUNT; ++col)
        dsp_cell(col, row, top, hilite ? CELL_CURRENT_ROW : CELL_PLAIN);
}

void dsp_line(int row, int top) {
    if (row < 0 || row >= table_rows()) return;
    // Inside the frame's edges.
    con::Cell blank[con::SCREEN_COLS - 2];
    // Blanking first clears the gaps between columns, and also rows past the last channel, where
    // dsp_cell writes nothing: with top 490, row 10 would be index 500 and stays blank.
    for (con::Cell& c : blank) c = {' ', ATTR_SCREEN};
    const int y = row + TABLE_FIRST_SCREEN_ROW;
    con::puttext(2, y, con::SCREEN_COLS - 1, y, blank);
    for (int col = 0; col < COLUMN_COUNT; ++col) dsp_cell(col, row, top, CELL_PLAIN);
}

void dsp_page(int top) {
    for (int r = 0; r < table_rows(); ++r) dsp_line(r, top);
}

// Fills out with exactly FILE_NAME_CELLS characters and a NUL, padding a short name with spaces. A
// longer one is cut from the left, so the file's own name stays in view.
void format_file_name(const char* name, char out[FILE_NAME_CELLS + 1]) {
    // One cell a character, so the shortening counts what is seen.
    const std::string shown = cp437::from_utf8(name);
    if (shown.size() <= static_cast<size_t>(FILE_NAME_CELLS)) {
        std::snprintf(out, FILE_NAME_CELLS + 1, "%-*.*s", FILE_NAME_CELLS, FILE_NAME_CELLS,
                      shown.c_str());
        return;
    }
    // Leading parts go whole; a last part longer than the tail shows its end.
    constexpr size_t TAIL = FILE_NAME_CELLS - 6;  // after "  /..."
    // Drops one leading part a turn until the rest fits in 25 cells.
    // "/home/user/projects/radio/channels.dat" has 38 characters; start moves through 1, 6 and 11
    // to 20, leaving the 18 of "radio/channels.dat", shown after "  /...".
    size_t start = 0;
    while (shown.size() - start > TAIL) {
        const size_t slash = shown.find('/', start);
        if (slash == std::string::npos) {
            // No slash is left to cut at, so the last 25 characters are kept; this also ends the
            // loop.
            start = shown.size() - TAIL;
            break;
        }
        start = slash + 1;
    }
    std::snprintf(out, FILE_NAME_CELLS + 1, "  /...%-*.*s", static_cast<int>(TAIL),
                  static_cast<int>(TAIL), shown.c_str() + start);
}

void dsp_status() {
    con::full_window();
    con::textattr(ATTR_FRAME);
    con::gotoxy(STATUS_COLUMN, RX_RANGE_ROW);
    con::cprintf("Rx Range: %s",
                 RXRENGE == 0 ? "03.000.00-30.000.00MHz" : "00.500.00-30.000.00MHz");
    con::gotoxy(STATUS_COLUMN, TX_RANGE_ROW);
    con::cprintf("Tx Range: %s",
                 TXRENGE == 0 ? "03.000.00-30.000.00MHz" : "01.800.00-30.000.00MHz");
    static constexpr char LABEL[] = "File: ";
    constexpr int LABEL_CELLS = sizeof LABEL - 1;
    char file[LABEL_CELLS + FILE_NAME_CELLS + 1];
    std::memcpy(file, LABEL, LABEL_CELLS);
    format_file_name(EDITNAME, file + LABEL_CELLS);
    // A file may be named with any byte, and none of them may move the cursor.
    dsp_fixed_text(FILE_NAME_COLUMN, RX_RANGE_ROW, file, LABEL_CELLS + FILE_NAME_CELLS);
    // The count of the marked channels, beside the transmit range.
    char marked[LABEL_CELLS + FILE_NAME_CELLS + 1] = "";
    if (has_marked_channels())
        std::snprintf(marked, sizeof marked, "Marked: %d channel%s", marked_count(),
                      marked_count() == 1 ? "" : "s");
    // Drawn even when the text is empty, so that the field's spaces wipe out an earlier count.
    dsp_fixed_text(FILE_NAME_COLUMN, TX_RANGE_ROW, marked, LABEL_CELLS + FILE_NAME_CELLS);
    if (EXTEND != 0) {
        // The level mark overwrites part of the separator line, so dsp_frame has to come before
        // this.
        con::gotoxy(LEVEL_MARK_COLUMN, FRAME_SEPARATOR_ROW);
        con::cputs(EXTEND >= 2 ? "[Factory Mode]" : "[Service Mode]");
    }
    con::textattr(ATTR_FRAME);
}

void dsp_header() {
    con::textattr(ATTR_SCREEN_TITLE);
    for (int col = 0; col < COLUMN_COUNT; ++col) {
        // Titles of columns above the access level are left out; unlike dsp_tudata, nothing is
        // blanked here.
        if (col > last_shown_column()) continue;
        const ColumnPlace& c = CHANNEL_COLUMNS[static_cast<size_t>(col)];
        put_text(c.screen_col, TITLE_UPPER_SCREEN_ROW, c.upper_title);
        put_text(c.screen_col, TITLE_LOWER_SCREEN_ROW, c.lower_title);
    }
}
