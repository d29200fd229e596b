#include "editor/code_fields.h"

#include <cstring>

#include "screen/entry_engine.h"

namespace {

constexpr int SCMB_DIGITS = 2;
constexpr int SCMB_CELLS = 3;  // two digits and a blank, as the cell shows "16 "
constexpr int TUDATA_LEN = 5;

}  // namespace

int scmbcode_in(uint16_t key, int x, int y) {
    DigitField field(x, y, SCMB_DIGITS, SCMB_CELLS, DigitField::DECIMAL);
    field.open(key);
    if (run_entry(field, "edit_scmbcode") != EntryEnd::ACCEPTED) return -1;
    return field.value();
}

int tudata_in(char out[5], uint16_t key, int x, int y) {
    // Enter fills what was not typed with zeros: "1A" is 1A000.
    DigitField field(x, y, TUDATA_LEN, TUDATA_LEN, DigitField::HEX, '0');
    field.open(key);
    if (run_entry(field, "edit_tudata") != EntryEnd::ACCEPTED || field.typed() == 0) return 0;
    std::memcpy(out, field.digits_text(), TUDATA_LEN);
    return 1;
}
