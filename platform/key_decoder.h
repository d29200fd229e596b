// What a terminal sends for a key, turned into the PC key word and the
// modifier flags that came with it.  Pure: bytes in, keys out.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace keydec {

struct Key {
    uint16_t word = 0;
    uint8_t shift = 0;   // key::LEFT_SHIFT, key::CTRL, key::ALT
    char32_t typed = 0;  // the character typed, 0 for a key that types none
    bool operator==(const Key&) const = default;
};

enum class Outcome : uint8_t {
    KEY,         // `key` holds a key word
    SKIPPED,     // the bytes mean nothing to the program (a report, an unknown key)
    INCOMPLETE,  // the start of a longer sequence: wait for more bytes
};

struct Decoded {
    Outcome outcome;
    size_t length;  // bytes taken (0 when INCOMPLETE)
    Key key;
};

class KeyDecoder {
public:
    // A sequence the terminal's own description names, tried before the common forms.
    void add_sequence(std::string_view bytes, uint16_t word, uint8_t shift = 0);
    // Typed characters above 0x7F arrive as UTF-8 (else as Latin-1 bytes).
    void set_utf8(bool utf8) { utf8_ = utf8; }

    // The key at the front of `bytes`.  `complete` says no more bytes are
    // coming for now, so a prefix stands for itself (a lone ESC is Esc).
    Decoded decode(const uint8_t* bytes, size_t len, bool complete) const;
    // Every key of a burst that is complete, in order.
    std::vector<Key> decode_all(std::string_view bytes) const;

private:
    struct Sequence {
        std::string bytes;
        Key key;
    };
    std::vector<Sequence> extra_;
    bool utf8_ = true;
};

}  // namespace keydec
