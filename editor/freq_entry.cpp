#include "editor/freq_entry.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "editor/channel_columns.h"
#include "editor/channel_screen.h"
#include "editor/entry_field.h"
#include "platform/console.h"
#include "platform/key_words.h"
#include "radio/frequency_text.h"
#include "radio/settings_block.h"
#include "screen/attributes.h"
#include "screen/entry_engine.h"
#include "screen/message_box.h"
#include "screen/toolkit.h"

namespace {

constexpr int FIELD_LEN = 8;
constexpr int POINT = 2;      // the field position that always holds "."
constexpr int ALL_TYPED = 8;  // pos once all seven digits are in
constexpr char BLANK_FIELD[] = "  .     ";
constexpr int RX_FIELD_X = CHANNEL_COLUMNS[COLUMN_RXFREQ].screen_col;
constexpr int TX_FIELD_X = CHANNEL_COLUMNS[COLUMN_TXFREQ].screen_col;
constexpr const char OVER_RANGE[] = "The Freq. Over! max range.";

// The MHz digit i (0 tens, 1 units) of the old value's "%08ld" text.  A value
// from a file may be negative; its sign is no digit and counts as 0.
char old_mhz_digit(const char* old_text, int i) {
    const uint8_t c = static_cast<uint8_t>(old_text[i]);
    return is_decimal_digit(c) ? static_cast<char>(c) : '0';
}

int step_back(int pos) { return pos - 1 == POINT ? POINT - 1 : pos - 1; }

// "  .     " filled from the left, the point passed over; "." moves what was
// typed before it into the MHz places.
class FreqField : public EntryField {
public:
    FreqField(int column, int row, int32_t old_freq) : x_(column), y_(row) {
        // Room for any 32-bit value: one from a file need not have eight digits.
        std::snprintf(old_text_, sizeof old_text_, "%08ld", static_cast<long>(old_freq));
        std::memcpy(field_, BLANK_FIELD, sizeof field_);
    }

    void open(uint16_t key) {
        if (key::char_of(key) == '.') {
            field_[0] = old_mhz_digit(old_text_, 0);
            field_[1] = old_mhz_digit(old_text_, 1);
            pos_ = POINT + 1;
        } else if (key != key::ENTER) {
            field_[0] = static_cast<char>(key::char_of(key));
            pos_ = 1;
        }
    }

    int32_t hz() const {
        // A place left blank counts as 0.
        std::string text(field_, FIELD_LEN);
        for (char& c : text)
            if (c == ' ') c = '0';
        return frequency_of_text(text, WholeNumber::MHZ).value_or(0);
    }

    void draw() const override {
        cursor_disp(0);
        con::textattr(ATTR_FIELD);
        dsp_fixed_text(x_, y_, field_, FIELD_LEN);
        con::gotoxy(x_ + (pos_ == ALL_TYPED ? FIELD_LEN - 1 : pos_), y_);
        cursor_disp(1);
    }

    bool back_space() override {
        if (pos_ == 0) return false;
        pos_ = step_back(pos_);
        field_[pos_] = ' ';
        return true;
    }

    bool enter() override {
        if (pos_ == 0) return false;
        for (int p = pos_; p < FIELD_LEN; ++p)
            if (p != POINT) field_[p] = '0';
        return true;
    }

    EntryEnd other_key(uint16_t key) override {
        const uint8_t c = key::char_of(key);
        if (is_decimal_digit(c))
            digit_typed(static_cast<char>(c));
        else if (c == '.')
            point_typed();
        return EntryEnd::OPEN;
    }

private:
    void digit_typed(char digit) {
        if (pos_ == ALL_TYPED) {
            // The tens of MHz scroll out; the others move one place left across the point.
            field_[0] = field_[1];
            field_[1] = field_[3];
            for (int p = 3; p < FIELD_LEN - 1; ++p) field_[p] = field_[p + 1];
            pos_ = FIELD_LEN - 1;
        }
        field_[pos_] = digit;
        pos_ = pos_ + 1 == POINT ? POINT + 1 : pos_ + 1;
    }

    // The digits typed just before the point become the MHz, right-aligned;
    // a missing tens digit comes from the old value.
    void point_typed() {
        char fresh[FIELD_LEN + 1];
        std::memcpy(fresh, BLANK_FIELD, sizeof fresh);
        for (int place = 1; place >= 0; --place) {
            if (pos_ > 0) {
                pos_ = step_back(pos_);
                fresh[place] = field_[pos_];
            } else {
                fresh[place] = old_mhz_digit(old_text_, place);
            }
        }
        std::memcpy(field_, fresh, sizeof fresh);
        pos_ = POINT + 1;
    }

    int x_, y_;
    char old_text_[16];
    char field_[FIELD_LEN + 1];
    int pos_ = 0;
};

bool acts_on(uint16_t key) {
    const uint8_t c = key::char_of(key);
    return c == '.' || c == ' ' || is_decimal_digit(c) || key == key::ENTER;
}

}  // namespace

int edit_freqin(const char* helpkey, int32_t& freq, int x, int y, uint16_t key) {
    FreqField field(x, y, freq);
    field.open(key);
    if (run_entry(field, helpkey) != EntryEnd::ACCEPTED) return 1;
    freq = field.hz();
    return 0;
}

void ch_enable(int row, int top) {
    CH_REC* r = channel_at(row, top);
    if (!r || !r->empty) return;
    r->empty = 0;
    dsp_line(row, top);
}

void ch_enable_tx(int row, int top) {
    CH_REC* r = channel_at(row, top);
    if (!r || (!r->empty && !r->tx_off)) return;
    r->empty = 0;
    r->tx_off = 0;
    dsp_line(row, top);
}

void edit_rxfreq(uint16_t key, int row, int top) {
    CH_REC* r = channel_at(row, top);
    if (!r || !acts_on(key)) return;
    if (key::char_of(key) == ' ') {
        r->empty = r->empty ? 0 : 1;
        dsp_line(row, top);
        return;
    }
    int32_t v = r->rxfreq;
    if (edit_freqin("edit_rxfreq", v, RX_FIELD_X, row + TABLE_FIRST_SCREEN_ROW, key) != 0) return;
    if (!rx_in_range(v)) {
        check_box(OVER_RANGE, 0);
        return;
    }
    const bool was_empty = r->empty != 0;
    set_rx_frequency(*r, v);
    if (was_empty) dsp_line(row, top);
    dsp_cell(COLUMN_TXFREQ, row, top, CELL_PLAIN);
}

void edit_txfreq(uint16_t key, int row, int top) {
    CH_REC* r = channel_at(row, top);
    if (!r || !acts_on(key)) return;
    if (key::char_of(key) == ' ') {
        if (r->empty) {
            ch_enable(row, top);
            return;
        }
        r->tx_off = static_cast<uint8_t>((r->tx_off + 1) & 1);
        dsp_line(row, top);
        return;
    }
    int32_t v = r->txfreq;
    if (edit_freqin("edit_txfreq", v, TX_FIELD_X, row + TABLE_FIRST_SCREEN_ROW, key) != 0) return;
    if (!tx_in_range(v)) {
        check_box(OVER_RANGE, 0);
        return;
    }
    const bool redraw = r->empty || r->tx_off;
    set_tx_frequency(*r, v);
    if (redraw) dsp_line(row, top);
}
