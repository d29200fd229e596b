// Reading a JSON record back, turned into the NAME=VALUE words --set takes.
// Every key and every value's type is checked against the tables here; the
// ranges are checked where the words are applied, by the editor's rules.
#include <string>
#include <vector>

#include "fleet/json_format.h"
#include "fleet/json_value.h"
#include "fleet/set_values.h"
#include "platform/config_file.h"
#include "radio/channel_fields.h"
#include "radio/channel_rules.h"
#include "radio/option_texts.h"
#include "radio/settings_block.h"

namespace {

using Value = JsonValue;

// Bytes of a value that a fault echoes.
constexpr size_t SHOWN_BYTES = 40;
const char* const TOP_KEYS[] = {"format", "version", "level", "channels", "options", "factory"};

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// A number as JSON writes it (no leading zeros, digits on both sides of a
// point); whole: without fraction or exponent.
bool json_number(const std::string& t, bool whole) {
    size_t i = t.size() > 0 && t[0] == '-' ? 1 : 0;
    const size_t start = i;
    while (i < t.size() && is_digit(t[i])) ++i;
    if (i == start || (t[start] == '0' && i - start > 1)) return false;
    if (i < t.size() && t[i] == '.') {
        const size_t f = ++i;
        while (i < t.size() && is_digit(t[i])) ++i;
        if (i == f || whole) return false;
    }
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        if (whole) return false;
        ++i;
        if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
        const size_t e = i;
        while (i < t.size() && is_digit(t[i])) ++i;
        if (i == e) return false;
    }
    return i == t.size();
}

// A value as a fault shows it: as JSON would write it, cut.
std::string shown(const Value& v) {
    switch (v.kind) {
    case Value::NUL:
        return "null";
    case Value::STRING:
        return "\"" + escape_for_terminal(v.text, SHOWN_BYTES) + "\"";
    case Value::ARRAY:
        return "an array";
    case Value::OBJECT:
        return "an object";
    default:
        return escape_for_terminal(v.text, SHOWN_BYTES);
    }
}

std::string key_shown(const std::string& key) { return escape_for_terminal(key, SHOWN_BYTES); }

// What a field's kind takes in JSON.
const char* expected_of(FieldKind kind) {
    switch (kind) {
    case FieldKind::USED:
    case FieldKind::SWITCH:
        return "true or false";
    case FieldKind::FREQUENCY:
        return "a whole number of Hz";
    case FieldKind::CODE:
    case FieldKind::NUMBER:
        return "a whole number";
    case FieldKind::TAG:
    case FieldKind::NAMED:
    case FieldKind::TUNER:
        return "a string";
    }
    return "";
}

bool has_type(const Value& v, FieldKind kind) {
    switch (kind) {
    case FieldKind::USED:
    case FieldKind::SWITCH:
        return v.kind == Value::BOOLEAN;
    case FieldKind::FREQUENCY:
    case FieldKind::CODE:
    case FieldKind::NUMBER:
        return v.kind == Value::NUMBER && json_number(v.text, true);
    case FieldKind::TAG:
    case FieldKind::NAMED:
    case FieldKind::TUNER:
        return v.kind == Value::STRING;
    }
    return false;
}

const ChannelField* field_named(const std::string& name) {
    for (const ChannelField& f : CHANNEL_FIELDS)
        if (name == f.name) return &f;
    return nullptr;
}

std::string names_of_fields() {
    std::string s;
    for (const ChannelField& f : CHANNEL_FIELDS) s += (s.empty() ? "" : ", ") + std::string(f.name);
    return s;
}

std::string unknown_key(const std::string& path, const std::string& allowed) {
    return path + ": unknown key (allowed: " + allowed + ")";
}

// A channel number as the record writes it: "1" .. "500".
bool channel_key(const std::string& key) {
    if (key.empty() || key.size() > 3 || key[0] == '0') return false;
    int n = 0;
    for (const char c : key) {
        if (!is_digit(c)) return false;
        n = n * 10 + (c - '0');
    }
    return n >= 1 && n <= CHANNEL_COUNT;
}

bool read_channel(const std::string& number, const Value& fields, std::vector<std::string>& words,
                  std::string& fault) {
    const std::string path = "channels." + key_shown(number);
    if (!channel_key(number)) {
        fault = path + ": no channel number 1.." + std::to_string(CHANNEL_COUNT);
        return false;
    }
    if (fields.kind != Value::OBJECT) {
        fault = path + ": expected an object, got " + shown(fields);
        return false;
    }
    for (const auto& [name, v] : fields.members) {
        const ChannelField* f = field_named(name);
        if (!f) {
            fault = unknown_key(path + "." + key_shown(name), names_of_fields());
            return false;
        }
        // null: the channel has no such value (an empty channel, Tx off).
        const bool may_be_null = f->kind != FieldKind::USED;
        if (!has_type(v, f->kind) && !(may_be_null && v.kind == Value::NUL)) {
            fault = path + "." + name + ": expected " + expected_of(f->kind) +
                    (may_be_null ? " or null" : "") + ", got " + shown(v);
            return false;
        }
    }
    // An empty channel keeps what the record states of it: emptied last.
    const Value* in_use = json_member(fields, "in_use");
    if (in_use && in_use->text == "true") words.push_back(number + ".in_use=true");
    // The fields whose rule sets others go first, so that what the record
    // states of those others stays.
    for (const bool leading : {true, false})
        for (const auto& [name, v] : fields.members) {
            const ChannelField* f = field_named(name);
            if (f->kind == FieldKind::USED || v.kind == Value::NUL || leads_others(*f) != leading)
                continue;
            words.push_back(number + "." + name + "=" + v.text);
        }
    if (in_use && in_use->text == "false") words.push_back(number + ".in_use=false");
    return true;
}

bool read_options(const Value& options, std::vector<std::string>& words, std::string& fault) {
    for (const auto& [name, v] : options.members) {
        const std::string path = "options." + key_shown(name);
        if (option_item_named(name) < 0) {
            fault = path + ": unknown key (--help lists the option items)";
            return false;
        }
        if (v.kind == Value::NUL) continue;
        if (v.kind == Value::ARRAY || v.kind == Value::OBJECT ||
            (v.kind == Value::NUMBER && !json_number(v.text, false))) {
            fault = path + ": expected a string, number or true/false, got " + shown(v);
            return false;
        }
        words.push_back(name + "=" + v.text);
    }
    return true;
}

const FactoryField* factory_named(const std::string& name) {
    for (const FactoryField& f : factory_fields())
        if (f.name == name) return &f;
    return nullptr;
}

bool read_factory(const Value& factory, std::vector<std::string>& words, std::string& fault) {
    for (const auto& [name, v] : factory.members) {
        const std::string path = "factory." + key_shown(name);
        const FactoryField* f = factory_named(name);
        if (!f) {
            fault = path + ": unknown key (--help lists the factory names)";
            return false;
        }
        const std::string expected =
            f->size == 1 ? "a whole number"
                         : "an array of " + std::to_string(f->size) + " whole numbers";
        std::string t;
        bool ok = f->size == 1 ? v.kind == Value::NUMBER && json_number(v.text, true)
                               : v.kind == Value::ARRAY && v.items.size() == f->size;
        if (ok && f->size == 1) t = v.text;
        for (size_t k = 0; ok && f->size > 1 && k < v.items.size(); ++k) {
            ok = v.items[k].kind == Value::NUMBER && json_number(v.items[k].text, true);
            t += (k ? "," : "") + v.items[k].text;
        }
        if (!ok) {
            fault = path + ": expected " + expected + ", got " + shown(v);
            return false;
        }
        words.push_back("factory." + name + "=" + t);
    }
    return true;
}

}  // namespace

bool set_words_of_json(const std::string& text, JsonWords& out, std::string& fault) {
    Value root;
    if (!parse_json(text, root, fault)) return false;
    if (root.kind != Value::OBJECT) {
        fault = "not a JSON object";
        return false;
    }
    const Value* format = json_member(root, "format");
    const Value* version = json_member(root, "version");
    if (!format || format->kind != Value::STRING || format->text != JSON_FORMAT_NAME || !version ||
        version->kind != Value::NUMBER || version->text != std::to_string(JSON_FORMAT_VERSION)) {
        fault = std::string("not a record of format \"") + JSON_FORMAT_NAME + "\" version " +
                std::to_string(JSON_FORMAT_VERSION);
        return false;
    }
    for (const auto& [key, v] : root.members) {
        bool known = false;
        for (const char* k : TOP_KEYS) known = known || key == k;
        if (!known) {
            std::string allowed;
            for (const char* k : TOP_KEYS)
                allowed += (allowed.empty() ? "" : ", ") + std::string(k);
            fault = "unknown key \"" + key_shown(key) + "\" (allowed: " + allowed + ")";
            return false;
        }
        if (key == "level") {
            if (v.kind != Value::NUMBER || (v.text != "0" && v.text != "1" && v.text != "2")) {
                fault = "level: expected 0, 1 or 2, got " + shown(v);
                return false;
            }
        } else if (key != "format" && key != "version" && v.kind != Value::OBJECT) {
            fault = key + ": expected an object, got " + shown(v);
            return false;
        }
    }
    std::vector<std::string>& words = out.words;
    // Options first: the range settings bound the channel frequencies.
    if (const Value* options = json_member(root, "options")) {
        if (!read_options(*options, words, fault)) return false;
        for (int item = 0; item < OPTION_COUNT; ++item)
            if (option_data(item) == &RXRENGE || option_data(item) == &TXRENGE)
                out.states_ranges =
                    out.states_ranges || json_member(*options, option_name(item)) != nullptr;
    }
    if (const Value* factory = json_member(root, "factory"))
        if (!read_factory(*factory, words, fault)) return false;
    if (const Value* channels = json_member(root, "channels"))
        for (const auto& [number, fields] : channels->members)
            if (!read_channel(number, fields, words, fault)) return false;
    return true;
}
