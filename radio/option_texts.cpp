// What the option items show: the list's lines, the value texts and ranges,
// and the values as a machine reads them.
#include "radio/option_texts.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "radio/option_table.h"
#include "radio/settings_block.h"

void option_text_for(const OptionRow& r, int v, char* text, size_t size) {
    // x is the number in the shown unit; names, COM ports and hex go by the stored v.
    const int x = (v + r.add) * r.mul;
    switch (r.show) {
    case OptionShow::COM_PORT:
        std::snprintf(text, size, "%s", v == 0 ? "COM Port1" : "COM Port2");
        return;
    case OptionShow::NAME:
        // A stored value past the table shows question marks, as an index outside names must not
        // be read.
        if (v >= 0 && v < r.names.count)
            std::snprintf(text, size, "%s", r.names.names[v]);
        else
            std::snprintf(text, size, "%s", "????????????????");
        return;
    case OptionShow::NUMBER:
        break;
    case OptionShow::TENTHS:
        // Leaving the switch leads to the shared Off at the end, past the formatting of x.
        if (v == 0 && r.zero_off) break;
        std::snprintf(text, size, r.fmt, x / 10, x % 10);
        return;
    case OptionShow::MIN_SEC:
        if (v == 0 && r.zero_off) break;
        std::snprintf(text, size, r.fmt, x / 60, x % 60);
        return;
    case OptionShow::HEX:
        std::snprintf(text, size, r.fmt, static_cast<unsigned>(v));
        return;
    case OptionShow::DIGITS:
    case OptionShow::SERIAL_ID:
        text[0] = '\0';
        return;
    }
    if (v == 0 && r.zero_off)
        std::snprintf(text, size, "%s", "Off");
    else
        std::snprintf(text, size, r.fmt, x);
}

// Off counts as 0, though the formula may give more: Power Save Time 0 would be (0 + 1) * 5.
// TENTHS rows are in tenths already, the others in whole units: VOX Delay 1 gives 10, CW Pitch 3
// gives 7000.
long option_unit_tenths(const OptionRow& r, int v) {
    if (v == 0 && r.zero_off) return 0;
    const long x = static_cast<long>(v + r.add) * r.mul;
    return r.show == OptionShow::TENTHS ? x : x * 10;
}

std::string option_tenths_text(long tenths) {
    std::string s = std::to_string(tenths / 10);
    // The point appears just when there are odd tenths: 25 gives "2.5", 1000 gives "100".
    if (tenths % 10) s += "." + std::to_string((tenths < 0 ? -tenths : tenths) % 10);
    return s;
}

namespace {

std::string text_for(const OptionRow& r, int v) {
    char text[32];
    option_text_for(r, v, text, sizeof text);
    return text;
}

// The 18 value columns, without a terminating NUL (digits may hold any byte).
void value_part(const OptionRow& r, char (&part)[OPTION_VALUE_WIDTH]) {
    // Blanks go in first, so a short value still fills the full width; the text itself starts at
    // part + 1.
    std::memset(part, ' ', sizeof part);
    const uint8_t* bytes = static_cast<const uint8_t*>(r.field.data);
    if (r.show == OptionShow::SERIAL_ID) {
        const std::string id = serial_id_text(bytes);
        // The copy takes the id's own length, so the id must fit in the columns after the first.
        std::memcpy(part + 1, id.data(), id.size());
        return;
    }
    if (r.show == OptionShow::DIGITS) {
        // Stops at 16 digits to keep a blank at both ends; the Tel Call memories use all 16.
        for (int i = 0; i < r.field.count && i < OPTION_VALUE_WIDTH - 2; ++i)
            part[1 + i] = static_cast<char>(0x30 + bytes[i]);
        return;
    }
    char text[32];
    option_text_for(r, read_field(r.field), text, sizeof text);
    // Sixteen characters at most, which leaves the last column blank; strnlen also keeps the NUL
    // out of part.
    const size_t len = strnlen(text, 16);
    std::memcpy(part + 1, text, len);
}

void line_part(const OptionRow& r, char (&line)[OPTION_LINE_WIDTH]) {
    char label[OPTION_LABEL_WIDTH + 1];
    std::snprintf(label, sizeof label, " %-20.20s", r.label);
    std::memcpy(line, label, OPTION_LABEL_WIDTH);
    char part[OPTION_VALUE_WIDTH];
    value_part(r, part);
    std::memcpy(line + OPTION_LABEL_WIDTH, part, OPTION_VALUE_WIDTH);
}

// Item's text as part makes it, NUL-terminated in out and cut to size - 1.
template <size_t N>
void text_of(int item, char* out, size_t size, void (*part)(const OptionRow&, char (&)[N])) {
    // A size of 0 has no room even for a NUL. Otherwise out is emptied first, so an unknown item
    // gives an empty string.
    if (size == 0) return;
    out[0] = '\0';
    const OptionRow* r = option_row(item);
    if (r == nullptr) return;
    char text[N];
    part(*r, text);
    // part leaves no NUL, so at most N characters are copied and one is added: size 19 takes all
    // 18 value columns.
    const size_t n = size - 1 < N ? size - 1 : N;
    std::memcpy(out, text, n);
    out[n] = '\0';
}

std::string trimmed(const char* text) {
    std::string s = text;
    while (!s.empty() && s.front() == ' ') s.erase(s.begin());
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

// Whether the list can show v as a value of its own: a stored value no
// step makes (COM port byte 5, a name past the table) shows as another.
bool shows_as_itself(const OptionRow& r, int v) {
    switch (r.show) {
    case OptionShow::COM_PORT:
        return v == 0 || v == 1;
    case OptionShow::NAME:
        return v >= 0 && v < r.names.count;
    case OptionShow::SERIAL_ID:
        // The bytes are read here because v is 0 for a BYTES field.
        for (int i = 0; i < r.field.count; ++i)
            if (static_cast<const uint8_t*>(r.field.data)[i] > 15) return false;
        return true;
    default:
        return true;
    }
}

}  // namespace

int option_item_count(int level) { return level >= 1 ? OPTION_COUNT : USER_OPTION_COUNT; }

const char* option_label(int item) {
    const OptionRow* r = option_row(item);
    return r ? r->label : "";
}

void option_value_text(int item, char* out, size_t size) { text_of(item, out, size, value_part); }

void option_line_text(int item, char* out, size_t size) { text_of(item, out, size, line_part); }

// The bounds are texts of stored values, so VOX Gain runs from "Off" to "100" and Function SW1
// from "Off" to "V/M". On false both strings keep what they held.
bool option_value_range(int item, std::string& lowest, std::string& highest) {
    const OptionRow* r = option_row(item);
    if (r == nullptr) return false;
    int low = 0, high = 0;
    switch (r->edit) {
    case OptionEditing::SHOWN_ONLY:
        return false;
    case OptionEditing::TYPED_DIGITS:
        lowest.assign(r->field.count, '0');
        highest.assign(r->field.count, '9');
        return true;
    case OptionEditing::TOGGLE:
        high = 1;
        break;
    case OptionEditing::CYCLE:
        high = r->high;
        break;
    case OptionEditing::FREE_BYTE:
        high = 0xFF;
        break;
    case OptionEditing::FUNCTION_SWITCH:
        high = FUNCTION_LAST;
        break;
    case OptionEditing::SIGNED_STEP:
        low = r->low;
        high = r->high;
        break;
    }
    lowest = text_for(*r, low);
    highest = text_for(*r, high);
    return true;
}

// The bounds from option_typing are in the shown unit already, so they go through fmt directly;
// text_for would apply add and mul again. CW Pitch gives "CW Pitch: 400Hz to 1000Hz in steps of
// 100".
std::string option_range_text(int item) {
    const OptionTyping t = option_typing(item);
    if (t.kind != OptionTyping::NUMBER) return "";
    const OptionRow& r = *option_row(item);
    char low[24], high[24], text[120];
    std::snprintf(low, sizeof low, r.fmt, t.low);
    std::snprintf(high, sizeof high, r.fmt, t.high);
    std::snprintf(text, sizeof text, "%s %s to %s", r.label, low, high);
    std::string out = text;
    if (t.step != 1) out += " in steps of " + std::to_string(t.step);
    return out;
}

std::string option_value_shown(int item) {
    char v[OPTION_VALUE_WIDTH + 1];
    option_value_text(item, v, sizeof v);
    return trimmed(v);
}

// Falls back to raw numbers where the list text would mislead: a COM port of 5 gives "5", not "COM
// Port2", and a serial ID with a byte above 15 gives its bytes joined by commas, such as "1,20,3".
std::string option_value_word(int item) {
    const OptionRow* r = option_row(item);
    if (r == nullptr) return "";
    const int v = read_field(r->field);
    if (shows_as_itself(*r, v)) return option_value_shown(item);
    if (r->field.type != OptionFieldType::BYTES) return std::to_string(v);
    std::string s;
    for (int i = 0; i < r->field.count; ++i)
        s += (i ? "," : "") + std::to_string(static_cast<const uint8_t*>(r->field.data)[i]);
    return s;
}

// Switches become booleans, numbers lose their units and padding, and the rest go out as the
// trimmed list text. NONE marks an unknown item or a value without a faithful text.
OptionJson option_json_value(int item) {
    const OptionRow* row = option_row(item);
    if (row == nullptr) return {OptionJson::NONE, ""};
    const OptionRow& r = *row;
    const int v = read_field(r.field);
    // A value the list cannot show as itself has no text --set would take.
    if (!shows_as_itself(r, v)) return {OptionJson::NONE, ""};
    const std::string shown = option_value_shown(item);
    switch (r.show) {
    case OptionShow::NAME:
        if (option_is_switch(r)) return {OptionJson::BOOLEAN, v ? "true" : "false"};
        return {OptionJson::TEXT, shown};
    case OptionShow::NUMBER:
    case OptionShow::TENTHS:
    case OptionShow::MIN_SEC:
        // These rows keep add 0 and mul 1, so v is the shown number already.
        if (r.edit == OptionEditing::FREE_BYTE || r.edit == OptionEditing::SIGNED_STEP)
            return {OptionJson::NUMBER, std::to_string(v)};
        // VOX Delay 0 gives 0.5 and TOT Timer 3 gives 90; Off becomes 0.
        return {OptionJson::NUMBER, option_tenths_text(option_unit_tenths(r, v))};
    case OptionShow::DIGITS: {
        const uint8_t* bytes = static_cast<const uint8_t*>(r.field.data);
        // A byte above 9 shows as a character that is no digit, and option_set_digits would store
        // 0 for it.
        for (int i = 0; i < r.field.count; ++i)
            if (bytes[i] > 9) return {OptionJson::NONE, ""};
        break;
    }
    case OptionShow::COM_PORT:
    case OptionShow::HEX:
    case OptionShow::SERIAL_ID:
        break;
    }
    return {OptionJson::TEXT, shown};
}

const char* option_name(int item) {
    const OptionRow* r = option_row(item);
    return r && r->name ? r->name : "";
}

// The pointer leads to the live variable, so later changes show through it; its type is in the
// row's field, and an unknown item gives null.
const void* option_data(int item) {
    const OptionRow* r = option_row(item);
    return r ? r->field.data : nullptr;
}
