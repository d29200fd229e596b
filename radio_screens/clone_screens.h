// The editor's transfers with the radio, in the transfer window.
#pragma once

#include <cstdint>

// factory 0: the interactive channel write; nonzero: the factory area only,
// without a window.  Always 0.
int16_t send_clone(int16_t factory);

// 0 when the editor's data were replaced, 1 otherwise (cancelled, failed or
// declined).
int16_t read_clone();
