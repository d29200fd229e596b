#include "editor/column_editors.h"

#include <string>

#include "editor/channel_columns.h"
#include "editor/channel_screen.h"
#include "editor/code_fields.h"
#include "editor/entry_field.h"
#include "editor/freq_entry.h"
#include "platform/key_words.h"
#include "radio/channel_rules.h"
#include "radio/settings_block.h"
#include "screen/toolkit.h"

namespace {

constexpr int SCMB_FIELD_X = CHANNEL_COLUMNS[COLUMN_SCMBCODE].screen_col;
constexpr int TUDATA_FIELD_X = CHANNEL_COLUMNS[COLUMN_TUDATA].screen_col;

bool is_step_key(uint16_t key) {
    return key::is_space(key) || key == key::ENTER || key == key::BACKSPACE;
}

// One step through 0..last, back with Shift (or Ctrl+Space) or Backspace.  A value beyond
// the list (from a file or the radio) comes back as 0 going on, as last going back.
uint8_t step(uint8_t value, uint8_t last, uint16_t key) {
    if (shift_key_with(key) || key == key::BACKSPACE) {
        const uint8_t v = static_cast<uint8_t>(value - 1);
        return v > last ? last : v;
    }
    const int v = value + 1;
    return v > last ? 0 : static_cast<uint8_t>(v);
}

uint8_t toggle(uint8_t value) { return value + 1 > 1 ? 0 : static_cast<uint8_t>(value + 1); }

// The step and toggle columns: the first key on an empty channel only makes it used.
CH_REC* used_channel_for_step(uint16_t key, int row, int top) {
    CH_REC* r = channel_at(row, top);
    if (!r || !is_step_key(key)) return nullptr;
    if (r->empty) {
        ch_enable(row, top);
        return nullptr;
    }
    return r;
}

}  // namespace

void edit_dspch(uint16_t key, int row, int top) {
    CH_REC* r = channel_at(row, top);
    if (!r || (!key::is_space(key) && key != key::ENTER)) return;
    r->empty = r->empty ? 0 : 1;
    dsp_line(row, top);
}

void edit_mode(uint16_t key, int row, int top) {
    if (CH_REC* r = used_channel_for_step(key, row, top)) r->mode = step(r->mode, MODE_LAST, key);
}

void edit_tunermode(uint16_t key, int row, int top) {
    if (CH_REC* r = used_channel_for_step(key, row, top))
        r->tunermode = step(r->tunermode, TUNERMODE_LAST, key);
}

void edit_power(uint16_t key, int row, int top) {
    if (CH_REC* r = used_channel_for_step(key, row, top)) r->power = toggle(r->power);
}

void edit_selcall(uint16_t key, int row, int top) {
    if (CH_REC* r = used_channel_for_step(key, row, top)) r->selcall = toggle(r->selcall);
}

void edit_clksft(uint16_t key, int row, int top) {
    // Shift must be held, so that a stray key never shifts the clock.
    if (!shift_key_with(key)) return;
    if (CH_REC* r = used_channel_for_step(key, row, top)) r->clksft = toggle(r->clksft);
}

void edit_scmbcode(uint16_t key, int row, int top) {
    CH_REC* r = channel_at(row, top);
    if (!r) return;
    const uint8_t c = key::char_of(key);
    if (key::is_space(key) || key == key::ENTER) {
        if (r->empty) {
            ch_enable(row, top);
            return;
        }
        r->scmb_on = static_cast<uint8_t>((r->scmb_on + 1) & 1);
        dsp_line(row, top);
        return;
    }
    if (!is_decimal_digit(c)) return;
    // A code typed on an empty channel is kept; the channel stays empty.
    const int v = scmbcode_in(key, SCMB_FIELD_X, row + TABLE_FIRST_SCREEN_ROW);
    // A code outside the list is dropped without a word.
    if (v >= 0) set_field_word(*r, FIELD_SCMB_CODE, std::to_string(v), EXTEND);
}

void edit_tudata(uint16_t key, int row, int top) {
    CH_REC* r = channel_at(row, top);
    if (!r || (key != key::ENTER && !is_hex_digit(key::char_of(key)))) return;
    if (r->empty) {
        ch_enable(row, top);
        return;
    }
    char t[5];
    if (tudata_in(t, key, TUDATA_FIELD_X, row + TABLE_FIRST_SCREEN_ROW) == 0) return;
    tudata_of_text(t, r->tudata);
}
