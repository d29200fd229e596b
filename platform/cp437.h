// Code page 437, the character set of the screen, against Unicode: what the
// terminal is sent for each screen byte, which byte a typed character is,
// and how names in the system's encoding (UTF-8) are shown in cells.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace cp437 {

// The Unicode character a screen byte is shown as (0 shows as a blank).
char32_t to_unicode(uint8_t c);
// The screen byte for a Unicode character, -1 when code page 437 has none.
int from_unicode(char32_t u);

// The UTF-8 character at the front of bytes: its length, 0 when it is cut
// short by the end, -1 when the bytes are no UTF-8 (overlong forms and
// surrogates included).
int utf8_decode(const uint8_t* bytes, size_t len, char32_t& out);
void append_utf8(std::string& out, char32_t u);

// Where the character at pos ends: a byte that starts no UTF-8 character is
// a character of its own, as from_utf8 shows it.
size_t utf8_next(std::string_view text, size_t pos);
// The number of characters from_utf8 makes of text.
size_t utf8_length(std::string_view text);

// A name in UTF-8 as screen bytes, one per character: "?" for a character
// code page 437 lacks and for each byte that is no UTF-8.
std::string from_utf8(std::string_view text);

}  // namespace cp437
