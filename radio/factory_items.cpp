#include "radio/factory_items.h"

#include <array>
#include <cstdio>

#include "radio/settings_block.h"

namespace {

struct GainGroup {
    const char* label;  // "SSB Tx Ga Hi"
    const char* name;   // "SSBTXGHI"
    uint8_t* bytes[6];
};

// The transmit gain bands, named by their upper edge in MHz.
const char* const GAIN_SEGMENTS[6] = {"00-04", "04-06", "06-09", "09-13", "13-20", "20-30"};
const char* const GAIN_EDGES[6] = {"04", "06", "09", "13", "20", "30"};
constexpr uint8_t GAIN_INITIAL = 127;

GainGroup gain_groups[4] = {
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
constexpr uint16_t GAIN_FIRST = 0x4418;

FactItem byte(const char* label, const char* name, uint8_t& v, uint16_t offset,
              uint8_t initial = 0) {
    return {label, name, FactItem::BYTE, &v, 1, offset, initial, 1};
}

}  // namespace

std::span<const FactItem> fact_items() {
    // Built on first use, when every variable of the settings block exists.
    static const std::array<FactItem, FACT_COUNT> table = [] {
        static char labels[4][6][24];
        static char names[4][6][16];
        std::array<FactItem, FACT_COUNT> t{};
        size_t n = 0;
        t[n++] = {"Serial ID no:",
                  "HARDNOID",
                  FactItem::SERIAL_ID,
                  HARDNOID,
                  SERIAL_ID_DIGITS,
                  0x4400,
                  0,
                  2};
        for (const FactItem& f : {
                 byte("SQL Tight Data:", "SQLTITDATA", SQLTITDATA, 0x4408, 50),
                 byte("SQL Level:", "SQLLVDATA", SQLLVDATA, 0x4409, 100),
                 byte("CW PTT Send:", "CWPTTSEND", CWPTTSEND, 0x440A),
                 byte("SSB Po Hi 00-10:", "SSBPOHI10", SSBPOHI10, 0x440B),
                 byte("SSB Po Hi 10-20:", "SSBPOHI20", SSBPOHI20, 0x440C),
                 byte("SSB Po Hi 20-30:", "SSBPOHI30", SSBPOHI30, 0x440D),
                 byte("SSB Po Lo 00-10:", "SSBPOLO10", SSBPOLO10, 0x440E),
                 byte("SSB Po Lo 10-20:", "SSBPOLO20", SSBPOLO20, 0x440F),
                 byte("SSB Po Lo 20-30:", "SSBPOLO30", SSBPOLO30, 0x4410),
                 byte("AM Po Hi 00-10:", "AMPOHI10", AMPOHI10, 0x4411),
                 byte("AM Po Hi 10-20:", "AMPOHI20", AMPOHI20, 0x4412),
                 byte("AM Po Hi 20-30:", "AMPOHI30", AMPOHI30, 0x4413),
                 byte("AM Po Lo 00-10:", "AMPOLO10", AMPOLO10, 0x4414),
                 byte("AM Po Lo 10-20:", "AMPOLO20", AMPOLO20, 0x4415),
                 byte("AM Po Lo 20-30:", "AMPOLO30", AMPOLO30, 0x4416),
                 byte("Reverse ALC:", "REVALC", REVALC, 0x4417, 255),
             })
            t[n++] = f;
        for (int g = 0; g < 4; ++g)
            for (int s = 0; s < 6; ++s) {
                std::snprintf(labels[g][s], sizeof labels[g][s], "%s %s:", gain_groups[g].label,
                              GAIN_SEGMENTS[s]);
                std::snprintf(names[g][s], sizeof names[g][s], "%s%s", gain_groups[g].name,
                              GAIN_EDGES[s]);
                t[n++] = byte(labels[g][s], names[g][s], *gain_groups[g].bytes[s],
                              static_cast<uint16_t>(GAIN_FIRST + 6 * g + s), GAIN_INITIAL);
            }
        for (const FactItem& f : {
                 byte("Over Heat1:", "OVERHEAT1", OVERHEAT1, 0x4430, 255),
                 byte("Over Heat2:", "OVERHEAT2", OVERHEAT2, 0x4431, 255),
                 byte("Hi SWR Check:", "HISWRCHK", HISWRCHK, 0x4432, 255),
                 byte("Rx Gain:", "RXGAIN", RXGAIN, 0x4433, 127),
             })
            t[n++] = f;
        return t;
    }();
    return table;
}

std::string fact_byte_range_text() {
    char text[32];
    std::snprintf(text, sizeof text, "%03d to %03d", FACT_BYTE_LOW, FACT_BYTE_HIGH);
    return text;
}
