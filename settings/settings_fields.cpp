#include "settings/settings_fields.h"

#include <cctype>
#include <cstring>

#include "help/help_viewer.h"
#include "platform/console.h"
#include "platform/key_words.h"
#include "radio/settings_block.h"
#include "screen/toolkit.h"
#include "settings/screen_text.h"

namespace {

const char* const ENTRY_KEYS[4] = {"F1/Help           ", "F2/               ", "F3/               ",
                                   "F4/Cancel         "};
constexpr int MAX_WIDTH = 8;

using Accepts = bool (*)(uint8_t c);

bool is_hex(uint8_t c) { return std::isxdigit(c) != 0; }
bool is_digit(uint8_t c) { return c >= '0' && c <= '9'; }
bool is_signed_char(uint8_t c) { return is_digit(c) || c == '-' || c == '+'; }

uint8_t upper(uint8_t c) { return static_cast<uint8_t>(std::toupper(c)); }

// Runs the field; true when it ended with Enter, `buffer` then holds the
// width characters typed, padded with spaces.
bool run_field(uint16_t first, int x, int y, int width, Accepts accepts, bool to_upper,
               char* buffer) {
    std::memset(buffer, ' ', static_cast<size_t>(width));
    int pos = 0;
    if (first != key::ENTER) {
        const uint8_t c = key::char_of(first);
        buffer[pos++] = static_cast<char>(to_upper ? upper(c) : c);
    }
    dsp_funckey(ENTRY_KEYS);
    con::textattr(0x1F);
    bool stored = false;
    for (;;) {
        cursor_disp(0);
        put_cells(x, y, buffer, width);
        con::gotoxy(x + (pos < width ? pos : width - 1), y);
        cursor_disp(1);
        const uint16_t k = wait_key();
        if (k == key::ENTER) {
            std::memset(buffer + pos, ' ', static_cast<size_t>(width - pos));
            stored = true;
            break;
        }
        if (k == key::BACKSPACE) {
            if (pos == 0) break;
            buffer[--pos] = ' ';
            continue;
        }
        if (k == key::ESC || k == key::F4) break;
        if (k == key::F1) {
            dsp_help("edit_factory");
            continue;
        }
        const uint8_t c = key::char_of(k);
        if (c == 0 || !accepts(c)) continue;
        if (pos == width) {
            std::memmove(buffer, buffer + 1, static_cast<size_t>(width - 1));
            pos = width - 1;
        }
        buffer[pos++] = static_cast<char>(to_upper ? upper(c) : c);
    }
    cursor_disp(0);
    return stored;
}

bool all_spaces(const char* buffer, int width) {
    for (int i = 0; i < width; ++i)
        if (buffer[i] != ' ') return false;
    return true;
}

int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return 0;
}

// The leading number of the text; no leading digits read as 0.
int leading_number(const char* text, int width, bool sign) {
    int i = 0;
    bool negative = false;
    if (sign && i < width && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    int n = 0;
    for (; i < width && is_digit(static_cast<uint8_t>(text[i])); ++i) n = n * 10 + (text[i] - '0');
    return negative ? -n : n;
}

}  // namespace

bool opens_hex_field(uint16_t k) { return k == key::ENTER || is_hex(key::char_of(k)); }
bool opens_byte_field(uint16_t k) { return k == key::ENTER || is_digit(key::char_of(k)); }
bool opens_signed_field(uint16_t k) { return k == key::ENTER || is_signed_char(key::char_of(k)); }

void edit_idin(uint16_t first_key, int x, int y) {
    char buffer[MAX_WIDTH];
    if (!run_field(first_key, x, y, 8, is_hex, true, buffer) || all_spaces(buffer, 8)) return;
    for (int i = 0; i < 8; ++i) HARDNOID[i] = static_cast<uint8_t>(hex_value(buffer[i]));
}

int edit_bytein(uint16_t first_key, int x, int y) {
    char buffer[MAX_WIDTH];
    if (!run_field(first_key, x, y, 3, is_digit, false, buffer) || all_spaces(buffer, 3)) return -1;
    const int n = leading_number(buffer, 3, false);
    return n <= 255 ? n : -1;
}

bool edit_signedin(uint16_t first_key, int x, int y, int8_t& value) {
    char buffer[MAX_WIDTH];
    if (!run_field(first_key, x, y, 4, is_signed_char, false, buffer) || all_spaces(buffer, 4))
        return false;
    const int n = leading_number(buffer, 4, true);
    if (n <= -128 || n >= 128) return false;
    value = static_cast<int8_t>(n);
    return true;
}
