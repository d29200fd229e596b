#include "fleet/set_values.h"

#include <strings.h>

#include <algorithm>
#include <cctype>

#include <cstring>
#include <optional>
#include <string_view>
#include <utility>

#include "program/channel_record.h"
#include "radio/channel_fields.h"
#include "radio/channel_rules.h"
#include "radio/factory_items.h"
#include "radio/option_texts.h"
#include "radio/temperature_items.h"

namespace {

std::string trimmed(const char* text) {
    std::string s = text;
    while (!s.empty() && s.back() == ' ') s.pop_back();
    while (!s.empty() && s.front() == ' ') s.erase(s.begin());
    return s;
}

// A value of a field with names: as the table shows it or as files write it.
int named_value(const ChannelField& f, const std::string& text) {
    for (size_t v = 0; v < f.cells.size(); ++v)
        if (strcasecmp(trimmed(f.cells[v]).c_str(), text.c_str()) == 0) return static_cast<int>(v);
    return value_of_name(f.words, text);
}

std::string names_of(const ChannelField& f) {
    std::string s;
    for (size_t v = 0; v < f.cells.size(); ++v) {
        std::string c = trimmed(f.cells[v]);
        if (v < f.words.size() && strcasecmp(c.c_str(), f.words[v]) != 0)
            c += "|" + std::string(f.words[v]);
        s += (s.empty() ? "" : ", ") + c;
    }
    return s;
}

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

// "7.1" in MHz as the table shows it, or a whole number of Hz.
std::optional<int32_t> frequency_of(const std::string& s) {
    const size_t dot = s.find('.');
    if (dot == std::string::npos) {
        const std::optional<long> hz = whole_number(s, 0, 99'999'999);
        if (!hz) return std::nullopt;
        return static_cast<int32_t>(*hz);
    }
    const std::optional<long> mhz = whole_number(s.substr(0, dot), 0, 99);
    const std::string frac = s.substr(dot + 1);
    if (!mhz || frac.size() > 6) return std::nullopt;
    long hz = *mhz * 1'000'000, place = 100'000;
    for (const char c : frac) {
        if (c < '0' || c > '9') return std::nullopt;
        hz += (c - '0') * place;
        place /= 10;
    }
    return static_cast<int32_t>(hz);
}

std::string mhz_text(int32_t hz) {
    char b[24];
    std::snprintf(b, sizeof b, "%d.%05d", hz / 1'000'000, (hz % 1'000'000) / 10);
    return b;
}

std::string set_frequency(int32_t& member, bool rx, const std::string& text) {
    const int32_t low = rx ? rx_lower_limit() : tx_lower_limit();
    const std::string allowed = mhz_text(low) + ".." + mhz_text(FREQ_MAX) +
                                " MHz (or Hz) in steps of " + std::to_string(FREQ_STEP) + " Hz";
    const std::optional<int32_t> hz = frequency_of(text);
    if (!hz || *hz % FREQ_STEP != 0 || !(rx ? rx_in_range(*hz) : tx_in_range(*hz))) return allowed;
    member = *hz;
    return "";
}

std::string set_channel_field(int number, ChannelFieldId id, const std::string& text, int level) {
    CH_REC& r = CHDATA[number - 1];
    const ChannelField& f = CHANNEL_FIELDS[id];
    if (id == FIELD_TUDATA && level < 2) return "needs the factory access code";
    if (id == FIELD_EMPTY) {
        if (strcasecmp(text.c_str(), "no") == 0) {
            // What the slot holds stays, as the editor keeps it for an empty channel.
            r.empty = 1;
        } else if (strcasecmp(text.c_str(), "yes") == 0) {
            r.empty = 0;
        } else {
            return "yes, no";
        }
        return "";
    }
    // A field set on an empty channel puts the channel in use, from its blank form.
    CH_REC c = r.empty ? blank_channel(number) : r;
    c.empty = 0;
    switch (id) {
    case FIELD_RXFREQ:
    case FIELD_TXFREQ: {
        // The record is packed: its members are set by value, never through a reference.
        const bool rx = id == FIELD_RXFREQ;
        int32_t hz = rx ? c.rxfreq : c.txfreq;
        const std::string fault = set_frequency(hz, rx, text);
        if (!fault.empty()) return fault;
        if (rx)
            c.rxfreq = hz;
        else
            c.txfreq = hz;
        break;
    }
    case FIELD_ALPHA_TAG: {
        const std::string allowed = "at most 8 of letters, digits and \" $%&()*+-/\"";
        if (text.size() > TAG_LEN) return allowed;
        std::memset(c.alpha_tag, ' ', TAG_LEN);
        for (size_t k = 0; k < text.size(); ++k) {
            const int ch = tag_char_of(static_cast<uint8_t>(text[k]));
            if (ch < 0) return allowed;
            c.alpha_tag[k] = static_cast<char>(ch);
        }
        break;
    }
    case FIELD_SCMB_CODE: {
        const std::optional<long> v = whole_number(text, 1, SCMB_CODES);
        if (!v) return "1.." + std::to_string(SCMB_CODES);
        c.scmb_code = static_cast<uint8_t>(*v - 1);
        break;
    }
    case FIELD_SPARE: {
        const std::optional<long> v = whole_number(text, 0, 255);
        if (!v) return "0..255";
        c.spare = static_cast<uint8_t>(*v);
        break;
    }
    case FIELD_TUDATA:
        if (text.size() != 5 || !tudata_of_text(text.c_str(), c.tudata)) return f.comment_rule;
        break;
    case FIELD_TX_OFF: {
        const int v = value_of_name(ValueNames(SWITCH_WORDS), text);
        if (v < 0) return "off, on";
        c.tx_off = static_cast<uint8_t>(v);
        break;
    }
    default: {
        const int v = named_value(f, text);
        if (v < 0) return names_of(f);
        byte_of(c, f) = static_cast<uint8_t>(v);
        break;
    }
    }
    r = c;
    return "";
}

// The channel fields by name, sorted once for a binary search.
const std::vector<std::pair<std::string_view, ChannelFieldId>>& channel_fields_by_name() {
    static const auto names = [] {
        std::vector<std::pair<std::string_view, ChannelFieldId>> out;
        for (int k = 0; k < CHANNEL_FIELD_COUNT; ++k)
            out.emplace_back(CHANNEL_FIELDS[k].name, static_cast<ChannelFieldId>(k));
        std::sort(out.begin(), out.end());
        return out;
    }();
    return names;
}

// "12.alpha_tag": the channel and its field; false when the name is none.
// The number is split off first, the field then looked up.
bool channel_name(std::string_view name, int& number, ChannelFieldId& id) {
    const size_t dot = name.find('.');
    if (dot == std::string_view::npos || dot == 0 || dot > 9) return false;
    int n = 0;
    for (const char c : name.substr(0, dot)) {
        if (c < '0' || c > '9') return false;
        n = n * 10 + (c - '0');
    }
    if (n < 1 || n > CHANNEL_COUNT) return false;
    number = n;
    const std::string_view field = name.substr(dot + 1);
    const auto& names = channel_fields_by_name();
    const auto at = std::lower_bound(names.begin(), names.end(), field,
                                     [](const auto& e, std::string_view f) { return e.first < f; });
    if (at == names.end() || at->first != field) return false;
    id = at->second;
    return true;
}

// "v" or "v1,v2,...": one number a byte of the field, in the range its
// editor keeps; a record (restore) may give back the -128 a radio can hold.
std::string set_factory(const FactoryField& f, const std::string& text, bool restore) {
    const long low = f.is_signed ? (restore ? TEMP_LOW - 1 : TEMP_LOW) : FACT_BYTE_LOW;
    const long high = f.is_signed ? TEMP_HIGH : FACT_BYTE_HIGH;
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

// Every name --set takes but the channel words: the option items and the
// factory fields, sorted once for a binary search.
struct SettingName {
    std::string name;  // "vox_gain", "factory.sqltitdata"
    int item;          // the option item, or -1
    const FactoryField* factory;
};

const std::vector<SettingName>& setting_names() {
    static const std::vector<SettingName> names = [] {
        std::vector<SettingName> out;
        for (int item = 0; item < OPTION_COUNT; ++item)
            out.push_back({option_name(item), item, nullptr});
        for (const FactoryField& f : factory_fields()) out.push_back({"factory." + f.name, -1, &f});
        std::sort(out.begin(), out.end(),
                  [](const SettingName& a, const SettingName& b) { return a.name < b.name; });
        return out;
    }();
    return names;
}

const SettingName* setting_named(std::string_view name) {
    const std::vector<SettingName>& names = setting_names();
    const auto at =
        std::lower_bound(names.begin(), names.end(), name,
                         [](const SettingName& s, std::string_view n) { return s.name < n; });
    return at != names.end() && at->name == name ? &*at : nullptr;
}

std::string set_setting(const SettingName& s, const std::string& value, int level, bool restore) {
    std::string allowed;
    if (s.factory) {
        if (level < FACTORY_WORD_LEVEL) return "needs the factory access code";
        allowed = set_factory(*s.factory, value, restore);
    } else {
        if (s.item >= option_item_count(level)) return "needs the service or factory access code";
        allowed = set_option_value(s.item, value, restore);
    }
    return allowed.empty() ? "" : "allowed: " + allowed;
}

std::string set_one(std::string_view name, const std::string& value, int level, bool restore) {
    // A channel word starts with its number; no other name does.
    if (name.empty() || name[0] < '0' || name[0] > '9') {
        if (const SettingName* s = setting_named(name))
            return set_setting(*s, value, level, restore);
        return "unknown name (--help lists the names)";
    }
    int number = 0;
    ChannelFieldId id = FIELD_EMPTY;
    if (channel_name(name, number, id)) {
        const std::string allowed = set_channel_field(number, id, value, level);
        return allowed.empty() || allowed.rfind("needs", 0) == 0 ? allowed : "allowed: " + allowed;
    }
    return "unknown name (--help lists the names)";
}

}  // namespace

const std::vector<FactoryField>& factory_fields() {
    static const std::vector<FactoryField> fields = [] {
        std::vector<FactoryField> out;
        auto add = [&out](const char* var, void* data, size_t size, bool is_signed) {
            std::string n = var;
            for (char& c : n) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            out.push_back({n, data, size, is_signed});
        };
        // The serial ID has the option item's words.
        for (const FactItem& f : fact_items())
            if (f.kind == FactItem::BYTE) add(f.name, f.bytes, f.size, false);
        for (const TempItem& t : TEMP_ITEMS) add(t.name, t.table, TEMP_POINTS, true);
        return out;
    }();
    return fields;
}

int option_item_named(std::string_view name) {
    const SettingName* s = setting_named(name);
    return s ? s->item : -1;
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
        if (eq == std::string::npos || eq == 0) {
            faults.push_back(w + ": not NAME=VALUE");
            continue;
        }
        const std::string fault = set_one(w.substr(0, eq), w.substr(eq + 1), level, restore);
        if (!fault.empty()) faults.push_back(w + ": " + fault);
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
