// The --set word of every channel field, read through the field's row.
#include <array>
#include <cctype>
#include <cstring>
#include <optional>

#include "radio/channel_rules.h"
#include "radio/field_values.h"
#include "radio/frequency_text.h"

namespace {

// Letter case aside, as strncasecmp takes it (the locale's tolower, up to a
// NUL, which no name holds).  Cold: a record's words are mostly written as
// the names are, and are passed over without a call.
[[gnu::cold]] bool same_letters(std::string_view a, std::string_view b) {
    for (size_t k = 0; k < a.size(); ++k)
        if (std::tolower(static_cast<unsigned char>(a[k])) !=
            std::tolower(static_cast<unsigned char>(b[k])))
            return false;
    return true;
}

// The bytes at p as a number, as a load of them gives it.
template <class Word>
Word word_at(const char* p) {
    Word w;
    std::memcpy(&w, p, sizeof w);
    return w;
}

// Equal bytes, a word at a time, the last word overlapping the one before.
bool same_bytes(const char* a, const char* b, size_t n) {
    if (n >= 8) {
        for (size_t at = 0; at + 8 < n; at += 8)
            if (word_at<uint64_t>(a + at) != word_at<uint64_t>(b + at)) return false;
        return word_at<uint64_t>(a + n - 8) == word_at<uint64_t>(b + n - 8);
    }
    if (n >= 4)
        return word_at<uint32_t>(a) == word_at<uint32_t>(b) &&
               word_at<uint32_t>(a + n - 4) == word_at<uint32_t>(b + n - 4);
    if (n >= 2)
        return word_at<uint16_t>(a) == word_at<uint16_t>(b) &&
               word_at<uint16_t>(a + n - 2) == word_at<uint16_t>(b + n - 2);
    return n == 0 || a[0] == b[0];
}

inline bool same_word(std::string_view a, std::string_view b) {
    return a.size() == b.size() && (same_bytes(a.data(), b.data(), a.size()) || same_letters(a, b));
}

// A cell's text without its blanks at either end, as trimmed_name gives it.
constexpr std::string_view trimmed_view(const char* cell) {
    std::string_view s(cell);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    return s;
}

// Every field's value names, its cells trimmed, measured once: a record
// names a value of each channel.
struct ValueName {
    std::string_view cell, word;
    bool has_word;
};
constexpr size_t MOST_CELLS = 5;
constexpr auto VALUE_NAMES = [] {
    std::array<std::array<ValueName, MOST_CELLS>, CHANNEL_FIELD_COUNT> names{};
    for (size_t id = 0; id < CHANNEL_FIELD_COUNT; ++id) {
        const ChannelField& f = CHANNEL_FIELDS[id];
        for (size_t v = 0; v < f.cells.size(); ++v)
            names.at(id).at(v) = {trimmed_view(f.cells[v]), v < f.words.size() ? f.words[v] : "",
                                  v < f.words.size()};
    }
    return names;
}();

// The words of a yes/no value, the JSON booleans beside them.
constexpr std::string_view USED_WORDS[][2] = {{"no", "false"}, {"yes", "true"}};
constexpr std::string_view SWITCH_SAYS[][2] = {{SWITCH_WORDS[0], "false"},
                                               {SWITCH_WORDS[1], "true"}};

std::optional<int> switch_value(std::string_view w) {
    for (int v = 0; v < 2; ++v)
        if (same_word(w, SWITCH_SAYS[v][0]) || same_word(w, SWITCH_SAYS[v][1])) return v;
    return std::nullopt;
}

// A value by its cell or its file word.
std::optional<int> named_value(ChannelFieldId id, std::string_view w) {
    const size_t count = CHANNEL_FIELDS[id].cells.size();
    for (size_t v = 0; v < count; ++v) {
        const ValueName& n = VALUE_NAMES[static_cast<size_t>(id)][v];
        if (same_word(w, n.cell) || (n.has_word && same_word(w, n.word)))
            return static_cast<int>(v);
    }
    return std::nullopt;
}

const char TAG_RULE[] = "at most 8 of letters, digits and \" $%&()*+-/\"";

}  // namespace

std::optional<int> number_in_range(std::string_view w, int low, int high) {
    if (w.empty() || w.size() > 9) return std::nullopt;
    int v = 0;
    for (const char c : w) {
        if (c < '0' || c > '9') return std::nullopt;
        v = v * 10 + (c - '0');
    }
    if (v < low || v > high) return std::nullopt;
    return v;
}

void set_rx_frequency(CH_REC& r, int32_t hz) {
    r.rxfreq = hz;
    r.txfreq = hz < tx_lower_limit() ? tx_lower_limit() : hz;
    r.empty = 0;
}

void set_tx_frequency(CH_REC& r, int32_t hz) {
    r.txfreq = hz;
    r.empty = 0;
    r.tx_off = 0;
}

std::string allowed_words(ChannelFieldId id) {
    const ChannelField& f = CHANNEL_FIELDS[id];
    switch (f.kind) {
    case FieldKind::USED:
        return "yes, no, true, false";
    case FieldKind::FREQUENCY: {
        const int32_t low = id == FIELD_RXFREQ ? rx_lower_limit() : tx_lower_limit();
        return frequency_text(low, FrequencyStyle::MHZ_5) + ".." +
               frequency_text(FREQ_MAX, FrequencyStyle::MHZ_5) + " MHz (or Hz) in steps of " +
               std::to_string(FREQ_STEP) + " Hz";
    }
    case FieldKind::TAG:
        return TAG_RULE;
    case FieldKind::SWITCH:
        return "off, on, false, true";
    case FieldKind::CODE:
    case FieldKind::NUMBER:
        return std::to_string(f.low) + ".." + std::to_string(f.high);
    case FieldKind::TUNER:
        return f.comment_rule;
    case FieldKind::NAMED:
        break;
    }
    std::string s;
    for (size_t v = 0; v < f.cells.size(); ++v) {
        std::string c = trimmed_name(f.cells[v]);
        if (v < f.words.size() && !same_word(c, f.words[v])) c += "|" + std::string(f.words[v]);
        s += (s.empty() ? "" : ", ") + c;
    }
    return s;
}

namespace {

// The tag of a word: its tag characters, blank-padded; false for a word
// that is none.
bool tag_of(std::string_view word, char (&tag)[TAG_LEN]) {
    if (word.size() > TAG_LEN) return false;
    std::memset(tag, ' ', TAG_LEN);
    for (size_t k = 0; k < word.size(); ++k) {
        const int ch = tag_char_of(static_cast<uint8_t>(word[k]));
        if (ch < 0) return false;
        tag[k] = static_cast<char>(ch);
    }
    return true;
}

// The tuner data of a word "LLCCZ".
bool tudata_of_word(std::string_view word, uint16_t& tudata) {
    if (word.size() != 5) return false;
    char text[6] = {};
    std::memcpy(text, word.data(), 5);
    return tudata_of_text(text, tudata);
}

// The value of a yes/no word: 1 yes, 0 no (with the JSON booleans).
std::optional<int> used_value(std::string_view word) {
    std::optional<int> v;
    for (int k = 0; k < 2; ++k)
        if (same_word(word, USED_WORDS[k][0]) || same_word(word, USED_WORDS[k][1])) v = k;
    return v;
}

}  // namespace

bool put_field_word(CH_REC& r, ChannelFieldId id, std::string_view word, int level) {
    const ChannelField& f = CHANNEL_FIELDS[id];
    if (level < f.level) return false;
    // The record is packed: members are set by value, never through a reference,
    // and only once the value is checked whole, so a refused one leaves r as it was.
    switch (f.kind) {
    case FieldKind::USED: {
        const std::optional<int> v = used_value(word);
        if (!v) return false;
        // An empty channel keeps what it holds, as the editor keeps it.
        r.empty = *v ? 0 : 1;
        return true;
    }
    case FieldKind::FREQUENCY: {
        const bool rx = id == FIELD_RXFREQ;
        const std::optional<int32_t> hz = frequency_of_text(word, WholeNumber::HZ);
        if (!hz || *hz % FREQ_STEP != 0 || !(rx ? rx_in_range(*hz) : tx_in_range(*hz)))
            return false;
        if (rx)
            set_rx_frequency(r, *hz);
        else
            set_tx_frequency(r, *hz);
        break;
    }
    case FieldKind::TAG: {
        char tag[TAG_LEN];
        if (!tag_of(word, tag)) return false;
        std::memcpy(r.alpha_tag, tag, TAG_LEN);
        break;
    }
    case FieldKind::NAMED:
    case FieldKind::SWITCH: {
        const std::optional<int> v =
            f.kind == FieldKind::SWITCH ? switch_value(word) : named_value(id, word);
        if (!v) return false;
        byte_of(r, f) = static_cast<uint8_t>(*v);
        break;
    }
    case FieldKind::CODE:
    case FieldKind::NUMBER: {
        const std::optional<int> v = number_in_range(word, f.low, f.high);
        if (!v) return false;
        byte_of(r, f) = static_cast<uint8_t>(*v - f.shown_offset);
        break;
    }
    case FieldKind::TUNER: {
        uint16_t tudata = 0;
        if (!tudata_of_word(word, tudata)) return false;
        r.tudata = tudata;
        break;
    }
    }
    if (f.turns_on >= 0) byte_of(r, CHANNEL_FIELDS[f.turns_on]) = 1;
    if (f.puts_in_use) r.empty = 0;
    return true;
}

std::string field_word_fault(ChannelFieldId id, int level) {
    const ChannelField& f = CHANNEL_FIELDS[id];
    if (level < f.level)
        return f.level >= FACTORY_LEVEL ? "needs the factory access code"
                                        : "needs the service or factory access code";
    return "allowed: " + allowed_words(id);
}

std::string set_field_word(CH_REC& r, ChannelFieldId id, std::string_view word, int level) {
    // The fault is made only for a refusal: the words of a whole file pass through here.
    return put_field_word(r, id, word, level) ? std::string() : field_word_fault(id, level);
}
