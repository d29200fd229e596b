// The one message box: mode 0 shows [ OK ], modes 1 and 2 ask Yes or No.
#pragma once

#include <cstdint>

int16_t check_box(const char* text, int16_t mode);
