/*
 * Builds one table that ties each factory value's label and name to its variable in the settings
 * block and its offset in the image. Single rows are written out, while the power and gain rows
 * are generated from group lists. The table is made once and handed out as a read-only view, but
 * its rows point at the live variables, so a value read through a row is the current one.
 */
#include "radio/factory_items.h"

#include <array>
#include <cstdio>

#include "radio/radio_image.h"
#include "radio/settings_block.h"

namespace {

// A group of like bytes, one a band: "SSB Po Hi 00-10:" is SSBPOHI10.
struct BandGroup {
    const char* label;  // "SSB Po Hi"
    const char* name;   // "SSBPOHI"
    // The power groups fill three entries and leave the rest null; add_bands reads only the first
    // BANDS.
    uint8_t* bytes[6];
};

// The output power bands, and the transmit gain bands (named by their upper edge in MHz).
const char* const POWER_SEGMENTS[3] = {"00-10", "10-20", "20-30"};
const char* const POWER_EDGES[3] = {"10", "20", "30"};
const char* const GAIN_SEGMENTS[6] = {"00-04", "04-06", "06-09", "09-13", "13-20", "20-30"};
const char* const GAIN_EDGES[6] = {"04", "06", "09", "13", "20", "30"};
constexpr uint8_t GAIN_INITIAL = 127;

// The order of groups and bands fixes each byte's offset, so moving an entry moves its value in
// the image.
const BandGroup power_groups[4] = {
    {"SSB Po Hi", "SSBPOHI", {&SSBPOHI10, &SSBPOHI20, &SSBPOHI30}},
    {"SSB Po Lo", "SSBPOLO", {&SSBPOLO10, &SSBPOLO20, &SSBPOLO30}},
    {"AM Po Hi", "AMPOHI", {&AMPOHI10, &AMPOHI20, &AMPOHI30}},
    {"AM Po Lo", "AMPOLO", {&AMPOLO10, &AMPOLO20, &AMPOLO30}},
};
// Twelve bytes from here end at 0x4416, just below Reverse ALC.
constexpr uint16_t POWER_FIRST = 0x440B;

const BandGroup gain_groups[4] = {
    {"SSB Tx Ga Hi",
     "SSBTXGHI",
     {&SSBTXGHI04, &SSBTXGHI06, &SSBTXGHI09, &SSBTXGHI13, &SSBTXGHI20, &SSBTXGHI30}},
    {"SSB Tx Ga Lo",
     "SSBTXGLO",
     {&SSBTXGLO04, &SSBTXGLO06, &SSBTXGLO09, &SSBTXGLO13, &SSBTXGLO20, &SSBTXGLO30}},
    {"AM Tx Ga Hi",
     "AMTXGHI",
     {&AMTXGHI04, &AMTXGHI06, &AMTXGHI09, &AMTXGHI13, &AMTXGHI20, &AMTXGHI30}},
    {"AM Tx Ga Lo",
     "AMTXGLO",
     {&AMTXGLO04, &AMTXGLO06, &AMTXGLO09, &AMTXGLO13, &AMTXGLO20, &AMTXGLO30}},
};
// Twenty-four bytes from here end at 0x442F, just below Over Heat1.
constexpr uint16_t GAIN_FIRST = 0x4418;

// The row keeps the address of v and both text pointers, so all three must outlive the table.
FactItem byte(const char* label, const char* name, uint8_t& v, uint16_t offset,
              uint8_t initial = 0) {
    return {label, name, FactItem::BYTE, &v, 1, offset, initial, 1};
}

// The rows of four groups of `bands` bands each, group after group from
// offset first; labels and names are kept in the buffers given.
template <size_t BANDS, size_t LABEL, size_t NAME>
void add_bands(std::array<FactItem, FACT_COUNT>& t, size_t& n, const BandGroup (&groups)[4],
               const char* const (&segments)[BANDS], const char* const (&edges)[BANDS],
               uint16_t first, uint8_t initial, char (&labels)[4][BANDS][LABEL],
               char (&names)[4][BANDS][NAME]) {
    // Gain group 2, band 3 gives 0x4418 + 6 * 2 + 3 = 0x4427, the row of AMTXGHI13. n is shared
    // with the caller, so the next row follows directly.
    for (size_t g = 0; g < 4; ++g)
        for (size_t b = 0; b < BANDS; ++b) {
            std::snprintf(labels[g][b], LABEL, "%s %s:", groups[g].label, segments[b]);
            std::snprintf(names[g][b], NAME, "%s%s", groups[g].name, edges[b]);
            t[n++] = byte(labels[g][b], names[g][b], *groups[g].bytes[b],
                          static_cast<uint16_t>(first + BANDS * g + b), initial);
        }
}

}  // namespace

std::span<const FactItem> fact_items() {
    // Built on first use, when every variable of the settings block exists.
    static const std::array<FactItem, FACT_COUNT> table = [] {
        // Static because the rows point into these buffers after the lambda returns. The longest
        // label, such as "SSB Tx Ga Hi 00-04:", takes 19 characters and its NUL.
        static char power_labels[4][3][24], power_names[4][3][16];
        static char gain_labels[4][6][24], gain_names[4][6][16];
        std::array<FactItem, FACT_COUNT> t{};
        size_t n = 0;
        // Written out because byte() would give it size 1 and level 1.
        t[n++] = {"Serial ID no:",
                  "HARDNOID",
                  FactItem::SERIAL_ID,
                  HARDNOID,
                  SERIAL_ID_DIGITS,
                  FACTORY_AREA,
                  0,
                  2};
        t[n++] = byte("SQL Tight Data:", "SQLTITDATA", SQLTITDATA, 0x4408, 50);
        t[n++] = byte("SQL Level:", "SQLLVDATA", SQLLVDATA, 0x4409, 100);
        t[n++] = byte("CW PTT Send:", "CWPTTSEND", CWPTTSEND, 0x440A);
        add_bands(t, n, power_groups, POWER_SEGMENTS, POWER_EDGES, POWER_FIRST, 0, power_labels,
                  power_names);
        t[n++] = byte("Reverse ALC:", "REVALC", REVALC, 0x4417, 255);
        add_bands(t, n, gain_groups, GAIN_SEGMENTS, GAIN_EDGES, GAIN_FIRST, GAIN_INITIAL,
                  gain_labels, gain_names);
        t[n++] = byte("Over Heat1:", "OVERHEAT1", OVERHEAT1, 0x4430, 255);
        t[n++] = byte("Over Heat2:", "OVERHEAT2", OVERHEAT2, 0x4431, 255);
        t[n++] = byte("Hi SWR Check:", "HISWRCHK", HISWRCHK, 0x4432, 255);
        t[n++] = byte("Rx Gain:", "RXGAIN", RXGAIN, 0x4433, 127);
        // The rows add up as 1 + 3 + 12 + 1 + 24 + 4 = 45. A new row needs a larger FACT_COUNT, as
        // t[n++] does not check its index.
        return t;
    }();
    return table;
}

std::string fact_byte_range_text() {
    char text[32];
    std::snprintf(text, sizeof text, "%03d to %03d", FACT_BYTE_LOW, FACT_BYTE_HIGH);
    return text;
}
