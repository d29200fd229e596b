// The factory data, once: the serial ID and the 44 alignment bytes in the
// factory editor's order, which is their order in the image too.  Each row
// says where its value lives, its start-up value and who may change it; the
// editor, the image layout, the start-up defaults, the command line and JSON
// (factory.NAME in lower case) and the printout walk these rows.
#pragma once

#include <cstdint>
#include <span>
#include <string>

constexpr int FACT_COUNT = 45;

// Every factory byte is a plain 0-255 value, typed as three digits.
constexpr int FACT_BYTE_LOW = 0;
constexpr int FACT_BYTE_HIGH = 255;
// What the editor keeps a factory byte within, as its help says it.
std::string fact_byte_range_text();

struct FactItem {
    enum Kind : uint8_t {
        SERIAL_ID,  // one hexadecimal digit a byte; on the command line the option item's
        BYTE,
    };
    const char* label;  // the factory editor's
    const char* name;   // the settings-block variable ("SQLTITDATA")
    Kind kind;
    uint8_t* bytes;
    uint16_t size;    // bytes, in the settings block and in the image
    uint16_t offset;  // in the image
    uint8_t initial;  // the start-up value of every byte
    int8_t level;     // the access level the editor changes it at
};

// The rows in list order; position 0 is the serial ID.
std::span<const FactItem> fact_items();
