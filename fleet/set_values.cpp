#include "fleet/set_values.h"

#include <algorithm>
#include <cctype>

#include <cstring>
#include <optional>

#include "platform/config_file.h"
#include "program/channel_record.h"
#include "radio/channel_fields.h"
#include "radio/channel_rules.h"
#include "radio/option_texts.h"
#include "radio/radio_image.h"
#include "radio/settings_block.h"

namespace {

// Bytes of a word that a fault echoes.
constexpr size_t SHOWN_BYTES = 40;

std::optional<long> whole_number(const std::string& s, long low, long high) {
    if (s.empty() || s.size() > 9) return std::nullopt;
    long v = 0;
    for (const char c : s) {
        if (c < '0' || c > '9') return std::nullopt;
        v = v * 10 + (c - '0');
    }
    if (v < low || v > high) return std::nullopt;
    return v;
}

// "12.alpha_tag": the channel and its field; false when the name is none.
bool channel_name(const std::string& name, int& number, ChannelFieldId& id) {
    const size_t dot = name.find('.');
    if (dot == std::string::npos) return false;
    const std::optional<long> n = whole_number(name.substr(0, dot), 1, CHANNEL_COUNT);
    if (!n) return false;
    number = static_cast<int>(*n);
    for (int k = 0; k < CHANNEL_FIELD_COUNT; ++k)
        if (name.compare(dot + 1, std::string::npos, CHANNEL_FIELDS[k].name) == 0) {
            id = static_cast<ChannelFieldId>(k);
            return true;
        }
    return false;
}

bool is_option_data(const void* p) {
    for (int item = 0; item < OPTION_COUNT; ++item)
        if (option_data(item) == p) return true;
    return false;
}

bool is_temperature_table(const void* p) {
    for (int8_t* t : TEMP_TABLES)
        if (t == p) return true;
    return false;
}

// "v" or "v1,v2,...": one number a byte of the field, in its range.
std::string set_factory(const FactoryField& f, const std::string& text) {
    const long low = f.is_signed ? -128 : 0, high = f.is_signed ? 127 : 255;
    const std::string allowed = std::to_string(f.size) + (f.size == 1 ? " number " : " numbers ") +
                                std::to_string(low) + ".." + std::to_string(high) +
                                (f.size == 1 ? "" : ", separated by commas");
    std::vector<long> values;
    size_t at = 0;
    while (at <= text.size()) {
        const size_t end = std::min(text.find(',', at), text.size());
        std::string word = text.substr(at, end - at);
        const bool minus = !word.empty() && word[0] == '-';
        const std::optional<long> v = whole_number(minus ? word.substr(1) : word, 0, 255);
        if (!v) return allowed;
        values.push_back(minus ? -*v : *v);
        at = end + 1;
    }
    if (values.size() != f.size) return allowed;
    for (const long v : values)
        if (v < low || v > high) return allowed;
    uint8_t* bytes = static_cast<uint8_t*>(f.data);
    for (size_t k = 0; k < f.size; ++k) bytes[k] = static_cast<uint8_t>(values[k] & 0xFF);
    return "";
}

std::string set_one(const std::string& name, const std::string& value, int level, bool restore) {
    if (name.rfind("factory.", 0) == 0) {
        for (const FactoryField& f : factory_fields()) {
            if (name.compare(8, std::string::npos, f.name) != 0) continue;
            if (level < 2) return "needs the factory access code";
            const std::string allowed = set_factory(f, value);
            return allowed.empty() ? "" : "allowed: " + allowed;
        }
        return "unknown name (--help lists the names)";
    }
    const int item = option_item_named(name);
    if (item >= 0) {
        if (item >= option_item_count(level)) return "needs the service or factory access code";
        const std::string allowed = set_option_value(item, value, restore);
        return allowed.empty() ? "" : "allowed: " + allowed;
    }
    int number = 0;
    ChannelFieldId id = FIELD_EMPTY;
    if (channel_name(name, number, id)) {
        return set_field_word(CHDATA[number - 1], id, value, level);
    }
    return "unknown name (--help lists the names)";
}

}  // namespace

const std::vector<FactoryField>& factory_fields() {
    static const std::vector<FactoryField> fields = [] {
        std::vector<FactoryField> out;
        for (const ImageField& f : image_fields()) {
            if (f.offset < FACTORY_AREA || f.coding != FieldCoding::BYTES) continue;
            if (is_option_data(f.field)) continue;
            std::string n = f.name;
            for (char& c : n) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            out.push_back({n, f.field, f.size, is_temperature_table(f.field)});
        }
        return out;
    }();
    return fields;
}

int factory_value(const FactoryField& f, size_t k) {
    const uint8_t b = static_cast<const uint8_t*>(f.data)[k];
    return f.is_signed ? static_cast<int8_t>(b) : b;
}

std::vector<std::string> apply_set_words(const std::vector<std::string>& words, int level,
                                         bool restore) {
    std::vector<std::string> faults;
    for (const std::string& w : words) {
        const size_t eq = w.find('=');
        // A fault echoes the word cut, as every other echo of the command line.
        const std::string shown = escape_for_terminal(w, SHOWN_BYTES);
        if (eq == std::string::npos || eq == 0) {
            faults.push_back(shown + ": not NAME=VALUE");
            continue;
        }
        const std::string fault = set_one(w.substr(0, eq), w.substr(eq + 1), level, restore);
        if (!fault.empty()) faults.push_back(shown + ": " + fault);
    }
    return faults;
}

std::string set_names_text() {
    std::string out = "  option items:";
    size_t col = out.size();
    auto add = [&](const std::string& n) {
        if (col + 1 + n.size() > 79) {
            out += "\n   ";
            col = 3;
        }
        out += " " + n;
        col += 1 + n.size();
    };
    for (int item = 0; item < OPTION_COUNT; ++item) add(option_name(item));
    out += "\n  channel fields, after the channel's number and a dot (12.alpha_tag):";
    col = 80;
    for (const ChannelField& f : CHANNEL_FIELDS) add(f.name);
    out += "\n  factory data and temperature tables, after \"factory.\" (factory code):";
    col = 80;
    for (const FactoryField& f : factory_fields()) add(f.name);
    return out + "\n";
}
