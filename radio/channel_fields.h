// Every field of a channel record, once: where it sits in the record and in
// the image, how the channel table titles and shows it, what its values are
// called, and its names in files and on the command line.  The table screen,
// the image conversions, dump, diff and the CSV files all read this table.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "program/channel_record.h"
#include "radio/radio_image.h"

// The columns of the channel table, left to right.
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
constexpr int NO_COLUMN = -1;

// The rows of CHANNEL_FIELDS: the slot's fields in slot order, then the
// tuner word, which the image keeps in the tuner area.
enum ChannelFieldId : int {
    FIELD_EMPTY,
    FIELD_MODE,
    FIELD_RXFREQ,
    FIELD_TXFREQ,
    FIELD_ALPHA_TAG,
    FIELD_POWER,
    FIELD_SPARE,
    FIELD_SELCALL,
    FIELD_SCMB_ON,
    FIELD_SCMB_CODE,
    FIELD_TUNERMODE,
    FIELD_CLKSFT,
    FIELD_TX_OFF,
    FIELD_TUDATA,
};
constexpr int CHANNEL_FIELD_COUNT = FIELD_TUDATA + 1;

// slot_offset of a field the slot does not hold.
constexpr uint16_t NOT_IN_SLOT = 0xFFFF;

using ValueNames = std::span<const char* const>;

// The names of a field's values 0, 1, ...: as the table cell shows them
// (padded to the cell) and as files write them.
inline constexpr const char* MODE_CELLS[] = {"LSB ", "USB ", "CW  ", "AM  ", "DATA"};
inline constexpr const char* MODE_WORDS[] = {"LSB", "USB", "CW", "AM", "DIG"};  // CHIRP's
inline constexpr const char* POWER_CELLS[] = {"Hi ", "Low"};
inline constexpr const char* POWER_WORDS[] = {"hi", "low"};
inline constexpr const char* TUNER_CELLS[] = {"Aut", "On ", "Off"};
inline constexpr const char* TUNER_WORDS[] = {"aut", "on", "off"};
inline constexpr const char* SWITCH_CELLS[] = {"off", "on "};
inline constexpr const char* SWITCH_WORDS[] = {"off", "on"};
inline constexpr const char* SCRAMBLER_CELLS[] = {"Off"};        // on, the cell shows the code
inline constexpr const char* TX_OFF_CELLS[] = {"", "Tx off  "};  // off, the frequency

// How a field's value is written and read back on every surface.
enum class FieldKind : uint8_t {
    USED,       // in_use: yes/no, JSON true/false
    FREQUENCY,  // Hz; words in MHz ("7.1") or Hz, JSON a number of Hz
    TAG,        // up to 8 tag characters, JSON a string
    NAMED,      // one of the value names (cells or words), JSON the cell's name
    SWITCH,     // off/on, JSON false/true
    CODE,       // a number shown with an offset (the scrambler's 1..16)
    NUMBER,     // a plain number in low..high
    TUNER,      // "LLCCZ" in hexadecimal, JSON a string
};

// The access levels (EXTEND).
constexpr uint8_t SERVICE_LEVEL = 1;
constexpr uint8_t FACTORY_LEVEL = 2;

struct ChannelField {
    // The machine name: JSON, --set, and (blanks for '_') the differences.
    const char* name;
    uint16_t member;       // byte offset in CH_REC
    uint16_t member_size;  // bytes in CH_REC
    uint16_t slot_offset;  // in the channel slot, or NOT_IN_SLOT
    uint16_t slot_size;    // bytes in the slot
    FieldCoding coding;
    int column;  // the table column that shows it, or NO_COLUMN
    // Set on the one field that heads its column: the title and the cells.
    const char* upper_title;
    const char* lower_title;
    int width;
    ValueNames cells;
    ValueNames words;
    const char* csv_column;    // CHIRP's column for it, or null
    const char* comment_key;   // its key=value word in CHIRP's Comment, or null
    const char* comment_rule;  // what the import says a bad Comment value must be
    FieldKind kind;
    uint8_t level;      // the access level that reaches it
    bool editor_edits;  // a column editor changes it (spare is carried, never edited)
    // CODE and NUMBER: what is shown is the stored byte + shown_offset, in low..high.
    uint8_t shown_offset = 0;
    int low = 0, high = 0;
    // The field whose set value shows instead of this one (Tx off hides the
    // transmit frequency), or -1.
    int hidden_by = -1;
    // The switch that setting this field turns on (a scrambler code entered
    // switches the scrambler on), or -1.
    int turns_on = -1;
    // Its place among the key=value words of CHIRP's Comment (1 first), or 0.
    uint8_t comment_place = 0;
    // Setting it puts an empty channel in use (a scrambler code typed on an
    // empty channel is kept, and the channel stays empty).
    bool puts_in_use = true;
};

// clang-format off
inline constexpr ChannelField CHANNEL_FIELDS[CHANNEL_FIELD_COUNT] = {
    // name, member, size, slot offset, size, coding, column, titles, width, cells, words,
    // CSV column, Comment key and rule; kind, level, editor_edits, shown offset, low, high,
    // hidden_by, turns_on, Comment place, puts_in_use
    {"in_use", offsetof(CH_REC, empty), 1, SLOT_MARKER, 1, FieldCoding::USED_MARK, COLUMN_CHNO,
     "", "Ch", 3, {}, {}, nullptr, nullptr, nullptr,
     FieldKind::USED, 0, true},
    {"mode", offsetof(CH_REC, mode), 1, SLOT_MODE, 1, FieldCoding::BYTES, COLUMN_MODE,
     "", "Mode", 4, MODE_CELLS, MODE_WORDS, "Mode", nullptr, nullptr,
     FieldKind::NAMED, 0, true},
    {"rx_frequency", offsetof(CH_REC, rxfreq), 4, SLOT_RXFREQ, 4, FieldCoding::TENS_OF_HZ, COLUMN_RXFREQ,
     "", "Rx Freq.", 8, {}, {}, "Frequency", nullptr, nullptr,
     FieldKind::FREQUENCY, 0, true},
    {"tx_frequency", offsetof(CH_REC, txfreq), 4, SLOT_TXFREQ, 4, FieldCoding::TENS_OF_HZ, COLUMN_TXFREQ,
     "", "Tx Freq.", 8, {}, {}, "Offset", nullptr, nullptr,
     FieldKind::FREQUENCY, 0, true, 0, 0, 0, FIELD_TX_OFF},
    {"alpha_tag", offsetof(CH_REC, alpha_tag), 8, SLOT_ALPHA_TAG, 8, FieldCoding::BYTES, COLUMN_ALPHA_TAG,
     "", "Alpha Tag", 8, {}, {}, "Name", nullptr, nullptr,
     FieldKind::TAG, 0, true},
    {"power", offsetof(CH_REC, power), 1, SLOT_FLAGS + 0, 1, FieldCoding::BYTES, COLUMN_POWER,
     "Tx", "Pwr", 3, POWER_CELLS, POWER_WORDS, nullptr, "power", "power is hi or low",
     FieldKind::NAMED, 0, true, 0, 0, 0, -1, -1, 1},
    {"spare", offsetof(CH_REC, spare), 1, SLOT_FLAGS + 1, 1, FieldCoding::BYTES, NO_COLUMN,
     nullptr, nullptr, 0, {}, {}, nullptr, "spare", "spare is 0..255",
     FieldKind::NUMBER, 0, false, 0, 0, 255, -1, -1, 8},
    {"selcall", offsetof(CH_REC, selcall), 1, SLOT_FLAGS + 2, 1, FieldCoding::BYTES, COLUMN_SELCALL,
     "Sel", "Call", 3, SWITCH_CELLS, SWITCH_WORDS, nullptr, "selcall", "selcall is on or off",
     FieldKind::SWITCH, 0, true, 0, 0, 0, -1, -1, 5},
    {"scrambler_on", offsetof(CH_REC, scmb_on), 1, SLOT_FLAGS + 3, 1, FieldCoding::BYTES, COLUMN_SCMBCODE,
     nullptr, nullptr, 0, SCRAMBLER_CELLS, SWITCH_WORDS, nullptr, "scrambler", "scrambler is on or off",
     FieldKind::SWITCH, 0, true, 0, 0, 0, -1, -1, 3},
    {"scrambler_code", offsetof(CH_REC, scmb_code), 1, SLOT_FLAGS + 4, 1, FieldCoding::BYTES, COLUMN_SCMBCODE,
     "Scmb", "Code", 3, {}, {}, nullptr, "code", "the scrambler code is 1..16",
     FieldKind::CODE, 0, true, 1, 1, 16, -1, FIELD_SCMB_ON, 4, false},
    {"tuner_mode", offsetof(CH_REC, tunermode), 1, SLOT_FLAGS + 5, 1, FieldCoding::BYTES, COLUMN_TUNERMODE,
     "Tun", "Mode", 3, TUNER_CELLS, TUNER_WORDS, nullptr, "tuner", "tuner is aut, on or off",
     FieldKind::NAMED, 0, true, 0, 0, 0, -1, -1, 2},
    {"clock_shift", offsetof(CH_REC, clksft), 1, SLOT_FLAGS + 6, 1, FieldCoding::BYTES, COLUMN_CLKSFT,
     "Ck", "Sft", 3, SWITCH_CELLS, SWITCH_WORDS, nullptr, "clock_shift", "clock_shift is on or off",
     FieldKind::SWITCH, 0, true, 0, 0, 0, -1, -1, 6},
    {"tx_off", offsetof(CH_REC, tx_off), 1, SLOT_FLAGS + 7, 1, FieldCoding::BYTES, COLUMN_TXFREQ,
     nullptr, nullptr, 0, TX_OFF_CELLS, SWITCH_WORDS, "Duplex", nullptr, nullptr,
     FieldKind::SWITCH, 0, true},
    {"tuner_data", offsetof(CH_REC, tudata), 2, NOT_IN_SLOT, 0, FieldCoding::BYTES, COLUMN_TUDATA,
     "Tuner", "LnCnZ", 5, {}, {}, nullptr, "tuner_data",
     "the tuner data are LLCCZ in hexadecimal (C at most 3F, Z 0 or 1)",
     FieldKind::TUNER, FACTORY_LEVEL, true, 0, 0, 0, -1, -1, 7},
};
// clang-format on

// The field whose title and width its column shows.
constexpr const ChannelField& column_head(int column) {
    for (const ChannelField& f : CHANNEL_FIELDS)
        if (f.column == column && f.lower_title) return f;
    return CHANNEL_FIELDS[FIELD_EMPTY];
}

// The highest value a field with value names may take.
constexpr uint8_t last_value(ChannelFieldId id) {
    return static_cast<uint8_t>(CHANNEL_FIELDS[id].cells.size() - 1);
}

// The name of value v, or fallback when v has none.
const char* value_name(ValueNames names, uint8_t v, const char* fallback);
// The value a name stands for, letter case aside; -1 for none.
int value_of_name(ValueNames names, const std::string& name);
// The names joined with ", ": "LSB, USB, CW, AM, DIG".
std::string joined_names(ValueNames names);
// The field's member in r, for a field of one byte.  Inline: a record's
// words set one each.
inline uint8_t byte_of(const CH_REC& r, const ChannelField& f) {
    return reinterpret_cast<const uint8_t*>(&r)[f.member];
}
inline uint8_t& byte_of(CH_REC& r, const ChannelField& f) {
    return reinterpret_cast<uint8_t*>(&r)[f.member];
}
