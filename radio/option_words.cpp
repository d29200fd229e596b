// Setting an option item from a word: what the list shows for a value, or
// the plain number in the item's unit, checked as the list's keys allow.
#include <strings.h>

#include <cstring>
#include <string>

#include "radio/option_table.h"
#include "radio/option_texts.h"

namespace {

std::string text_for(const OptionRow& r, int v) {
    char text[32];
    option_text_for(r, v, text, sizeof text);
    return text;
}

bool same_word(const std::string& a, const char* b) { return strcasecmp(a.c_str(), b) == 0; }

// A plain decimal number as tenths ("0.5" is 5, "-100" is -1000); false
// for anything else.
bool tenths_of(const std::string& s, long& out) {
    // The sign is kept apart from the digits because the whole part of "-0.5" is 0 and could not
    // carry it; the result there is -5.
    const bool minus = !s.empty() && s[0] == '-';
    size_t i = !s.empty() && (s[0] == '-' || s[0] == '+') ? 1 : 0;
    long whole = 0;
    size_t digits = 0;
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i, ++digits) {
        // Stops a long run of digits before whole can overflow: at most 100000 reaches the
        // multiplication, so whole never passes 1000009 and its tenths still fit a 32-bit long.
        if (whole > 100000) return false;
        whole = whole * 10 + (s[i] - '0');
    }
    long tenth = 0;
    if (i < s.size() && s[i] == '.') {
        ++i;
        if (i < s.size() && s[i] >= '0' && s[i] <= '9') {
            tenth = s[i++] - '0';
            ++digits;
        }
    }
    // Only one place after the point is read, so "0.55" leaves a character over and is refused, as
    // are "" and "."; "5." passes as 50 tenths.
    if (digits == 0 || i != s.size()) return false;
    out = (whole * 10 + tenth) * (minus ? -1 : 1);
    return true;
}

const char* unit_of(const OptionRow& r) {
    switch (r.show) {
    case OptionShow::TENTHS:
    case OptionShow::MIN_SEC:
        return " seconds";
    default:
        return "";
    }
}

// With skip_pa the list leaves out FUNCTION_PA, which set_option_value turns down for a function
// switch, so the refusal does not offer it.
std::string names_text(const OptionRow& r, int last, bool skip_pa = false) {
    std::string s;
    for (int v = 0; v <= last; ++v) {
        if (skip_pa && v == FUNCTION_PA) continue;
        s += (s.empty() ? "" : ", ") + text_for(r, v);
    }
    return s;
}

// The values 0..last the item may take: found by what the list shows or by
// the plain number.  -1 for none.
int value_among(const OptionRow& r, int last, const std::string& text) {
    long t = 0;
    // The plain number may carry the unit the list shows ("5.0s", "450Hz").
    std::string number = text;
    // A unit standing alone is not cut off, and text itself stays whole for the comparison with
    // the shown text: "5.0s" gives the number "5.0", so t is 50.
    for (const char* unit : {"Hz", "s"}) {
        const size_t n = std::strlen(unit);
        if (number.size() > n && number.compare(number.size() - n, n, unit) == 0)
            number.resize(number.size() - n);
    }
    const bool plain = tenths_of(number, t);
    // The lowest v that fits wins, by text or by number. NAME and COM_PORT rows match by text
    // only, so the stored index typed as a number is not taken for them here.
    for (int v = 0; v <= last; ++v) {
        if (same_word(text, text_for(r, v).c_str())) return v;
        if (plain && r.show != OptionShow::NAME && r.show != OptionShow::COM_PORT &&
            option_unit_tenths(r, v) == t)
            return v;
    }
    return -1;
}

// The whole text is checked before the first byte is written, so a refusal leaves the field as it
// was. The bytes hold the values 0 to 9, not characters: with a count of 4, "0427" is stored as 0,
// 4, 2, 7.
std::string set_digits(const OptionRow& r, const std::string& text) {
    const int n = r.field.count;
    bool good = static_cast<int>(text.size()) == n;
    for (const char c : text) good = good && c >= '0' && c <= '9';
    if (!good) return std::to_string(n) + " digits 0-9";
    uint8_t* bytes = static_cast<uint8_t*>(r.field.data);
    for (int i = 0; i < n; ++i) bytes[i] = static_cast<uint8_t>(text[static_cast<size_t>(i)] - '0');
    return "";
}

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// What only the radio sets, taken back from a record of it.
std::string restore_shown_only(const OptionRow& r, const std::string& text) {
    if (r.show == OptionShow::NAME) {
        const int v = value_among(r, r.names.count - 1, text);
        if (v < 0) return names_text(r, r.names.count - 1);
        write_field(r.field, v);
        return "";
    }
    // A HEX row is one number written with four digits; the other rows hold one hexadecimal digit
    // a byte, so their length is the field's count.
    const size_t n = r.show == OptionShow::HEX ? 4 : r.field.count;
    bool good = text.size() == n;
    for (const char c : text) good = good && hex_digit(c) >= 0;
    if (!good) return std::to_string(n) + " hexadecimal digits";
    if (r.show == OptionShow::HEX) {
        int v = 0;
        // The first digit weighs most: "1A2B" runs through 1, 26 and 418 to 6699.
        for (const char c : text) v = v * 16 + hex_digit(c);
        write_field(r.field, v);
    } else {
        uint8_t* bytes = static_cast<uint8_t*>(r.field.data);
        for (size_t i = 0; i < n; ++i) bytes[i] = static_cast<uint8_t>(hex_digit(text[i]));
    }
    return "";
}

// The words a switch takes beside its names: the record's booleans.
const char* switch_name_of(const std::string& text) {
    if (same_word(text, "true")) return "On";
    if (same_word(text, "false")) return "Off";
    return nullptr;
}

std::string set_signed(const OptionRow& r, const std::string& text) {
    // Negative values are good ones here: found says whether one matched.
    bool found = false;
    int v = 0;
    long t = 0;
    if (tenths_of(text, t)) {
        const long x = t / 10;
        // The range is tested on the long, before the cast to int. "-100" gives t = -1000 and x =
        // -100; "100.5" fails because t % 10 is 5.
        found = t % 10 == 0 && x >= r.low && x <= r.high && x % r.step == 0;
        v = static_cast<int>(found ? x : 0);
    }
    // Runs only when no number matched, and compares the text with what the list shows for each
    // step from low up to high.
    for (int x = r.low; !found && x <= r.high; x += r.step)
        if (same_word(text, text_for(r, x).c_str())) found = true, v = x;
    if (!found)
        return std::to_string(r.low) + ".." + std::to_string(r.high) + " in steps of " +
               std::to_string(r.step);
    write_field(r.field, v);
    return "";
}

// What an item of each way of editing allows, as a refusal names it.
std::string allowed_of(const OptionRow& r) {
    switch (r.edit) {
    case OptionEditing::TOGGLE:
        return names_text(r, 1);
    case OptionEditing::CYCLE:
        if (r.show == OptionShow::NAME) return names_text(r, r.high);
        // Gives the range twice, as shown and as plain numbers. option_tenths_text takes tenths:
        // mul is already in tenths for a TENTHS row and in whole units otherwise, hence the factor
        // 10.
        return text_for(r, 0) + " .. " + text_for(r, r.high) + " (" +
               option_tenths_text(option_unit_tenths(r, 0)) + ".." +
               option_tenths_text(option_unit_tenths(r, r.high)) + unit_of(r) + " in steps of " +
               option_tenths_text(r.show == OptionShow::TENTHS ? r.mul : r.mul * 10) + ")";
    case OptionEditing::FREE_BYTE:
        return "0..255";
    case OptionEditing::FUNCTION_SWITCH:
        return names_text(r, FUNCTION_LAST, true) + "; none used by another switch but Off";
    // An empty string tells the caller of set_option_value that the item was set, so a way of
    // editing that can end there with v below 0 needs a case of its own above.
    default:
        return "";
    }
}

}  // namespace

std::string set_option_value(int item, const std::string& text, bool restore) {
    const OptionRow* row = option_row(item);
    if (row == nullptr) return "no such item";
    const OptionRow& r = *row;
    if (r.show == OptionShow::DIGITS) return set_digits(r, text);
    // Calls itself once at most, since "On" and "Off" are not words that switch_name_of
    // translates. For an item that is no switch, "true" goes on as ordinary text.
    if (const char* name = switch_name_of(text); name && option_is_switch(r))
        return set_option_value(item, name, restore);
    // Stays -1 until a value matches. The cases that break share the refusal and the write at the
    // end; those that return do their own checking and storing.
    int v = -1;
    switch (r.edit) {
    case OptionEditing::TYPED_DIGITS:
        return set_digits(r, text);
    case OptionEditing::SHOWN_ONLY:
        if (!restore) return "shown only: it cannot be set";
        return restore_shown_only(r, text);
    case OptionEditing::TOGGLE:
        v = value_among(r, 1, text);
        // The port's number counts from 1 and the stored value from 0, so "1" stores 0 and "2"
        // stores 1.
        if (v < 0 && r.show == OptionShow::COM_PORT && (text == "1" || text == "2"))
            v = text[0] - '1';
        break;
    case OptionEditing::CYCLE:
        v = value_among(r, r.high, text);
        break;
    case OptionEditing::FREE_BYTE:
        v = value_among(r, 255, text);
        break;
    case OptionEditing::SIGNED_STEP:
        return set_signed(r, text);
    case OptionEditing::FUNCTION_SWITCH:
        v = value_among(r, FUNCTION_LAST, text);
        // others points at the values the other two switches hold now, so order matters: to swap
        // two functions, one switch must go to Off first. Off is 0 and may be shared, hence v > 0.
        if (v == FUNCTION_PA || (v > 0 && (v == *r.others[0] || v == *r.others[1]))) v = -1;
        break;
    }
    // Made only for a refusal: a record sets every item.
    if (v < 0) return allowed_of(r);
    write_field(r.field, v);
    return "";
}
