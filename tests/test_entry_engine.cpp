/*
 * Runs entry fields on a headless console. Each test queues its keys, opens a field and calls
 * run_entry, which works through the queue until a key ends the entry. A check on the open field
 * is queued with at_wait, so its place among the queued keys decides what it sees. Afterwards the
 * tests compare how the entry ended, what the field holds and whether a key is left over. The help
 * handler is global, so tests that set it put back nullptr.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "edit_script.h"
#include "platform/console.h"
#include "platform/key_words.h"
#include "screen/entry_engine.h"
#include "screen/help_hook.h"
#include "screen/toolkit.h"
#include "test_support.h"

namespace {

using EntryEngineTest = HeadlessTest;

// Topics passed to note_help, in call order. headless::start cannot reach this list, so it is
// cleared by hand before a run.
std::vector<std::string> HELP_SEEN;

void note_help(const char* key) { HELP_SEEN.push_back(key); }

// Scripts keys after the opening one; the field is run once they are in.
void script(const char* keys) {
    for (const ScriptKey& k : parse_keys(keys)) headless::key(k.word, k.shift);
}

// Gives words so that a failed EXPECT_STREQ prints "left" and not a number. The "?" covers a value
// outside the four.
const char* end_name(EntryEnd e) {
    switch (e) {
    case EntryEnd::OPEN:
        return "open";
    case EntryEnd::ACCEPTED:
        return "accepted";
    case EntryEnd::CANCELLED:
        return "cancelled";
    case EntryEnd::LEFT:
        return "left";
    }
    return "?";
}

}  // namespace

// The attribute check one cell past the text catches a write that is too wide even when it only
// writes blanks, which the text check would not notice.
TEST_F(EntryEngineTest, FixedTextIsExactlyTheCellsAsked) {
    struct Case {
        const char* what;
        int x;
        const char* text;
        int width;
        std::string cells;  // from x, width cells (clipped at column 80)
    };
    const Case cases[] = {
        {"short text padded", 10, "ab", 5, "ab   "},
        {"long text cut", 10, "abcdefgh", 3, "abc"},
        {"control bytes shown", 10, "a\n\t\r\b\a", 6, "a\n\t\r\b\a"},
        {"NUL ends the text", 10, "ab\0cd", 5, "ab   "},
        {"cut at the right edge", 78, "wxyz", 4, "wxy"},
        {"no text, blanks", 10, nullptr, 3, "   "},
    };
    for (const Case& c : cases) {
        headless::start();
        con::gotoxy(5, 9);
        con::textattr(0x4E);
        dsp_fixed_text(c.x, 7, c.text, c.width);
        EXPECT_EQ(text(c.x, 7, static_cast<int>(c.cells.size())), c.cells) << c.what;
        EXPECT_EQ(attr(c.x, 7), 0x4E) << c.what;
        // First column the call must leave alone. For the clipped case 78 + 3 = 81, no such cell
        // exists.
        const int after = c.x + static_cast<int>(c.cells.size());
        if (after <= 80) {
            EXPECT_EQ(attr(after, 7), 0x07) << c.what << ": one cell more";
        }
        EXPECT_EQ(con::wherex(), 5) << c.what;
        EXPECT_EQ(con::wherey(), 9) << c.what;
        EXPECT_EQ(headless::bells(), 0) << c.what;
    }
    // A text of known length: every byte a cell, NUL too.
    headless::start();
    // The length is given because a view made from the bare literal would stop at the first NUL.
    // Four bytes and two blanks fill the width of 6.
    dsp_fixed_text(10, 7, std::string_view("a\0b\0", 4), 6);
    EXPECT_EQ(text(10, 7, 6), std::string("a\0b\0  ", 6));
    dsp_fixed_text(10, 8, std::string_view("abcdef", 6), 2);
    EXPECT_EQ(text(10, 8, 3), "ab ");
    dsp_fixed_text(0, 7, "x", 1);  // off the screen: nothing
    dsp_fixed_text(81, 7, "x", 1);
    dsp_fixed_text(10, 26, "x", 1);
    dsp_fixed_text(10, 7, "x", -3);
}

// Help does not end an entry: in the third case two F1 presses call the handler twice and the
// Enter after them still accepts.
TEST_F(EntryEngineTest, TheKeysEveryFieldShares) {
    set_help_handler(note_help);
    struct Case {
        const char* keys;
        EntryEnd end;
        int helps;
    };
    const Case cases[] = {
        {"1{ESC}", EntryEnd::CANCELLED, 0},
        {"1{F4}", EntryEnd::CANCELLED, 0},
        {"1{F1}{F1}2\r", EntryEnd::ACCEPTED, 2},
        {"1\b\b", EntryEnd::CANCELLED, 0},  // nothing left to take back
        {"\r", EntryEnd::ACCEPTED, 0},
    };
    for (const Case& c : cases) {
        headless::start();
        HELP_SEEN.clear();
        script(c.keys);
        DigitField digits(20, 8, 2, 3, DigitField::DECIMAL);
        digits.open(key::ENTER);
        EXPECT_STREQ(end_name(run_entry(digits, "digits_topic")), end_name(c.end)) << c.keys;
        EXPECT_EQ(HELP_SEEN, std::vector<std::string>(static_cast<size_t>(c.helps), "digits_topic"))
            << c.keys;
        EXPECT_EQ(text(2, 25, 18), "F1/Help           ") << c.keys;
        EXPECT_EQ(text(62, 25, 18), "F4/Cancel         ") << c.keys;
        EXPECT_EQ(CURSOR_TYPE, 0) << c.keys;
        // An empty queue shows that the last key of the script ended the field, not an earlier
        // one.
        EXPECT_EQ(headless::pending(), 0u) << c.keys;
    }
    // The text field takes the same keys; Backspace there never cancels.
    headless::start();
    HELP_SEEN.clear();
    // Two Backspaces on the empty text do nothing, F1 calls help, and the last Backspace takes the
    // b away.
    script("\b\b{F1}ab\b\r");
    TextField t(20, 8, 5, 5, any_char);
    EXPECT_EQ(run_entry(t, "text_topic"), EntryEnd::ACCEPTED);
    EXPECT_EQ(t.text, "a");
    EXPECT_EQ(HELP_SEEN, std::vector<std::string>{"text_topic"});
    set_help_handler(nullptr);
}

TEST_F(EntryEngineTest, TheHelpBarComesBackAfterHelp) {
    // This handler blanks the key bar, so run_entry has to draw it again. The check queued after
    // F1 runs when the field next waits, before Esc.
    set_help_handler([](const char*) { dsp_funckey(BLANK_KEYS); });
    headless::key(key::F1);
    headless::at_wait([] { EXPECT_EQ(text(2, 25, 18), "F1/Help           "); });
    headless::key(key::ESC);
    TextField t(20, 8, 5, 5, any_char);
    EXPECT_EQ(run_entry(t, "x"), EntryEnd::CANCELLED);
    set_help_handler(nullptr);
}

// Each case looks at the field twice, while it waits and after Enter, because padding comes only
// with acceptance: "AB3F " becomes "AB3F0".
TEST_F(EntryEngineTest, DigitFields) {
    struct Case {
        const char* what;
        // digits is how many the field keeps, cells how wide it is drawn. A further digit pushes
        // out the oldest: 1, 12, 23, 34 for the keys 1 2 3 4.
        int digits, cells;
        DigitField::Kind kind;
        char pad;
        char opening;        // 0: Enter
        const char* keys;    // before the closing Enter
        const char* shown;   // while waiting for Enter
        // The cursor moves with the digits but stops on the last digit's cell: column 1 for one or
        // two digits of 2, column 4 for four or five of 5.
        int cursor;          // columns from the field's start
        const char* stored;  // after Enter
        // value() reads decimal in a HEX field too: the padded "10000" gives 10000, while "AB3F0"
        // starts with a letter and gives 0.
        int32_t value;
    };
    const Case cases[] = {
        {"decimal", 2, 3, DigitField::DECIMAL, 0, '1', "6", "16 ", 1, "16 ", 16},
        {"the last two count", 2, 3, DigitField::DECIMAL, 0, '1', "234", "34 ", 1, "34 ", 34},
        {"letters refused", 2, 3, DigitField::DECIMAL, 0, '7', "a.", "7  ", 1, "7  ", 7},
        {"Backspace takes back", 2, 3, DigitField::DECIMAL, 0, '1', "2\b", "1  ", 1, "1  ", 1},
        {"opened by Enter", 2, 3, DigitField::DECIMAL, 0, 0, "", "   ", 0, "   ", 0},
        {"hex upper-cased", 5, 5, DigitField::HEX, '0', 'a', "b3f", "AB3F ", 4, "AB3F0", 0},
        {"hex full scrolls", 5, 5, DigitField::HEX, '0', '1', "23456", "23456", 4, "23456", 23456},
        {"hex refuses g", 5, 5, DigitField::HEX, '0', '1', "g", "1    ", 1, "10000", 10000},
        {"empty is not padded", 5, 5, DigitField::HEX, '0', 0, "", "     ", 0, "     ", 0},
    };
    for (const Case& c : cases) {
        headless::start();
        script(c.keys);
        headless::at_wait([&] {
            EXPECT_EQ(text(30, 9, c.cells), c.shown) << c.what;
            EXPECT_EQ(attr(30, 9), 0x1F) << c.what;
            EXPECT_EQ(con::wherex(), 30 + c.cursor) << c.what;
            EXPECT_EQ(con::wherey(), 9) << c.what;
            EXPECT_EQ(CURSOR_TYPE, 1) << c.what;
        });
        headless::key(key::ENTER);
        DigitField f(30, 9, c.digits, c.cells, c.kind, c.pad);
        f.open(c.opening ? key::word_for_char(static_cast<uint8_t>(c.opening)) : key::ENTER);
        EXPECT_EQ(run_entry(f, "t"), EntryEnd::ACCEPTED) << c.what;
        EXPECT_EQ(std::string(f.digits_text()), c.stored) << c.what;
        EXPECT_EQ(f.value(), c.value) << c.what;
        EXPECT_EQ(headless::pending(), 0u) << c.what;
    }
}

TEST_F(EntryEngineTest, TextFieldsTakeWhatTheirFilterTakes) {
    // A filter gets the key word and returns the character to store, or -1 to refuse it. "axe u"
    // becomes AEU: the x and the space are refused.
    auto vowels = [](uint16_t k) -> int {
        const uint8_t c = key::char_of(k);
        return c != 0 && std::string("aeiou").find(static_cast<char>(c)) != std::string::npos
                   ? upper_case(c)
                   : -1;
    };
    struct Case {
        const char* what;
        CharFilter filter;
        size_t limit;
        const char* start;
        const char* keys;
        const char* text;
        int cursor;
        int shape;
    };
    // In the fifth case the cursor goes back from 3 to 1, X and Y replace b and c, and Z is
    // appended. At the limit overwriting still works but appending does not: Z replaces c and the
    // ! is dropped. The + turns the captureless lambda into a function pointer.
    const Case cases[] = {
        {"any character, Space too", any_char, 10, "", "a b!", "a b!", 4, 1},
        {"filter maps and refuses", +vowels, 10, "", "axe u", "AEU", 3, 1},
        {"limit", any_char, 3, "", "abcd", "abc", 3, 1},
        {"insert in the middle", any_char, 10, "ac", "{LEFT}b", "abc", 2, 1},
        {"overwrite, then append", any_char, 10, "abc", "{LEFT}{LEFT}{INS}XYZ", "aXYZ", 4, 2},
        {"overwrite at the limit", any_char, 3, "abc", "{LEFT}{INS}Z!", "abZ", 3, 2},
        {"Del and Left at the ends", any_char, 10, "abc", "{DEL}{LEFT}{LEFT}{LEFT}{LEFT}{DEL}\b",
         "bc", 0, 1},
        {"Right stops at the end", any_char, 10, "ab", "{RIGHT}{RIGHT}c", "abc", 3, 1},
    };
    for (const Case& c : cases) {
        headless::start();
        script(c.keys);
        headless::at_wait([&] {
            EXPECT_EQ(text(12, 6, 10), (c.text + std::string(10, ' ')).substr(0, 10)) << c.what;
            EXPECT_EQ(con::wherex(), 12 + c.cursor) << c.what;
            EXPECT_EQ(CURSOR_TYPE, c.shape) << c.what;
        });
        headless::key(key::ENTER);
        TextField t(12, 6, 10, c.limit, c.filter);
        t.text = c.start;
        // Assigning text does not move the cursor, so it is put at the end by hand; the {LEFT}
        // counts start from there.
        t.cursor = t.text.size();
        EXPECT_EQ(run_entry(t, "t"), EntryEnd::ACCEPTED) << c.what;
        EXPECT_EQ(t.text, c.text) << c.what;
        EXPECT_EQ(headless::pending(), 0u) << c.what;
    }
}

// From offset 3 the four cells would be "defg". shown_as gets that window, not the whole text, and
// swaps its first character for <. The cursor lands at 12 + (6 - 3) = 15.
TEST_F(EntryEngineTest, ATextFieldShowsItsWindowOfALongText) {
    TextField t(12, 6, 4, 20, any_char);
    t.text = "abcdefgh";
    t.cursor = 6;
    t.offset = 3;
    t.shown_as = [](const std::string& s) { return "<" + s.substr(1); };
    t.draw();
    EXPECT_EQ(text(12, 6, 5), "<efg ");
    EXPECT_EQ(con::wherex(), 15);
}

// A sign is taken at any position, but value() uses only a leading one and stops at the first
// character after it that is no digit: "5-" is 5 and "--5" is 0. In four digits 12345 keeps 2345.
TEST_F(EntryEngineTest, SignedFieldsTakeSignsAnywhereAndReadALeadingOne) {
    struct Case {
        const char* keys;  // the first opens the field
        const char* shown;
        int32_t value;
    };
    const Case cases[] = {
        {"-127", "-127", -127}, {"+12", "+12 ", 12}, {"+", "+   ", 0},        {"-", "-   ", 0},
        {"5-", "5-  ", 5},      {"--5", "--5 ", 0},  {"12345", "2345", 2345}, {"7a\b", "    ", 0},
    };
    for (const Case& c : cases) {
        headless::start();
        script(c.keys + 1);
        headless::key(key::ENTER);
        DigitField f(30, 9, 4, 4, DigitField::SIGNED);
        const uint16_t first = key::word_for_char(static_cast<uint8_t>(c.keys[0]));
        ASSERT_TRUE(f.opens_with(first)) << c.keys;
        f.open(first);
        EXPECT_EQ(run_entry(f, "t"), EntryEnd::ACCEPTED) << c.keys;
        EXPECT_EQ(std::string(f.digits_text()), c.shown) << c.keys;
        EXPECT_EQ(f.value(), c.value) << c.keys;
        EXPECT_EQ(headless::pending(), 0u) << c.keys;
    }
}

// opens_with judges a key before any entry runs. Enter and 7 open all three kinds, a and F open
// HEX, and of the three only SIGNED takes a minus.
TEST_F(EntryEngineTest, WhatOpensADigitFieldAndWhatItsCellsHold) {
    const DigitField dec(1, 1, 3, 3, DigitField::DECIMAL);
    const DigitField hex(1, 1, 3, 3, DigitField::HEX);
    const DigitField sig(1, 1, 3, 3, DigitField::SIGNED);
    for (const DigitField* f : {&dec, &hex, &sig}) {
        EXPECT_TRUE(f->opens_with(key::ENTER));
        EXPECT_TRUE(f->opens_with(key::word_for_char('7')));
        EXPECT_FALSE(f->opens_with(key::word_for_char('g')));
        EXPECT_FALSE(f->opens_with(key::F1));
        EXPECT_FALSE(f->opens_with(key::word_for_char(' ')));
    }
    EXPECT_FALSE(dec.opens_with(key::word_for_char('a')));
    EXPECT_TRUE(hex.opens_with(key::word_for_char('a')));
    EXPECT_TRUE(hex.opens_with(key::word_for_char('F')));
    EXPECT_FALSE(hex.opens_with(key::word_for_char('-')));
    EXPECT_TRUE(sig.opens_with(key::word_for_char('-')));
    EXPECT_TRUE(sig.opens_with(key::word_for_char('+')));
    EXPECT_FALSE(dec.opens_with(key::word_for_char('-')));

    script("f9\r");
    DigitField id(1, 1, 8, 8, DigitField::HEX);
    id.open(key::word_for_char('a'));
    EXPECT_EQ(run_entry(id, "t"), EntryEnd::ACCEPTED);
    // The opening a and the scripted f9 give 10, 15 and 9. Positions not typed read as 0, and so
    // do -1 and 8, outside the field.
    const uint8_t want[] = {10, 15, 9, 0, 0, 0, 0, 0};
    for (int p = 0; p < 8; ++p) EXPECT_EQ(id.digit_at(p), want[p]) << p;
    EXPECT_EQ(id.digit_at(-1), 0);
    EXPECT_EQ(id.digit_at(8), 0);

    // Sixteen nines stay at the top of the range rather than wrap.
    script("999999999999999\r");
    DigitField big(1, 1, 16, 16, DigitField::DECIMAL);
    big.open(key::word_for_char('9'));
    EXPECT_EQ(run_entry(big, "t"), EntryEnd::ACCEPTED);
    EXPECT_EQ(big.value(), INT32_MAX);
}
