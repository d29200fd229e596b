/*
 * Turns screen bytes into UTF-8 and wraps text as JSON strings, building each result byte by byte
 * in a new string.
 */
#include "fleet/output_text.h"

#include <cstdint>
#include <cstdio>

#include "platform/cp437.h"

void append_utf8(std::string& out, char32_t u) {
    // U+0041 stays one byte, U+00E9 becomes C3 A9 and U+2588 becomes E2 96 88.
    if (u < 0x80) {
        out.push_back(static_cast<char>(u));
    } else if (u < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (u >> 6)));
        out.push_back(static_cast<char>(0x80 | (u & 0x3F)));
    } else {
        // Code page 437 and JSON's \u escapes reach no further than the basic plane.
        out.push_back(static_cast<char>(0xE0 | (u >> 12)));
        out.push_back(static_cast<char>(0x80 | ((u >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (u & 0x3F)));
    }
}

std::string utf8_of_cp437(const char* bytes, size_t n) {
    std::string out;
    for (size_t i = 0; i < n; ++i) {
        // Plain char may be signed; without the cast, bytes from 0x80 up could turn negative.
        const uint8_t c = static_cast<uint8_t>(bytes[i]);
        append_utf8(out, c == 0 ? U' ' : cp437::to_unicode(c));
    }
    return out;
}

std::string json_string(const std::string& s) {
    std::string out = "\"";
    for (const char ch : s) {
        const uint8_t c = static_cast<uint8_t>(ch);
        if (c == '"' || c == '\\') {
            out.push_back('\\');
            out.push_back(ch);
        } else if (c < 0x20 || c == 0x7F) {
            char b[8];
            std::snprintf(b, sizeof b, "\\u%04x", c);
            out += b;
        } else {
            // Bytes from 0x80 up pass unchanged, which keeps UTF-8 input intact.
            out.push_back(ch);
        }
    }
    return out + "\"";
}

std::string trim_end(const std::string& s) {
    // Empty or all-blank text finds nothing and gives "".
    const size_t end = s.find_last_not_of(' ');
    return end == std::string::npos ? "" : s.substr(0, end + 1);
}
