// Upper-casing as the whole program does it: ASCII letters only, so neither
// the locale nor a byte above 0x7F (a code-page character) changes it.
#pragma once

#include <cstdint>

constexpr uint8_t upper_case(uint8_t c) {
    return c >= 'a' && c <= 'z' ? static_cast<uint8_t>(c - 'a' + 'A') : c;
}

constexpr char upper_case(char c) { return static_cast<char>(upper_case(static_cast<uint8_t>(c))); }
