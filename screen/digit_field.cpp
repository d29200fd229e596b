/*
 * Holds a number as the characters typed and decodes it only when asked. The first digits_ places
 * of text_ take input, pos_ counts those typed, and the cells after them stay blank up to the
 * terminator. open clears the field and takes the starting key, put stores each accepted
 * character, and value or digit_at reads the result.
 */
#include "screen/entry_engine.h"

#include <algorithm>
#include <cstring>

#include "platform/console.h"
#include "platform/key_words.h"
#include "screen/attributes.h"
#include "screen/toolkit.h"

// cells_ is clamped against digits_, so digits_ must stay declared before it in the class. A count
// of 20 becomes 16, which keeps the terminator inside text_.
DigitField::DigitField(int column, int row, int count, int shown_cells, Kind digit_kind, char fill)
    : attr(ATTR_FIELD),
      x_(column),
      y_(row),
      digits_(std::clamp(count, 1, MAX_DIGITS)),
      cells_(std::clamp(shown_cells, digits_, MAX_DIGITS)),
      kind_(digit_kind),
      pad_(fill) {
    std::memset(text_, ' ', sizeof text_);
    text_[cells_] = '\0';
}

bool DigitField::takes(uint8_t c) const {
    switch (kind_) {
    case HEX:
        return is_hex_digit(c);
    case SIGNED:
        return is_decimal_digit(c) || c == '+' || c == '-';
    case DECIMAL:
        break;
    }
    return is_decimal_digit(c);
}

bool DigitField::opens_with(uint16_t key) const {
    return key == key::ENTER || takes(key::char_of(key));
}

void DigitField::put(uint8_t c) {
    // In a full field of three, "123" and then 4 gives "234".
    if (pos_ == digits_) {
        for (int p = 1; p < digits_; ++p) text_[p - 1] = text_[p];
        pos_ = digits_ - 1;
    }
    text_[pos_++] = static_cast<char>(upper_case(c));
}

void DigitField::open(uint16_t key) {
    std::memset(text_, ' ', static_cast<size_t>(cells_));
    pos_ = 0;
    if (takes(key::char_of(key))) put(key::char_of(key));
}

int32_t DigitField::value() const {
    int p = 0;
    bool negative = false;
    if (kind_ == SIGNED && (text_[0] == '-' || text_[0] == '+')) negative = text_[p++] == '-';
    // Ten digits or more could pass the int32_t range.
    int64_t v = 0;
    // Stops at the first character that is no digit: "1-2" gives 1. The cap at each step keeps v
    // far inside int64_t.
    for (; p < digits_ && is_decimal_digit(static_cast<uint8_t>(text_[p])); ++p)
        v = std::min<int64_t>(v * 10 + (text_[p] - '0'), INT32_MAX);
    return static_cast<int32_t>(negative ? -v : v);
}

uint8_t DigitField::digit_at(int p) const {
    if (p < 0 || p >= cells_) return 0;
    const uint8_t c = static_cast<uint8_t>(text_[p]);
    if (is_decimal_digit(c)) return static_cast<uint8_t>(c - '0');
    if (is_hex_digit(c)) return static_cast<uint8_t>(upper_case(c) - 'A' + 10);
    return 0;
}

void DigitField::draw() const {
    cursor_disp(0);
    con::full_window();
    con::textattr(attr);
    dsp_fixed_text(x_, y_, text_, cells_);
    // A full field keeps the cursor on its last digit, where the next one lands.
    con::gotoxy(x_ + std::min(pos_, digits_ - 1), y_);
    cursor_disp(1);
}

bool DigitField::back_space() {
    if (pos_ == 0) return false;
    text_[--pos_] = ' ';
    return true;
}

bool DigitField::enter() {
    // An empty field is not padded, so it stays blank after Enter. With '0' as the fill, "7" in
    // two places becomes "70", while pos_ remains 1.
    if (pad_ != 0 && pos_ > 0)
        for (int p = pos_; p < digits_; ++p) text_[p] = pad_;
    return true;
}

EntryEnd DigitField::other_key(uint16_t key) {
    if (takes(key::char_of(key))) put(key::char_of(key));
    return EntryEnd::OPEN;
}
