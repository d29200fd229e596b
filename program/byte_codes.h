// Small codings the radio image, the data file and the clone frames share,
// and the character classes every typed field and file reader uses.
#pragma once

#include <cstddef>
#include <cstdint>

// The 8-bit sum the radio checks its frames and records with.
inline uint8_t sum8(const uint8_t* p, size_t n) {
    unsigned sum = 0;
    for (size_t i = 0; i < n; ++i) sum += p[i];
    return static_cast<uint8_t>(sum);
}

// Multi-byte numbers travel big-endian.
inline void put_be16(uint8_t* at, uint16_t value) {
    at[0] = static_cast<uint8_t>(value >> 8);
    at[1] = static_cast<uint8_t>(value & 0xFF);
}

inline uint16_t get_be16(const uint8_t* at) {
    return static_cast<uint16_t>((static_cast<unsigned>(at[0]) << 8) | at[1]);
}

inline void put_be32(uint8_t* at, uint32_t value) {
    put_be16(at, static_cast<uint16_t>(value >> 16));
    put_be16(at + 2, static_cast<uint16_t>(value & 0xFFFF));
}

inline uint32_t get_be32(const uint8_t* at) {
    return static_cast<uint32_t>(get_be16(at)) << 16 | get_be16(at + 2);
}

// ASCII classes only: a code-page byte above 0x7F is never a digit.
constexpr bool is_decimal_digit(uint8_t c) { return c >= '0' && c <= '9'; }
constexpr bool is_hex_digit(uint8_t c) {
    return is_decimal_digit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

// The digit of a value 0..15, '?' for any other byte (so a bad byte keeps its one cell).
constexpr char hex_digit(uint8_t v) { return v < 16 ? "0123456789ABCDEF"[v] : '?'; }
