/*
 * Checks the settings list item by item: the label and value text, the line drawn on the screen,
 * and how a key changes the setting behind it. Items are numbers from 0 that index OPTION_ITEMS
 * and OPTION_EDITS, and the tests reach the matching global setting through a Ref, so one table
 * can mix bytes, words and digit arrays. Edits go through press, which passes the key through the
 * keyboard first. Where a key opens an input field, the edit call runs until that field closes, so
 * the remaining keys must be queued before it.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/key_words.h"
#include "platform/keyboard.h"
#include "radio/settings_block.h"
#include "settings/option_items.h"
#include "test_support.h"

namespace {

// A settings field as the tests set it: every byte of an array gets the value.
struct Ref {
    void* p;
    char kind;  // b unsigned byte, c signed byte, w signed word, u unsigned word, a bytes
    // Used by set for kind 'a' only; the scalar kinds leave it at 1.
    int n = 1;
    // The overload chosen by the setting's own type fixes kind, so a table row just names the
    // variable. A wrong kind would make set and get access the wrong width or lose the sign.
    Ref(uint8_t& v) : p(&v), kind('b') {}
    Ref(int8_t& v) : p(&v), kind('c') {}
    Ref(int16_t& v) : p(&v), kind('w') {}
    Ref(uint16_t& v) : p(&v), kind('u') {}
    // The length of a real array is deduced here, which lets SELCALID or HARDNOID stand in a row
    // without a count.
    template <size_t N>
    Ref(uint8_t (&a)[N]) : p(a), kind('a'), n(static_cast<int>(N)) {}
    // For rows of the memory tables, where the caller gives the length: 4 digits for a Sel Call
    // memory, 16 for a Tel Call memory.
    Ref(uint8_t* a, int count) : p(a), kind('a'), n(count) {}

    // Writes the raw value without a range check, which lets the tests plant values that an item
    // would not accept. The object is const because only the setting it points to changes. An
    // array gets the value in each of its n bytes, so 9 in a four-byte ID shows as 9999.
    void set(int v) const {
        switch (kind) {
        case 'b':
            *static_cast<uint8_t*>(p) = static_cast<uint8_t>(v);
            break;
        case 'c':
            *static_cast<int8_t*>(p) = static_cast<int8_t>(v);
            break;
        case 'w':
            *static_cast<int16_t*>(p) = static_cast<int16_t>(v);
            break;
        case 'u':
            *static_cast<uint16_t*>(p) = static_cast<uint16_t>(v);
            break;
        default:
            std::memset(p, v, static_cast<size_t>(n));
            break;
        }
    }
    // The cast back to the stored type decides the sign: the byte 0x80 reads as -128 through kind
    // 'c' and as 128 through kind 'b'. For an array only the first byte is returned.
    int get() const {
        switch (kind) {
        case 'b':
            return *static_cast<uint8_t*>(p);
        case 'c':
            return *static_cast<int8_t*>(p);
        case 'w':
            return *static_cast<int16_t*>(p);
        case 'u':
            return *static_cast<uint16_t*>(p);
        default:
            return *static_cast<uint8_t*>(p);
        }
    }
};

// The 18 value columns for a shown text.
std::string part(const std::string& text) {
    // One blank, the text filled up to 17 columns, and a closing blank: "Off" gets 13 blanks of
    // filling before the last one. Sixteen digits fill the 17 columns exactly; longer text would
    // be cut by the resize.
    std::string s = " " + text;
    s.resize(17, ' ');
    return s + " ";
}

// The string ends at the first NUL in the buffer, so a value containing a zero character has to be
// checked on the screen instead.
std::string value_of(int item) {
    char out[64];
    option_value_text(item, out, sizeof out);
    return out;
}

// A digit is shown as 0x30 plus its byte, so the first value past 9 gives 0x3A, a colon. The C
// strings are what an array filled with 10 looks like.
const std::string D4 = "0000", N4 = "9999", C4 = "::::";
const std::string D16(16, '0'), N16(16, '9'), C16(16, ':');
const std::string D8(8, '0'), N8(8, '9'), C8(8, ':');
// Fills the 16 text columns for a value that has no name in its item's list.
const std::string Q(16, '?');

struct ItemCase {
    int item;
    const char* label;
    Ref field;
    std::string shown_default;
    int low;
    std::string shown_low;
    int high;
    std::string shown_high;
    int outside;  // a value out of the item's range (the high one where every value is valid)
    std::string shown_outside;
};

// Builds the table in item order, because the test using it checks that each row's position equals
// its item number. The two groups of ten memories are added in loops with an empty label, which
// skips the label comparison; MemoryLabelsCountFromOne checks samples of those labels.
std::vector<ItemCase> item_cases() {
    std::vector<ItemCase> t = {
        {0, "RS232C COM Port:", RSCOMPORT, "COM Port1", 0, "COM Port1", 1, "COM Port2", 7,
         "COM Port2"},
        {1, "Sel Call ID:", SELCALID, D4, 0, D4, 9, N4, 10, C4},
    };
    for (int m = 0; m < 10; ++m)
        t.push_back({2 + m, "", Ref(SELCAL_MEMORIES[m], 4), D4, 0, D4, 9, N4, 10, C4});
    t.push_back({12, "Tel Call Format:", TELCALFM, "BARRETT", 0, "BARRETT", 2, "CODAN16", 3, Q});
    for (int m = 0; m < 10; ++m)
        t.push_back({13 + m, "", Ref(TELCAL_MEMORIES[m], 16), D16, 0, D16, 9, N16, 10, C16});
    // Two kinds of item differ outside their range. A list of names shows question marks, while a
    // calculated text carries on: TOT Timer counts half minutes, so 20 is 10m00s and 21 is 10m30s.
    // Some scales start above zero: Sel Call Hold Time is (value + 1) * 30 seconds, so 255 gives
    // 7680 seconds, 128m00s, and CW Pitch is 400 + 100 * value, so 6 gives 1000Hz.
    const std::vector<ItemCase> rest = {
        {23, "Kill System Call:", KILLSYSON, "Off", 0, "Off", 1, "On", 2, Q},
        {24, "Kill System ID:", KILLSYSID, D8, 0, D8, 9, N8, 10, C8},
        {25, "VOX Gain:", VOXGAIN, "Off", 1, "001", 100, "100", 101, "101"},
        {26, "VOX Delay:", VOXDELAY, "0.5s", 0, "0.5s", 4, "2.5s", 255, "128.0s"},
        {27, "CW Delay:", CWDELAY, "0.5s", 0, "0.5s", 4, "2.5s", 5, "3.0s"},
        {28, "Tuner Unit:", TUNERUNIT, "Off", 0, "Off", 1, "On", 2, Q},
        {29, "Scrambler Unit:", SCMBUNIT, "Off", 0, "Off", 1, "On", 255, Q},
        {30, "Sel Call Unit:", SELCALUNIT, "Off", 0, "Off", 1, "On", 2, Q},
        {31, "TOT Timer:", TOTTIME, "Off", 1, "00m30s", 20, "10m00s", 21, "10m30s"},
        {32, "Sel Call Pwr Save:", SELSAVETM, "Off", 1, "1s", 9, "9s", 10, "10s"},
        {33, "Sel Call Preamble:", SELPRITM, "05.0s", 0, "01.0s", 18, "10.0s", 19, "10.5s"},
        {34, "Sel Call Hold Time:", SELHOLDTM, "01m00s", 0, "00m30s", 19, "10m00s", 255, "128m00s"},
        {35, "Sub Group Lock:", SELSUBLK, "Off", 0, "Off", 1, "On", 2, Q},
        {36, "Group Lock:", SELGRPLK, "Off", 0, "Off", 1, "On", 2, Q},
        {37, "All Call Lock:", SELALLLK, "Off", 0, "Off", 1, "On", 2, Q},
        {38, "Beep:", BEEPSEL, "On", 0, "Off", 1, "On", 2, Q},
        {39, "Noise Blanker:", NBSEL, "On", 0, "Off", 1, "On", 2, Q},
        {40, "Power Save Time:", POSAVETM, "Off", 1, "1.0s", 9, "5.0s", 10, "5.5s"},
        {41, "Save Hold Time:", POHOLDTM, "05.0s", 0, "05.0s", 50, "30.0s", 51, "30.5s"},
        {42, "SP Select:", SPSELECT, "Internal", 0, "Internal", 1, "Auto", 2, Q},
        {43, "Volt Warning 1:", VCCCHECK1, "000", 0, "000", 255, "255", 255, "255"},
        {44, "Volt Warning 2:", VCCCHECK2, "000", 7, "007", 255, "255", 255, "255"},
        {45, "DTCXO Select:", TCXOSEL, "No.1", 0, "No.1", 3, "No.4", 9, "No.10"},
        {46, "CW Pitch:", CWPITCH, "1000Hz", 0, "400Hz", 6, "1000Hz", 7, "1100Hz"},
        {47, "Data Mode Select:", AFSKMD, "RTTY-LSB", 0, "RTTY-LSB", 3, "PKT-USB", 4, Q},
        {48, "RTTY Shift:", TTYSFTB, "170Hz", 0, "170Hz", 2, "850Hz", 3, Q},
        {49, "RTTY Freq. Display:", TTYCDSPB, "Mark", 0, "Mark", 1, "Carier", 2, Q},
        {50, "PKT Freq. Offset:", PKTOFFW, "-2120Hz", -3000, "-3000Hz", 3000, "+3000Hz", -32768,
         "-32768Hz"},
        {51, "PKT Tone Select:", PKTTONEB, "2125Hz", 0, "1170Hz", 3, "2210Hz", 4, Q},
        {52, "Tx Freq. Range:", TXRENGE, "3.0MHz-30MHz", 0, "3.0MHz-30MHz", 1, "1.8MHz-30MHz", 2,
         Q},
        {53, "Rx Freq. Range:", RXRENGE, "3.0MHz-30MHz", 0, "3.0MHz-30MHz", 1, "0.5MHz-30MHz", 255,
         Q},
        {54, "LSB Carrier Offset:", LSBCAROFF, "+0000Hz", -1500, "-1500Hz", 1500, "+1500Hz", 32767,
         "+32767Hz"},
        {55, "USB Carrier Offset:", USBCAROFF, "+0000Hz", -1500, "-1500Hz", 5, "+0005Hz", -1510,
         "-1510Hz"},
        {56, "CLAR Vol Offset:", CLAROFF, "+000", -125, "-125", 125, "+125", -128, "-128"},
        {57, "Function SW1:", FUNC1SW, "Off", 0, "Off", 14, "V/M", 15, Q},
        {58, "Function SW2:", FUNC2SW, "Off", 8, "PA", 7, "Tag/Freq", 255, Q},
        {59, "Function SW3:", FUNC3SW, "Off", 1, "Sel Call", 11, "SP Select", 16, Q},
        {60, "LCD Test Mode:", LCDTESTSW, "Off", 0, "Off", 1, "On", 2, Q},
        {61, "CPU Version:", CPUVERSION, "0000", 0, "0000", 0xFFFF, "FFFF", 0xABCD, "ABCD"},
        {62, "Serial ID:", HARDNOID, D8, 0, D8, 15, "FFFFFFFF", 16, "????????"},
    };
    t.insert(t.end(), rest.begin(), rest.end());
    return t;
}

class OptionItems : public HeadlessTest {
protected:
    // A key read as the list reads it, so shift_key sees its Shift state.
    static void press(int item, uint16_t k, uint8_t shift = 0) {
        kbd::push_key(k, shift);
        // A failed ASSERT leaves only press, not the test that called it; it does keep the edit
        // from running with a key that was not read back.
        ASSERT_EQ(kbd::read_key(), k);
        // The second argument is the item's place in the visible list, which decides the screen
        // row of an input field. Place 0 will do for tests that look only at the setting.
        OPTION_EDITS[static_cast<size_t>(item)](k, 0);
    }
};

}  // namespace

TEST_F(OptionItems, EveryItemShowsItsDefaultLowHighAndOutsideValues) {
    const auto cases = item_cases();
    // Together with the index check in the loop this makes the table complete: a new option
    // without a row here, or a row out of order, stops the test.
    ASSERT_EQ(cases.size(), static_cast<size_t>(OPTION_COUNT));
    for (size_t i = 0; i < cases.size(); ++i) {
        const ItemCase& c = cases[i];
        ASSERT_EQ(c.item, static_cast<int>(i));
        SCOPED_TRACE("item " + std::to_string(c.item) + " " + option_label(c.item));
        if (*c.label) {
            EXPECT_STREQ(option_label(c.item), c.label);
        }
        EXPECT_EQ(value_of(c.item), part(c.shown_default));
        c.field.set(c.low);
        EXPECT_EQ(value_of(c.item), part(c.shown_low));
        c.field.set(c.high);
        EXPECT_EQ(value_of(c.item), part(c.shown_high));
        c.field.set(c.outside);
        EXPECT_EQ(value_of(c.item), part(c.shown_outside));
        // Puts the defaults back after the planted values, so that the next item's first
        // comparison sees a default and not something left by this one.
        init_settings_block();
    }
}

TEST_F(OptionItems, MemoryLabelsCountFromOne) {
    EXPECT_STREQ(option_label(2), "Sel Call Memory 1:");
    EXPECT_STREQ(option_label(11), "Sel Call Memory 10:");
    EXPECT_STREQ(option_label(13), "Tel Call Memory 1:");
    EXPECT_STREQ(option_label(22), "Tel Call Memory 10:");
    // Numbers just past the last item and below the first give an empty label.
    EXPECT_STREQ(option_label(63), "");
    EXPECT_STREQ(option_label(-1), "");
}

// A line is 21 columns of label, a blank and up to 20 characters, followed by the 18 value
// columns, 39 in all. A smaller buffer gets as much as fits with its terminator: 8 bytes hold the
// first 7 characters.
TEST_F(OptionItems, LinesAreThirtyNineColumnsWithTheLabelCutAtTwenty) {
    char line[64];
    option_line_text(12, line, sizeof line);
    EXPECT_STREQ(line, " Tel Call Format:     BARRETT          ");
    option_line_text(22, line, sizeof line);
    EXPECT_EQ(std::string(line), " Tel Call Memory 10:  0000000000000000 ");
    char small[8];
    option_line_text(25, small, sizeof small);
    EXPECT_STREQ(small, " VOX Ga");
    option_value_text(99, small, sizeof small);
    EXPECT_STREQ(small, "");
}

TEST_F(OptionItems, TelephoneDigitsShowEveryByteAsThirtyPlusTheByte) {
    for (int i = 0; i < 16; ++i) TELCALMR3[i] = static_cast<uint8_t>(i);
    // Item 16 is the fourth Tel Call memory, since these start at item 13. Bytes 10 to 15 run on
    // from 9 through the characters 0x3A to 0x3F.
    EXPECT_EQ(value_of(16), " 0123456789:;<=>? ");
    TELCALMR3[0] = 0xDA;  // 0x30 + 0xDA is a line feed as a byte, shown as a glyph
    char out[32];
    option_value_text(16, out, sizeof out);
    EXPECT_EQ(out[1], '\n');
    // The sum is cut to one byte, 0x10A to 0x0A, and is not zero, so the string still has its full
    // 18 characters.
    EXPECT_EQ(std::strlen(out), 18u);
    // On the screen a byte that makes a NUL is a cell like any other.
    TELCALMR3[1] = 0xD0;
    con::textattr(0x30);
    // Draws the line at place 2, which is screen row 9. It starts at column 21, so the value
    // columns run from 42 to 59 and the digits start at 43. 0xD0 + 0x30 is 0x100, cut to a NUL at
    // column 44. The expected text is therefore compared in two pieces around that cell, and
    // column 60 must keep the colour it had.
    OPTION_ITEMS[16](2);
    EXPECT_EQ(text(21, 9, 23), " Tel Call Memory 4:   \n");
    EXPECT_EQ(ch(44, 9), 0x00);
    EXPECT_EQ(text(45, 9, 15), "23456789:;<=>? ");
    EXPECT_EQ(attr(44, 9), 0x30);
    EXPECT_EQ(attr(59, 9), 0x30);
    EXPECT_EQ(attr(60, 9), 0x07);
}

TEST_F(OptionItems, SteppingWrapsAtBothEndsInBothDirections) {
    const uint16_t SPACE = key::SPACE, ENTER = key::ENTER, BS = key::BACKSPACE;
    const uint16_t CS = key::CTRL_SPACE;
    const uint8_t SH = key::LEFT_SHIFT;
    struct Case {
        int item;
        Ref field;
        int from;
        uint16_t k;
        uint8_t shift;
        int to;
    };
    // Space and Enter step forward, Backspace steps back, and Shift turns the first two round but
    // leaves Backspace going back. A value outside the range enters at the end the step leads to:
    // VOX Gain 200 goes to 0 forward and to 100 back. The same holds at the limits of the type,
    // where 32767 goes to -3000 with no overflow. The frequency offsets move by 10, CLAR Vol
    // Offset by 1. In the toggle rows an odd value becomes 0 and an even one 1, so 7 gives 0 and 2
    // gives 1.
    const Case cases[] = {
        // toggles, whatever the direction
        {0, RSCOMPORT, 0, SPACE, 0, 1},
        {0, RSCOMPORT, 1, BS, 0, 0},
        {0, RSCOMPORT, 7, ENTER, SH, 0},
        {28, TUNERUNIT, 0, BS, 0, 1},
        {28, TUNERUNIT, 1, ENTER, 0, 0},
        {42, SPSELECT, 0, SPACE, SH, 1},
        {52, TXRENGE, 255, SPACE, 0, 0},
        {49, TTYCDSPB, 2, BS, SH, 1},
        // cycles
        {25, VOXGAIN, 100, SPACE, 0, 0},
        {25, VOXGAIN, 0, BS, 0, 100},
        {25, VOXGAIN, 0, SPACE, SH, 100},
        {25, VOXGAIN, 100, ENTER, SH, 99},
        {25, VOXGAIN, 0, ENTER, 0, 1},
        {25, VOXGAIN, 200, SPACE, 0, 0},
        {25, VOXGAIN, 200, BS, 0, 100},
        {25, VOXGAIN, 255, ENTER, 0, 0},
        {12, TELCALFM, 2, ENTER, 0, 0},
        {12, TELCALFM, 0, BS, SH, 2},
        {12, TELCALFM, 3, SPACE, 0, 0},
        {12, TELCALFM, 3, BS, 0, 2},
        {31, TOTTIME, 20, SPACE, 0, 0},
        {34, SELHOLDTM, 19, SPACE, 0, 0},
        {34, SELHOLDTM, 0, BS, 0, 19},
        {41, POHOLDTM, 50, ENTER, 0, 0},
        {46, CWPITCH, 0, SPACE, SH, 6},
        {47, AFSKMD, 3, SPACE, 0, 0},
        // signed steps
        {50, PKTOFFW, 3000, SPACE, 0, -3000},
        {50, PKTOFFW, -3000, BS, 0, 3000},
        {50, PKTOFFW, 2990, ENTER, 0, 3000},
        {50, PKTOFFW, -2990, SPACE, SH, -3000},
        {50, PKTOFFW, 0, ENTER, SH, -10},
        {50, PKTOFFW, 32767, SPACE, 0, -3000},
        {50, PKTOFFW, -32768, BS, 0, 3000},
        {54, LSBCAROFF, 1500, ENTER, 0, -1500},
        {54, LSBCAROFF, -1500, ENTER, SH, 1500},
        {55, USBCAROFF, 1500, SPACE, 0, -1500},
        {55, USBCAROFF, -1500, BS, 0, 1500},
        {56, CLAROFF, 125, SPACE, 0, -125},
        {56, CLAROFF, -125, BS, 0, 125},
        {56, CLAROFF, 127, SPACE, 0, -125},
        {56, CLAROFF, -128, BS, SH, 125},
        {56, CLAROFF, 0, SPACE, 0, 1},
        // free bytes
        {43, VCCCHECK1, 255, SPACE, 0, 0},
        {43, VCCCHECK1, 0, BS, 0, 255},
        {44, VCCCHECK2, 0, SPACE, SH, 255},
        {44, VCCCHECK2, 254, ENTER, 0, 255},
        // shown only
        {30, SELCALUNIT, 0, SPACE, 0, 0},
        {23, KILLSYSON, 1, BS, 0, 0},  // a toggle of its own
        {23, KILLSYSON, 0, ENTER, 0, 1},
        {61, CPUVERSION, 0x105, ENTER, 0, 0x105},
        // a space is any key word with the character 0x20
        {25, VOXGAIN, 5, 0x0020, 0, 6},
        // Ctrl+Space steps back as Shift+Space does
        {25, VOXGAIN, 0, CS, key::CTRL, 100},
        {25, VOXGAIN, 100, CS, 0, 99},
        {50, PKTOFFW, 0, CS, key::CTRL, -10},
        {46, CWPITCH, 0, CS, key::CTRL, 6},
        {0, RSCOMPORT, 0, CS, key::CTRL, 1},
        {30, SELCALUNIT, 0, CS, key::CTRL, 0},
    };
    for (const Case& c : cases) {
        // Plants the start value directly, because several rows begin outside the range that
        // stepping could reach.
        c.field.set(c.from);
        press(c.item, c.k, c.shift);
        EXPECT_EQ(c.field.get(), c.to) << "item " << c.item << " from " << c.from << " key "
                                       << std::hex << c.k << " shift " << int(c.shift);
    }
}

TEST_F(OptionItems, OtherKeysChangeNothing) {
    // One setting of each sort is watched: a cycle, a signed step, a toggle and a free byte. No
    // keys are queued for an input field, as none of these keys may open one.
    VOXGAIN = 5;
    PKTOFFW = 0;
    TUNERUNIT = 0;
    VCCCHECK1 = 9;
    const uint16_t keys[] = {key::word_for_char('a'), key::TAB, key::F2, key::ESC, key::DEL};
    for (int item = 0; item < OPTION_COUNT; ++item)
        for (uint16_t k : keys) press(item, k);
    EXPECT_EQ(VOXGAIN, 5);
    EXPECT_EQ(PKTOFFW, 0);
    EXPECT_EQ(TUNERUNIT, 0);
    EXPECT_EQ(VCCCHECK1, 9);
}

// A digit (or a sign) on a number item opens a field in the item's own unit;
// Enter stores a value the item can hold and refuses any other, naming the
// range; Esc leaves the value.
TEST_F(OptionItems, TypedNumbers) {
    struct Case {
        int item;
        Ref field;
        const char* typed;  // the first character opens the field
        int want;           // the field starts at 5
        const char* refused = nullptr;
    };
    const char* const VOX = "Out of range. VOX Gain: 000 to 100.";
    const char* const PITCH = "Out of range. CW Pitch: 400Hz to 1000Hz in steps of 100.";
    const char* const PKT = "Out of range. PKT Freq. Offset: -3000Hz to +3000Hz in steps of 10.";
    const char* const LSB = "Out of range. LSB Carrier Offset: -1500Hz to +1500Hz in steps of 10.";
    const char* const USB = "Out of range. USB Carrier Offset: -1500Hz to +1500Hz in steps of 10.";
    // The number is typed as it is shown and turned back into the stored value: DTCXO No.4 is
    // stored as 3, and 1000Hz as (1000 - 400) / 100 = 6. A number between two steps is refused
    // like one beyond the ends, as 450 and 1234 show. The start value 5 is itself no valid offset
    // or DTCXO number, so finding it again proves that nothing was written.
    const Case cases[] = {
        {25, VOXGAIN, "0\r", 0},
        {25, VOXGAIN, "100\r", 100},
        {25, VOXGAIN, "101\r", 5, VOX},
        {25, VOXGAIN, "99\x1b", 5},
        {25, VOXGAIN, "9\b\b", 5},  // Backspace past the first digit cancels
        {25, VOXGAIN, "9\b\r", 5},  // and so does Enter on the emptied field, without a word
        {32, SELSAVETM, "0\r", 0},
        {32, SELSAVETM, "9\r", 9},
        {32, SELSAVETM, "10\r", 0},  // one digit: the last one typed counts
        {45, TCXOSEL, "1\r", 0},
        {45, TCXOSEL, "4\r", 3},
        {45, TCXOSEL, "0\r", 5, "Out of range. DTCXO Select: No.1 to No.4."},
        {45, TCXOSEL, "5\r", 5, "Out of range. DTCXO Select: No.1 to No.4."},
        {46, CWPITCH, "400\r", 0},
        {46, CWPITCH, "1000\r", 6},
        {46, CWPITCH, "450\r", 5, PITCH},
        {46, CWPITCH, "1100\r", 5, PITCH},
        {43, VCCCHECK1, "0\r", 0},
        {43, VCCCHECK1, "255\r", 255},
        {44, VCCCHECK2, "256\r", 5, "Out of range. Volt Warning 2: 000 to 255."},
        {50, PKTOFFW, "-3000\r", -3000},
        {50, PKTOFFW, "3000\r", 3000},
        {50, PKTOFFW, "+2990\r", 2990},
        {50, PKTOFFW, "-3010\r", 5, PKT},
        {50, PKTOFFW, "1234\r", 5, PKT},
        {50, PKTOFFW, "-\x1b", 5},
        {54, LSBCAROFF, "-1500\r", -1500},
        {54, LSBCAROFF, "1500\r", 1500},
        {54, LSBCAROFF, "1510\r", 5, LSB},
        {55, USBCAROFF, "-1500\r", -1500},
        {55, USBCAROFF, "+1500\r", 1500},
        {55, USBCAROFF, "-1501\r", 5, USB},
        {56, CLAROFF, "-125\r", -125},
        {56, CLAROFF, "125\r", 125},
        {56, CLAROFF, "-126\r", 5, "Out of range. CLAR Vol Offset: -125 to +125."},
        {56, CLAROFF, "3\x1b", 5},
    };
    for (const Case& c : cases) {
        headless::start();
        c.field.set(5);
        // All characters after the first are queued now, since press hands over the first one and
        // returns only when the field, and a refusal box if there is one, has closed.
        for (const char* p = c.typed + 1; *p; ++p)
            headless::key(key::word_for_char(static_cast<uint8_t>(*p)));
        if (c.refused != nullptr) {
            // Queued behind the typed keys, so it runs when the refusal box is waiting; the Enter
            // below then closes that box. The lambda can hold c by reference because it runs
            // inside this pass of the loop.
            headless::at_wait([&] {
                std::string box;
                for (int y = 10; y <= 16; ++y) box += headless::row(y);
                std::string words;  // the box's lines joined as one text, without its frame
                for (char ch : box) {
                    // The cast matters where char is signed, since frame characters would then be
                    // negative and never reach 0x80. They become blanks, and the next line keeps
                    // one blank out of each run, so a message broken over two rows can be found as
                    // a single string.
                    if (static_cast<uint8_t>(ch) >= 0x80) ch = ' ';
                    if (ch != ' ' || (!words.empty() && words.back() != ' ')) words += ch;
                }
                EXPECT_NE(words.find(c.refused), std::string::npos) << words << "|" << c.refused;
            });
            headless::key(key::ENTER);
        }
        press(c.item, key::word_for_char(static_cast<uint8_t>(c.typed[0])));
        EXPECT_EQ(c.field.get(), c.want) << option_label(c.item) << " " << c.typed;
        // A key left over would mean that the field closed too early or that no box took the
        // Enter.
        EXPECT_EQ(headless::pending(), 0u) << c.typed;
    }
}

// The field stands in the value's columns of the item's line, in its digits.
TEST_F(OptionItems, TheTypedFieldStandsOnTheItemsLine) {
    PKTOFFW = 0;
    headless::key(key::word_for_char('1'));
    headless::at_wait([] {
        // The minus sign opened the field and the queued 1 followed it. The field is five columns
        // wide, 43 to 47, enough for a sign and four digits, and its unused columns have the input
        // colour too.
        EXPECT_EQ(text(43, 10, 5), "-1   ");
        EXPECT_EQ(attr(43, 10), 0x1F);
        EXPECT_EQ(attr(47, 10), 0x1F);
        EXPECT_EQ(text(62, 25, 18), "F4/Cancel         ");
    });
    headless::key(key::word_for_char('0'));
    headless::key(key::ENTER);
    kbd::push_key(key::word_for_char('-'), 0);
    ASSERT_EQ(kbd::read_key(), key::word_for_char('-'));
    // Called directly instead of through press, because the place in the list matters here: place
    // 3 is screen row 10. The queued 1, 0 and Enter then complete -10.
    OPTION_EDITS[50](key::word_for_char('-'), 3);
    EXPECT_EQ(PKTOFFW, -10);
}

// The identity items take typed digits: a field of the string's length,
// filled up with 0 on Enter; Esc leaves the digits, a letter opens nothing.
TEST_F(OptionItems, TypedDigitStrings) {
    struct Case {
        int item;
        uint8_t* bytes;
        int count;
        const char* typed;
        std::vector<uint8_t> want;  // empty: as before (all 7)
    };
    const std::vector<uint8_t> ten(16, 0);
    // Digits are stored as the numbers 0 to 9, not as characters, and are filled up on the right,
    // so "12" becomes 1, 2, 0, 0. A digit typed into a full field pushes out the leftmost one:
    // "12345" leaves 2345.
    const Case cases[] = {
        {1, SELCALID, 4, "0042\r", {0, 0, 4, 2}},
        {1, SELCALID, 4, "12\r", {1, 2, 0, 0}},
        {1, SELCALID, 4, "12345\r", {2, 3, 4, 5}},
        {1, SELCALID, 4, "98\x1b", {}},
        {2, SELCAL_MEMORIES[0], 4, "9999\r", {9, 9, 9, 9}},
        {11, SELCAL_MEMORIES[9], 4, "1000\r", {1, 0, 0, 0}},
        {13,
         TELCAL_MEMORIES[0],
         16,
         "0123456789012345\r",
         {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 1, 2, 3, 4, 5}},
        {22, TELCAL_MEMORIES[9], 16, "5\r", {5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {24, KILLSYSID, 8, "87654321\r", {8, 7, 6, 5, 4, 3, 2, 1}},
        // Emptied with Backspace, Enter stores no zeros nobody typed.
        {1, SELCALID, 4, "1\b\r", {}},
        {24, KILLSYSID, 8, "12\b\b\r", {}},
    };
    for (const Case& c : cases) {
        headless::start();
        // Seven differs from the filling zeros, so an untouched array can be told from one that
        // Enter filled up.
        std::memset(c.bytes, 7, static_cast<size_t>(c.count));
        for (const char* p = c.typed + 1; *p; ++p)
            headless::key(key::word_for_char(static_cast<uint8_t>(*p)));
        press(c.item, key::word_for_char(static_cast<uint8_t>(c.typed[0])));
        const std::vector<uint8_t> want =
            c.want.empty() ? std::vector<uint8_t>(static_cast<size_t>(c.count), 7) : c.want;
        EXPECT_EQ(std::vector<uint8_t>(c.bytes, c.bytes + c.count), want) << c.typed;
        EXPECT_EQ(headless::pending(), 0u) << c.typed;
    }
    std::memset(SELCALID, 3, 4);
    // Neither key may open a field: nothing is queued to close one, and Space has no step to make
    // on a digit string.
    press(1, key::word_for_char('a'));
    press(1, key::SPACE);
    EXPECT_EQ(std::vector<uint8_t>(SELCALID, SELCALID + 4), std::vector<uint8_t>(4, 3));
    // Shown as typed on the line.
    char line[64];
    std::memcpy(SELCALID, (const uint8_t[]){0, 0, 4, 2}, 4);
    option_value_text(1, line, sizeof line);
    EXPECT_STREQ(line, " 0042             ");
}

TEST_F(OptionItems, FunctionSwitchSkipsPaAndTheOtherSwitches) {
    struct Case {
        int f1, f2, f3;
        bool forward;
        int want;
    };
    // The switch moves on until it finds a function that is neither 8 (PA) nor held by another
    // switch. From 7 forward with 9 and 10 taken it passes 8, 9 and 10 and stops at 11. Off (0)
    // may be shared, so 1 goes back to 0 although both others are Off. From 200 a step back enters
    // at 14, and goes on to 13 if 14 is taken.
    const Case cases[] = {
        {7, 9, 10, true, 11},   {11, 9, 10, false, 7},  // TEL and SQL taken
        {7, 0, 0, true, 9},     {9, 0, 0, false, 7},    // PA skipped
        {14, 0, 0, true, 0},    {0, 0, 0, false, 14},   {0, 14, 0, false, 13},
        {0, 14, 13, false, 12}, {6, 7, 9, true, 10},    {1, 0, 0, false, 0},
        {200, 0, 0, true, 0},   {200, 0, 0, false, 14}, {200, 14, 0, false, 13},
        {0, 1, 1, true, 2},     {8, 0, 0, true, 9},     {8, 0, 0, false, 7},
    };
    for (const Case& c : cases) {
        FUNC1SW = static_cast<uint8_t>(c.f1);
        FUNC2SW = static_cast<uint8_t>(c.f2);
        FUNC3SW = static_cast<uint8_t>(c.f3);
        press(57, c.forward ? key::SPACE : key::BACKSPACE);
        EXPECT_EQ(FUNC1SW, c.want) << c.f1 << " " << c.f2 << " " << c.f3 << " " << c.forward;
        // The neighbours are only read to see what is taken; a step must not move them.
        EXPECT_EQ(FUNC2SW, c.f2);
        EXPECT_EQ(FUNC3SW, c.f3);
    }
}

TEST_F(OptionItems, NoSwitchEverGetsPaOrAFunctionOfAnother) {
    // Tries each switch with all values 0 to 14 in all three settings and in both directions, 3 *
    // 15 * 15 * 15 * 2 = 20250 presses. This includes starts that break the rule, such as PA or a
    // function another switch already has; one step must lead out of them.
    uint8_t* const sw[3] = {&FUNC1SW, &FUNC2SW, &FUNC3SW};
    for (int item = 0; item < 3; ++item)
        for (int a = 0; a <= 14; ++a)
            for (int b = 0; b <= 14; ++b)
                for (int v = 0; v <= 14; ++v)
                    for (uint16_t k : {key::SPACE, key::BACKSPACE}) {
                        *sw[(item + 1) % 3] = static_cast<uint8_t>(a);
                        *sw[(item + 2) % 3] = static_cast<uint8_t>(b);
                        *sw[item] = static_cast<uint8_t>(v);
                        press(57 + item, k);
                        const int got = *sw[item];
                        // ASSERT instead of EXPECT ends the test at the first bad combination,
                        // which the message below spells out, and avoids thousands of reports.
                        ASSERT_NE(got, 8);
                        ASSERT_TRUE(got == 0 || (got != a && got != b))
                            << item << " " << a << " " << b << " " << v << " -> " << got;
                    }
}
