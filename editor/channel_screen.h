// The editor screen: frame, status lines, column titles and the table rows.
#pragma once

#include <cstdint>

#include "editor/channel_columns.h"
#include "screen/attributes.h"

constexpr int TABLE_ROWS = 16;
// The cells of a marked block of channels.
constexpr uint8_t ATTR_MARKED = 0x2F;
constexpr int TABLE_FIRST_SCREEN_ROW = 8;
constexpr int MAX_TOP = 484;  // the last page shows channels 485 to 500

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

// The 31-column file name field of the status line.
void format_file_name(const char* name, char out[32]);
