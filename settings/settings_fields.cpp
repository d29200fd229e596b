/*
 * Wraps DigitField for three kinds of value. Each function returns without storing anything unless
 * the field was accepted with something typed and the number is in range.
 */
#include "settings/settings_fields.h"

#include "radio/factory_items.h"
#include "radio/settings_block.h"
#include "radio/temperature_items.h"
#include "screen/entry_engine.h"

namespace {

// Opens the field with first and runs it; true when Enter ends it on
// something typed.
bool entered(DigitField& field, uint16_t first) {
    if (!field.opens_with(first)) return false;
    field.open(first);
    return run_entry(field, "edit_factory") == EntryEnd::ACCEPTED && field.typed() > 0;
}

}  // namespace

void edit_idin(uint16_t first_key, int x, int y) {
    DigitField field(x, y, 8, 8, DigitField::HEX);
    if (!entered(field, first_key)) return;
    for (int i = 0; i < 8; ++i) HARDNOID[i] = field.digit_at(i);
}

int edit_bytein(uint16_t first_key, int x, int y) {
    DigitField field(x, y, 3, 3, DigitField::DECIMAL);
    if (!entered(field, first_key)) return -1;
    const int32_t n = field.value();
    // Three digits can reach 999, so 300 is accepted by the field but comes back as -1.
    return n >= FACT_BYTE_LOW && n <= FACT_BYTE_HIGH ? n : -1;
}

bool edit_signedin(uint16_t first_key, int x, int y, int8_t& value) {
    // Four places hold a sign and three digits, as in -127.
    DigitField field(x, y, 4, 4, DigitField::SIGNED);
    if (!entered(field, first_key)) return false;
    const int32_t n = field.value();
    // The caller's value is untouched on failure; the range also makes the cast to int8_t exact.
    if (n < TEMP_LOW || n > TEMP_HIGH) return false;
    value = static_cast<int8_t>(n);
    return true;
}
