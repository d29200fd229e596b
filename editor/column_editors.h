// The editors of the channel table's columns, each called as edit(key, row, top).
#pragma once

#include <cstdint>

void edit_dspch(uint16_t key, int row, int top);
void edit_rxfreq(uint16_t key, int row, int top);
void edit_txfreq(uint16_t key, int row, int top);
void edit_mode(uint16_t key, int row, int top);
void edit_power(uint16_t key, int row, int top);
void edit_comment(uint16_t key, int row, int top);
void edit_tunermode(uint16_t key, int row, int top);
void edit_scmbcode(uint16_t key, int row, int top);
void edit_selcall(uint16_t key, int row, int top);
void edit_clksft(uint16_t key, int row, int top);
void edit_tudata(uint16_t key, int row, int top);
