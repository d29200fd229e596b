// Where each column of the channel table sits on the screen and what its
// title says: the titles, the cells and the column editors all take their
// places from here.
#pragma once

enum ChannelColumn : int {
    COLUMN_CHNO,
    COLUMN_RXFREQ,
    COLUMN_TXFREQ,
    COLUMN_MODE,
    COLUMN_POWER,
    COLUMN_ALPHA_TAG,
    COLUMN_TUNERMODE,
    COLUMN_SCMBCODE,
    COLUMN_SELCALL,
    COLUMN_CLKSFT,
    COLUMN_TUDATA,  // shown, titled and reachable only at factory level
};
constexpr int COLUMN_COUNT = COLUMN_TUDATA + 1;

constexpr int TITLE_UPPER_SCREEN_ROW = 6;
constexpr int TITLE_LOWER_SCREEN_ROW = 7;

struct ColumnPlace {
    int screen_col;  // first cell, counted from 1
    int width;       // cells
    const char* upper_title;
    const char* lower_title;
};

inline constexpr ColumnPlace CHANNEL_COLUMNS[COLUMN_COUNT] = {
    {3, 3, "", "Ch"},       {8, 8, "", "Rx Freq."},    {18, 8, "", "Tx Freq."},
    {28, 4, "", "Mode"},    {34, 3, "Tx", "Pwr"},      {39, 8, "", "Alpha Tag"},
    {50, 3, "Tun", "Mode"}, {56, 3, "Scmb", "Code"},   {62, 3, "Sel", "Call"},
    {68, 3, "Ck", "Sft"},   {73, 5, "Tuner", "LnCnZ"},
};
