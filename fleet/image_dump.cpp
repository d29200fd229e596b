#include "fleet/image_dump.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>

#include "fleet/output_text.h"
#include "program/channel_record.h"
#include "radio/channel_texts.h"
#include "settings/option_items.h"

namespace {

struct DumpColumn {
    const char* title;  // the table's title
    const char* key;    // the JSON name
    const char* (*cell)(const ChannelTexts& t);
};

constexpr DumpColumn COLUMNS[] = {
    {"Rx Freq.", "rx_frequency", [](const ChannelTexts& t) -> const char* { return t.rxfreq; }},
    {"Tx Freq.", "tx_frequency", [](const ChannelTexts& t) -> const char* { return t.txfreq; }},
    {"Mode", "mode", [](const ChannelTexts& t) -> const char* { return t.mode; }},
    {"Tx Pwr", "power", [](const ChannelTexts& t) -> const char* { return t.power; }},
    {"Alpha Tag", "alpha_tag", [](const ChannelTexts& t) -> const char* { return t.alpha_tag; }},
    {"Tun Mode", "tuner_mode", [](const ChannelTexts& t) -> const char* { return t.tunermode; }},
    {"Scmb Code", "scrambler_code",
     [](const ChannelTexts& t) -> const char* { return t.scmbcode; }},
    {"Sel Call", "selcall", [](const ChannelTexts& t) -> const char* { return t.selcall; }},
    {"Ck Sft", "clock_shift", [](const ChannelTexts& t) -> const char* { return t.clksft; }},
    {"Tuner LnCnZ", "tuner_data", [](const ChannelTexts& t) -> const char* { return t.tudata; }},
};
constexpr size_t TUNER_DATA_COLUMN = std::size(COLUMNS) - 1;

size_t column_count(int level) { return level >= 2 ? std::size(COLUMNS) : TUNER_DATA_COLUMN; }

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
    const size_t n = column_count(level);
    // Every cell of a column has the same width, whatever the record holds.
    const ChannelTexts sample = channel_texts(blank_channel(1), 1);
    size_t widths[std::size(COLUMNS)];
    std::string head = "Ch ";
    for (size_t c = 0; c < n; ++c) {
        widths[c] = std::max(std::strlen(COLUMNS[c].title), std::strlen(COLUMNS[c].cell(sample)));
        head += "  " + padded(COLUMNS[c].title, widths[c]);
    }
    std::fprintf(out, "%s\n", trim_end(head).c_str());
    for (int i = 0; i < CHANNEL_COUNT; ++i) {
        if (CHDATA[i].empty) continue;
        const ChannelTexts t = channel_texts(CHDATA[i], i + 1);
        std::string line = t.chno;
        for (size_t c = 0; c < n; ++c)
            line += "  " + padded(cell_text(COLUMNS[c].cell(t)), widths[c]);
        std::fprintf(out, "%s\n", trim_end(line).c_str());
    }
    std::fprintf(out, "\n");
    for (int item = 0; item < option_item_count(level); ++item)
        std::fprintf(out, "%s%s\n", padded(label_of(item), OPTION_LABEL_WIDTH).c_str(),
                     option_value(item).c_str());
}

void dump_json(std::FILE* out, int level) {
    const size_t n = column_count(level);
    std::fprintf(out, "{\"channels\": [");
    const char* sep = "\n";
    for (int i = 0; i < CHANNEL_COUNT; ++i) {
        if (CHDATA[i].empty) continue;
        const ChannelTexts t = channel_texts(CHDATA[i], i + 1);
        std::fprintf(out, "%s  {\"channel\": %d", sep, i + 1);
        for (size_t c = 0; c < n; ++c)
            std::fprintf(out, ", \"%s\": %s", COLUMNS[c].key,
                         json_string(trim_end(cell_text(COLUMNS[c].cell(t)))).c_str());
        std::fprintf(out, "}");
        sep = ",\n";
    }
    std::fprintf(out, "\n], \"settings\": [");
    sep = "\n";
    for (int item = 0; item < option_item_count(level); ++item) {
        std::fprintf(out, "%s  {\"label\": %s, \"value\": %s}", sep,
                     json_string(label_of(item)).c_str(), json_string(option_value(item)).c_str());
        sep = ",\n";
    }
    std::fprintf(out, "\n]}\n");
}
