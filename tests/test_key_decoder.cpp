/*
 * Checks how terminal byte sequences become key words with shift states, and how characters pass
 * between UTF-8, Unicode and code page 437. decode_all() takes a finished burst and returns its
 * keys, while decode() reads one key from the front of a buffer and can answer that more bytes are
 * needed. Most decoder tests turn the keys into text with describe() and compare that. The Cp437
 * tests cover the character tables that typed text beyond ASCII relies on.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "platform/cp437.h"
#include "platform/key_decoder.h"
#include "platform/key_words.h"

namespace {

using keydec::Key;
using keydec::KeyDecoder;
using keydec::Outcome;

// These are bits, joined with | when several modifiers are held.
constexpr uint8_t SH = key::LEFT_SHIFT;
constexpr uint8_t ALT = key::ALT;
constexpr uint8_t CTRL = key::CTRL;

struct Case {
    // Read as a C string, so a row cannot hold a zero byte; the Ctrl+Space test builds that input
    // itself.
    const char* bytes;
    std::vector<Key> keys;
};

// A key that types an ASCII character has it in the low byte of its word: 0x1E61 is 'a', 0x61.
// Alt+1 is 0x7800, with nothing there. A modifier parameter is 1 plus a sum of Shift 1, Alt 2 and
// Ctrl 4, so 4 means Shift+Alt and 6 means Ctrl+Shift. Some literals are split in two because a
// hex escape takes in each hex digit that follows: "\x1b" next to "1" would otherwise be read as
// one number.
const Case CASES[] = {
    // Plain bytes.
    {"a", {{0x1E61, 0}}},
    {"Q", {{0x1051, 0}}},
    {" ", {{key::SPACE, 0}}},
    {"\r", {{key::ENTER, 0}}},
    {"\n", {{key::ENTER, 0}}},
    {"\t", {{key::TAB, 0}}},
    {"\x7f", {{key::BACKSPACE, 0}}},
    {"\b", {{key::BACKSPACE, 0}}},
    {"\x1b", {{key::ESC, 0}}},
    {"\x03", {{0x2E03, CTRL}}},  // Ctrl-C is a key, nothing more
    {"\x1a", {{0x2C1A, CTRL}}},
    {"\x1a\x19", {{key::CTRL_Z, CTRL}, {key::CTRL_Y, CTRL}}},  // undo and redo
    // Cursor and editing keys, normal and application mode.
    {"\x1b[A\x1b[B\x1b[C\x1b[D", {{key::UP, 0}, {key::DOWN, 0}, {key::RIGHT, 0}, {key::LEFT, 0}}},
    {"\x1bOA\x1bOB\x1bOC\x1bOD", {{key::UP, 0}, {key::DOWN, 0}, {key::RIGHT, 0}, {key::LEFT, 0}}},
    {"\x1b[H\x1b[F\x1bOH\x1bOF", {{key::HOME, 0}, {key::END, 0}, {key::HOME, 0}, {key::END, 0}}},
    {"\x1b[1~\x1b[4~\x1b[7~\x1b[8~",
     {{key::HOME, 0}, {key::END, 0}, {key::HOME, 0}, {key::END, 0}}},
    {"\x1b[2~\x1b[3~\x1b[5~\x1b[6~",
     {{key::INS, 0}, {key::DEL, 0}, {key::PGUP, 0}, {key::PGDN, 0}}},
    // Function keys: xterm, vt220, Linux console.
    {"\x1bOP\x1bOQ\x1bOR\x1bOS", {{key::F1, 0}, {key::F2, 0}, {key::F3, 0}, {key::F4, 0}}},
    {"\x1b[11~\x1b[12~\x1b[13~\x1b[14~", {{key::F1, 0}, {key::F2, 0}, {key::F3, 0}, {key::F4, 0}}},
    {"\x1b[15~\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~",
     {{key::F5, 0}, {key::F6, 0}, {key::F7, 0}, {key::F8, 0}, {key::F9, 0}, {key::F10, 0}}},
    {"\x1b[[A\x1b[[B\x1b[[C\x1b[[D\x1b[[E",
     {{key::F1, 0}, {key::F2, 0}, {key::F3, 0}, {key::F4, 0}, {key::F5, 0}}},
    {"\x1b[25~", {{key::F1, SH}}},
    // Modifier parameters.
    {"\x1b[1;2H", {{key::HOME, SH}}},
    {"\x1b[2;2~\x1b[3;2~", {{key::INS, SH}, {key::DEL, SH}}},
    {"\x1b[1;2A\x1b[1;2B", {{key::UP, SH}, {key::DOWN, SH}}},
    {"\x1b[1;3D", {{key::LEFT, ALT}}},
    {"\x1b[1;4C", {{key::RIGHT, SH | ALT}}},
    // Ctrl+Home and Ctrl+End are keys of their own in every form.
    {"\x1b[1;5H\x1b[1;5F", {{key::CTRL_HOME, CTRL}, {key::CTRL_END, CTRL}}},
    {"\x1b[1;5~\x1b[4;5~\x1bO5H\x1bO5F",
     {{key::CTRL_HOME, CTRL}, {key::CTRL_END, CTRL}, {key::CTRL_HOME, CTRL}, {key::CTRL_END, CTRL}}},
    {"\x1b[7^\x1b[8^", {{key::CTRL_HOME, CTRL}, {key::CTRL_END, CTRL}}},  // rxvt
    {"\x1b[1;6H", {{key::CTRL_HOME, CTRL | SH}}},
    // The editor's control letters, as control bytes.
    {"\x07\x06\x02\x03\x18\x16",
     {{key::CTRL_G, CTRL}, {key::CTRL_F, CTRL}, {key::CTRL_B, CTRL}, {key::CTRL_C, CTRL},
      {key::CTRL_X, CTRL}, {key::CTRL_V, CTRL}}},
    {"\x15\x17\x01\x05",
     {{key::CTRL_U, CTRL}, {key::CTRL_W, CTRL}, {key::CTRL_A, CTRL}, {key::CTRL_E, CTRL}}},
    {"\x1b[1;2P\x1b[15;2~", {{key::F1, SH}, {key::F5, SH}}},
    {"\x1bO2R", {{key::F3, SH}}},
    {"\x1b[Z\x1b[9;2u", {{0x0F00, SH}, {0x0F00, SH}}},
    // Shift+Space, Shift+Enter, Shift+Backspace: CSI u and modifyOtherKeys.
    {"\x1b[32;2u\x1b[13;2u\x1b[127;2u", {{key::SPACE, SH}, {key::ENTER, SH}, {key::BACKSPACE, SH}}},
    {"\x1b[27;2;32~\x1b[27;2;13~", {{key::SPACE, SH}, {key::ENTER, SH}}},
    {"\x1b[99;5u", {{0x2E03, CTRL}}},
    {"\x1b[122;5u\x1b[121;5u", {{key::CTRL_Z, CTRL}, {key::CTRL_Y, CTRL}}},
    {"\x1b[104;3u\x1b[27u", {{key::ALT_H, ALT}, {key::ESC, 0}}},
    {"\x1b[97:65;2u", {{0x1E61, SH}}},  // sub-parameters are passed over
    // Alt with a letter, a digit, other keys.
    {"\x1bh\x1b"
     "f\x1bo\x1bt",
     {{key::ALT_H, ALT}, {key::ALT_F, ALT}, {key::ALT_O, ALT}, {key::ALT_T, ALT}}},
    {"\x1bH", {{key::ALT_H, ALT}}},
    {"\x1b"
     "1",
     {{0x7800, ALT}}},
    {"\x1b\r", {{key::ENTER, ALT}}},
    {"\x1bO", {{key::ALT_O, ALT | SH}}},  // ESC O with nothing after it
    {"\x1b\x1b[A", {{key::UP, ALT}}},
    {"\x1b\x1b", {{key::ESC, 0}, {key::ESC, 0}}},
    // rxvt forms.
    {"\x1b[7$\x1b[2$\x1b[3^", {{key::HOME, SH}, {key::INS, SH}, {key::DEL, CTRL}}},
    {"\x1b[a\x1bOb", {{key::UP, SH}, {key::DOWN, CTRL}}},
    // Keypad in application mode.
    {"\x1bOp\x1bOy\x1bOn\x1bOM", {{0x0B30, 0}, {0x0A39, 0}, {0x342E, 0}, {key::ENTER, 0}}},
    // Typed characters beyond ASCII become the screen's code page.
    {"\xc3\xa9\xc3\x84\xc2\xb0", {{0x82, 0}, {0x8E, 0}, {0xF8, 0}}},
    {"\xe2\x82\xac", {{key::OTHER_CHAR, 0}}},  // no place in code page 437: typed as itself
    {"\xc2\x85", {}},                          // a C1 control types nothing
    {"\xff"
     "a",
     {{0x1E61, 0}}},
    // What a terminal reports without a key: nothing.
    {"\x1b[200~x\x1b[201~", {{0x2D78, 0}}},
    {"\x1b[?1;2c\x1b[>0;95;0c", {}},
    {"\x1b[1;2 q", {}},
    {"\x1b[99~", {}},
};

// Makes one string of the keys, such as "1E61/00 " for a plain a, so that a mismatch in count,
// order or value prints readably. The typed character is not in it, so comparisons made this way
// do not cover that field.
std::string describe(const std::vector<Key>& keys) {
    std::string out;
    char buf[32];
    for (const Key& k : keys) {
        std::snprintf(buf, sizeof buf, "%04X/%02X ", k.word, k.shift);
        out += buf;
    }
    return out;
}

TEST(KeyDecoder, BurstsGiveTheirKeys) {
    // One decoder serves all rows, so anything a row left behind in it would show in the rows
    // after.
    KeyDecoder d;
    for (const Case& c : CASES) {
        // The burst counts as complete here, so a lone ESC is the Esc key and ESC O is
        // Alt+Shift+O, though both also begin longer sequences.
        const std::vector<Key> got = d.decode_all(c.bytes);
        EXPECT_EQ(describe(got), describe(c.keys))
            << "bytes: " << testing::PrintToString(std::string(c.bytes));
    }
}

TEST(KeyDecoder, PrefixesWaitUntilTheBurstIsComplete) {
    KeyDecoder d;
    const char* prefixes[] = {"\x1b",   "\x1b[",       "\x1b[1", "\x1b[1;",  "\x1b[1;2", "\x1bO",
                              "\x1b[[", "\x1b[27;2;3", "\xc3",   "\xe2\x82", "\x1b\x1b"};
    for (const char* p : prefixes) {
        const std::string s(p);
        // The false says that more bytes may follow. The same ESC that decode_all() turns into a
        // key must then wait, or an arrow key arriving in two pieces would be read as Esc and
        // stray letters.
        const auto r = d.decode(reinterpret_cast<const uint8_t*>(s.data()), s.size(), false);
        EXPECT_EQ(r.outcome, Outcome::INCOMPLETE) << testing::PrintToString(s);
    }
    // The rest of the sequence arrives: one key.
    const std::string whole = "\x1b[1;2H";
    // The sequence is handed over again from its first byte, not just the part that was lacking.
    const auto r = d.decode(reinterpret_cast<const uint8_t*>(whole.data()), whole.size(), false);
    EXPECT_EQ(r.outcome, Outcome::KEY);
    // The length covers all six bytes, so none of them is left to be read as typed text.
    EXPECT_EQ(r.length, whole.size());
    EXPECT_EQ(r.key, (Key{key::HOME, SH}));
}

TEST(KeyDecoder, TerminalSequencesComeFirst) {
    KeyDecoder d;
    d.add_sequence("\x1b[1;2H", key::HOME, SH);  // ignored: decoded the same anyway
    // Without this entry ESC O w would be a keypad digit, as ESC O x still is below: 0x0938 has
    // '8' in its low byte.
    d.add_sequence("\x1bOw", key::HOME, 0);      // a terminal whose Home is keypad 7
    // In the usual CSI form the letter Q already ends a sequence; the added entry makes the ~ part
    // of the key.
    d.add_sequence("\x1b[Q~", key::F10, 0);
    EXPECT_EQ(describe(d.decode_all("\x1bOw\x1b[Q~\x1bOx")),
              describe({{key::HOME, 0}, {key::F10, 0}, {0x0938, 0}}));
}

TEST(KeyDecoder, Latin1WhenTheTerminalIsNotUtf8) {
    KeyDecoder d;
    d.set_utf8(false);
    // The same two characters as C3 A9 and C2 B0 in the table, and the same words. In UTF-8 these
    // single bytes would be a lead byte and a continuation byte.
    EXPECT_EQ(describe(d.decode_all("\xe9\xb0")), describe({{0x82, 0}, {0xF8, 0}}));
}

TEST(KeyDecoder, AnyBytesDecodeWithoutHarm) {
    KeyDecoder d;
    // The fixed seed gives the same inputs on each run, so a failure can be repeated.
    std::mt19937 rng(47);
    // Bytes that occur in real sequences get the decoder deep into its branches, which evenly
    // random bytes would seldom do. One byte in four is still drawn from all 256 values, zero
    // included.
    const char alphabet[] = "\x1b[O;:0123456789~u$^@ABCDHPZa\x7f\r\xc3\xa9\xe2\x80";
    for (int round = 0; round < 20000; ++round) {
        std::string s;
        // Lengths run from 0 to 23, so empty input is tried too.
        const int n = static_cast<int>(rng() % 24);
        for (int i = 0; i < n; ++i)
            s += (rng() % 4 == 0) ? static_cast<char>(rng() & 0xFF)
                                  : alphabet[rng() % (sizeof alphabet - 1)];
        for (const Key& k : d.decode_all(s)) ASSERT_NE(k.word, 0);
        // A prefix never claims more than it holds.
        const auto r = d.decode(reinterpret_cast<const uint8_t*>(s.data()), s.size(), false);
        ASSERT_LE(r.length, s.size());
        // Once decode() has decided, it must use up at least one byte; a caller that drops the
        // reported length and tries again would otherwise never get on. Empty input has no byte to
        // use.
        if (!s.empty() && r.outcome != Outcome::INCOMPLETE) {
            ASSERT_GE(r.length, 1u);
        }
    }
}

TEST(KeyDecoder, CtrlSpaceHasAWordOfItsOwnInEveryForm) {
    KeyDecoder d;
    // A zero byte in a plain literal would end the string there, so it is added as a string of
    // length one.
    const std::string nul(1, '\0');
    // Modifier 5 is 1 + Ctrl and 6 is 1 + Shift + Ctrl. The plain blank at the end must stay an
    // ordinary Space although it follows a zero byte.
    EXPECT_EQ(describe(d.decode_all(nul + "\x1b[32;5u\x1b[27;5;32~\x1b[32;6u" + nul + " ")),
              describe({{key::CTRL_SPACE, CTRL},
                        {key::CTRL_SPACE, CTRL},
                        {key::CTRL_SPACE, CTRL},
                        {key::CTRL_SPACE, CTRL | SH},
                        {key::CTRL_SPACE, CTRL},
                        {key::SPACE, 0}}));
    // Code that asks is_space() accepts this key as well, so whoever needs to tell the two apart
    // has to compare the word.
    EXPECT_TRUE(key::is_space(key::CTRL_SPACE));
    EXPECT_EQ(key::char_of(key::CTRL_SPACE), 0);  // types nothing
}

TEST(KeyDecoder, KeysCarryTheCharacterTheyType) {
    KeyDecoder d;
    const std::vector<Key> keys = d.decode_all(
        "a\xc3\xab\xe2\x82\xac\xf0\x9f\x93\xbb \x1b[32;2u\x03\x1bh\x1b[233u\r\x1b[A\x1b[55296u");
    std::u32string typed;
    // An underscore marks a key that types nothing, which keeps one place for each key. Ctrl+C,
    // Alt+H, Enter and Up give one, and so does 55296, which is the surrogate 0xD800 and no
    // character.
    for (const Key& k : keys) typed += k.typed != 0 ? k.typed : U'_';
    EXPECT_EQ(typed, U"a\u00EB\u20AC\U0001F4FB  __\u00E9___");
    EXPECT_EQ(keys[1].word, 0x89);  // the screen's code page, as before
    // Both characters lack a place in the code page and share one word; only the typed field tells
    // them apart.
    EXPECT_EQ(keys[2].word, key::OTHER_CHAR);
    EXPECT_EQ(keys[3].word, key::OTHER_CHAR);
}

TEST(Cp437, NamesInUtf8ShowOneCellACharacter) {
    struct NameCase {
        const char* utf8;
        const char* shown;
        size_t characters;
    };
    // In malformed input each bad byte counts as a character and shows as one question mark: F4 90
    // 80 80 gives four. A well-formed character that the code page lacks gives a single one, as F0
    // 9F 93 BB does.
    const NameCase cases[] = {
        {"plain.q47", "plain.q47", 9},
        {"t\xc3\xabst\xe2\x82\xac.q47", "t\x89st?.q47", 9},  // the euro sign lacks
        {"\xe2\x95\x94\xe2\x98\xba", "\xc9\x01", 2},         // frame corner, face
        {"a\xff"
         "b",
         "a?b", 3},                            // no UTF-8 at all
        {"x\xc3", "x?", 2},                    // cut short
        {"\xc0\xaf\xed\xa0\x80", "?????", 5},  // overlong, surrogate
        {"\xf4\x90\x80\x80", "????", 4},       // beyond U+10FFFF
        {"\xf0\x9f\x93\xbb", "?", 1},
    };
    for (const NameCase& c : cases) {
        EXPECT_EQ(cp437::from_utf8(c.utf8), c.shown) << c.utf8;
        EXPECT_EQ(cp437::utf8_length(c.utf8), c.characters) << c.utf8;
    }
    // Every character the screen has comes back from its UTF-8 form.
    for (int b = 0x20; b < 256; ++b) {
        // The next test covers 0x7F, going through from_unicode() instead of UTF-8.
        if (b == 0x7F) continue;
        std::string utf8;
        cp437::append_utf8(utf8, cp437::to_unicode(static_cast<uint8_t>(b)));
        EXPECT_EQ(cp437::from_utf8(utf8), std::string(1, static_cast<char>(b))) << b;
    }
}

TEST(Cp437, EveryByteHasItsOwnCharacterAndComesBack) {
    // Byte 0 shows as a blank, just as 0x20 does, and a blank comes back as 0x20. That is why the
    // loop below starts at 1; from there on, two bytes sharing a character would make one of them
    // fail.
    EXPECT_EQ(cp437::to_unicode(0), U' ');
    EXPECT_EQ(cp437::to_unicode(0xC9), U'\u2554');  // frame corner
    EXPECT_EQ(cp437::to_unicode(0x18), U'\u2191');
    EXPECT_EQ(cp437::to_unicode(0x19), U'\u2193');
    for (int c = 1; c < 256; ++c)
        EXPECT_EQ(cp437::from_unicode(cp437::to_unicode(static_cast<uint8_t>(c))), c) << c;
    // The answer for a character without a place is -1, which no byte value from 0 to 255 can
    // equal.
    EXPECT_EQ(cp437::from_unicode(U'\u20AC'), -1);
}

}  // namespace
