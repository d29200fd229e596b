// The 32 temperature tables, once: in the editor's row order, which is their
// order in the settings block and the image.  The editor, the image layout,
// the command line and JSON (factory.NAME in lower case) and the printout
// walk these rows.
#pragma once

#include <cstdint>
#include <string>

constexpr int TEMP_POINTS = 9;  // -20 .. +60 degrees in steps of 10
constexpr int TEMP_ROWS = 32;

// The values the editor takes; a table may hold -128 from the radio.
constexpr int TEMP_LOW = -127;
constexpr int TEMP_HIGH = 127;
// As the editor's help says it: "-127 to +127".
std::string temp_range_text();

// The tables follow one another in the image from here, TEMP_POINTS bytes each.
constexpr uint16_t TEMP_AREA_FIRST = 0x4434;

struct TempItem {
    const char* label;  // the editor's row label
    const char* name;   // the settings-block variable ("TMPTCXO1")
    int8_t* table;      // TEMP_POINTS corrections; all 0 at start-up
    uint16_t offset;    // in the image
};

extern const TempItem TEMP_ITEMS[TEMP_ROWS];
