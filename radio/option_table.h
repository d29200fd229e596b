// The 63 option items, once: each row says which settings-block variable it
// shows, where that lives in the image and its start-up value, how the list
// shows and steps it, and its machine name.  The list, its printout, the
// image layout, the start-up defaults, --set, JSON and the differences all
// walk these rows (through option_texts.h); none of them names an item.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "radio/option_texts.h"
#include "radio/radio_image.h"

enum class OptionFieldType : uint8_t {
    U8,
    I8,
    I16,
    U16,
    BYTES
};

struct OptionField {
    void* data;
    OptionFieldType type;
    uint8_t count;  // bytes, for BYTES
};

int read_field(const OptionField& f);
// Every caller hands a value that fits the field.
void write_field(const OptionField& f, int v);

struct OptionNames {
    const char* const* names;
    int count;
};

// How the value part is made.
enum class OptionShow : uint8_t {
    COM_PORT,   // "COM Port1" for 0, "COM Port2" otherwise
    DIGITS,     // one digit per byte, as 0x30 + byte
    SERIAL_ID,  // serial_id_text
    NAME,       // the value's name in `names`
    NUMBER,     // fmt of x
    TENTHS,     // fmt of x / 10, x % 10
    MIN_SEC,    // fmt of x / 60, x % 60
    HEX,        // fmt of the value, unsigned
};

enum class OptionEditing : uint8_t {
    SHOWN_ONLY,
    TOGGLE,
    CYCLE,
    SIGNED_STEP,
    FREE_BYTE,
    FUNCTION_SWITCH,
    TYPED_DIGITS,  // a digit string, typed whole
};

// offset of an item whose variable the image does not hold here.
constexpr uint16_t NOT_IN_OPTION_IMAGE = 0xFFFF;

struct OptionRow {
    const char* label;
    const char* name = nullptr;  // the machine name: --set, JSON
    OptionField field;
    OptionShow show;
    OptionEditing edit;
    const char* fmt = nullptr;  // numbers: x = (v + add) * mul
    bool zero_off = false;      // 0 shows "Off"
    int16_t add = 0, mul = 1;
    OptionNames names = {nullptr, 0};
    int16_t low = 0, high = 0, step = 1;            // cycle 0..high; signed step within low..high
    const uint8_t* others[2] = {nullptr, nullptr};  // the other function switches
    // Where the variable lives: its name, image offset and coding, start-up value.
    const char* var = nullptr;
    uint16_t offset = NOT_IN_OPTION_IMAGE;
    FieldCoding coding = FieldCoding::BYTES;
    int16_t initial = 0;
};

// The rows in list order.
std::span<const OptionRow> option_rows();
// Row of item 0..62, or null.
const OptionRow* option_row(int item);

// The value text the list shows for v (through " %-16.16s "), made without
// touching the variable; empty for the digit and serial ID items.
void option_text_for(const OptionRow& r, int v, char* text, size_t size);
// A value of a number item in the item's unit (seconds, Hz), as tenths.
long option_unit_tenths(const OptionRow& r, int v);
// Tenths as a plain decimal number: "5", "0.5", "-100".
std::string option_tenths_text(long tenths);

// Off and On: the names of a switch.
bool option_is_switch(const OptionRow& r);
constexpr int FUNCTION_PA = 8;
constexpr int FUNCTION_LAST = 14;
