/*
 * Turns typed text into a list of terms and tests channel records against them. parse_condition
 * splits the text at blanks and tries each unquoted word as a mode, then a power, then a frequency
 * or range, and last as tag text, so the first reading that fits wins. Mode and power words are
 * tried on a scratch record through set_field_word and therefore follow the rules of --set.
 * meets_condition needs nothing but the finished terms and the record.
 */
#include "radio/channel_condition.h"

#include <algorithm>
#include <optional>

#include "program/letter_case.h"
#include "radio/channel_fields.h"
#include "radio/channel_rules.h"
#include "radio/frequency_text.h"

const char CONDITION_WORDS[] =
    "MHz (8.291), a range of MHz (8-9), a mode, a power or a part of an alpha tag";

namespace {

// The value a field's word names, as --set reads it; -1 for none.
int named(ChannelFieldId id, std::string_view word) {
    // The scratch record takes the value, and the byte read back is its place among the names:
    // "USB" gives 1. This works for one-byte fields only.
    CH_REC probe = blank_channel(1);
    if (!set_field_word(probe, id, word, FACTORY_LEVEL).empty()) return -1;
    return byte_of(probe, CHANNEL_FIELDS[id]);
}

// MHz as the columns show it; a whole number counts in MHz.
bool typed_mhz(std::string_view word, int32_t& hz) {
    const std::optional<int32_t> v = frequency_of_text(word, WholeNumber::MHZ);
    if (!v) return false;
    hz = *v;
    return true;
}

// The tag characters of word, upper-cased; false when one is none.
bool tag_text(std::string_view word, std::string& out) {
    // A refused word can leave its first characters in out: "8.291" stops at the point and leaves
    // "8". A caller that goes on after false must clear it.
    out.clear();
    for (const char c : word) {
        const int t = tag_char_of(static_cast<uint8_t>(c));
        if (t < 0) return false;
        out += static_cast<char>(t);
    }
    return !out.empty() && out.size() <= TAG_LEN;
}

enum class FrequencyWord : uint8_t {
    NONE,
    TAKEN,
    REVERSED
};

FrequencyWord frequency_words(std::string_view word, ConditionTerm& t) {
    // The first dash splits the word: "8-9" becomes 8000000 to 9000000 Hz, and a single frequency
    // is a range with equal ends. t is filled only for TAKEN, so a word answered with NONE can
    // still be read as a tag.
    const size_t dash = word.find('-');
    int32_t low = 0, high = 0;
    if (dash == std::string_view::npos) {
        if (!typed_mhz(word, low)) return FrequencyWord::NONE;
        high = low;
    } else if (!typed_mhz(word.substr(0, dash), low) || !typed_mhz(word.substr(dash + 1), high)) {
        return FrequencyWord::NONE;
    }
    if (high < low) return FrequencyWord::REVERSED;
    t.kind = ConditionTerm::FREQUENCY;
    t.low = low;
    t.high = high;
    // Digits (and a dash) a tag may hold as well.
    if (!tag_text(word, t.tag)) t.tag.clear();
    return FrequencyWord::TAKEN;
}

bool tag_holds(const CH_REC& r, const std::string& what) {
    const char* tag = r.alpha_tag;
    const auto same = [](char a, char b) { return upper_case(a) == upper_case(b); };
    // The search covers all TAG_LEN bytes and needs no terminator. An empty what would be found in
    // every tag, which is why the frequency case tests for it first.
    return std::search(tag, tag + TAG_LEN, what.begin(), what.end(), same) != tag + TAG_LEN;
}

bool meets_term(const CH_REC& r, const ConditionTerm& t) {
    switch (t.kind) {
    case ConditionTerm::FREQUENCY: {
        const auto in = [&](int32_t hz) { return hz >= t.low && hz <= t.high; };
        // A channel that does not transmit is not found by its stored transmit frequency.
        return in(r.rxfreq) || (r.tx_off == 0 && in(r.txfreq)) ||
               (!t.tag.empty() && tag_holds(r, t.tag));
    }
    case ConditionTerm::TAG:
        return tag_holds(r, t.tag);
    case ConditionTerm::MODE:
        return r.mode == t.value;
    case ConditionTerm::POWER:
        return r.power == t.value;
    }
    return false;
}

std::string shown(std::string_view word) {
    std::string s;
    // Messages quote at most 40 characters, with '?' for each byte outside printable ASCII.
    for (const char c : word.substr(0, 40))
        s += static_cast<uint8_t>(c) < 0x20 || static_cast<uint8_t>(c) >= 0x7F ? '?' : c;
    return s;
}

}  // namespace

std::string parse_condition(std::string_view text, ChannelCondition& out) {
    // After an error out still holds the terms read before the fault, so it is usable only when ""
    // comes back.
    out.terms.clear();
    size_t at = 0;
    while (at < text.size()) {
        if (text[at] == ' ') {
            ++at;
            continue;
        }
        ConditionTerm t;
        if (text[at] == '"') {
            // Quoted text skips the other readings: AM is a mode, "AM" in quotes a tag part. The
            // closing quote ends the term even without a blank after it.
            const size_t end = text.find('"', at + 1);
            if (end == std::string_view::npos) return "a quote is not closed";
            const std::string_view inside = text.substr(at + 1, end - at - 1);
            if (!tag_text(inside, t.tag))
                return "\"" + shown(inside) + "\": not a part of an alpha tag";
            t.kind = ConditionTerm::TAG;
            out.terms.push_back(t);
            at = end + 1;
            continue;
        }
        const size_t end = std::min(text.find(' ', at), text.size());
        const std::string_view word = text.substr(at, end - at);
        at = end;
        if (const int mode = named(FIELD_MODE, word); mode >= 0) {
            t.kind = ConditionTerm::MODE;
            t.value = static_cast<uint8_t>(mode);
        } else if (const int power = named(FIELD_POWER, word); power >= 0) {
            t.kind = ConditionTerm::POWER;
            t.value = static_cast<uint8_t>(power);
        } else if (const FrequencyWord f = frequency_words(word, t); f == FrequencyWord::REVERSED) {
            // A reversed range is an error and does not fall back to a tag, although 9-8 consists
            // of tag characters; in quotes it is searched as one.
            return "'" + shown(word) + "': the range's first frequency is above its second";
        } else if (f == FrequencyWord::NONE) {
            if (!tag_text(word, t.tag)) return "'" + shown(word) + "': not " + CONDITION_WORDS;
            t.kind = ConditionTerm::TAG;
        }
        out.terms.push_back(t);
    }
    if (out.terms.empty()) return "no condition given";
    return "";
}

bool meets_condition(const CH_REC& r, const ChannelCondition& c) {
    if (r.empty != 0) return false;
    // With no terms this would be true for every used channel; parse_condition refuses such text
    // beforehand.
    return std::all_of(c.terms.begin(), c.terms.end(),
                       [&](const ConditionTerm& t) { return meets_term(r, t); });
}
