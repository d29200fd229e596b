#include "radio/channel_rules.h"

#include <array>
#include <cstring>
#include <string_view>

#include "program/letter_case.h"
#include "radio/settings_block.h"

namespace {

constexpr const char TAG_SIGNS[] = " $%&()*+-/";

// The tag character of every byte, worked out once: a record's tags are
// read a byte at a time.
constexpr std::array<int16_t, 256> TAG_CHARS = [] {
    std::array<int16_t, 256> chars{};
    for (int c = 0; c < 256; ++c) {
        const uint8_t u = upper_case(static_cast<uint8_t>(c));
        const bool sign = c != 0 && std::string_view(TAG_SIGNS).find(static_cast<char>(c)) !=
                                        std::string_view::npos;
        int16_t ch = -1;
        if ((c >= '0' && c <= '9') || sign)
            ch = static_cast<int16_t>(c);
        else if (u >= 'A' && u <= 'Z')
            ch = u;
        chars[static_cast<size_t>(c)] = ch;
    }
    return chars;
}();

}  // namespace

int32_t rx_lower_limit() { return RXRENGE ? RX_MIN_WIDE : RX_MIN_NORMAL; }
int32_t tx_lower_limit() { return TXRENGE ? TX_MIN_WIDE : TX_MIN_NORMAL; }

int tag_char_of(uint8_t c) { return TAG_CHARS[c]; }

bool rx_in_range(int32_t hz) { return hz >= rx_lower_limit() && hz <= FREQ_MAX; }
bool tx_in_range(int32_t hz) { return hz >= tx_lower_limit() && hz <= FREQ_MAX; }

bool tudata_of_text(const char* text, uint16_t& tudata) {
    int digits[5];
    for (int i = 0; i < 5; ++i) {
        const uint8_t u = upper_case(static_cast<uint8_t>(text[i]));
        if (u >= '0' && u <= '9')
            digits[i] = u - '0';
        else if (u >= 'A' && u <= 'F')
            digits[i] = u - 'A' + 10;
        else
            return false;
    }
    if (digits[2] > 3 || digits[4] > 1) return false;
    tudata = static_cast<uint16_t>(digits[0] * 16 + digits[1] + (digits[2] * 16 + digits[3]) * 256 +
                                   digits[4] * 32768);
    return true;
}
