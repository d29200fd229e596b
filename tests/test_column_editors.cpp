/*
 * Drives the editors of the channel table's columns with scripted keys on a headless screen and
 * checks the stored record, the field on screen and the cursor. The fixture draws a page and
 * prepares one channel. Table-driven tests then load a case into that record, run its keys through
 * one editor and compare the result with a copy taken before. A last test queues keys and screen
 * checks for the whole program and then calls run(), so the same edits are also seen through the
 * table itself. The cases share the global CHDATA and EXTEND, which is why the state is set afresh
 * before the keys run.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "edit_script.h"
#include "editor/alpha_tag_editor.h"
#include "editor/channel_screen.h"
#include "editor/channel_table.h"
#include "editor/code_fields.h"
#include "editor/column_editors.h"
#include "editor/editor_main.h"
#include "platform/config_file.h"
#include "radio/settings_block.h"
#include "test_support.h"

namespace {

constexpr int ROW = 4;
constexpr int TOP = 20;
// With the page starting at 20, row 4 is record 24. A TOP other than 0 matters here: an editor
// that used the row alone would change record 4 and the tests would notice.
constexpr int INDEX = TOP + ROW;
constexpr int Y = ROW + 8;

using Editor = void (*)(uint16_t, int, int);

// Fixture for one channel in the middle of a scrolled page. The base class is set up first and
// torn down last, because the drawing in between needs its headless screen.
class ColumnEditorTest : public HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        dsp_frame();
        dsp_page(TOP);
        // The number passed counts from 1 while the index counts from 0, so record 24 becomes
        // channel 25. The drawn page is not refreshed after this.
        CHDATA[INDEX] = blank_channel(INDEX + 1);
    }
    void TearDown() override {
        // EXTEND is a global that the tuner data test sets to 2. Resetting it here rather than at
        // the end of that test keeps it from reaching later tests even when an assertion fails.
        EXTEND = 0;
        HeadlessTest::TearDown();
    }
    static CH_REC& rec() { return CHDATA[INDEX]; }
    // Everything but the fields named must be as before.
    static void expect_only_changed(const CH_REC& before,
                                    std::initializer_list<size_t> offsets_sizes) {
        // Works on copies, so neither the live record nor the caller's snapshot is altered by the
        // blanking below.
        CH_REC a = before;
        CH_REC b = rec();
        auto* pa = reinterpret_cast<unsigned char*>(&a);
        auto* pb = reinterpret_cast<unsigned char*>(&b);
        // The list is flat: offset, size, offset, size. It must hold an even number of entries,
        // since the loop steps by two and tests for the exact end; an odd count would step past
        // it.
        const size_t* p = offsets_sizes.begin();
        for (; p != offsets_sizes.end(); p += 2) {
            // Zeroing the named bytes on both sides makes them equal whatever they held, so the
            // comparison below speaks for the remaining bytes alone.
            std::memset(pa + p[0], 0, p[1]);
            std::memset(pb + p[0], 0, p[1]);
        }
        EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0);
    }
};

// Expands to two list items, the offset and the size, which is the pairing expect_only_changed
// expects. Write it inside the braces of that list without parentheses around it.
#define FIELD(f) offsetof(CH_REC, f), sizeof(CH_REC::f)

// One key pressed on one byte-sized field. The pointer to member lets a single loop set and read
// whichever field the editor under test owns.
struct StepCase {
    const char* name;
    Editor edit;
    uint8_t CH_REC::*field;
    uint8_t empty;
    // May lie outside the field's normal range, as a record loaded from a file can hold any byte.
    uint8_t before;
    const char* keys;  // one key, {S} for Shift held
    uint8_t after;
    uint8_t empty_after;
};

// The steps wrap: mode runs 0 to 4, so Backspace on 0 gives 4 and Enter on 4 gives 0. A loaded
// value out of range is brought back in, to 0 going forward and to the last value going back, as
// mode 9 shows with 0 and 4. On an empty channel an accepted key just clears the empty flag and
// leaves the field as it was: mode 1 stays 1. The dspch editor toggles the empty flag itself, so
// its field is that flag and both expected values agree.
const StepCase STEP_CASES[] = {
    {"mode USB Space", edit_mode, &CH_REC::mode, 0, 1, " ", 2, 0},
    {"mode USB Shift+Space", edit_mode, &CH_REC::mode, 0, 1, "{S} ", 0, 0},
    {"mode USB Backspace", edit_mode, &CH_REC::mode, 0, 1, "\b", 0, 0},
    {"mode LSB Backspace", edit_mode, &CH_REC::mode, 0, 0, "\b", 4, 0},
    {"mode LSB Shift+Enter", edit_mode, &CH_REC::mode, 0, 0, "{S}\r", 4, 0},
    {"mode DATA Enter", edit_mode, &CH_REC::mode, 0, 4, "\r", 0, 0},
    {"mode loaded 9 Space", edit_mode, &CH_REC::mode, 0, 9, " ", 0, 0},
    {"mode loaded 9 Backspace", edit_mode, &CH_REC::mode, 0, 9, "\b", 4, 0},
    {"mode loaded 255 Space", edit_mode, &CH_REC::mode, 0, 255, " ", 0, 0},
    {"mode empty", edit_mode, &CH_REC::mode, 1, 1, " ", 1, 0},
    {"mode ignores a letter", edit_mode, &CH_REC::mode, 0, 1, "x", 1, 0},
    {"mode empty ignores a letter", edit_mode, &CH_REC::mode, 1, 1, "x", 1, 1},
    {"tuner Aut Space", edit_tunermode, &CH_REC::tunermode, 0, 0, " ", 1, 0},
    {"tuner Off Enter", edit_tunermode, &CH_REC::tunermode, 0, 2, "\r", 0, 0},
    {"tuner Aut Backspace", edit_tunermode, &CH_REC::tunermode, 0, 0, "\b", 2, 0},
    {"tuner On Shift+Space", edit_tunermode, &CH_REC::tunermode, 0, 1, "{S} ", 0, 0},
    {"tuner loaded 7 Space", edit_tunermode, &CH_REC::tunermode, 0, 7, " ", 0, 0},
    {"tuner loaded 7 Backspace", edit_tunermode, &CH_REC::tunermode, 0, 7, "\b", 2, 0},
    {"tuner empty", edit_tunermode, &CH_REC::tunermode, 1, 2, "\b", 2, 0},
    {"power Hi Space", edit_power, &CH_REC::power, 0, 0, " ", 1, 0},
    {"power Low Backspace", edit_power, &CH_REC::power, 0, 1, "\b", 0, 0},
    {"power Hi Shift+Enter", edit_power, &CH_REC::power, 0, 0, "{S}\r", 1, 0},
    {"power loaded 5", edit_power, &CH_REC::power, 0, 5, " ", 0, 0},
    {"power empty", edit_power, &CH_REC::power, 1, 0, "\r", 0, 0},
    {"selcall off Enter", edit_selcall, &CH_REC::selcall, 0, 0, "\r", 1, 0},
    {"selcall on Shift+Backspace", edit_selcall, &CH_REC::selcall, 0, 1, "{S}\b", 0, 0},
    {"selcall loaded 3", edit_selcall, &CH_REC::selcall, 0, 3, " ", 0, 0},
    {"selcall empty", edit_selcall, &CH_REC::selcall, 1, 0, " ", 0, 0},
    {"clksft Space without Shift", edit_clksft, &CH_REC::clksft, 0, 0, " ", 0, 0},
    {"clksft Enter without Shift", edit_clksft, &CH_REC::clksft, 0, 1, "\r", 1, 0},
    {"clksft Shift+Space", edit_clksft, &CH_REC::clksft, 0, 0, "{S} ", 1, 0},
    {"clksft Shift+Enter", edit_clksft, &CH_REC::clksft, 0, 1, "{S}\r", 0, 0},
    {"clksft Shift+Backspace", edit_clksft, &CH_REC::clksft, 0, 0, "{S}\b", 1, 0},
    {"clksft empty without Shift", edit_clksft, &CH_REC::clksft, 1, 0, " ", 0, 1},
    {"clksft empty with Shift", edit_clksft, &CH_REC::clksft, 1, 0, "{S} ", 0, 0},
    {"dspch used Space", edit_dspch, &CH_REC::empty, 0, 0, " ", 1, 1},
    {"dspch empty Enter", edit_dspch, &CH_REC::empty, 1, 1, "\r", 0, 0},
    {"dspch ignores Backspace", edit_dspch, &CH_REC::empty, 0, 0, "\b", 0, 0},
    // Ctrl+Space is Shift+Space for terminals that cannot report Shift with Space.
    {"clksft Ctrl+Space", edit_clksft, &CH_REC::clksft, 0, 0, "{CTRL_SPACE}", 1, 0},
    {"clksft on Ctrl+Space", edit_clksft, &CH_REC::clksft, 0, 1, "{CTRL_SPACE}", 0, 0},
    {"clksft empty Ctrl+Space", edit_clksft, &CH_REC::clksft, 1, 0, "{CTRL_SPACE}", 0, 0},
    {"mode USB Ctrl+Space", edit_mode, &CH_REC::mode, 0, 1, "{CTRL_SPACE}", 0, 0},
    {"mode LSB Ctrl+Space", edit_mode, &CH_REC::mode, 0, 0, "{CTRL_SPACE}", 4, 0},
    {"mode empty Ctrl+Space", edit_mode, &CH_REC::mode, 1, 1, "{CTRL_SPACE}", 1, 0},
    {"tuner Aut Ctrl+Space", edit_tunermode, &CH_REC::tunermode, 0, 0, "{CTRL_SPACE}", 2, 0},
    {"power Hi Ctrl+Space", edit_power, &CH_REC::power, 0, 0, "{CTRL_SPACE}", 1, 0},
    {"selcall on Ctrl+Space", edit_selcall, &CH_REC::selcall, 0, 1, "{CTRL_SPACE}", 0, 0},
    {"scrambler off Ctrl+Space", edit_scmbcode, &CH_REC::scmb_on, 0, 0, "{CTRL_SPACE}", 1, 0},
    {"dspch used Ctrl+Space", edit_dspch, &CH_REC::empty, 0, 0, "{CTRL_SPACE}", 1, 1},
};

}  // namespace

TEST_F(ColumnEditorTest, StepAndToggle) {
    for (const StepCase& c : STEP_CASES) {
        SCOPED_TRACE(c.name);
        // Each case starts from a fresh record, so no result depends on the case before it.
        rec() = blank_channel(INDEX + 1);
        rec().empty = c.empty;
        rec().*c.field = c.before;
        const CH_REC before = rec();
        run_editor([&](uint16_t k) { c.edit(k, ROW, TOP); }, c.keys);
        // Nothing may be left in the key queue: the editor must have taken the whole script and no
        // more waiting is due.
        EXPECT_EQ(headless::pending(), 0u);
        // The unary plus promotes the byte to int, so a failure prints a number instead of a
        // character.
        EXPECT_EQ(+(rec().*c.field), c.after);
        EXPECT_EQ(+rec().empty, c.empty_after);
        // Puts the two fields that may change back to their old values; after that the record must
        // match the snapshot byte for byte. For dspch both assignments restore the same byte.
        CH_REC other = rec();
        other.*c.field = before.*c.field;
        other.empty = before.empty;
        EXPECT_EQ(std::memcmp(&other, &before, sizeof other), 0);
    }
}

namespace {

// One editing session on the eight-character tag. A null field means that no input field is
// expected to open, and the screen checks are then skipped.
struct TagCase {
    const char* name;
    uint8_t empty;
    const char* tag;  // 8 bytes, may hold a NUL
    const char* keys;
    const char* field;  // the field while the last key is awaited, or null
    // The tag occupies columns 39 to 46, so the cursor is at 39 plus the position in the text.
    // After eight characters it rests at 47, one column past the field.
    int cursor_x;       // ... with the cursor there
    uint16_t shape;     // ... in this shape
    const char* after;
    uint8_t empty_after;
};

// The cursor's shape tells the typing mode: underline while inserting, tall while overwriting. A
// field opens in insert mode and Ins switches between the two.
constexpr uint16_t INSERT = con::CURSOR_UNDERLINE;
constexpr uint16_t OVERWRITE = con::CURSOR_TALL;

// A letter as first key starts from a blank field, whereas Enter opens the stored text with the
// cursor at its end. For "ac{LEFT}b" the cursor goes from 41 back to 40, b is inserted between the
// two, and ABC results with the cursor at 41. A full tag refuses insertion, but overwriting still
// works inside it: Left from 47 and then Z replaces the 5 in CH-025. Esc and F4 drop the typed
// text, while Esc after F1 closes the help and editing goes on.
const TagCase TAG_CASES[] = {
    {"letter starts a new tag", 0, "  CH-025", "a\r", "A       ", 40, INSERT, "A       ", 0},
    {"Enter opens the stored tag", 0, "  CH-025", "\r\r", "  CH-025", 47, INSERT, "  CH-025", 0},
    {"insert refuses a ninth", 0, "  CH-025", "\rX\r", "  CH-025", 47, INSERT, "  CH-025", 0},
    {"overwrite after Left", 0, "  CH-025", "\r{INS}{LEFT}Z\r", "  CH-02Z", 47, OVERWRITE,
     "  CH-02Z", 0},
    {"overwrite two", 0, "  CH-025", "\r{INS}{LEFT}{LEFT}YZ\r", "  CH-0YZ", 47, OVERWRITE,
     "  CH-0YZ", 0},
    {"overwrite full at end", 0, "  CH-025", "\r{INS}X\r", "  CH-025", 47, OVERWRITE, "  CH-025",
     0},
    {"Ins twice is insert again", 0, "  CH-025", "\r{INS}{INS}\b7\r", "  CH-027", 47, INSERT,
     "  CH-027", 0},
    {"Backspace then insert", 0, "  CH-025", "\r\bX\r", "  CH-02X", 47, INSERT, "  CH-02X", 0},
    {"Del then insert", 0, "  CH-025", "\r{LEFT}{LEFT}{DEL}Q\r", "  CH-0Q5", 46, INSERT, "  CH-0Q5",
     0},
    {"insert in the middle", 0, "  CH-025", "ac{LEFT}b\r", "ABC     ", 41, INSERT, "ABC     ", 0},
    {"overwrite appends at end", 0, "  CH-025", "a{INS}b\r", "AB      ", 41, OVERWRITE, "AB      ",
     0},
    {"overwrite inside", 0, "  CH-025", "ab{LEFT}{INS}c\r", "AC      ", 41, OVERWRITE, "AC      ",
     0},
    {"Left stops at 0", 0, "  CH-025", "a{LEFT}{LEFT}b\r", "BA      ", 40, INSERT, "BA      ", 0},
    {"Right stops at end", 0, "  CH-025", "ab{LEFT}{LEFT}{RIGHT}{RIGHT}{RIGHT}c\r", "ABC     ", 42,
     INSERT, "ABC     ", 0},
    {"Backspace at 0", 0, "  CH-025", "a{LEFT}\b\r", "A       ", 39, INSERT, "A       ", 0},
    {"Del at end", 0, "  CH-025", "a{DEL}\r", "A       ", 40, INSERT, "A       ", 0},
    {"lower case and refused signs", 0, "  CH-025", "a#b.c!\r", "ABC     ", 42, INSERT, "ABC     ",
     0},
    {"all the signs", 0, "  CH-025", "-/$%&()*\r", "-/$%&()*", 47, INSERT, "-/$%&()*", 0},
    {"blank and plus", 0, "  CH-025", " +9\r", " +9     ", 42, INSERT, " +9     ", 0},
    {"more than eight", 0, "  CH-025", "abcdefghij\r", "ABCDEFGH", 47, INSERT, "ABCDEFGH", 0},
    {"Esc keeps the old tag", 0, "  CH-025", "abc{ESC}", "ABC     ", 42, INSERT, "  CH-025", 0},
    {"F4 keeps the old tag", 0, "  CH-025", "\r\b{F4}", "  CH-02 ", 46, INSERT, "  CH-025", 0},
    {"F1 and go on", 0, "  CH-025", "a{F1}{ESC}b\r", "AB      ", 41, INSERT, "AB      ", 0},
    {"refused first key", 0, "  CH-025", "#", nullptr, 0, 0, "  CH-025", 0},
    {"empty channel letter", 1, "  CH-025", "a", nullptr, 0, 0, "  CH-025", 0},
    {"empty channel Enter", 1, "  CH-025", "\r", nullptr, 0, 0, "  CH-025", 0},
    {"empty refused key", 1, "  CH-025", "!", nullptr, 0, 0, "  CH-025", 1},
    // A tag from a file may end early with a NUL: the text is what comes before it.
    {"tag with a NUL", 0, "AB\0DEFGH", "\rX\r", "ABX     ", 42, INSERT, "ABX     ", 0},
};

}  // namespace

TEST_F(ColumnEditorTest, AlphaTag) {
    for (const TagCase& c : TAG_CASES) {
        SCOPED_TRACE(c.name);
        rec().empty = c.empty;
        // Copies exactly eight bytes instead of stopping at a NUL, so the case with one inside
        // also brings the letters behind it into the record.
        std::memcpy(rec().alpha_tag, c.tag, 8);
        const CH_REC before = rec();
        // Looks at the screen while the field is still open. This shows the text being typed,
        // which for Esc and F4 differs from the tag that is kept.
        auto shown = [&] {
            if (!c.field) return;
            EXPECT_EQ(headless::text_at(39, Y, 8), c.field);
            // Both end columns are checked, so the field's colour must reach its full width even
            // when the text is shorter.
            EXPECT_EQ(headless::attr(39, Y), 0x1F);
            EXPECT_EQ(headless::attr(46, Y), 0x1F);
            EXPECT_EQ(con::wherex(), c.cursor_x);
            EXPECT_EQ(con::wherey(), Y);
            EXPECT_EQ(con::cursor_shape(), c.shape);
            EXPECT_EQ(headless::text_at(62, 25, 18), "F4/Cancel         ");
        };
        run_editor([&](uint16_t k) { edit_comment(k, ROW, TOP); }, c.keys, shown, [] {});
        EXPECT_EQ(headless::pending(), 0u);
        // Both strings are built with an explicit length of 8, so the padding blanks count and no
        // terminator is needed in the record.
        EXPECT_EQ(std::string(rec().alpha_tag, 8), std::string(c.after, 8));
        EXPECT_EQ(+rec().empty, c.empty_after);
        // The cursor must be hidden again however the session ended, also when no field was
        // opened.
        EXPECT_EQ(con::cursor_shape(), con::CURSOR_HIDDEN);
        expect_only_changed(before, {FIELD(alpha_tag), FIELD(empty)});
    }
}

TEST(TagChar, AcceptsDigitsLettersAndSigns) {
    std::string accepted;
    // The loop goes through the codes in ascending order, so the accepted characters come out in
    // that order. The alphabet appears twice because lower case letters follow the capitals and
    // are turned into them. Refused codes, among them those above 127, give a negative result and
    // add nothing.
    for (int c = 1; c < 256; ++c)
        if (int t = tag_char(key::word_for_char(static_cast<uint8_t>(c))); t >= 0)
            accepted += static_cast<char>(t);
    EXPECT_EQ(accepted, " $%&()*+-/0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJKLMNOPQRSTUVWXYZ");
    // Keys that carry no tag character give -1, which the editor can tell from any accepted
    // character.
    EXPECT_EQ(tag_char(key::F1), -1);
    EXPECT_EQ(tag_char(key::ENTER), -1);
}

namespace {

// One session on the scrambler column, which holds two values: the on/off flag and the code.
struct ScmbCase {
    const char* name;
    uint8_t empty, on, code;
    const char* keys;
    const char* field;  // the field while the last key is awaited, or null
    int cursor_x;
    uint8_t empty_after, on_after, code_after;
};

// Codes are typed as 1 to 16 and stored as 0 to 15, so "16" stores 15 and "1" stores 0. The last
// two digits count: "123" leaves 23, which is refused, but a Backspace makes it 2 and stores 1. An
// accepted number also switches the scrambler on. Backspace in a blank field closes it without a
// change, unlike in the tag field. On an empty channel Space clears the empty flag, while a typed
// number is stored and the channel stays empty.
const ScmbCase SCMB_CASES[] = {
    {"16 switches on", 0, 0, 0, "16\r", "16 ", 57, 0, 1, 15},
    {"17 refused", 0, 0, 3, "17\r", "17 ", 57, 0, 0, 3},
    {"0 refused", 0, 1, 3, "0\r", "0  ", 57, 0, 1, 3},
    {"last two digits count", 0, 0, 3, "123\r", "23 ", 57, 0, 0, 3},
    {"last two then Backspace", 0, 0, 3, "123\b\r", "2  ", 57, 0, 1, 1},
    {"leading zero", 0, 0, 0, "05\r", "05 ", 57, 0, 1, 4},
    {"one digit", 0, 0, 9, "1\r", "1  ", 57, 0, 1, 0},
    {"other keys ignored", 0, 0, 0, "1x{LEFT}6\r", "16 ", 57, 0, 1, 15},
    {"F1 and go on", 0, 0, 0, "1{F1}{ESC}6\r", "16 ", 57, 0, 1, 15},
    {"Backspace twice cancels", 0, 0, 3, "1\b\b", "   ", 56, 0, 0, 3},
    {"Esc cancels", 0, 0, 3, "16{ESC}", "16 ", 57, 0, 0, 3},
    {"F4 cancels", 0, 0, 3, "16{F4}", "16 ", 57, 0, 0, 3},
    {"Space switches on", 0, 0, 3, " ", nullptr, 0, 0, 1, 3},
    {"Enter switches off", 0, 1, 3, "\r", nullptr, 0, 0, 0, 3},
    {"loaded 2 Space", 0, 2, 3, " ", nullptr, 0, 0, 1, 3},
    {"Space on empty", 1, 0, 3, " ", nullptr, 0, 0, 0, 3},
    {"digits on empty store and stay empty", 1, 0, 3, "8\r", "8  ", 57, 1, 1, 7},
    {"letter ignored", 0, 0, 3, "a", nullptr, 0, 0, 0, 3},
};

}  // namespace

TEST_F(ColumnEditorTest, ScramblerCode) {
    for (const ScmbCase& c : SCMB_CASES) {
        SCOPED_TRACE(c.name);
        rec().empty = c.empty;
        rec().scmb_on = c.on;
        rec().scmb_code = c.code;
        const CH_REC before = rec();
        auto shown = [&] {
            if (!c.field) return;
            EXPECT_EQ(headless::text_at(56, Y, 3), c.field);
            EXPECT_EQ(headless::attr(58, Y), 0x1F);
            // The cursor moves from 56 to 57 with the first digit and stays there with the second,
            // so it is at 57 for both "1" and "16".
            EXPECT_EQ(con::wherex(), c.cursor_x);
            EXPECT_EQ(con::cursor_shape(), con::CURSOR_UNDERLINE);
            EXPECT_EQ(headless::text_at(2, 25, 18), "F1/Help           ");
        };
        run_editor([&](uint16_t k) { edit_scmbcode(k, ROW, TOP); }, c.keys, shown, [] {});
        EXPECT_EQ(headless::pending(), 0u);
        EXPECT_EQ(+rec().empty, c.empty_after);
        EXPECT_EQ(+rec().scmb_on, c.on_after);
        EXPECT_EQ(+rec().scmb_code, c.code_after);
        expect_only_changed(before, {FIELD(empty), FIELD(scmb_on), FIELD(scmb_code)});
    }
}

// Calls the input field directly, because edit_scmbcode takes Enter as the on/off switch and does
// not open the field with it.
TEST_F(ColumnEditorTest, ScramblerFieldFromEnter) {
    struct Case {
        const char* keys;
        int result;
    };
    // The field returns the number as typed: 0 for a blank one, -1 when Backspace leaves it. It
    // does not check the range, so 99 comes back as it is, and refusing such a number is left to
    // the caller.
    const Case cases[] = {{"\r", 0}, {"5\r", 5}, {"\b", -1}, {"99\r", 99}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        // The whole script must be queued before the call, since scmbcode_in reads keys until the
        // field is closed.
        for (const ScriptKey& k : parse_keys(c.keys)) headless::key(k.word, k.shift);
        EXPECT_EQ(scmbcode_in(key::ENTER, 56, Y), c.result);
        EXPECT_EQ(headless::pending(), 0u);
    }
}

namespace {

// One session on the tuner data column, whose five hex digits are packed into a single 16-bit
// word.
struct TudataCase {
    const char* name;
    uint8_t empty;
    uint16_t before;
    const char* keys;
    const char* field;  // the field while the last key is awaited, or null
    int cursor_x;
    uint16_t after;
    uint8_t empty_after;
};

// The first two digits form the low byte, the next two go into the bits above it and may not
// exceed 3F, and the last, 0 or 1, is the top bit. So "23211" gives 0x23 + 0x2100 + 0x8000 =
// 0xA123, and "23411" is refused because 41 is above 3F. Missing digits count as zeros: "2" is
// read as 20000 and gives 0x0020. A blank field changes nothing. A sixth digit pushes out the
// first, so "023211" ends as 23211.
const TudataCase TUDATA_CASES[] = {
    {"23211", 0, 0, "23211\r", "23211", 77, 0xA123, 0},
    {"C above 3F refused", 0, 0x0005, "23411\r", "23411", 77, 0x0005, 0},
    {"C is the third and fourth", 0, 0x0005, "24211\r", "24211", 77, 0xA124, 0},
    {"Z not 0 or 1 refused", 0, 0x0005, "23212\r", "23212", 77, 0x0005, 0},
    {"only 2 fills zeros", 0, 0x0005, "2\r", "2    ", 74, 0x0020, 0},
    {"lower case hex", 0, 0x0005, "a3f3e\r", "A3F3E", 77, 0x0005, 0},
    {"lower case accepted", 0, 0x0005, "a33f1\r", "A33F1", 77, 0xBFA3, 0},
    {"hex L and C", 0, 0, "ff3f0\r", "FF3F0", 77, 0x3FFF, 0},
    {"sixth digit scrolls", 0, 0, "023211\r", "23211", 77, 0xA123, 0},
    {"Enter opens an empty field", 0, 0x0005, "\r23211\r", "23211", 77, 0xA123, 0},
    {"Enter Enter is blank", 0, 0x0005, "\r\r", "     ", 73, 0x0005, 0},
    {"other keys ignored", 0, 0, "2g3{LEFT}211\r", "23211", 77, 0xA123, 0},
    {"F1 and go on", 0, 0, "23{F1}{ESC}211\r", "23211", 77, 0xA123, 0},
    {"Backspace", 0, 0, "24\b3211\r", "23211", 77, 0xA123, 0},
    {"Backspace to start cancels", 0, 0x0005, "2\b\b", "     ", 73, 0x0005, 0},
    {"Esc cancels", 0, 0x0005, "23211{ESC}", "23211", 77, 0x0005, 0},
    {"F4 cancels", 0, 0x0005, "232{F4}", "232  ", 76, 0x0005, 0},
    {"empty channel", 1, 0x0005, "2", nullptr, 0, 0x0005, 0},
    {"empty channel Enter", 1, 0x0005, "\r", nullptr, 0, 0x0005, 0},
    {"not a hex digit", 0, 0x0005, "g", nullptr, 0, 0x0005, 0},
    {"Space does nothing", 1, 0x0005, " ", nullptr, 0, 0x0005, 1},
};

}  // namespace

TEST_F(ColumnEditorTest, TunerData) {
    EXTEND = 2;
    for (const TudataCase& c : TUDATA_CASES) {
        SCOPED_TRACE(c.name);
        rec().empty = c.empty;
        rec().tudata = c.before;
        const CH_REC before = rec();
        auto shown = [&] {
            if (!c.field) return;
            EXPECT_EQ(headless::text_at(73, Y, 5), c.field);
            EXPECT_EQ(headless::attr(77, Y), 0x1F);
            // The cursor is at 73 plus the number of digits, but no further than 77: three digits
            // give 76, and both four and five would give 77.
            EXPECT_EQ(con::wherex(), c.cursor_x);
            EXPECT_EQ(con::cursor_shape(), con::CURSOR_UNDERLINE);
            EXPECT_EQ(headless::text_at(62, 25, 18), "F4/Cancel         ");
        };
        run_editor([&](uint16_t k) { edit_tudata(k, ROW, TOP); }, c.keys, shown, [] {});
        EXPECT_EQ(headless::pending(), 0u);
        EXPECT_EQ(+rec().tudata, c.after);
        EXPECT_EQ(+rec().empty, c.empty_after);
        EXPECT_EQ(con::cursor_shape(), con::CURSOR_HIDDEN);
        expect_only_changed(before, {FIELD(empty), FIELD(tudata)});
    }
}

namespace {

using ChannelEditProgramTest = ProgramTest;

}  // namespace

// All keys and checks are queued in order before run() is called at the end. Each at_wait check
// belongs between the keys around it, so moving a line changes which state of the screen it sees.
TEST_F(ChannelEditProgramTest, EditsShowInTheTable) {
    headless::key(key::ENTER);  // ends the title
    headless::key(key::RIGHT);
    headless::text("14.07\r");
    headless::at_wait([] {
        // One entry in the receive column fills both frequency columns, at 8 and at 18.
        EXPECT_EQ(text(8, 8, 8), "14.07000");
        EXPECT_EQ(text(18, 8, 8), "14.07000");
        EXPECT_EQ(text(2, 25, 18), "F1/Help (H)       ");
    });
    // 35 MHz is above the permitted range. The message has to appear, and Enter must dismiss it
    // before the next keys can reach the table.
    headless::text("35.\r");
    headless::at_wait(
        [] { EXPECT_NE(row(13).find("The Freq. Over! max range."), std::string::npos); });
    headless::key(key::ENTER);
    headless::at_wait([] {
        EXPECT_EQ(text(8, 8, 8), "14.07000");
        // The refused entry leaves the earlier one in place; 14.07 MHz is stored in hertz as
        // 14070000.
        EXPECT_EQ(+CHDATA[0].rxfreq, 14070000);
    });
    headless::keys({key::RIGHT, key::RIGHT});
    headless::text(" ");
    headless::at_wait([] { EXPECT_EQ(text(28, 8, 4), "CW  "); });
    headless::keys({key::RIGHT, key::RIGHT});
    headless::text("net\r");
    headless::at_wait([] { EXPECT_EQ(text(39, 8, 8), "NET     "); });
    for (int i = 0; i < 4; ++i) headless::key(key::RIGHT);
    // Plain Space leaves this column at off. The same key with Shift, sent below, turns it on.
    headless::text(" ");
    headless::at_wait([] { EXPECT_EQ(text(68, 8, 3), "off"); });
    headless::key(key::SPACE, key::LEFT_SHIFT);
    headless::at_wait([] { EXPECT_EQ(text(68, 8, 3), "on "); });
    // F2, q and y leave the program. Without them run() would still be waiting for input after the
    // last check.
    headless::keys({key::F2, key::word_for_char('q'), key::word_for_char('y')});
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(headless::pending(), 0u);
}
