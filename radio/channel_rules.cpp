/*
 * Works out the frequency limits afresh at each call, so a changed range setting counts at once,
 * and packs tuner text into one word.
 */
#include "radio/channel_rules.h"

#include "program/letter_case.h"
#include "radio/settings_block.h"

int32_t rx_lower_limit() { return RXRENGE ? RX_MIN_WIDE : RX_MIN_NORMAL; }
int32_t tx_lower_limit() { return TXRENGE ? TX_MIN_WIDE : TX_MIN_NORMAL; }

bool rx_in_range(int32_t hz) { return hz >= rx_lower_limit() && hz <= FREQ_MAX; }
bool tx_in_range(int32_t hz) { return hz >= tx_lower_limit() && hz <= FREQ_MAX; }

bool tudata_of_text(const char* text, uint16_t& tudata) {
    int digits[5];
    for (int i = 0; i < 5; ++i) {
        // Stops at the first character that is no digit, so a shorter terminated text is not read
        // past its end.
        const uint8_t u = upper_case(static_cast<uint8_t>(text[i]));
        if (u >= '0' && u <= '9')
            digits[i] = u - '0';
        else if (u >= 'A' && u <= 'F')
            digits[i] = u - 'A' + 10;
        else
            return false;
    }
    if (digits[2] > 3 || digits[4] > 1) return false;
    // "12051" has L 12, C 05 and Z 1, which gives 0x8512.
    tudata = static_cast<uint16_t>(digits[0] * 16 + digits[1] + (digits[2] * 16 + digits[3]) * 256 +
                                   digits[4] * 32768);
    return true;
}
