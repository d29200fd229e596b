/*
 * Translates between screen bytes and Unicode and walks UTF-8 text one character at a time. Two
 * tables and the plain ASCII range give the byte-to-Unicode direction, and the reverse searches
 * that same mapping. utf8_decode decides what counts as a character: from_utf8, utf8_next and
 * utf8_length rely on its length and step over a single byte when it fails, which keeps their
 * character counts equal.
 */
#include "platform/cp437.h"

namespace cp437 {
namespace {

// 0..31 are the PC's glyphs for control codes, 127 the house; 0 is blank.
constexpr char16_t LOW[32] = {
    u' ',      u'\u263A', u'\u263B', u'\u2665', u'\u2666', u'\u2663', u'\u2660', u'\u2022',
    u'\u25D8', u'\u25CB', u'\u25D9', u'\u2642', u'\u2640', u'\u266A', u'\u266B', u'\u263C',
    u'\u25BA', u'\u25C4', u'\u2195', u'\u203C', u'\u00B6', u'\u00A7', u'\u25AC', u'\u21A8',
    u'\u2191', u'\u2193', u'\u2192', u'\u2190', u'\u221F', u'\u2194', u'\u25B2', u'\u25BC',
};

// Indexed by the byte less 0x80, so the order is the mapping: byte 0xDB is entry 0x5B, the full
// block U+2588.
constexpr char16_t HIGH[128] = {
    u'\u00C7', u'\u00FC', u'\u00E9', u'\u00E2', u'\u00E4', u'\u00E0', u'\u00E5', u'\u00E7',  // 80
    u'\u00EA', u'\u00EB', u'\u00E8', u'\u00EF', u'\u00EE', u'\u00EC', u'\u00C4', u'\u00C5',
    u'\u00C9', u'\u00E6', u'\u00C6', u'\u00F4', u'\u00F6', u'\u00F2', u'\u00FB', u'\u00F9',  // 90
    u'\u00FF', u'\u00D6', u'\u00DC', u'\u00A2', u'\u00A3', u'\u00A5', u'\u20A7', u'\u0192',
    u'\u00E1', u'\u00ED', u'\u00F3', u'\u00FA', u'\u00F1', u'\u00D1', u'\u00AA', u'\u00BA',  // A0
    u'\u00BF', u'\u2310', u'\u00AC', u'\u00BD', u'\u00BC', u'\u00A1', u'\u00AB', u'\u00BB',
    u'\u2591', u'\u2592', u'\u2593', u'\u2502', u'\u2524', u'\u2561', u'\u2562', u'\u2556',  // B0
    u'\u2555', u'\u2563', u'\u2551', u'\u2557', u'\u255D', u'\u255C', u'\u255B', u'\u2510',
    u'\u2514', u'\u2534', u'\u252C', u'\u251C', u'\u2500', u'\u253C', u'\u255E', u'\u255F',  // C0
    u'\u255A', u'\u2554', u'\u2569', u'\u2566', u'\u2560', u'\u2550', u'\u256C', u'\u2567',
    u'\u2568', u'\u2564', u'\u2565', u'\u2559', u'\u2558', u'\u2552', u'\u2553', u'\u256B',  // D0
    u'\u256A', u'\u2518', u'\u250C', u'\u2588', u'\u2584', u'\u258C', u'\u2590', u'\u2580',
    u'\u03B1', u'\u00DF', u'\u0393', u'\u03C0', u'\u03A3', u'\u03C3', u'\u00B5', u'\u03C4',  // E0
    u'\u03A6', u'\u0398', u'\u03A9', u'\u03B4', u'\u221E', u'\u03C6', u'\u03B5', u'\u2229',
    u'\u2261', u'\u00B1', u'\u2265', u'\u2264', u'\u2320', u'\u2321', u'\u00F7', u'\u2248',  // F0
    u'\u00B0', u'\u2219', u'\u00B7', u'\u221A', u'\u207F', u'\u00B2', u'\u25A0', u'\u00A0',
};

}  // namespace

char32_t to_unicode(uint8_t c) {
    if (c < 0x20) return LOW[c];
    if (c < 0x7F) return c;
    if (c == 0x7F) return U'\u2302';
    return HIGH[c - 0x80];
}

// Searches to_unicode for a match, so U+25D9 gives 0x0A, its glyph's byte, while the control
// character U+000A itself gives -1.
int from_unicode(char32_t u) {
    if (u >= 0x20 && u < 0x7F) return static_cast<int>(u);
    // Byte 0 is shown as a blank but nobody types it.
    for (int c = 1; c < 256; ++c)
        if (to_unicode(static_cast<uint8_t>(c)) == u) return c;
    return -1;
}

int utf8_decode(const uint8_t* bytes, size_t len, char32_t& out) {
    if (len == 0) return 0;
    const uint8_t b0 = bytes[0];
    if (b0 < 0x80) {
        out = b0;
        return 1;
    }
    int need;
    char32_t value;
    // The second byte's range also shuts out overlong forms, surrogates and
    // anything beyond U+10FFFF.
    uint8_t low = 0x80, high = 0xBF;
    // C0 and C1 could only begin overlong forms of ASCII, so two-byte leads start at C2.
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        need = 2;
        value = b0 & 0x1Fu;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        need = 3;
        value = b0 & 0x0Fu;
        // E0 80 to E0 9F would encode values below 0x800, which fit in two bytes.
        if (b0 == 0xE0) low = 0xA0;
        // ED A0 would begin at U+D800, the first surrogate.
        if (b0 == 0xED) high = 0x9F;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        need = 4;
        value = b0 & 0x07u;
        if (b0 == 0xF0) low = 0x90;
        if (b0 == 0xF4) high = 0x8F;
    } else {
        return -1;
    }
    // Bytes are checked in order, so a wrong byte gives -1 even in a short buffer, and 0 means the
    // bytes so far could still become a character. For E2 82 AC the value goes 0x2, 0x82, 0x20AC.
    for (int i = 1; i < need; ++i) {
        if (static_cast<size_t>(i) >= len) return 0;
        const uint8_t b = bytes[i];
        if (i == 1 ? (b < low || b > high) : (b & 0xC0) != 0x80) return -1;
        value = (value << 6) | (b & 0x3Fu);
    }
    // Set only on success: after 0 or -1 the caller's variable is untouched and must not be read.
    out = value;
    return need;
}

// The reverse of utf8_decode: U+20AC becomes E2 82 AC. Values from 0x110000 up append nothing.
void append_utf8(std::string& out, char32_t u) {
    if (u < 0x80) {
        out += static_cast<char>(u);
    } else if (u < 0x800) {
        out += static_cast<char>(0xC0 | (u >> 6));
        out += static_cast<char>(0x80 | (u & 0x3F));
    } else if (u < 0x10000) {
        out += static_cast<char>(0xE0 | (u >> 12));
        out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (u & 0x3F));
    } else if (u < 0x110000) {
        out += static_cast<char>(0xF0 | (u >> 18));
        out += static_cast<char>(0x80 | ((u >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (u & 0x3F));
    }
}

// Moves at least one byte while pos is inside the text, so loops built on it end; a pos past the
// end gives the text's size.
size_t utf8_next(std::string_view text, size_t pos) {
    if (pos >= text.size()) return text.size();
    char32_t u;
    const int n =
        utf8_decode(reinterpret_cast<const uint8_t*>(text.data()) + pos, text.size() - pos, u);
    return pos + (n > 0 ? static_cast<size_t>(n) : 1);
}

size_t utf8_length(std::string_view text) {
    size_t count = 0;
    for (size_t pos = 0; pos < text.size(); pos = utf8_next(text, pos)) ++count;
    return count;
}

std::string from_utf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    for (size_t pos = 0; pos < text.size();) {
        char32_t u;
        const int n = utf8_decode(bytes + pos, text.size() - pos, u);
        // A character cut short by the end also lands here, and each of its bytes becomes its own
        // "?".
        if (n <= 0) {
            out += '?';
            ++pos;
            continue;
        }
        // ASCII bypasses from_unicode, which would turn control codes and 0x7F into "?"; here they
        // keep their byte.
        const int c = u < 0x80 ? static_cast<int>(u) : from_unicode(u);
        out += c < 0 ? '?' : static_cast<char>(c);
        pos += static_cast<size_t>(n);
    }
    return out;
}

}  // namespace cp437
