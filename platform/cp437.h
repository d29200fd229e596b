// Code page 437, the character set of the screen, against Unicode: what the
// terminal is sent for each screen byte, and which byte a typed character is.
#pragma once

#include <cstdint>

namespace cp437 {

// The Unicode character a screen byte is shown as (0 shows as a blank).
char32_t to_unicode(uint8_t c);
// The screen byte for a Unicode character, -1 when code page 437 has none.
int from_unicode(char32_t u);

}  // namespace cp437
