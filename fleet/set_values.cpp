#include "fleet/set_values.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cctype>

#include <cstring>
#include <optional>
#include <string_view>
#include <utility>

#include "platform/config_file.h"
#include "program/channel_record.h"
#include "radio/channel_fields.h"
#include "radio/channel_rules.h"
#include "radio/factory_items.h"
#include "radio/option_texts.h"
#include "radio/radio_image.h"
#include "radio/settings_block.h"
#include "radio/temperature_items.h"

namespace {

// Bytes of a word that a fault echoes.
constexpr size_t SHOWN_BYTES = 40;

// The channel fields by a key of a name's length and its first and last
// bytes, each with the first and the last eight bytes of its name (four of
// a shorter one) as numbers: a name is then two compares away from the one
// field of its key (a record looks up every value).  Two fields of one key
// fail as a constant, as a name the two words do not cover.
constexpr size_t FIELD_KEYS = 64, SHORTEST_NAME = 4, LONGEST_NAME = 16;
constexpr size_t field_key(const char* name, size_t n) {
    return (static_cast<uint8_t>(name[0]) + 2u * static_cast<uint8_t>(name[n - 1]) + n) %
           FIELD_KEYS;
}

// The bytes at `at` as a number, as a load of them gives it.
template <class Word>
constexpr Word word_at(const char* s, size_t at) {
    if (!std::is_constant_evaluated()) {
        Word w;
        std::memcpy(&w, s + at, sizeof w);
        return w;
    }
    std::array<char, sizeof(Word)> bytes{};
    for (size_t k = 0; k < sizeof(Word); ++k) bytes[k] = s[at + k];
    return std::bit_cast<Word>(bytes);
}

struct KeyedField {
    int8_t id = -1;
    uint8_t length = 0;  // none shorter than SHORTEST_NAME: an empty slot
    uint64_t head = 0, tail = 0;
};

constexpr bool same_ends(const char* s, size_t n, uint64_t head, uint64_t tail) {
    if (n >= 8) return word_at<uint64_t>(s, 0) == head && word_at<uint64_t>(s, n - 8) == tail;
    return word_at<uint32_t>(s, 0) == head && word_at<uint32_t>(s, n - 4) == tail;
}

constexpr std::array<KeyedField, FIELD_KEYS> FIELD_OF_KEY = [] {
    std::array<KeyedField, FIELD_KEYS> by_key{};
    for (int k = 0; k < CHANNEL_FIELD_COUNT; ++k) {
        const char* name = CHANNEL_FIELDS[k].name;
        const size_t n = std::char_traits<char>::length(name);
        if (n < SHORTEST_NAME || n > LONGEST_NAME) throw "a name the two words do not cover";
        KeyedField& slot = by_key.at(field_key(name, n));
        if (slot.id >= 0) throw "two channel fields of one key";
        const bool wide = n >= 8;
        slot = {static_cast<int8_t>(k), static_cast<uint8_t>(n),
                wide ? word_at<uint64_t>(name, 0) : word_at<uint32_t>(name, 0),
                wide ? word_at<uint64_t>(name, n - 8) : word_at<uint32_t>(name, n - 4)};
    }
    return by_key;
}();

}  // namespace

const ChannelField* channel_field_named(std::string_view name) {
    const size_t n = name.size();
    if (n < SHORTEST_NAME) return nullptr;
    const KeyedField& k = FIELD_OF_KEY[field_key(name.data(), n)];
    if (k.length != n || !same_ends(name.data(), n, k.head, k.tail)) return nullptr;
    return &CHANNEL_FIELDS[k.id];
}

namespace {

// "12.alpha_tag": the channel and its field; false when the name is none.
// The number is split off first, the field then looked up.
bool channel_name(std::string_view name, int& number, ChannelFieldId& id) {
    const size_t dot = name.find('.');
    if (dot == std::string_view::npos) return false;
    const std::optional<int> n = number_in_range(name.substr(0, dot), 1, CHANNEL_COUNT);
    if (!n) return false;
    number = *n;
    const ChannelField* field = channel_field_named(name.substr(dot + 1));
    if (!field) return false;
    id = static_cast<ChannelFieldId>(field - CHANNEL_FIELDS);
    return true;
}

// Each number of "v" or "v1,v2,...", in order, handed to take; false at the
// first word that is none (0..255, or that with a minus sign).
template <class Take>
bool each_number(std::string_view text, Take take) {
    size_t at = 0;
    while (at <= text.size()) {
        const size_t end = std::min(text.find(',', at), text.size());
        const std::string_view word = text.substr(at, end - at);
        const bool minus = !word.empty() && word[0] == '-';
        const std::optional<int> v = number_in_range(minus ? word.substr(1) : word, 0, 255);
        if (!v) return false;
        take(minus ? -*v : *v);
        at = end + 1;
    }
    return true;
}

// "v" or "v1,v2,...": one number a byte of the field, in the range its
// editor keeps; a record (restore) may give back the -128 a radio can hold.
// The field is written only once every number is good.
std::string set_factory(const FactoryField& f, std::string_view text, bool restore) {
    const long low = f.is_signed ? (restore ? TEMP_LOW - 1 : TEMP_LOW) : FACT_BYTE_LOW;
    const long high = f.is_signed ? TEMP_HIGH : FACT_BYTE_HIGH;
    size_t count = 0;
    bool in_range = true;
    const bool numbers = each_number(text, [&](long v) {
        ++count;
        in_range = in_range && v >= low && v <= high;
    });
    if (!numbers || count != f.size || !in_range)
        return std::to_string(f.size) + (f.size == 1 ? " number " : " numbers ") +
               std::to_string(low) + ".." + std::to_string(high) +
               (f.size == 1 ? "" : ", separated by commas");
    uint8_t* bytes = static_cast<uint8_t*>(f.data);
    size_t k = 0;
    each_number(text, [&](long v) { bytes[k++] = static_cast<uint8_t>(v & 0xFF); });
    return "";
}

// Names found by a hash of their bytes (FNV-1a) in a table of at least
// twice as many slots, the next slot taken on a clash: a record looks up
// every option and factory name.  The names must outlive the index.
class NameIndex {
public:
    explicit NameIndex(size_t names) {
        size_t n = 8;
        while (n < 2 * names) n *= 2;
        slots_.resize(n);
    }
    // The first of two equal names stays.
    void add(std::string_view name, int value) {
        size_t k = slot_of(name);
        for (; slots_[k].value >= 0; k = (k + 1) & (slots_.size() - 1))
            if (slots_[k].name == name) return;
        slots_[k] = {name, value};
    }
    // The value of a name, or -1.
    int find(std::string_view name) const {
        for (size_t k = slot_of(name); slots_[k].value >= 0; k = (k + 1) & (slots_.size() - 1))
            if (slots_[k].name == name) return slots_[k].value;
        return -1;
    }

private:
    struct Slot {
        std::string_view name;
        int value = -1;
    };
    size_t slot_of(std::string_view name) const {
        uint32_t h = 2166136261u;
        for (const char c : name) h = (h ^ static_cast<uint8_t>(c)) * 16777619u;
        return h & (slots_.size() - 1);
    }
    std::vector<Slot> slots_;
};

// Every name --set takes but the channel words: the option items, and the
// factory fields by their names after "factory.".
struct SettingNames {
    NameIndex options{OPTION_COUNT};
    NameIndex factory{factory_fields().size()};
};

const SettingNames& setting_names() {
    static const SettingNames names = [] {
        SettingNames out;
        for (int item = 0; item < OPTION_COUNT; ++item) out.options.add(option_name(item), item);
        const std::vector<FactoryField>& fields = factory_fields();
        for (size_t k = 0; k < fields.size(); ++k)
            out.factory.add(fields[k].name, static_cast<int>(k));
        return out;
    }();
    return names;
}

constexpr std::string_view FACTORY_PREFIX = "factory.";

}  // namespace

std::string set_option_word(int item, std::string_view value, int level, bool restore) {
    if (item >= option_item_count(level)) return "needs the service or factory access code";
    const std::string allowed = set_option_value(item, std::string(value), restore);
    return allowed.empty() ? "" : "allowed: " + allowed;
}

std::string set_factory_word(const FactoryField& f, std::string_view value, int level,
                             bool restore) {
    if (level < FACTORY_WORD_LEVEL) return "needs the factory access code";
    const std::string allowed = set_factory(f, value, restore);
    return allowed.empty() ? "" : "allowed: " + allowed;
}

std::string set_named_value(std::string_view name, std::string_view value, int level,
                            bool restore) {
    // A channel word starts with its number; no other name does.
    if (name.empty() || name[0] < '0' || name[0] > '9') {
        if (name.starts_with(FACTORY_PREFIX)) {
            if (const FactoryField* f = factory_field_named(name.substr(FACTORY_PREFIX.size())))
                return set_factory_word(*f, value, level, restore);
        } else if (const int item = option_item_named(name); item >= 0) {
            return set_option_word(item, value, level, restore);
        }
        return "unknown name (--help lists the names)";
    }
    int number = 0;
    ChannelFieldId id = FIELD_EMPTY;
    if (channel_name(name, number, id)) {
        return set_field_word(CHDATA[number - 1], id, value, level);
    }
    // A known field on a number past the table is said as a range says it.
    const size_t dot = name.find('.');
    const std::string_view digits = name.substr(0, dot);
    if (dot != std::string_view::npos && digits.find_first_not_of("0123456789") == digits.npos &&
        channel_field_named(name.substr(dot + 1)))
        return "channel numbers are 1 to " + std::to_string(CHANNEL_COUNT);
    return "unknown name (--help lists the names)";
}

std::string set_word_fault(const std::string& word, const std::string& fault) {
    // A fault echoes the word cut, as every other echo of the command line.
    return escape_for_terminal(word, SHOWN_BYTES) + ": " + fault;
}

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

int option_item_named(std::string_view name) { return setting_names().options.find(name); }

const FactoryField* factory_field_named(std::string_view name) {
    const int k = setting_names().factory.find(name);
    return k >= 0 ? &factory_fields()[static_cast<size_t>(k)] : nullptr;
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
            faults.push_back(set_word_fault(w, "not NAME=VALUE"));
            continue;
        }
        const std::string_view word = w;
        const std::string fault =
            set_named_value(word.substr(0, eq), word.substr(eq + 1), level, restore);
        if (!fault.empty()) faults.push_back(set_word_fault(w, fault));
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

std::vector<std::string> words_a_write_leaves_out(const std::vector<std::string>& words,
                                                  const char* action) {
    std::vector<std::string> out;
    for (const std::string& w : words) {
        const std::string name = w.substr(0, w.find('='));
        const void* data = nullptr;
        const int item = option_item_named(name);
        if (item >= 0) data = option_data(item);
        if (name.rfind("factory.", 0) == 0)
            for (const FactoryField& f : factory_fields())
                if (name.compare(8, std::string::npos, f.name) == 0) data = f.data;
        bool in_factory_area = false;
        for (const ImageField& f : image_fields())
            in_factory_area =
                in_factory_area || (data && f.field == data && f.offset >= FACTORY_AREA);
        if (in_factory_area)
            out.push_back(escape_for_terminal(w, SHOWN_BYTES) + ": " + action +
                          " no factory area; Write Factory in the editor sends it (F2 of the "
                          "factory data editor, at the factory level)");
    }
    return out;
}
