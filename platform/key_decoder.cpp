#include "platform/key_decoder.h"

#include <algorithm>

#include "platform/cp437.h"
#include "platform/key_words.h"

namespace keydec {
namespace {

constexpr uint8_t ESC_BYTE = 0x1B;
// Longer than any key sequence; whatever runs past it is noise.
constexpr size_t MAX_SEQUENCE = 48;
constexpr int MAX_PARAMS = 8;
constexpr uint16_t F11 = 0x8500;
constexpr uint16_t F12 = 0x8600;
constexpr uint16_t SHIFT_TAB = 0x0F00;

// `CSI number ~` keys (vt220, xterm, rxvt, Linux console).
struct NumberedKey {
    uint16_t number;
    uint16_t word;
    uint8_t shift;
};
constexpr NumberedKey TILDE_KEYS[] = {
    {1, key::HOME, 0},
    {2, key::INS, 0},
    {3, key::DEL, 0},
    {4, key::END, 0},
    {5, key::PGUP, 0},
    {6, key::PGDN, 0},
    {7, key::HOME, 0},
    {8, key::END, 0},
    {11, key::F1, 0},
    {12, key::F2, 0},
    {13, key::F3, 0},
    {14, key::F4, 0},
    {15, key::F5, 0},
    {17, key::F6, 0},
    {18, key::F7, 0},
    {19, key::F8, 0},
    {20, key::F9, 0},
    {21, key::F10, 0},
    {23, F11, 0},
    {24, F12, 0},
    // The Linux console's Shift+F1..F8.
    {25, key::F1, key::LEFT_SHIFT},
    {26, key::F2, key::LEFT_SHIFT},
    {28, key::F3, key::LEFT_SHIFT},
    {29, key::F4, key::LEFT_SHIFT},
    {31, key::F5, key::LEFT_SHIFT},
    {32, key::F6, key::LEFT_SHIFT},
    {33, key::F7, key::LEFT_SHIFT},
    {34, key::F8, key::LEFT_SHIFT},
};

// `CSI [1;m] letter` and `SS3 letter` keys.
struct LetterKey {
    uint8_t letter;
    uint16_t word;
    uint8_t shift;
};
// The cursor keys, Home, End and F1..F4: the same letters after CSI and SS3.
constexpr LetterKey CURSOR_LETTER_KEYS[] = {
    {'A', key::UP, 0},   {'B', key::DOWN, 0}, {'C', key::RIGHT, 0}, {'D', key::LEFT, 0},
    {'H', key::HOME, 0}, {'F', key::END, 0},  {'P', key::F1, 0},    {'Q', key::F2, 0},
    {'R', key::F3, 0},   {'S', key::F4, 0},
};
constexpr LetterKey CSI_LETTER_KEYS[] = {
    {'Z', SHIFT_TAB, key::LEFT_SHIFT},
    // rxvt's shifted arrows.
    {'a', key::UP, key::LEFT_SHIFT},
    {'b', key::DOWN, key::LEFT_SHIFT},
    {'c', key::RIGHT, key::LEFT_SHIFT},
    {'d', key::LEFT, key::LEFT_SHIFT},
};
constexpr LetterKey SS3_KEYS[] = {
    {'M', key::ENTER, 0},
    // rxvt's Ctrl+arrows.
    {'a', key::UP, key::CTRL},
    {'b', key::DOWN, key::CTRL},
    {'c', key::RIGHT, key::CTRL},
    {'d', key::LEFT, key::CTRL},
};
// The keypad in application mode: SS3 letter -> the character it types.
constexpr char SS3_KEYPAD[][2] = {
    {'j', '*'}, {'k', '+'}, {'l', ','}, {'m', '-'}, {'n', '.'}, {'o', '/'},
    {'p', '0'}, {'q', '1'}, {'r', '2'}, {'s', '3'}, {'t', '4'}, {'u', '5'},
    {'v', '6'}, {'w', '7'}, {'x', '8'}, {'y', '9'}, {'X', '='},
};
// The Linux console's F1..F5: ESC [ [ letter.
constexpr LetterKey LINUX_FKEYS[] = {
    {'A', key::F1, 0}, {'B', key::F2, 0}, {'C', key::F3, 0}, {'D', key::F4, 0}, {'E', key::F5, 0},
};

template <typename Table>
const LetterKey* find_letter(const Table& table, uint8_t letter) {
    for (const LetterKey& k : table)
        if (k.letter == letter) return &k;
    return nullptr;
}

// A letter after CSI or SS3: one of the shared ones, else one of the
// introducer's own.
template <typename Table>
const LetterKey* find_cursor_letter(const Table& own, uint8_t letter) {
    const LetterKey* k = find_letter(CURSOR_LETTER_KEYS, letter);
    return k != nullptr ? k : find_letter(own, letter);
}

constexpr Decoded skipped(size_t length) { return {Outcome::SKIPPED, length, {}}; }
constexpr Decoded incomplete() { return {Outcome::INCOMPLETE, 0, {}}; }
// Ctrl turns Home and End into keys of their own, as on a PC keyboard.
constexpr uint16_t with_ctrl(uint16_t word, uint8_t shift) {
    if (!(shift & key::CTRL)) return word;
    return word == key::HOME ? key::CTRL_HOME : word == key::END ? key::CTRL_END : word;
}
constexpr Decoded got(size_t length, uint16_t word, uint8_t shift, char32_t typed = 0) {
    return word == 0 ? skipped(length)
                     : Decoded{Outcome::KEY, length, {with_ctrl(word, shift), shift, typed}};
}

// xterm's modifier parameter: 1 + (1 shift, 2 alt, 4 ctrl, 8 meta).
uint8_t flags_of_modifier(unsigned modifier) {
    if (modifier < 2) return 0;
    const unsigned bits = modifier - 1;
    uint8_t flags = 0;
    if (bits & 1u) flags |= key::LEFT_SHIFT;
    if (bits & 2u) flags |= key::ALT;
    if (bits & 4u) flags |= key::CTRL;
    return flags;
}

bool is_letter(char32_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_digit(char32_t c) { return c >= '0' && c <= '9'; }

// The word for a character typed with modifiers, 0 when the program has none.
uint16_t word_for_codepoint(char32_t c, uint8_t flags) {
    switch (c) {
    case 13:
        return key::ENTER;
    case 9:
        return (flags & key::LEFT_SHIFT) ? SHIFT_TAB : key::TAB;
    case 8:
    case 127:
        return key::BACKSPACE;
    case 27:
        return key::ESC;
    default:
        break;
    }
    if ((flags & key::CTRL) && is_letter(c))
        return key::word_for_char(static_cast<uint8_t>(c & 0x1F));
    if ((flags & key::CTRL) && c == ' ') return key::CTRL_SPACE;
    if ((flags & key::ALT) && (is_letter(c) || is_digit(c)))
        return key::alt_word_for_char(static_cast<uint8_t>(c));
    if (c >= 0x20 && c < 0x7F) return key::word_for_char(static_cast<uint8_t>(c));
    if (c < 0x20) return key::word_for_char(static_cast<uint8_t>(c));
    if (c < 0xA0) return 0;  // C1 controls, typed by nobody
    const int byte = cp437::from_unicode(c);
    return byte < 0 ? key::OTHER_CHAR : key::word_for_char(static_cast<uint8_t>(byte));
}

// The character a key types: what a name field stores.
char32_t typed_by(char32_t c, uint8_t flags) {
    if (flags & (key::CTRL | key::ALT)) return 0;
    if (c >= 0xD800 && c <= 0xDFFF) return 0;  // a surrogate is no character
    return c >= 0x20 && c != 0x7F && (c < 0x80 || c >= 0xA0) && c < 0x110000 ? c : 0;
}

// A character, typed alone or with modifiers.
Decoded got_char(size_t length, char32_t c, uint8_t flags) {
    return got(length, word_for_codepoint(c, flags), flags, typed_by(c, flags));
}

// One byte that is a key by itself.
Key single_byte_key(uint8_t b) {
    switch (b) {
    case 0x7F:
    case 0x08:
        return {key::BACKSPACE, 0};
    case 0x0D:
    case 0x0A:
        return {key::ENTER, 0};
    case 0x09:
        return {key::TAB, 0};
    case ESC_BYTE:
        return {key::ESC, 0};
    default:
        break;
    }
    if (b == 0) return {key::CTRL_SPACE, key::CTRL};  // Ctrl+Space (and Ctrl+@)
    if (b < 0x20) return {key::word_for_char(b), key::CTRL};
    return {key::word_for_char(b), 0, b};
}

// A control sequence's parameters: numbers between ';', each the first of its ':' parts.
struct Params {
    unsigned value[MAX_PARAMS] = {};
    int count = 0;
    bool private_marker = false;
    unsigned at(int i, unsigned fallback) const {
        return i < count && value[i] != 0 ? value[i] : fallback;
    }
};

Params parse_params(const uint8_t* p, size_t n) {
    Params out;
    if (n > 0 && p[0] >= '<' && p[0] <= '?') out.private_marker = true;
    bool in_sub = false;
    out.count = 1;
    for (size_t i = 0; i < n; ++i) {
        const uint8_t c = p[i];
        if (c == ';') {
            if (out.count == MAX_PARAMS) break;
            ++out.count;
            in_sub = false;
        } else if (c == ':') {
            in_sub = true;
        } else if (c >= '0' && c <= '9' && !in_sub) {
            unsigned& v = out.value[out.count - 1];
            v = std::min(v * 10u + (c - '0'), 100000u);
        }
    }
    return out;
}

Decoded decode_csi_tilde(size_t length, const Params& p) {
    const unsigned number = p.at(0, 0);
    // xterm's modifyOtherKeys: CSI 27 ; modifier ; character ~
    if (number == 27 && p.count >= 3) {
        return got_char(length, p.at(2, 0), flags_of_modifier(p.at(1, 1)));
    }
    for (const NumberedKey& k : TILDE_KEYS)
        if (k.number == number) return got(length, k.word, k.shift | flags_of_modifier(p.at(1, 1)));
    return skipped(length);  // bracketed paste marks, keys the program has no use for
}

Decoded decode_csi(const uint8_t* bytes, size_t len, bool complete) {
    // ESC [ [ letter: the Linux console's F1..F5.
    if (len >= 3 && bytes[2] == '[') {
        if (len < 4) return complete ? skipped(3) : incomplete();
        const LetterKey* k = find_letter(LINUX_FKEYS, bytes[3]);
        return k ? got(4, k->word, k->shift) : skipped(4);
    }
    size_t i = 2;
    while (i < len && bytes[i] >= 0x30 && bytes[i] <= 0x3F) ++i;
    const size_t params_end = i;
    // rxvt ends shifted keys with '$', which is an intermediate byte elsewhere.
    while (i < len && bytes[i] >= 0x20 && bytes[i] <= 0x2F && bytes[i] != '$') ++i;
    if (i >= len) {
        if (i >= MAX_SEQUENCE) return skipped(i);
        return complete ? skipped(len) : incomplete();
    }
    const uint8_t final_byte = bytes[i];
    const size_t length = i + 1;
    if (final_byte < 0x40 && final_byte != '$') return skipped(i);  // broken off by another byte
    if (final_byte > 0x7E) return skipped(i);
    const Params p = parse_params(bytes + 2, params_end - 2);
    // Reports (private marker) and intermediates: nothing typed.
    if (p.private_marker || params_end != i) return skipped(length);
    switch (final_byte) {
    case '~':
        return decode_csi_tilde(length, p);
    case '$':    // rxvt: Shift with a numbered key
    case '^':    // rxvt: Ctrl
    case '@': {  // rxvt: Ctrl+Shift
        const uint8_t extra = final_byte == '$' ? key::LEFT_SHIFT
                              : final_byte == '^'
                                  ? key::CTRL
                                  : static_cast<uint8_t>(key::CTRL | key::LEFT_SHIFT);
        Decoded d = decode_csi_tilde(length, p);
        if (d.outcome == Outcome::KEY) {
            d.key.shift |= extra;
            d.key.word = with_ctrl(d.key.word, d.key.shift);
        }
        return d;
    }
    case 'u': {  // CSI character ; modifier u (fixterms, kitty, tmux extended keys)
        return got_char(length, p.at(0, 0), flags_of_modifier(p.at(1, 1)));
    }
    default:
        break;
    }
    if (const LetterKey* k = find_cursor_letter(CSI_LETTER_KEYS, final_byte))
        return got(length, k->word, k->shift | flags_of_modifier(p.at(1, 1)));
    return skipped(length);
}

Decoded decode_ss3(const uint8_t* bytes, size_t len, bool complete) {
    // Old xterms put the modifier between O and the letter: ESC O 2 P.
    size_t i = 2;
    unsigned modifier = 1;
    while (i < len && i < 4 && bytes[i] >= '0' && bytes[i] <= '9') {
        modifier = bytes[i] - '0';
        ++i;
    }
    if (i >= len) {
        // ESC O alone, after the wait, is Alt+Shift+O.
        if (complete && len == 2)
            return got(2, key::alt_word_for_char('O'), key::ALT | key::LEFT_SHIFT);
        return complete ? skipped(len) : incomplete();
    }
    const uint8_t letter = bytes[i];
    const uint8_t flags = flags_of_modifier(modifier);
    if (const LetterKey* k = find_cursor_letter(SS3_KEYS, letter))
        return got(i + 1, k->word, k->shift | flags);
    for (const auto& pad : SS3_KEYPAD)
        if (static_cast<uint8_t>(pad[0]) == letter)
            return got(i + 1, key::word_for_char(static_cast<uint8_t>(pad[1])), flags);
    return skipped(i + 1);
}

}  // namespace

void KeyDecoder::add_sequence(std::string_view bytes, uint16_t word, uint8_t shift) {
    // Single bytes and anything not an escape sequence are decoded the common way.
    if (bytes.size() < 2 || static_cast<uint8_t>(bytes[0]) != ESC_BYTE || word == 0) return;
    extra_.push_back({std::string(bytes), {word, shift}});
}

Decoded KeyDecoder::decode(const uint8_t* bytes, size_t len, bool complete) const {
    if (len == 0) return incomplete();
    const uint8_t b0 = bytes[0];
    if (b0 != ESC_BYTE) {
        if (b0 < 0x80) {
            const Key k = single_byte_key(b0);
            return got(1, k.word, k.shift, k.typed);
        }
        char32_t c = b0;
        int n = 1;
        if (utf8_) {
            n = cp437::utf8_decode(bytes, len, c);
            if (n == 0) return complete ? skipped(len) : incomplete();
            if (n < 0) return skipped(1);
        }
        return got_char(static_cast<size_t>(n), c, 0);
    }
    if (len == 1) return complete ? got(1, key::ESC, 0) : incomplete();

    // The terminal's own sequences first; the longest that fits wins.
    const std::string_view have(reinterpret_cast<const char*>(bytes), len);
    const Sequence* best = nullptr;
    bool longer_possible = false;
    for (const Sequence& s : extra_) {
        if (have.starts_with(s.bytes)) {
            if (!best || s.bytes.size() > best->bytes.size()) best = &s;
        } else if (s.bytes.starts_with(have)) {
            longer_possible = true;
        }
    }
    if (longer_possible && !complete) return incomplete();
    if (best) return got(best->bytes.size(), best->key.word, best->key.shift);

    const uint8_t b1 = bytes[1];
    if (b1 == '[') return decode_csi(bytes, len, complete);
    if (b1 == 'O') return decode_ss3(bytes, len, complete);
    if (b1 == ESC_BYTE) {
        // ESC before a sequence is Alt with that key (rxvt); ESC ESC alone is two Escs.
        // Capped, so a run of ESCs cannot recurse deeply.
        const Decoded rest = decode(bytes + 1, std::min(len - 1, MAX_SEQUENCE), complete);
        if (rest.outcome == Outcome::INCOMPLETE) return rest;
        if (rest.outcome == Outcome::KEY && rest.length > 1)
            return got(rest.length + 1, rest.key.word, rest.key.shift | key::ALT);
        return got(1, key::ESC, 0);
    }
    // ESC and a character: the terminal's way of saying Alt.
    const Decoded rest = decode(bytes + 1, len - 1, complete);
    if (rest.outcome != Outcome::KEY) {
        if (rest.outcome == Outcome::INCOMPLETE) return rest;
        return skipped(1 + rest.length);
    }
    char32_t c = b1;
    if (b1 >= 0x80 && utf8_) cp437::utf8_decode(bytes + 1, len - 1, c);
    const uint16_t word = word_for_codepoint(c, key::ALT);
    return got(1 + rest.length, word, rest.key.shift | key::ALT);
}

std::vector<Key> KeyDecoder::decode_all(std::string_view bytes) const {
    std::vector<Key> keys;
    const auto* p = reinterpret_cast<const uint8_t*>(bytes.data());
    size_t left = bytes.size();
    while (left > 0) {
        const Decoded d = decode(p, left, true);
        const size_t n = std::max<size_t>(d.length, 1);  // never stall on a burst that ends
        if (d.outcome == Outcome::KEY) keys.push_back(d.key);
        p += std::min(n, left);
        left -= std::min(n, left);
    }
    return keys;
}

}  // namespace keydec
