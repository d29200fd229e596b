// The two small number fields of the channel table: scrambler code and tuner data.
#pragma once

#include <cstdint>

// Scrambler code at (x, y), started by a digit or Enter; only the last two
// digits typed count.  The number entered (0 when none), -1 when cancelled.
int scmbcode_in(uint16_t key, int x, int y);

// Tuner data as five hex characters at (x, y), started by a hex digit or
// Enter.  1 with the characters in out (upper case), 0 when cancelled or blank.
int tudata_in(char out[5], uint16_t key, int x, int y);
