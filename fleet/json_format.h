// The JSON record of a data file: its name and version, written by the dump
// and checked by the import.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "program/channel_record.h"
#include "radio/channel_fields.h"

inline constexpr const char JSON_FORMAT_NAME[] = "cq47-data";
constexpr int JSON_FORMAT_VERSION = 1;

// The NAME=VALUE words of a JSON record (options first, so the range
// settings bound the frequencies after them), or false with the fault in
// `fault` when the text is no such record.
// Every key must be one the record has and every value of its type; a key
// left out keeps what the data held before.
struct JsonWords {
    std::vector<std::string> words;
    bool states_ranges = false;  // the record holds a frequency range setting
};
bool set_words_of_json(const std::string& text, JsonWords& out, std::string& fault);
// The same record, parsed, checked without a change: false with the fault
// set_words_of_json gives.  The channel fields it names are kept in the
// memo, so that applying it finds them without a second look.
struct JsonValue;
struct JsonFieldMemo {
    std::vector<uint8_t> ids;  // each channel member's field, in the record's order
    size_t next = 0;
    bool checked = false;
};
bool check_json_record(const JsonValue& root, bool& states_ranges, std::string& fault,
                       JsonFieldMemo& memo);
// A checked record's values applied to CHDATA and the settings block as its
// words would be (apply_set_words, restore), in their order, without the
// words made: the faults, one line a value.
std::vector<std::string> apply_json_record(const JsonValue& root, int level, JsonFieldMemo& memo);

// Field id of a channel as the record gives it: "null" for
// the fields of an empty channel and a Tx-off transmit frequency.
std::string channel_json_value(const CH_REC& r, ChannelFieldId id);
struct FactoryField;
// A factory field's bytes as numbers: one, or an array of a table's.
std::string factory_json_value(const FactoryField& f);
