#include "screen/entry_engine.h"

#include <algorithm>
#include <cstring>

#include "platform/console.h"
#include "platform/key_words.h"
#include "screen/attributes.h"
#include "screen/toolkit.h"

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
    return kind_ == HEX ? is_hex_digit(c) : is_decimal_digit(c);
}

void DigitField::put(uint8_t c) {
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
    int32_t v = 0;
    for (int p = 0; p < digits_ && is_decimal_digit(static_cast<uint8_t>(text_[p])); ++p)
        v = v * 10 + (text_[p] - '0');
    return v;
}

void DigitField::draw() const {
    cursor_disp(0);
    con::window(1, 1, con::SCREEN_COLS, con::SCREEN_ROWS);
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
    if (pad_ != 0 && pos_ > 0)
        for (int p = pos_; p < digits_; ++p) text_[p] = pad_;
    return true;
}

EntryEnd DigitField::other_key(uint16_t key) {
    if (takes(key::char_of(key))) put(key::char_of(key));
    return EntryEnd::OPEN;
}
