#include "radio/channel_rules.h"

#include <cstring>

#include "program/letter_case.h"
#include "radio/settings_block.h"

namespace {
constexpr const char TAG_SIGNS[] = " $%&()*+-/";
}  // namespace

int32_t rx_lower_limit() { return RXRENGE ? RX_MIN_WIDE : RX_MIN_NORMAL; }
int32_t tx_lower_limit() { return TXRENGE ? TX_MIN_WIDE : TX_MIN_NORMAL; }

int tag_char_of(uint8_t c) {
    if (c >= '0' && c <= '9') return c;
    const uint8_t u = upper_case(c);
    if (u >= 'A' && u <= 'Z') return u;
    if (c != 0 && std::strchr(TAG_SIGNS, c)) return c;
    return -1;
}
