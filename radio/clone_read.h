// Reading the radio's memory into the editor.
#pragma once

#include <cstdint>

// 0 when the editor's data were replaced, 1 otherwise (cancelled, failed or
// declined).
int16_t read_clone();
