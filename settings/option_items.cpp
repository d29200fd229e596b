/*
 * Draws and edits the option list's items, one function pointer per list position in two parallel
 * tables. A key goes from the table to edit_option, which either opens a typed field over the
 * value or steps the value. Typed input is stored only after the field is accepted, through
 * option_set_digits or option_set_number.
 */
#include "settings/option_items.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>

#include "platform/key_words.h"
#include "screen/entry_engine.h"
#include "screen/message_box.h"
#include "screen/toolkit.h"

namespace {

void draw_option(int item, int line) {
    char text[OPTION_LINE_WIDTH + 1];
    option_line_text(item, text, sizeof text);
    // The line may hold a NUL (a digit byte of 0xD0): its width is fixed.
    dsp_fixed_text(OPTION_COLUMN, OPTION_FIRST_ROW + line,
                   std::string_view(text, OPTION_LINE_WIDTH), OPTION_LINE_WIDTH);
}

// The value follows the label and one blank; a typed field opens here so that it covers the shown
// value.
constexpr int VALUE_COLUMN = OPTION_COLUMN + OPTION_LABEL_WIDTH + 1;

// Decimal digits without the sign: 0 gives 1, -120 gives 3.
int digits_of(int v) {
    int n = 1;
    for (v = v < 0 ? -v : v; v >= 10; v /= 10) ++n;
    return n;
}

// A sign opens the field only where the item's range goes below zero; elsewhere it is ignored.
bool opens_typed_entry(const OptionTyping& t, uint16_t k) {
    const uint8_t c = key::char_of(k);
    if (t.kind == OptionTyping::NONE) return false;
    return is_decimal_digit(c) || (t.low < 0 && (c == '+' || c == '-'));
}

// Enter on a field emptied with Backspace cancels, as everywhere: the
// blanks would otherwise be stored as zeros nobody typed.
bool accepted(DigitField& field) {
    return run_entry(field, "edit_option") == EntryEnd::ACCEPTED && field.typed() > 0;
}

// A field on the item's line, in the value's columns, opened by key k.
void typed_entry(int item, const OptionTyping& t, uint16_t k, int line) {
    const int y = OPTION_FIRST_ROW + line;
    if (t.kind == OptionTyping::DIGIT_STRING) {
        DigitField field(VALUE_COLUMN, y, t.digits, t.digits, DigitField::DECIMAL, '0');
        field.open(k);
        if (!accepted(field)) return;
        // The buffer has room for MAX_DIGITS, so t.digits must not be larger.
        uint8_t digits[DigitField::MAX_DIGITS];
        for (int p = 0; p < t.digits; ++p) digits[p] = field.digit_at(p);
        option_set_digits(item, digits);
        return;
    }
    const bool sign = t.low < 0;
    // The field is as wide as the longer limit, plus a column for the sign: limits -20 and 5 give
    // 2 + 1 = 3.
    const int count = std::max(digits_of(t.low), digits_of(t.high)) + (sign ? 1 : 0);
    DigitField field(VALUE_COLUMN, y, count, count,
                     sign ? DigitField::SIGNED : DigitField::DECIMAL);
    field.open(k);
    if (!accepted(field)) return;
    // The setter judges the range; when it refuses the number, the message box tells the user what
    // is allowed.
    if (option_set_number(item, field.value())) return;
    const std::string text = "Out of range. " + option_range_text(item) + ".";
    check_box(text.c_str(), 0);
}

int edit_option(int item, uint16_t k, int line) {
    if (const OptionTyping t = option_typing(item); opens_typed_entry(t, k)) {
        typed_entry(item, t, k, line);
        return 0;
    }
    if (!key::is_space(k) && k != key::ENTER && k != key::BACKSPACE) return 0;
    if (option_shown_only(item)) return 0;
    // The flag is true for plain Space or Enter, and false for Backspace or when the key came with
    // Shift.
    option_step(item, k != key::BACKSPACE && !shift_key_with(k));
    return 0;
}

template <size_t... I>
constexpr std::array<OptionDisplay, OPTION_COUNT> make_displays(std::index_sequence<I...>) {
    return {{+[](int line) { draw_option(static_cast<int>(I), line); }...}};
}
template <size_t... I>
constexpr std::array<OptionEdit, OPTION_COUNT> make_edits(std::index_sequence<I...>) {
    return {{+[](uint16_t k, int line) { return edit_option(static_cast<int>(I), k, line); }...}};
}

}  // namespace

const std::array<OptionDisplay, OPTION_COUNT> OPTION_ITEMS =
    make_displays(std::make_index_sequence<OPTION_COUNT>());
const std::array<OptionEdit, OPTION_COUNT> OPTION_EDITS =
    make_edits(std::make_index_sequence<OPTION_COUNT>());
