// Text for a shell: screen bytes (code page 437) as UTF-8, and JSON strings.
#pragma once

#include <cstddef>
#include <string>

// Every byte of bytes[0..n) as the screen shows it, a NUL as a blank.
std::string utf8_of_cp437(const char* bytes, size_t n);
// The UTF-8 of a code point of the basic plane.
void append_utf8(std::string& out, char32_t u);
// s quoted as a JSON string: quote, backslash and every control byte escaped.
std::string json_string(const std::string& s);
// s without the blanks at its end.
std::string trim_end(const std::string& s);
