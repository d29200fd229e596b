// Going to and finding channels, and copying blocks of channels, in the
// channel table: the whole program run headless on key scripts.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "edit_script.h"
#include "editor/channel_block.h"
#include "editor/channel_screen.h"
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

// Byte for byte, as the data file keeps them.
static bool operator==(const CH_REC& a, const CH_REC& b) {
    // Has to be in the global namespace beside CH_REC: the vector comparison finds it by
    // argument-dependent lookup, which does not search the unnamed namespace.
    return std::memcmp(&a, &b, sizeof a) == 0;
}

namespace {

void script(const std::string& keys) {
    // Only queues the keys. They are read once run() starts the program, in turn with the checks
    // queued by at_wait.
    for (const ScriptKey& k : parse_keys(keys.c_str())) headless::key(k.word, k.shift);
}

void use(int i, int32_t rx, int32_t tx, const char* tag) {
    CH_REC& r = CHDATA[i];
    r.empty = 0;
    r.rxfreq = rx;
    r.txfreq = tx;
    // Copies exactly 8 bytes and no terminator, so tags are given padded with blanks. The index
    // counts from 0: use(50, ...) fills channel 51.
    std::memcpy(r.alpha_tag, tag, 8);
}

void write_file(const char* name) {
    build_image(CLONEBUFF);
    ASSERT_EQ(write_data_file(name, CLONEBUFF), SaveResult::SAVED);
}

std::vector<CH_REC> channels(int from, int count) {
    return std::vector<CH_REC>(CHDATA + from, CHDATA + from + count);
}

// start.q47: channels 1-3 and 51 (transmitting on 8.291 MHz), 101 HARBOUR,
// 200 tagged 4830, 300 on 7 MHz, 437 receiving on 8.291 MHz; other.q47: channels 10 and 12 in use.
class TableKeys : public ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        dir_ = enter_scratch_dir("cq47-table-keys", start_dir_);
        // A failed ASSERT in a helper returns from the helper alone, so SetUp has to look for
        // itself before it writes files.
        if (HasFailure()) return;
        init_chdata();
        use(0, 7'050'000, 7'050'000, "ONE     ");
        use(1, 3'500'000, 3'500'000, "TWO     ");
        use(2, 2'000'000, 2'000'000, "THREE   ");
        use(50, 8'000'000, 8'291'000, "SPLIT   ");
        use(100, 4'000'000, 4'000'000, "HARBOUR ");
        use(436, 8'291'000, 8'291'000, "FAR     ");
        use(199, 9'000'000, 9'000'000, "4830    ");
        use(299, 7'000'000, 7'000'000, "SEVEN   ");
        write_file("start.q47");
        // Taken before init_chdata empties the table for the second file; the copy tests compare
        // against it.
        start_ = channels(0, 3);
        init_chdata();
        use(9, 5'000'000, 5'000'000, "OTHER1  ");
        use(11, 6'000'000, 6'000'000, "OTHER2  ");
        write_file("other.q47");
        other_ = channels(0, CHANNEL_COUNT);
        reset_program_state();
        // The mark, the copied channels and the search text are cleared by hand, so that none
        // carries over from an earlier test.
        clear_marked_block();
        COPIED_CHANNELS.clear();
        FIND_TEXT.clear();
    }
    void TearDown() override {
        leave_scratch_dir(dir_, start_dir_);
        ProgramTest::TearDown();
    }
    static void quit() { script("{F2}qy"); }
    static void expect_at(int top, int line, const std::string& what) {
        // Captures by value, because the check runs inside run(), long after this function's
        // arguments are gone.
        headless::at_wait([=] {
            EXPECT_EQ(EDIT_CURSOR.top, top) << what;
            EXPECT_EQ(EDIT_CURSOR.line, line) << what;
            EXPECT_EQ(text(3, 8 + line, 3), std::to_string(1000 + top + line + 1).substr(1))
                << what;
            EXPECT_EQ(text(3, 8, 3), std::to_string(1000 + top + 1).substr(1)) << what;
        });
    }
    static void expect_box(const std::string& message) {
        headless::at_wait([=] {
            EXPECT_NE(headless::row(13).find(message), std::string::npos) << headless::row(13);
        });
    }

    std::string dir_, start_dir_;
    std::vector<CH_REC> start_, other_;
};

}  // namespace

TEST_F(TableKeys, GoToAndFind) {
    struct Case {
        const char* keys;
        int top, line;
    };
    // Top and line count from 0, so the channel is top + line + 1: {^END} gives 484 + 15 + 1 =
    // 500. A find that hits the page shown moves only the line, as for TWO; a channel further off
    // comes up on the top line. The last case finds channel 300 twice, since 7.05 MHz is outside
    // the range and the second search comes round to the same channel.
    const Case cases[] = {
        {"{^END}", 484, 15},
        {"{DOWN}{DOWN}{^END}{^HOME}", 0, 0},
        {"{DOWN}{DOWN}{DOWN}{^G}437\r", 433, 3},  // the cursor row stays, as PgDn keeps it
        {"{^G}5\r", 0, 4},                        // on the page: only the cursor moves
        {"{^G}500\r", 484, 15},
        {"{^END}{^G}1\r", 0, 0},
        {"{^G}12{ESC}", 0, 0},
        {"{^F}8.291\r", 50, 0},  // the transmit frequency of channel 51
        {"{^F}8.291\r{^F}\r", 436, 0},
        {"{^F}8.291\r{^F}\r{^F}\r", 50, 0},  // round the end
        {"{^F}08.29100\r", 50, 0},
        {"{^F}harb\r", 100, 0},
        {"{^F}O\r", 0, 1},  // TWO, the first after the cursor's channel
        {"{^END}{^F}one\r", 0, 0},
        {"{^F}4830\r", 199, 0},  // digits find a tag too
        {"{^F}usb 8-9 split\r", 50, 0},
        {"{^F}7-7.01\r{^F}\r", 299, 0},
    };
    for (const Case& c : cases) {
        headless::start();
        // An empty entry searches for the last text again, so the text of the case before must not
        // remain.
        FIND_TEXT.clear();
        headless::key(key::ENTER);
        script(c.keys);
        expect_at(c.top, c.line, c.keys);
        quit();
        EXPECT_EQ(run({"start.q47"}), 0) << c.keys;
    }
}

TEST_F(TableKeys, GoToOutOfRangeAndFindWithoutMatchSaySo) {
    struct Case {
        const char* keys;
        const char* message;
    };
    // The large number is 2^26 + 7. Times 1,000,000 and cut to 32 bits it would be 7,000,000 Hz,
    // the frequency of channel 300, so a wrapped product would find that channel.
    const Case cases[] = {
        {"{^G}0\r", "Channel numbers are 1 to 500."},
        {"{^G}501\r", "Channel numbers are 1 to 500."},
        {"{^F}NOWHERE\r", "Not found."},
        {"{^F}9.999\r", "Not found."},
        {"{^F}99999\r", "Not found."},     // no overflow to a stored frequency
        {"{^F}67108871\r", "Not found."},  // nor to 7 MHz
        {"{^F}9-8\r", "'9-8': the range's first frequency is above its second"},
    };
    for (const Case& c : cases) {
        headless::start();
        FIND_TEXT.clear();
        headless::key(key::ENTER);
        // Moves off the first channel, so that the position check can tell a cursor that stayed
        // from one sent back to the top.
        script(std::string("{DOWN}") + c.keys);
        expect_box(c.message);
        script("\r");
        expect_at(0, 1, c.keys);
        quit();
        EXPECT_EQ(run({"start.q47"}), 0) << c.keys;
    }
}

// Channels 1-3 marked and copied in start.q47, pasted into other.q47 at
// channel 10 over its channel in use, then undone.
TEST_F(TableKeys, ACopyOutlivesALoadAndPastesAsOneStep) {
    headless::key(key::ENTER);
    script("{^B}{DOWN}{DOWN}");
    headless::at_wait([] {
        // Channel 1 is on row 8. The mark runs to the cursor on row 10, and row 11 shows that it
        // goes no further.
        EXPECT_EQ(attr(3, 8), ATTR_MARKED);  // channel 1, marked
        EXPECT_EQ(attr(8, 10), 0x1F);        // the cursor row
        EXPECT_EQ(attr(3, 11), ATTR_SCREEN);
    });
    script("{^B}{^C}");
    headless::at_wait([this] {
        EXPECT_EQ(COPIED_CHANNELS, start_);
        EXPECT_EQ(attr(3, 8), ATTR_SCREEN);  // the mark is gone with the copy
        // Copying alone does not count as a change to the data.
        EXPECT_EQ(check_chg_buff(), 0);
    });
    script("{F2}lother.q47\r");
    headless::at_wait([] { EXPECT_NE(std::string(EDITNAME).find("other.q47"), std::string::npos); });
    script("{^G}10\r{^V}");
    expect_box("Paste overwrites channels in use. OK?");
    script("n");
    // Answering n leaves the whole table as it was loaded, and the copy stays ready for the next
    // {^V}.
    headless::at_wait([this] { EXPECT_EQ(channels(0, CHANNEL_COUNT), other_); });
    script("{^V}y");
    headless::at_wait([this] {
        EXPECT_EQ(channels(9, 3), start_);
        // Channels 10 to 12 were replaced; the other 488 up to channel 500 must be untouched.
        EXPECT_EQ(channels(12, 488), std::vector<CH_REC>(other_.begin() + 12, other_.end()));
        EXPECT_EQ(check_chg_buff(), 1);
        EXPECT_NE(headless::row(8 + 9).find(" ONE "), std::string::npos);
    });
    script("{^Z}");
    headless::at_wait([this] {
        // One undo takes back the three channels together, and the data no longer counts as
        // changed.
        EXPECT_EQ(channels(0, CHANNEL_COUNT), other_);
        EXPECT_EQ(check_chg_buff(), 0);
    });
    // Into empty channels the paste asks nothing; at the end it stops at 500.
    script("{^G}20\r{^V}{^END}{^V}");
    headless::at_wait([this] {
        EXPECT_EQ(channels(19, 3), start_);
        // Of the three copied channels just the first fits at channel 500; the rest are dropped
        // and do not wrap round.
        EXPECT_EQ(CHDATA[499], start_[0]);
        EXPECT_EQ(CHDATA[498], other_[498]);
    });
    script("{^Z}");
    headless::at_wait([this] {
        EXPECT_EQ(CHDATA[499], other_[499]);
        // The undo takes back the last paste only; the one at channel 20 is a step of its own.
        EXPECT_EQ(channels(19, 3), start_);
    });
    script("{F2}qy");
    EXPECT_EQ(run({"start.q47"}), 0);
}

TEST_F(TableKeys, CutEmptiesTheChannelsAndUndoBringsThemBack) {
    headless::key(key::ENTER);
    // The mark starts at channel 3 and grows up to channel 1, yet the copy is in channel order.
    script("{DOWN}{DOWN}{^B}{UP}{UP}{^B}{^X}");  // marked upwards
    headless::at_wait([this] {
        EXPECT_EQ(COPIED_CHANNELS, start_);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(CHDATA[i], blank_channel(i + 1)) << i;
        EXPECT_EQ(text(8, 8, 8), "--.-----");
        EXPECT_EQ(check_chg_buff(), 1);
    });
    script("{^Z}");
    headless::at_wait([this] {
        EXPECT_EQ(channels(0, 3), start_);
        EXPECT_EQ(check_chg_buff(), 0);
    });
    // Without a mark the current channel is copied.
    script("{DOWN}{^C}{^G}5\r{^V}");
    // The cursor was on channel 2 when it was copied, hence start_[1] at channel 5.
    headless::at_wait([this] { EXPECT_EQ(CHDATA[4], start_[1]); });
    script("{F2}qny");
    // The undone cut is off the history and the paste is its one step, still there after these
    // keys.
    headless::at_wait([] { EXPECT_EQ(undo_count(), 1u); });
    quit();
    EXPECT_EQ(run({"start.q47"}), 0);
}
