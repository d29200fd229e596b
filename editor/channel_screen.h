// The editor screen: frame, status lines, column titles and the table rows.
#pragma once

#include <cstdint>

#include "editor/channel_columns.h"
#include "platform/console.h"
#include "screen/attributes.h"

// The table shows a channel in every row the frame, the status lines, the
// titles and the key bar leave: 16 on a screen of 25 rows.
constexpr int TABLE_ROWS = 16;
constexpr int ROWS_BESIDE_TABLE = con::SCREEN_ROWS - TABLE_ROWS;
// The cells of a marked block of channels.
constexpr uint8_t ATTR_MARKED = 0x2F;
constexpr int TABLE_FIRST_SCREEN_ROW = 8;
constexpr int MAX_TOP = 484;  // the last page shows channels 485 to 500 (16 rows)

// Screen rows above the table, and the frame's bottom line below it.
constexpr int FRAME_TOP_ROW = 1;
constexpr int PROGRAM_TITLE_ROW = 2;
constexpr int RX_RANGE_ROW = 3;
constexpr int TX_RANGE_ROW = 4;
constexpr int FRAME_SEPARATOR_ROW = 5;
constexpr int STATUS_COLUMN = 3;  // the title and the ranges
constexpr int FILE_NAME_COLUMN = 42;
constexpr int COPYRIGHT_COLUMN = 42;
constexpr int LEVEL_MARK_COLUMN = 61;

// How dsp_cell draws a cell (its `type`).
constexpr int CELL_PLAIN = 0;
constexpr int CELL_CURSOR = 1;
constexpr int CELL_CURRENT_ROW = 2;

// Table rows on the screen as it is now.
int table_rows();
int frame_bottom_row();

// The last column shown and reachable: the tuner data only at factory level.
int last_shown_column();

void dsp_frame();
void dsp_cell(int col, int row, int top, int type);
void dsp_row(int row, int top, int hilite);
void dsp_line(int row, int top);
void dsp_page(int top);
void dsp_status();
void dsp_header();

void dsp_chno(int row, int top);
void dsp_rxfreq(int row, int top);
void dsp_txfreq(int row, int top);
void dsp_mode(int row, int top);
void dsp_power(int row, int top);
void dsp_comment(int row, int top);
void dsp_tunermode(int row, int top);
void dsp_scmbcode(int row, int top);
void dsp_selcall(int row, int top);
void dsp_clksft(int row, int top);
void dsp_tudata(int row, int top);

// The file name field of the status line.
constexpr int FILE_NAME_CELLS = 31;
void format_file_name(const char* name, char out[FILE_NAME_CELLS + 1]);
