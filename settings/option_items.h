// The option list's items on the screen: drawn and edited by position.
#pragma once

#include <array>
#include <cstdint>

#include "radio/option_texts.h"

constexpr int OPTION_COLUMN = 21;    // where a list line starts on the screen
constexpr int OPTION_FIRST_ROW = 7;  // screen row of list line 0

// Writes the item at column 21 of row 7 + line in the current attribute.
using OptionDisplay = void (*)(int line);
// Reacts to a key word as scan_key gave it on list line `line`: Space, Enter
// and Backspace step the value; on a number or digit string item a digit
// (or a sign) opens a field for a typed value on that line.
using OptionEdit = int (*)(uint16_t key, int line);

// Parallel tables by position in the list.
extern const std::array<OptionDisplay, OPTION_COUNT> OPTION_ITEMS;
extern const std::array<OptionEdit, OPTION_COUNT> OPTION_EDITS;
