// The 63 items of the option list: what each shows of the settings block and
// how it steps, without a screen.  The list editor draws and edits them by
// position; a dump or a printout reads their texts.  The items themselves
// are the rows of option_table.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

constexpr int OPTION_COUNT = 63;
constexpr int USER_OPTION_COUNT = 43;   // what the normal level reaches
constexpr int OPTION_LABEL_WIDTH = 21;  // a space and 20 label columns
constexpr int OPTION_VALUE_WIDTH = 18;
constexpr int OPTION_LINE_WIDTH = OPTION_LABEL_WIDTH + OPTION_VALUE_WIDTH;
// Items reachable at an access level: 43 at the normal level, 63 above.
int option_item_count(int level);
// The label of item 0..62 as in the list ("VOX Gain:"); "" for any other.
const char* option_label(int item);
// The value part of the item's line as the list shows it: 18 columns that
// start with a space, NUL-terminated, cut to size - 1.  A value outside its
// item's names shows as 16 question marks.  A digit string shows each byte b
// as the byte 0x30 + b, so its text may hold any byte, even a NUL.
void option_value_text(int item, char* out, size_t size);
// The whole 39-column line: " %-20.20s" of the label, then the value part.
void option_line_text(int item, char* out, size_t size);
// One step of the item's value, forward or back; an item only shown keeps it.
void option_step(int item, bool forward);
// True for an item that cannot be changed (and for any number outside 0..62).
bool option_shown_only(int item);
// The texts of the lowest and highest value an item takes in the list
// ("Off" and "10m00s"); false for an item that is only shown.
bool option_value_range(int item, std::string& lowest, std::string& highest);

// How an item takes a typed value: as a digit string of `digits` places
// (each 0 to 9), as a number in the units its line shows (low to high in
// steps of step), or not at all.
struct OptionTyping {
    enum Kind : uint8_t {
        NONE,
        DIGIT_STRING,
        NUMBER
    } kind = NONE;
    int digits = 0;
    int low = 0, high = 0, step = 1;
};
OptionTyping option_typing(int item);
// Stores x, given as the item's line shows it; false (nothing stored) when
// the item cannot hold it.
bool option_set_number(int item, int x);
// Stores a digit string of option_typing(item).digits values.
void option_set_digits(int item, const uint8_t* digits);
// The item's typed range as its line shows it: "VOX Gain: 000 to 100", with
// " in steps of N" where N is not 1; "" for an item without one.
std::string option_range_text(int item);

// The item's machine name ("vox_gain"), used by --set and JSON; "" for none.
const char* option_name(int item);
// Sets the item from text: what the list shows for a value ("0.5s", "Off",
// "Pow H/L") or the plain number in the item's unit (50, 0.5 seconds, -100
// Hz), checked as the list's own keys would allow.  "" when set; else what
// is allowed (the range or the names), and the item keeps its value.
// "true" and "false" stand for On and Off; words are taken in any case.  With restore, the items
// only the radio sets are taken too (from a record such as a JSON dump).
std::string set_option_value(int item, const std::string& text, bool restore = false);

// The item's value for a machine: a number in the item's unit (seconds, Hz),
// a switch as a boolean, else the text the list shows; NONE for a value the
// item cannot hold.  Set back through set_option_value.
struct OptionJson {
    enum Kind {
        NONE,
        NUMBER,
        BOOLEAN,
        TEXT
    } kind;
    std::string text;  // the number, "true"/"false", or the text
};
OptionJson option_json_value(int item);
// The settings-block variable an item shows, to tell it from other fields.
const void* option_data(int item);
// The value as the list shows it, without the blanks around it.
std::string option_value_shown(int item);
// The same, but a stored value the list shows as another (COM port byte 5
// as "COM Port2", a name past the item's table) as its number, the bytes of
// a serial ID as numbers separated by commas: two values never give one text.
std::string option_value_word(int item);
