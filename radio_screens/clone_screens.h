// The editor's transfers with the radio, in the transfer window.
#pragma once

#include <cstdint>

// factory 0: the interactive channel write; nonzero: the factory area only,
// after a question naming the data's serial ID (and one more when the radio
// read last has another), in the transfer window.  Always 0.
int16_t send_clone(int16_t factory);

// 0 when the editor's data were replaced, 1 otherwise (cancelled, failed or
// declined).
int16_t read_clone();
