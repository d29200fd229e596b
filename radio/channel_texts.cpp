/*
 * Copies every cell of a channel into fixed arrays, so the result holds its own text.
 */
#include "radio/channel_texts.h"

#include <algorithm>
#include <cstring>

#include "radio/field_values.h"

ChannelTexts channel_texts(const CH_REC& r, int number) {
    ChannelTexts t{};
    for (int c = 0; c < COLUMN_COUNT; ++c) {
        const std::string s = cell_text(r, number, c);
        // Longer text is cut to eight characters, which leaves room for the terminator.
        const size_t n = std::min(s.size(), sizeof t.cells[c] - 1);
        std::memcpy(t.cells[c], s.data(), n);
        t.cells[c][n] = '\0';
    }
    return t;
}

const char* column_text(const ChannelTexts& t, int column) {
    return column >= 0 && column < COLUMN_COUNT ? t.cells[column] : "";
}
