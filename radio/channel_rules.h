// What a channel may hold: the limits the editor's column editors keep to,
// shared with everything else that fills a channel (a CSV import).
#pragma once

#include <cstddef>
#include <cstdint>

#include "radio/channel_fields.h"

constexpr int32_t FREQ_MAX = 30000000;  // Hz, both ranges
constexpr int32_t RX_MIN_NORMAL = 3000000;
constexpr int32_t RX_MIN_WIDE = 500000;
constexpr int32_t TX_MIN_NORMAL = 3000000;
constexpr int32_t TX_MIN_WIDE = 1800000;
// The image keeps tens of Hz.
constexpr int32_t FREQ_STEP = 10;

constexpr uint8_t MODE_LAST = last_value(FIELD_MODE);
constexpr uint8_t TUNERMODE_LAST = last_value(FIELD_TUNERMODE);
constexpr int SCMB_CODES = 16;         // shown as 1..16
constexpr size_t TAG_LEN = 8;

// Lower limits for the current range settings (RXRENGE, TXRENGE).
int32_t rx_lower_limit();
int32_t tx_lower_limit();

// The tag character for a typed character: digits and the signs " $%&()*+-/"
// as they are, letters upper-cased; -1 for anything else.
int tag_char_of(uint8_t c);

// Frequencies (Hz) a channel may receive and transmit on.
bool rx_in_range(int32_t hz);
bool tx_in_range(int32_t hz);
// The tuner data of its table text "LLCCZ" (five hexadecimal digits: L, C at
// most 3F, Z 0 or 1); false, tudata untouched, for any other text.
bool tudata_of_text(const char* text, uint16_t& tudata);
