// The small entry fields of the factory and temperature editors: a first key
// starts a new value, typing on a full field keeps the last characters typed.
// A first key that does not open the field (Enter, or a character the field
// takes) is ignored: nothing is shown and nothing is stored.
#pragma once

#include <cstdint>

// Serial ID entry at (x, y), 8 hexadecimal digits; Enter stores them in
// HARDNOID, a digit per byte, padded with zeros on the right.
void edit_idin(uint16_t first_key, int x, int y);
// Three decimal digits at (x, y): the value 0 to 255 entered, or -1 when
// nothing is to be stored (not opened, cancelled, empty, or above 255).
int edit_bytein(uint16_t first_key, int x, int y);
// Four characters of digits and signs at (x, y); true with the value when
// one from -127 to 127 was entered.
bool edit_signedin(uint16_t first_key, int x, int y, int8_t& value);
