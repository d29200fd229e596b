// Marking channels by what they hold, and changing a field on every marked
// channel at once: the whole program run headless on key scripts, and the
// same change through --edit.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "cli_run.h"
#include "edit_script.h"
#include "editor/channel_block.h"
#include "editor/channel_table.h"
#include "editor/main_loop.h"
#include "editor/table_keys.h"
#include "editor/undo_history.h"
#include "program/program_globals.h"
#include "radio/change_tracking.h"
#include "radio/data_file.h"
#include "radio/radio_image.h"
#include "scratch_dir.h"
#include "test_support.h"

// Compares raw bytes, so a difference in any byte of the record counts, whichever field it belongs
// to. It stands outside the unnamed namespace so that std::vector's own comparison finds it by
// argument-dependent lookup when whole tables are compared.
static bool operator==(const CH_REC& a, const CH_REC& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

namespace {

// Queues the keys of a script in order; nothing reads them until run() starts, so a script can be
// built up from several calls.
void script(const std::string& keys) {
    for (const ScriptKey& k : parse_keys(keys.c_str())) headless::key(k.word, k.shift);
}

// Puts channel i + 1 in use, with the same receive and transmit frequency. The tag is copied as
// exactly 8 bytes, so callers pad it with spaces; the fields not named here keep what
// init_chdata() left in them.
void use(int i, int32_t hz, uint8_t mode, const char* tag) {
    CH_REC& r = CHDATA[i];
    r.empty = 0;
    r.rxfreq = r.txfreq = hz;
    r.mode = mode;
    std::memcpy(r.alpha_tag, tag, 8);
}

// A copy of the whole channel table, so it keeps its values while the program goes on changing
// CHDATA.
std::vector<CH_REC> table() { return std::vector<CH_REC>(CHDATA, CHDATA + CHANNEL_COUNT); }

// Writes the current state out under the given name and returns the file's bytes. CLONEBUFF is
// overwritten on the way. The check is an EXPECT because an ASSERT can't be used in a function
// that returns a value.
std::string saved_bytes(const std::string& name) {
    build_image(CLONEBUFF);
    EXPECT_EQ(write_data_file(name.c_str(), CLONEBUFF), SaveResult::SAVED);
    return slurp(name);
}

// start.q47: channels 1, 2, 4 and 5 in use (HARB1, HARB2 on 8.2 MHz USB,
// SHIP4 on 8.4 MHz LSB, HARB5 on 12 MHz USB); 3 and 6 empty, 3 holding an
// 8.2 MHz record; 10 in use (FAR on 8.2 MHz USB) and outside every block.
class BulkEdit : public ProgramTest {
protected:
    // Builds start.q47 inside a scratch directory. If that directory could not be entered, SetUp
    // stops before it writes anything. The table is copied to start_ before reset_program_state(),
    // so the expected records don't depend on what the reset does to the globals.
    void SetUp() override {
        ProgramTest::SetUp();
        dir_ = enter_scratch_dir("cq47-bulk-edit", start_dir_);
        if (HasFailure()) return;
        init_chdata();
        use(0, 8'200'000, 1, "HARB1   ");
        use(1, 8'210'000, 1, "HARB2   ");
        use(2, 8'220'000, 1, "EMPTY3  ");
        // Has to follow use(), which clears the empty flag. The record keeps its 8.22 MHz USB
        // data, so a change or a condition that looked only at the fields and not at the flag
        // would show up on this channel.
        CHDATA[2].empty = 1;
        use(3, 8'400'000, 0, "SHIP4   ");
        use(4, 12'000'000, 1, "HARB5   ");
        use(9, 8'230'000, 1, "FAR     ");
        build_image(CLONEBUFF);
        ASSERT_EQ(write_data_file("start.q47", CLONEBUFF), SaveResult::SAVED);
        start_ = table();
        reset_program_state();
    }
    // Undoes SetUp in reverse: out of the scratch directory first, then the base fixture.
    void TearDown() override {
        leave_scratch_dir(dir_, start_dir_);
        ProgramTest::TearDown();
    }
    // The program on start.q47 at the access level the word gives, past
    // the title; `body` queues the keys and checks.
    int run_on_start(const char* level_word, const std::function<void()>& body) {
        // The body runs before run() does, so its scripts and at_wait() checks are only queued
        // here and happen later, in queue order. Whatever a check captures by reference must
        // therefore outlive the body: captures belong in the test or the fixture, not among the
        // body's own locals.
        headless::key(key::ENTER);
        body();
        // Quits from the menu once the body's keys are used up. A body that leaves the table
        // changed has to see to its own quitting.
        script("{F2}qy");
        std::vector<const char*> words = {"start.q47"};
        if (level_word[0] != '\0') words.push_back(level_word);
        return run(words);
    }
    // One field line of the bulk edit box, counted from 0 at screen row 7. The 39 columns are a
    // space, a 20-column label, a space, a 16-column value and a space.
    static std::string box_line(int line) { return text(21, 7 + line, 39); }

    std::string dir_, start_dir_;
    std::vector<CH_REC> start_;
};

// Channels 1 to 6 marked with Ctrl+B: four in use, two empty.
constexpr char MARK_1_TO_6[] = "{^B}{DOWN}{DOWN}{DOWN}{DOWN}{DOWN}{^B}";

}  // namespace

// Opens the box at three access levels and reads it line by line, then checks that the count at
// the bottom follows each choice before anything is applied.
TEST_F(BulkEdit, TheBoxHasALineForEachFieldTheLevelMayChangeEachAtKeep) {
    const std::vector<std::string> labels = {
        "Mode:",           "Tx Power:", "Tuner Mode:",  "Scrambler:",
        "Scrambler Code:", "Sel Call:", "Clock Shift:", "Tx Off:"};
    // The first two levels give the same nine lines. /4830 adds Tuner Data between Tx Off and
    // Alpha Tag, which makes ten, so the tag is appended last at every level.
    for (const char* level : {"", "/s", "/4830"}) {
        const bool factory = std::string(level) == "/4830";
        std::vector<std::string> want = labels;
        if (factory) want.push_back("Tuner Data:");
        want.push_back("Alpha Tag:");
        EXPECT_EQ(
            run_on_start(
                level,
                [&] {
                    script(MARK_1_TO_6);
                    // The mark counts all six channels, empty ones included, while the box below
                    // counts only the four in use. The 17 columns read here stop just before the
                    // plural s.
                    headless::at_wait([] { EXPECT_EQ(text(42, 4, 17), "Marked: 6 channel"); });
                    script("{^E}");
                    headless::at_wait([&] {
                        EXPECT_EQ(text(22, 6, 11), " Bulk edit ") << level;
                        for (size_t k = 0; k < want.size(); ++k) {
                            char line[40];
                            std::snprintf(line, sizeof line, " %-20.20s %-16.16s ", want[k].c_str(),
                                          "(keep)");
                            EXPECT_EQ(box_line(static_cast<int>(k)), line) << level;
                            EXPECT_EQ(attr(21, 7 + static_cast<int>(k)), k == 0 ? 0x1F : 0x30);
                        }
                        // The count stands one row below the blank row that follows the fields:
                        // nine lines fill rows 7 to 15 and put it on row 17, ten lines put it on
                        // row 18.
                        const int count_row = 7 + static_cast<int>(want.size()) + 1;
                        EXPECT_EQ(text(21, count_row, 30), " Enter changes 0 of 4 channels")
                            << level;
                        EXPECT_EQ(text(2, 25, 16), "F1/Help         ");
                    });
                    // Power to Low changes all four; Mode to USB only the LSB one.
                    script("{DOWN}\b");
                    headless::at_wait([&] {
                        EXPECT_EQ(box_line(1), " Tx Power:            Low              ");
                        EXPECT_EQ(text(21, 7 + static_cast<int>(want.size()) + 1, 30),
                                  " Enter changes 4 of 4 channels");
                    });
                    // Backspace takes Power off Low again, so it no longer changes a channel. Up
                    // and two Spaces then move Mode from (keep) through LSB to USB; channels 1, 2
                    // and 5 are USB already, which leaves only channel 4 to count.
                    script("\b{UP}  ");
                    headless::at_wait([&] {
                        EXPECT_EQ(box_line(0), " Mode:                USB              ");
                        EXPECT_EQ(text(21, 7 + static_cast<int>(want.size()) + 1, 30),
                                  " Enter changes 1 of 4 channels");
                    });
                    // The first Esc closes the box without applying it, the second clears the
                    // mark.
                    script("{ESC}{ESC}");
                    headless::at_wait([] { EXPECT_EQ(text(42, 4, 17), "                 "); });
                }),
            0)
            << level;
    }
}

// Each field set over channels 1 to 6 in one Enter: the used channels
// change by the field's rule, the empty ones stay as they are, channel 10
// too; one Ctrl+Z gives the loaded table back and nothing counts as changed.
TEST_F(BulkEdit, EachFieldOverABlockIsOneStepThatEmptyChannelsSitOut) {
    struct Case {
        const char* level;
        const char* keys;  // in the box, before the Enter that applies
        // The same change made directly on a record, used to work out the expected table.
        std::function<void(CH_REC&)> change;
    };
    // Space steps forward from (keep), so one Space picks value 0 and two pick value 1, while
    // Backspace goes round to the last value. Each Down moves one line: four of them reach
    // Scrambler Code, the fifth line.
    const Case cases[] = {
        {"", " ", [](CH_REC& r) { r.mode = 0; }},
        {"", "\b", [](CH_REC& r) { r.mode = 4; }},  // back from (keep): the last value
        {"", "{DOWN}\b", [](CH_REC& r) { r.power = 1; }},
        {"", "{DOWN}{DOWN}  ", [](CH_REC& r) { r.tunermode = 1; }},
        {"", "{DOWN}{DOWN}{DOWN}  ", [](CH_REC& r) { r.scmb_on = 1; }},
        // A code typed switches the scrambler on, as in the table.
        {"", "{DOWN}{DOWN}{DOWN}{DOWN}7\r",
         [](CH_REC& r) {
             // Codes are shown from 1 and stored from 0, so a typed 7 is stored as 6.
             r.scmb_code = 6;
             r.scmb_on = 1;
         }},
        {"/s", "{DOWN}{DOWN}{DOWN}{DOWN}\b",
         [](CH_REC& r) {
             // Backspace from (keep) picks the highest code, 16, stored as 15. Picking a code
             // switches the scrambler on just as typing one does.
             r.scmb_code = 15;
             r.scmb_on = 1;
         }},
        {"", "{DOWN}{DOWN}{DOWN}{DOWN}{DOWN}  ", [](CH_REC& r) { r.selcall = 1; }},
        {"", "{DOWN}{DOWN}{DOWN}{DOWN}{DOWN}{DOWN}  ", [](CH_REC& r) { r.clksft = 1; }},
        {"", "{DOWN}{DOWN}{DOWN}{DOWN}{DOWN}{DOWN}{DOWN}  ", [](CH_REC& r) { r.tx_off = 1; }},
        {"/4830", "{DOWN}{DOWN}{DOWN}{DOWN}{DOWN}{DOWN}{DOWN}{DOWN}23211\r",
         [](CH_REC& r) { r.tudata = 0xA123; }},
        {"", "{END}harb-9\r", [](CH_REC& r) { std::memcpy(r.alpha_tag, "HARB-9  ", 8); }},
        {"/4830", "{END}x\r", [](CH_REC& r) { std::memcpy(r.alpha_tag, "X       ", 8); }},
        {"", "{DOWN}\b{DOWN}{DOWN} ",
         [](CH_REC& r) {
             // Two fields set in the same box still have to come out as a single undo step.
             r.power = 1;
             r.scmb_on = 0;
         }},
    };
    for (const Case& c : cases) {
        std::vector<CH_REC> want = start_;
        // Indexes 0, 1, 3 and 4 are the used channels 1, 2, 4 and 5. Indexes 2 and 5 are marked
        // but empty and index 9 is not marked, so all three must stay equal to start_.
        for (const int i : {0, 1, 3, 4}) c.change(want[static_cast<size_t>(i)]);
        EXPECT_EQ(run_on_start(c.level,
                               [&] {
                                   script(MARK_1_TO_6);
                                   script("{^E}");
                                   script(c.keys);
                                   // This Enter applies the box. Where a case types a value, the
                                   // Enter at the end of its own keys only accepts that value into
                                   // the line.
                                   script("\r");
                                   headless::at_wait([&] {
                                       EXPECT_EQ(table(), want) << c.keys;
                                       // Four channels changed, yet one undo entry: the whole
                                       // block is recorded together, which is why one Ctrl+Z is
                                       // enough below.
                                       EXPECT_EQ(undo_count(), 1u) << c.keys;
                                       EXPECT_EQ(check_chg_buff(), 1) << c.keys;
                                       // The mark stays for another change.
                                       EXPECT_EQ(text(42, 4, 17), "Marked: 6 channel");
                                   });
                                   script("{^Z}");
                                   headless::at_wait([&] {
                                       EXPECT_EQ(table(), start_) << c.keys;
                                       EXPECT_EQ(check_chg_buff(), 0) << c.keys;
                                   });
                               }),
                  0)
            << c.keys;
    }
}

// Leaves the box by Esc, by F4 and through values that are refused, and expects the loaded table
// and an empty undo history each time.
TEST_F(BulkEdit, EscAndRefusedValuesChangeNothing) {
    struct Case {
        const char* keys;
        const char* message;  // the box's message, or null
    };
    // 17 and 0 are the nearest values outside 1..16, one on each side.
    const Case cases[] = {
        {"{DOWN}\b{ESC}", nullptr},
        {"{DOWN}\b{F4}", nullptr},
        {"{DOWN}{DOWN}{DOWN}{DOWN}17\r", "Out of range. 1..16."},
        {"{DOWN}{DOWN}{DOWN}{DOWN}0\r", "Out of range. 1..16."},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(run_on_start("",
                               [&] {
                                   script(MARK_1_TO_6);
                                   script("{^E}");
                                   script(c.keys);
                                   if (c.message) {
                                       headless::at_wait([&] {
                                           bool shown = false;
                                           // Looks through the rows where a message box can stand,
                                           // so the check doesn't depend on the exact row.
                                           for (int y = 10; y <= 16; ++y)
                                               shown |= row(y).find(c.message) != std::string::npos;
                                           EXPECT_TRUE(shown) << c.keys;
                                       });
                                       // Enter closes the message. The refused value must not stay
                                       // behind: the line is back at (keep).
                                       script("\r");
                                       headless::at_wait([&] {
                                           EXPECT_EQ(box_line(4),
                                                     " Scrambler Code:      (keep)           ");
                                       });
                                       // Applies the box with every line at (keep). That must
                                       // change no channel and also leave no empty step in the
                                       // undo history.
                                       script("\r");
                                   }
                                   headless::at_wait([&] {
                                       EXPECT_EQ(table(), start_) << c.keys;
                                       EXPECT_EQ(undo_count(), 0u) << c.keys;
                                   });
                               }),
                  0)
            << c.keys;
    }
}

// A typed value opens where the line shows its value and covers the whole
// of "(keep)", for a field narrower than it too.
TEST_F(BulkEdit, ATypedValueStandsInPlaceOfKeep) {
    struct Case {
        const char* level;
        const char* keys;  // after Ctrl+E
        int line;
        const char* shown;  // the box's line while the value is typed
    };
    // The cases cover a number, a hex value and a tag. The hex digit is typed as a small a and
    // shown as a capital.
    const Case cases[] = {
        {"", "{DOWN}{DOWN}{DOWN}{DOWN}1", 4, " Scrambler Code:      1                "},
        {"/4830", "{DOWN}{DOWN}{DOWN}{DOWN}{DOWN}{DOWN}{DOWN}{DOWN}a", 8,
         " Tuner Data:          A                "},
        {"", "{DOWN}{DOWN}{DOWN}{DOWN}{DOWN}{DOWN}{DOWN}{DOWN}Q", 8,
         " Alpha Tag:           Q                "},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(run_on_start(c.level,
                               [&] {
                                   script(MARK_1_TO_6);
                                   script("{^E}");
                                   script(c.keys);
                                   headless::at_wait([&] {
                                       EXPECT_EQ(box_line(c.line), c.shown) << c.keys;
                                       // The value part starts at column 43, which is 21 plus 1
                                       // for the space, 20 for the label and 1 for the next space,
                                       // and runs 16 columns to 58. All of it must have the entry
                                       // colour, even where the field takes fewer characters.
                                       for (int x = 43; x < 59; ++x)
                                           EXPECT_EQ(attr(x, 7 + c.line), 0x1F) << c.keys << x;
                                   });
                                   // One Esc each for the typed value, the box and the mark.
                                   script("{ESC}{ESC}{ESC}");
                               }),
                  0)
            << c.keys;
    }
}

// Twenty channels go to Low power with Ctrl+E, Down, Backspace and Enter,
// and come back with one Ctrl+Z.
TEST_F(BulkEdit, TwentyChannelsToLowPowerInThreeKeysAndEnter) {
    // Replaces the fixture's start.q47 with a table of twenty used channels from 8.00 to 8.19 MHz.
    // start_ no longer describes the file after this, so the test compares with its own copy,
    // loaded.
    init_chdata();
    for (int i = 0; i < 20; ++i) use(i, 8'000'000 + 10'000 * i, 1, "HARBOUR ");
    build_image(CLONEBUFF);
    ASSERT_EQ(write_data_file("start.q47", CLONEBUFF), SaveResult::SAVED);
    const std::vector<CH_REC> loaded = table();
    reset_program_state();
    EXPECT_EQ(run_on_start("",
                           [&] {
                               // Typed in small letters against tags in capitals: the condition
                               // ignores case.
                               script("{^K}harbour\r");
                               headless::at_wait(
                                   [] { EXPECT_EQ(text(42, 4, 19), "Marked: 20 channels"); });
                               script("{^E}{DOWN}\b\r");
                               headless::at_wait([] {
                                   for (int i = 0; i < 20; ++i) EXPECT_EQ(CHDATA[i].power, 1) << i;
                                   EXPECT_EQ(undo_count(), 1u);
                               });
                               script("{^Z}");
                               headless::at_wait([&] { EXPECT_EQ(table(), loaded); });
                           }),
              0);
}

// Runs each condition on the loaded file and compares the marked indexes, the status text and the
// colour of a row, then tries conditions that mark nothing.
TEST_F(BulkEdit, MarkByConditionMarksTheUsedChannelsThatMeetIt) {
    struct Case {
        const char* condition;
        std::vector<int> marked;  // indexes
        const char* status;
    };
    // A single frequency must match exactly, so 8.2 finds channel 1 but not 8.21. A range includes
    // both ends, so 8.2-8.23 takes in channel 10. Several words must all hold: "USB 8-9 HARB"
    // drops HARB5 for its frequency and FAR for its tag.
    const Case cases[] = {
        {"8.2", {0}, "Marked: 1 channel  "},
        {"8.2-8.23", {0, 1, 9}, "Marked: 3 channels "},  // not the empty one on 8.22
        {"USB", {0, 1, 4, 9}, "Marked: 4 channels "},
        {"lsb", {3}, "Marked: 1 channel  "},
        {"harb", {0, 1, 4}, "Marked: 3 channels "},
        {"USB 8-9 HARB", {0, 1}, "Marked: 2 channels "},
        {"Hi 12", {4}, "Marked: 1 channel  "},
        {"5", {4}, "Marked: 1 channel  "},  // no channel on 5 MHz; HARB5's tag holds it
    };
    for (const Case& c : cases) {
        EXPECT_EQ(run_on_start("",
                               [&] {
                                   script(std::string("{^K}") + c.condition + "\r");
                                   headless::at_wait([&] {
                                       std::vector<int> got;
                                       // Goes through the whole table, not just the expected
                                       // channels, so a channel marked by mistake anywhere makes
                                       // the lists differ.
                                       for (int i = 0; i < CHANNEL_COUNT; ++i)
                                           if (in_marked_block(i)) got.push_back(i);
                                       EXPECT_EQ(got, c.marked) << c.condition;
                                       EXPECT_EQ(text(42, 4, 19), c.status) << c.condition;
                                       // Shown as a block is: channel 2 marked or not.
                                       const bool two = in_marked_block(1);
                                       // Row 9 shows channel 2. Four of the conditions mark it and
                                       // four don't, so both colours get checked.
                                       EXPECT_EQ(attr(3, 9), two ? 0x2F : 0x17) << c.condition;
                                   });
                                   // The mark box has already closed on Enter, so a single Esc
                                   // clears the set.
                                   script("{ESC}");
                                   headless::at_wait([&] {
                                       EXPECT_FALSE(has_marked_channels());
                                       EXPECT_EQ(text(42, 4, 19), "                   ");
                                   });
                               }),
                  0)
            << c.condition;
    }
    // None found says so and marks nothing; a bad condition says what is wrong.
    for (const char* condition : {"ZZZ", "9-8", "HARB#"}) {
        // ZZZ is a valid condition that no channel meets, and its message is "Not found."; for the
        // reversed range and the bad tag the rows are searched for the condition's own text.
        EXPECT_EQ(run_on_start("",
                               [&] {
                                   script(std::string("{^K}") + condition + "\r");
                                   headless::at_wait([&] {
                                       bool boxed = false;
                                       for (int y = 10; y <= 16; ++y)
                                           boxed |=
                                               row(y).find(std::string(condition) == "ZZZ"
                                                               ? "Not found."
                                                               : condition) != std::string::npos;
                                       EXPECT_TRUE(boxed) << condition;
                                   });
                                   // Closes the message; nothing may be left marked behind it.
                                   script("\r");
                                   headless::at_wait([] { EXPECT_FALSE(has_marked_channels()); });
                               }),
                  0)
            << condition;
    }
}

// The box asks in the find box's words, and opens with the last condition.
TEST_F(BulkEdit, TheMarkBoxAsksForAConditionAndOpensWithTheLast) {
    EXPECT_EQ(run_on_start(
                  "",
                  [&] {
                      script("{^K}");
                      headless::at_wait([] {
                          EXPECT_EQ(text(23, 11, 6), " Mark ");
                          EXPECT_EQ(attr(23, 11), 0x3B);
                          EXPECT_EQ(text(22, 12, 22), "MHz, mode, power, tag:");
                          EXPECT_EQ(attr(45, 12), 0x1F);  // the field
                      });
                      // Marks by the condition, then opens the box again, which must show the text
                      // as it was typed, in small letters.
                      script("usb\r{^K}");
                      headless::at_wait([] { EXPECT_EQ(text(45, 12, 14), "usb           "); });
                      // With the box open, Esc closes only the box. The four channels marked
                      // before, 1, 2, 5 and 10, stay marked.
                      script("{ESC}");
                      headless::at_wait([] { EXPECT_EQ(text(42, 4, 19), "Marked: 4 channels "); });
                  }),
              0);
}

// A set of channels copied, another file loaded, and the set pasted one
// after another from the cursor; a cut empties just the set.
TEST_F(BulkEdit, ASetIsCopiedAndPastedInOrderAndCutAlone) {
    // Writes a second file with no channels in use to paste into. start.q47 and start_ are left as
    // SetUp made them.
    init_chdata();
    build_image(CLONEBUFF);
    ASSERT_EQ(write_data_file("other.q47", CLONEBUFF), SaveResult::SAVED);
    reset_program_state();
    EXPECT_EQ(run_on_start("",
                           [&] {
                               script("{^K}harb\r{^C}");
                               headless::at_wait([&] {
                                   // An ASSERT, because the next line reads element 2 and must not
                                   // run on a shorter list.
                                   ASSERT_EQ(COPIED_CHANNELS.size(), 3u);
                                   // The set is channels 1, 2 and 5, so the third copied record is
                                   // channel 5's: the gap between them is not copied.
                                   EXPECT_EQ(COPIED_CHANNELS[2], start_[4]);
                                   EXPECT_FALSE(has_marked_channels());
                               });
                               // Loads the blank file and pastes at channel 100. The three records
                               // land side by side at indexes 99 to 101, although they came from
                               // channels with a gap, and index 102 is still blank.
                               script("{F2}lother.q47\r{^G}100\r{^V}");
                               headless::at_wait([&] {
                                   EXPECT_EQ(CHDATA[99], start_[0]);
                                   EXPECT_EQ(CHDATA[100], start_[1]);
                                   EXPECT_EQ(CHDATA[101], start_[4]);
                                   EXPECT_EQ(CHDATA[102], blank_channel(103));
                               });
                               // The paste has left changes in the table, so loading another file
                               // takes a y to go ahead.
                               script("{F2}lstart.q47\ry");
                               headless::at_wait([&] {
                                   EXPECT_EQ(table(), start_);
                                   MARK_TEXT.clear();  // else the box opens with "harb"
                               });
                               script("{^K}usb harb\r{^X}");
                               headless::at_wait([&] {
                                   std::vector<CH_REC> want = start_;
                                   // blank_channel() takes the channel number, one more than the
                                   // index. Channels 3 and 4 lie between the cut ones and must
                                   // come through untouched.
                                   for (const int i : {0, 1, 4})
                                       want[static_cast<size_t>(i)] = blank_channel(i + 1);
                                   EXPECT_EQ(table(), want);
                               });
                               // The cut of three separate channels is undone in one step.
                               script("{^Z}");
                               headless::at_wait([&] { EXPECT_EQ(table(), start_); });
                           }),
              0);
}

// A second Ctrl+B ends a run, a new Ctrl+B drops the set and starts a run.
TEST_F(BulkEdit, CtrlBStillMarksARunAndEscClearsIt) {
    EXPECT_EQ(run_on_start("",
                           [&] {
                               // The condition marks channels 1, 2, 5 and 10. Ctrl+B drops them
                               // and starts a run at the cursor on channel 1, and two Downs
                               // stretch it to channel 3.
                               script("{^K}usb\r{^B}{DOWN}{DOWN}");
                               headless::at_wait([] {
                                   // Checked while the run is still open. Index 2 is the empty
                                   // channel: a run takes every channel it passes, unlike a
                                   // condition.
                                   EXPECT_EQ(marked_channels(0), (std::vector<int>{0, 1, 2}));
                                   EXPECT_EQ(text(42, 4, 19), "Marked: 3 channels ");
                               });
                               // The second Ctrl+B fixes the run, the Down only moves the cursor,
                               // and one Esc then clears the mark.
                               script("{^B}{DOWN}{ESC}");
                               headless::at_wait([] { EXPECT_FALSE(has_marked_channels()); });
                           }),
              0);
}

// The same change in the editor's box and through --edit gives the same file.
TEST_F(BulkEdit, TheBoxAndEditGiveTheSameFile) {
    std::string from_editor;
    EXPECT_EQ(
        run_on_start("",
                     [&] {
                         // The condition marks channels 1, 2 and 10; channel 3 fits too but is
                         // empty. In the box, Power goes to Low, three more Downs reach Scrambler
                         // Code for 12, and End goes to the tag. The last Enter applies all three
                         // fields at once.
                         script("{^K}usb 8-9\r{^E}{DOWN}\b{DOWN}{DOWN}{DOWN}12\r{END}port\r\r");
                         // Saved under another name, straight from the program's state, because
                         // start.q47 has to stay unchanged as the input for --edit.
                         headless::at_wait([&] { from_editor = saved_bytes("editor.q47"); });
                         // The table is still changed at this point, so quitting takes an n before
                         // the y, and start.q47 is not written.
                         script("{F2}qny");
                     }),
        0);
    const std::string config = dir_ + "/empty.conf";
    // The temporary stream closes at the end of the statement, so the empty file is on disk before
    // the command runs.
    std::ofstream(config) << "";
    const CliResult r = run_cli(dir_,
                                {"--edit", "start.q47", "--where", "usb 8-9", "all.power=Low",
                                 "all.scrambler_code=12", "all.alpha_tag=PORT"},
                                config);
    EXPECT_EQ(r.code, 0) << r.err << r.out;
    // --edit has rewritten start.q47 in place, so it is read again here. It gets the tag in
    // capitals while the box was given small letters, and both must store the same bytes.
    EXPECT_EQ(slurp(dir_ + "/start.q47"), from_editor);
}
