// Where each column of the channel table sits on the screen: the titles, the
// cells and the column editors all take their places from here, their titles
// and widths from the channel-field table.
#pragma once

#include <array>

#include "radio/channel_fields.h"

constexpr int TITLE_UPPER_SCREEN_ROW = 6;
constexpr int TITLE_LOWER_SCREEN_ROW = 7;

struct ColumnPlace {
    int screen_col;  // first cell, counted from 1
    int width;       // cells
    const char* upper_title;
    const char* lower_title;
};

constexpr int COLUMN_SCREEN_COLS[COLUMN_COUNT] = {3, 8, 18, 28, 34, 39, 50, 56, 62, 68, 73};

inline constexpr auto CHANNEL_COLUMNS = [] {
    std::array<ColumnPlace, COLUMN_COUNT> places{};
    for (int c = 0; c < COLUMN_COUNT; ++c) {
        const ChannelField& f = column_head(c);
        places[static_cast<size_t>(c)] = {COLUMN_SCREEN_COLS[c], f.width, f.upper_title,
                                          f.lower_title};
    }
    return places;
}();
