#include "fleet/image_dump.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>

#include "fleet/output_text.h"
#include "program/channel_record.h"
#include "radio/channel_fields.h"
#include "radio/channel_texts.h"
#include "radio/option_texts.h"

namespace {

// Every column but the channel number, the tuner data last.
constexpr int FIRST_DUMP_COLUMN = COLUMN_RXFREQ;
static_assert(COLUMN_TUDATA == COLUMN_COUNT - 1);

int column_count(int level) { return level >= 2 ? COLUMN_COUNT : COLUMN_TUDATA; }

std::string title_of(int column) {
    const ChannelField& f = column_head(column);
    return *f.upper_title ? std::string(f.upper_title) + " " + f.lower_title : f.lower_title;
}

// Cells hold what a file put there: any byte, shown as on the screen.
std::string cell_text(const char* cell) { return utf8_of_cp437(cell, std::strlen(cell)); }

// The value part without its leading blank; it may hold a NUL.
std::string option_value(int item) {
    char v[OPTION_VALUE_WIDTH + 1];
    option_value_text(item, v, sizeof v);
    return trim_end(utf8_of_cp437(v + 1, OPTION_VALUE_WIDTH - 1));
}

std::string label_of(int item) {
    const char* l = option_label(item);
    return utf8_of_cp437(l, std::strlen(l));
}

std::string padded(const std::string& s, size_t width) {
    // Widths count characters, and every one of them is a single cell.
    size_t cells = 0;
    for (const char c : s) cells += (static_cast<uint8_t>(c) & 0xC0) != 0x80;
    return cells >= width ? s : s + std::string(width - cells, ' ');
}

}  // namespace

void dump_text(std::FILE* out, int level) {
    const int n = column_count(level);
    // Every cell of a column has the same width, whatever the record holds.
    const ChannelTexts sample = channel_texts(blank_channel(1), 1);
    size_t widths[COLUMN_COUNT];
    std::string head = "Ch ";
    for (int c = FIRST_DUMP_COLUMN; c < n; ++c) {
        widths[c] = std::max(title_of(c).size(), std::strlen(column_text(sample, c)));
        head += "  " + padded(title_of(c), widths[c]);
    }
    std::fprintf(out, "%s\n", trim_end(head).c_str());
    for (int i = 0; i < CHANNEL_COUNT; ++i) {
        if (CHDATA[i].empty) continue;
        const ChannelTexts t = channel_texts(CHDATA[i], i + 1);
        std::string line = column_text(t, COLUMN_CHNO);
        for (int c = FIRST_DUMP_COLUMN; c < n; ++c)
            line += "  " + padded(cell_text(column_text(t, c)), widths[c]);
        std::fprintf(out, "%s\n", trim_end(line).c_str());
    }
    std::fprintf(out, "\n");
    for (int item = 0; item < option_item_count(level); ++item)
        std::fprintf(out, "%s%s\n", padded(label_of(item), OPTION_LABEL_WIDTH).c_str(),
                     option_value(item).c_str());
}
