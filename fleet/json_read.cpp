// Reading a JSON record back, turned into the NAME=VALUE words --set takes.
// Every key and every value's type is checked against the tables here; the
// ranges are checked where the words are applied, by the editor's rules.
#include <algorithm>
#include <array>
#include <bit>
#include <limits>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "fleet/json_format.h"
#include "fleet/json_value.h"
#include "fleet/set_values.h"
#include "platform/config_file.h"
#include "radio/channel_fields.h"
#include "radio/channel_rules.h"
#include "radio/factory_items.h"
#include "radio/option_texts.h"
#include "radio/settings_block.h"
#include "radio/temperature_items.h"

namespace {

using Value = JsonValue;

// Bytes of a value that a fault echoes.
constexpr size_t SHOWN_BYTES = 40;
const char* const TOP_KEYS[] = {"format", "version", "level", "channels", "options", "factory"};

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// A number as JSON writes it (no leading zeros, digits on both sides of a
// point); whole: without fraction or exponent.
bool json_number(std::string_view t, bool whole) {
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

// The same for a whole number, in one pass: a record holds thousands.
bool json_whole(std::string_view t) {
    size_t i = !t.empty() && t[0] == '-' ? 1 : 0;
    if (i == t.size() || (t[i] == '0' && t.size() - i > 1)) return false;
    for (; i < t.size(); ++i)
        if (!is_digit(t[i])) return false;
    return true;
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

// The JSON kind a field's values take.
constexpr Value::Kind json_kind_of(FieldKind kind) {
    switch (kind) {
    case FieldKind::USED:
    case FieldKind::SWITCH:
        return Value::BOOLEAN;
    case FieldKind::FREQUENCY:
    case FieldKind::CODE:
    case FieldKind::NUMBER:
        return Value::NUMBER;
    case FieldKind::TAG:
    case FieldKind::NAMED:
    case FieldKind::TUNER:
        break;
    }
    return Value::STRING;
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
bool channel_key(std::string_view key) {
    if (key.empty() || key.size() > 3 || key[0] == '0') return false;
    int n = 0;
    for (const char c : key) {
        if (!is_digit(c)) return false;
        n = n * 10 + (c - '0');
    }
    return n >= 1 && n <= CHANNEL_COUNT;
}

// One value's NAME=VALUE word, as a fault echoes it: the channel's number
// and field ("12", "alpha_tag"), or the option or factory name ("",
// "vox_gain"; "factory.", "rxgain").
std::string value_word(std::string_view head, bool channel, std::string_view name,
                       std::string_view value) {
    std::string w;
    w.reserve(head.size() + name.size() + value.size() + 2);
    w.append(head);
    if (channel) w += '.';
    w.append(name).append(1, '=').append(value);
    return w;
}

// Each value the record sets is handed to a take, in the order the values
// are applied, with what the check found of its name: field(number, channel,
// id, name, value) (in_use's "true" and "false" with its member's name),
// option(item, name, value), factory(field, name, value).  The parts lie in
// the record.

// A channel member as the memo keeps it: its field, and the rank it is
// applied in (NOT_RANKED: in_use, and null), so a pass of a rank reads one byte.
constexpr uint8_t FIELD_BITS = 0x0F, RANK_SHIFT = 4, NOT_RANKED = RULE_RANKS;
static_assert(CHANNEL_FIELD_COUNT <= FIELD_BITS + 1, "a field id fits below the rank");

// What the check asks of each field's values and keeps of a member, worked
// out once: every member of a record is checked.
struct FieldCheck {
    Value::Kind kind;
    bool may_be_null;  // null: the channel has no such value (an empty channel, Tx off)
    uint8_t code, null_code;
};
constexpr std::array<FieldCheck, CHANNEL_FIELD_COUNT> FIELD_CHECKS = [] {
    std::array<FieldCheck, CHANNEL_FIELD_COUNT> checks{};
    for (int id = 0; id < CHANNEL_FIELD_COUNT; ++id) {
        const bool used = CHANNEL_FIELDS[id].kind == FieldKind::USED;
        const int rank = used ? NOT_RANKED : RULE_RANK_OF[static_cast<size_t>(id)];
        checks[static_cast<size_t>(id)] = {json_kind_of(CHANNEL_FIELDS[id].kind), !used,
                                           static_cast<uint8_t>(id | rank << RANK_SHIFT),
                                           static_cast<uint8_t>(id | NOT_RANKED << RANK_SHIFT)};
    }
    return checks;
}();

// The memo's next n entries, found by the check, from memo.ids[first];
// false when the record is not the one checked.
bool memo_entries(JsonFieldMemo& memo, size_t n, size_t& first) {
    if (memo.next + n > memo.ids.size()) return false;
    first = memo.next;
    memo.next += n;
    return true;
}

// The names and types of a channel's members, each field kept in the memo.
template <class Path>
bool check_channel_fields(const Path& path, const Value& fields, std::string& fault,
                          JsonFieldMemo& memo) {
    for (const auto& [name, v] : fields.members) {
        const ChannelField* f = channel_field_named(name);
        if (!f) {
            fault = unknown_key(path() + "." + key_shown(name), names_of_fields());
            return false;
        }
        const FieldCheck& c = FIELD_CHECKS[static_cast<size_t>(f - CHANNEL_FIELDS)];
        const bool null = c.may_be_null && v.kind == Value::NUL;
        if (!null && (v.kind != c.kind || (c.kind == Value::NUMBER && !json_whole(v.text)))) {
            fault = path() + "." + name + ": expected " + expected_of(f->kind) +
                    (c.may_be_null ? " or null" : "") + ", got " + shown(v);
            return false;
        }
        memo.ids.push_back(null ? c.null_code : c.code);
    }
    return true;
}

// The check's take: it sets nothing, so nothing is put in order for it.
struct TakeNothing {
    void field(const JsonText&, int, ChannelFieldId, const JsonText&, std::string_view) const {}
    void option(int, std::string_view, std::string_view) const {}
    void factory(const FactoryField&, std::string_view, std::string_view) const {}
};

// Each ranked member of a channel handed to each by its index: the fields
// whose rule sets others go first, so that what the record states of those
// others stays; within a rank in the record's order.  One pass marks each
// rank's members; a channel of more members than a mark holds (a field named
// again and again) takes a pass a rank.
template <class Each>
void in_rank_order(const uint8_t* codes, size_t count, Each each) {
    // A rank's marks take a quarter of the bits.
    using Marks = uint64_t;
    constexpr int PER_RANK = std::numeric_limits<Marks>::digits / (NOT_RANKED + 1);
    if (count > PER_RANK) {
        for (int rank = 0; rank < RULE_RANKS; ++rank)
            for (size_t k = 0; k < count; ++k)
                if (codes[k] >> RANK_SHIFT == rank) each(k);
        return;
    }
    Marks marks = 0;
    for (size_t k = 0; k < count; ++k)
        marks |= Marks{1} << ((codes[k] >> RANK_SHIFT) * PER_RANK + k);
    for (int rank = 0; rank < RULE_RANKS; ++rank)
        for (Marks m = marks >> rank * PER_RANK & ((Marks{1} << PER_RANK) - 1); m != 0; m &= m - 1)
            each(static_cast<size_t>(std::countr_zero(m)));
}

// Each value of a checked channel handed to take, in the order it is
// applied; codes: its members' memo entries.
template <class Take>
void take_channel(const JsonText& number, const JsonMembers& members, const uint8_t* codes,
                  Take& take) {
    const int channel = *number_in_range(number, 1, CHANNEL_COUNT);
    const size_t count = members.size();
    const JsonMember* member = members.begin();
    // An empty channel keeps what the record states of it: emptied last.
    const JsonMember* in_use = nullptr;
    for (size_t k = 0; k < count && !in_use; ++k)
        if ((codes[k] & FIELD_BITS) == FIELD_EMPTY) in_use = &member[k];
    if (in_use && in_use->second.text == "true")
        take.field(number, channel, FIELD_EMPTY, in_use->first, "true");
    in_rank_order(codes, count, [&](size_t k) {
        take.field(number, channel, static_cast<ChannelFieldId>(codes[k] & FIELD_BITS),
                   member[k].first, member[k].second.text);
    });
    if (in_use && in_use->second.text == "false")
        take.field(number, channel, FIELD_EMPTY, in_use->first, "false");
}

// A channel checked, and then each of its values handed to take.
template <class Take>
bool read_channel(const JsonText& number, const Value& fields, std::string& fault, Take& take,
                  JsonFieldMemo& memo) {
    auto path = [&number] { return "channels." + key_shown(number); };
    if (!channel_key(number)) {
        fault = path() + ": " + CHANNEL_NUMBERS_ARE;
        return false;
    }
    if (fields.kind != Value::OBJECT) {
        fault = path() + ": expected an object, got " + shown(fields);
        return false;
    }
    // Each member's field found once, for the check and the passes below;
    // a record checked before gives them from its memo.
    const size_t count = fields.members.size();
    size_t first = memo.ids.size();
    if (memo.checked) {
        if (!memo_entries(memo, count, first)) return false;  // not the record checked
    } else {
        if (!check_channel_fields(path, fields, fault, memo)) return false;
        if constexpr (std::is_same_v<Take, TakeNothing>) return true;
    }
    if (count > 0) take_channel(number, fields.members, &memo.ids[first], take);
    return true;
}

// A setting's member checked: its item or factory field (an index of
// factory_fields) kept in the memo, or false with the fault.
bool check_option(const JsonMember& member, std::string& fault, JsonFieldMemo& memo) {
    const JsonText& name = member.first;
    const Value& v = member.second;
    auto path = [&name] { return "options." + key_shown(name); };
    const int item = option_item_named(name);
    if (item < 0) {
        fault = path() + ": unknown key (--help lists the option items)";
        return false;
    }
    if (v.kind != Value::NUL && (v.kind == Value::ARRAY || v.kind == Value::OBJECT ||
                                 (v.kind == Value::NUMBER && !json_number(v.text, false)))) {
        fault = path() + ": expected a string, number or true/false, got " + shown(v);
        return false;
    }
    static_assert(OPTION_COUNT <= 256, "an item is a byte of the memo");
    memo.ids.push_back(static_cast<uint8_t>(item));
    return true;
}

template <class Take>
bool read_options(const Value& options, std::string& fault, Take& take, JsonFieldMemo& memo) {
    const bool checked = memo.checked;
    size_t first = 0;
    if (checked && !memo_entries(memo, options.members.size(), first)) return false;
    for (size_t k = 0; k < options.members.size(); ++k) {
        const JsonMember& member = options.members[k];
        if (!checked && !check_option(member, fault, memo)) return false;
        if (member.second.kind == Value::NUL) continue;
        const int item = checked ? memo.ids[first + k] : memo.ids.back();
        take.option(item, member.first, member.second.text);
    }
    return true;
}

// A factory member checked, its field kept in the memo; false with the fault.
bool check_factory(const JsonMember& member, std::string& fault, JsonFieldMemo& memo) {
    const JsonText& name = member.first;
    const Value& v = member.second;
    const FactoryField* f = factory_field_named(name);
    if (!f) {
        fault = "factory." + key_shown(name) + ": unknown key (--help lists the factory names)";
        return false;
    }
    bool ok = f->size == 1 ? v.kind == Value::NUMBER && json_whole(v.text)
                           : v.kind == Value::ARRAY && v.items.size() == f->size;
    for (size_t k = 0; ok && f->size > 1 && k < v.items.size(); ++k)
        ok = v.items[k].kind == Value::NUMBER && json_whole(v.items[k].text);
    if (!ok) {
        const std::string expected =
            f->size == 1 ? "a whole number"
                         : "an array of " + std::to_string(f->size) + " whole numbers";
        fault = "factory." + key_shown(name) + ": expected " + expected + ", got " + shown(v);
        return false;
    }
    static_assert(FACT_COUNT + TEMP_ROWS <= 256, "a factory field is a byte of the memo");
    memo.ids.push_back(static_cast<uint8_t>(f - factory_fields().data()));
    return true;
}

// A factory value as its word writes it: "v" or "v1,v2,...".
void factory_text(const Value& v, std::string& text) {
    if (v.kind != Value::ARRAY) {
        text = std::string_view(v.text);
        return;
    }
    text.clear();
    for (size_t k = 0; k < v.items.size(); ++k)
        text.append(k ? "," : "").append(std::string_view(v.items[k].text));
}

template <class Take>
bool read_factory(const Value& factory, std::string& fault, Take& take, JsonFieldMemo& memo) {
    const bool checked = memo.checked;
    size_t first = 0;
    if (checked && !memo_entries(memo, factory.members.size(), first)) return false;
    std::string text;  // one buffer for every value
    for (size_t k = 0; k < factory.members.size(); ++k) {
        const JsonMember& member = factory.members[k];
        if (!checked && !check_factory(member, fault, memo)) return false;
        if constexpr (std::is_same_v<Take, TakeNothing>) continue;
        const FactoryField& f = factory_fields()[checked ? memo.ids[first + k] : memo.ids.back()];
        factory_text(member.second, text);
        take.factory(f, member.first, text);
    }
    return true;
}

// The record checked, and each value it sets handed to take in the order
// the values are applied, or false with the fault.
template <class Take>
bool read_record(const Value& root, bool& states_ranges, std::string& fault, Take take,
                 JsonFieldMemo& memo) {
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
    // Options first: the range settings bound the channel frequencies.
    if (const Value* options = json_member(root, "options")) {
        if (!read_options(*options, fault, take, memo)) return false;
        for (int item = 0; !memo.checked && item < OPTION_COUNT; ++item)
            if (option_data(item) == &RXRENGE || option_data(item) == &TXRENGE)
                states_ranges =
                    states_ranges || json_member(*options, option_name(item)) != nullptr;
    }
    if (const Value* factory = json_member(root, "factory"))
        if (!read_factory(*factory, fault, take, memo)) return false;
    if (const Value* channels = json_member(root, "channels")) {
        const size_t most = std::min<size_t>(channels->members.size(), CHANNEL_COUNT);
        if (!memo.checked) memo.ids.reserve(memo.ids.size() + most * CHANNEL_FIELD_COUNT);
        for (const auto& [number, fields] : channels->members)
            if (!read_channel(number, fields, fault, take, memo)) return false;
    }
    return true;
}

}  // namespace

namespace {

// Each value as its word.
struct TakeWords {
    std::vector<std::string>& words;

    void field(const JsonText& number, int, ChannelFieldId, const JsonText& name,
               std::string_view value) const {
        words.push_back(value_word(number, true, name, value));
    }
    void option(int, std::string_view name, std::string_view value) const {
        words.push_back(value_word("", false, name, value));
    }
    void factory(const FactoryField&, std::string_view name, std::string_view value) const {
        words.push_back(value_word("factory.", false, name, value));
    }
};

}  // namespace

bool set_words_of_json(const std::string& text, JsonWords& out, std::string& fault) {
    Value root;
    if (!parse_json(text, root, fault)) return false;
    JsonFieldMemo memo;
    return read_record(root, out.states_ranges, fault, TakeWords{out.words}, memo);
}

bool check_json_record(const JsonValue& root, bool& states_ranges, std::string& fault,
                       JsonFieldMemo& memo) {
    memo = JsonFieldMemo{};
    const bool ok = read_record(root, states_ranges, fault, TakeNothing{}, memo);
    memo.checked = ok;
    return ok;
}

namespace {

// Each value straight to its rule, as its word would go, the name found by
// the check; a fault's text is made only for a refusal.
struct ApplyValues {
    int level;
    std::vector<std::string>& faults;

    void field(const JsonText& number, int channel, ChannelFieldId id, const JsonText& name,
               std::string_view value) const {
        if (!put_field_word(CHDATA[channel - 1], id, value, level))
            faults.push_back(
                set_word_fault(value_word(number, true, name, value), field_word_fault(id, level)));
    }
    void option(int item, std::string_view name, std::string_view value) const {
        const std::string fault = set_option_word(item, value, level, true);
        if (!fault.empty())
            faults.push_back(set_word_fault(value_word("", false, name, value), fault));
    }
    void factory(const FactoryField& f, std::string_view name, std::string_view value) const {
        const std::string fault = set_factory_word(f, value, level, true);
        if (!fault.empty())
            faults.push_back(set_word_fault(value_word("factory.", false, name, value), fault));
    }
};

}  // namespace

std::vector<std::string> apply_json_record(const JsonValue& root, int level, JsonFieldMemo& memo) {
    std::vector<std::string> faults;
    bool states_ranges = false;
    std::string unchecked;
    memo.next = 0;
    read_record(root, states_ranges, unchecked, ApplyValues{level, faults}, memo);
    return faults;
}
