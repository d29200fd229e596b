// What a channel may hold: the limits the editor's column editors keep to,
// shared with everything else that fills a channel (a CSV import).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "program/letter_case.h"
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
constexpr int SCMB_CODES = 16;  // shown as 1..16
constexpr size_t TAG_LEN = 8;
// What every surface says of a channel number outside the table.
inline constexpr char CHANNEL_NUMBERS_ARE[] = "channel numbers are 1 to 500";
static_assert(CHANNEL_COUNT == 500, "CHANNEL_NUMBERS_ARE names the table's size");

// Lower limits for the current range settings (RXRENGE, TXRENGE).
int32_t rx_lower_limit();
int32_t tx_lower_limit();

// The tag character for a typed character: digits and the signs " $%&()*+-/"
// as they are, letters upper-cased; -1 for anything else.  Worked out once
// for every byte: a record's tags are read a byte at a time.
inline constexpr std::array<int16_t, 256> TAG_CHARS = [] {
    constexpr std::string_view signs = " $%&()*+-/";
    std::array<int16_t, 256> chars{};
    for (int c = 0; c < 256; ++c) {
        const uint8_t u = upper_case(static_cast<uint8_t>(c));
        const bool sign = c != 0 && signs.find(static_cast<char>(c)) != std::string_view::npos;
        int16_t ch = -1;
        if ((c >= '0' && c <= '9') || sign)
            ch = static_cast<int16_t>(c);
        else if (u >= 'A' && u <= 'Z')
            ch = u;
        chars[static_cast<size_t>(c)] = ch;
    }
    return chars;
}();
inline int tag_char_of(uint8_t c) { return TAG_CHARS[c]; }

// A whole number of decimal digits only (at most nine), in low..high.
std::optional<int> number_in_range(std::string_view word, int low, int high);
// Frequencies (Hz) a channel may receive and transmit on.
bool rx_in_range(int32_t hz);
bool tx_in_range(int32_t hz);
// The tuner data of its table text "LLCCZ" (five hexadecimal digits: L, C at
// most 3F, Z 0 or 1); false, tudata untouched, for any other text.
bool tudata_of_text(const char* text, uint16_t& tudata);

// The rules that tie a record's fields together, the same for the column
// editors and every file and command-line surface.  The values are taken as
// given (the caller checks their range).
// A new receive frequency makes the channel simplex, never below the lowest
// transmit frequency, and puts it in use.
void set_rx_frequency(CH_REC& r, int32_t hz);
// A new transmit frequency puts the channel in use and allows transmitting.
void set_tx_frequency(CH_REC& r, int32_t hz);

// Sets field id of r from a value word as --set takes it (the dump's words
// too, letter case aside), checked as its column editor checks it and applied
// through the rules above; a field set on an empty channel puts it in use
// (but for a scrambler code, as its column editor keeps it).
// "" when set, else the fault as --set reports it ("allowed: 1..16",
// "needs the factory access code"); r is then unchanged.
std::string set_field_word(CH_REC& r, ChannelFieldId id, std::string_view word, int level);
// The same without the fault's text, for a whole record of words: true when
// set; false leaves r unchanged, and field_word_fault (at once, under the
// same range settings) says why.
bool put_field_word(CH_REC& r, ChannelFieldId id, std::string_view word, int level);
std::string field_word_fault(ChannelFieldId id, int level);
// When a surface that states a whole record sets field f: rank 0 first.  A
// field whose rule sets others goes before them, so that what the record
// states of those others stays: the receive frequency (it sets the
// transmit one), then the transmit frequency and the fields that turn a
// switch on, then the rest.
constexpr int RULE_RANKS = 3;
constexpr int rule_rank(const ChannelField& f) {
    if (&f == &CHANNEL_FIELDS[FIELD_RXFREQ]) return 0;
    return f.kind == FieldKind::FREQUENCY || f.turns_on >= 0 ? 1 : 2;
}
// The same by field id, looked up (a record asks it of every value).
inline constexpr std::array<uint8_t, CHANNEL_FIELD_COUNT> RULE_RANK_OF = [] {
    std::array<uint8_t, CHANNEL_FIELD_COUNT> ranks{};
    for (int id = 0; id < CHANNEL_FIELD_COUNT; ++id)
        ranks[static_cast<size_t>(id)] = static_cast<uint8_t>(rule_rank(CHANNEL_FIELDS[id]));
    return ranks;
}();
// What field id of a record allows, as set_field_word names it after "allowed: ".
std::string allowed_words(ChannelFieldId id);
