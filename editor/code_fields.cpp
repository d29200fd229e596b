/*
 * Two key loops, one per field, that each keep the typed characters in a blank-padded local buffer
 * and pass it to entry_wait for every key. The key that opened the field is already its first
 * character, unless it was Enter, which opens it blank. Characters go in at pos, and a full field
 * shifts left to make room. Only Enter leads to a result; the other ways out leave the loop with
 * the flag still false.
 */
#include "editor/code_fields.h"

#include <cstring>

#include "editor/entry_field.h"
#include "help/help_viewer.h"
#include "platform/console.h"
#include "platform/key_words.h"
#include "screen/toolkit.h"

namespace {

constexpr int SCMB_FIELD_LEN = 3;  // two digits and a blank, as the cell shows "16 "
constexpr int SCMB_DIGITS = 2;
constexpr int TUDATA_LEN = 5;

}  // namespace

int scmbcode_in(uint16_t key, int x, int y) {
    char field[SCMB_FIELD_LEN + 1] = "   ";
    int pos = 0;
    if (key != key::ENTER) {
        field[0] = static_cast<char>(key::char_of(key));
        pos = 1;
    }
    dsp_funckey(ENTRY_KEYS);
    con::textattr(ATTR_FIELD);
    bool accepted = false;
    for (;;) {
        // With both digits in, pos is 2 but the cursor stays on the second digit.
        const int cursor_x = x + (pos == SCMB_DIGITS ? SCMB_DIGITS - 1 : pos);
        const uint16_t k = entry_wait(field, SCMB_FIELD_LEN, x, y, cursor_x, 1);
        const uint8_t c = key::char_of(k);
        if (is_decimal_digit(c)) {
            // A third digit pushes the first out: 1, 6, 7 leaves "67".
            if (pos == SCMB_DIGITS) {
                field[0] = field[1];
                pos = 1;
            }
            field[pos++] = static_cast<char>(c);
        } else if (k == key::BACKSPACE) {
            if (pos == 0) break;
            field[--pos] = ' ';
        } else if (k == key::ESC || k == key::F4) {
            break;
        } else if (k == key::F1) {
            dsp_help("edit_scmbcode");
        } else if (k == key::ENTER) {
            for (int p = pos; p < SCMB_DIGITS; ++p) field[p] = ' ';
            accepted = true;
            break;
        }
    }
    cursor_disp(0);
    if (!accepted) return -1;
    // Reading stops at the first blank, so "7 " gives 7 and an empty field gives 0, distinct from
    // the -1 of a cancel.
    int value = 0;
    for (int p = 0; p < SCMB_DIGITS && is_decimal_digit(static_cast<uint8_t>(field[p])); ++p)
        value = value * 10 + (field[p] - '0');
    return value;
}

int tudata_in(char out[5], uint16_t key, int x, int y) {
    char field[TUDATA_LEN + 1] = "     ";
    int pos = 0;
    if (key != key::ENTER) {
        field[0] = static_cast<char>(upper_case(key::char_of(key)));
        pos = 1;
    }
    dsp_funckey(ENTRY_KEYS);
    con::textattr(ATTR_FIELD);
    bool entered = false;
    for (;;) {
        const int cursor_x = x + (pos == TUDATA_LEN ? TUDATA_LEN - 1 : pos);
        const uint16_t k = entry_wait(field, TUDATA_LEN, x, y, cursor_x, 1);
        const uint8_t c = key::char_of(k);
        if (k == key::ENTER) {
            // Short data are filled with zeros on the right: "1A" becomes "1A000". With nothing
            // typed the blanks stay, and the check after the loop returns 0.
            if (pos > 0)
                for (int p = pos; p < TUDATA_LEN; ++p) field[p] = '0';
            entered = true;
            break;
        }
        if (is_hex_digit(c)) {
            if (pos == TUDATA_LEN) {
                std::memmove(field, field + 1, TUDATA_LEN - 1);
                pos = TUDATA_LEN - 1;
            }
            field[pos++] = static_cast<char>(upper_case(c));
        } else if (k == key::BACKSPACE) {
            if (pos == 0) break;
            field[--pos] = ' ';
        } else if (k == key::ESC || k == key::F4) {
            break;
        } else if (k == key::F1) {
            dsp_help("edit_tudata");
        }
    }
    cursor_disp(0);
    if (!entered || std::strspn(field, " ") == static_cast<size_t>(TUDATA_LEN)) return 0;
    // Five characters without a terminating zero, which is all that out has room for.
    std::memcpy(out, field, TUDATA_LEN);
    return 1;
}
