/*
 * Prints the channel table to a temporary file and compares it byte for byte with text read back
 * from the screen. printed_row turns a screen row into a printed line, header puts the name line
 * above the two title rows, and channel_line draws a channel and reads its row. The titles must
 * therefore be on the screen before header is called, and a test that prints twice must delete the
 * file in between.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "editor/channel_block.h"
#include "editor/channel_printout.h"
#include "editor/channel_screen.h"
#include "editor/channel_table.h"
#include "program/program_globals.h"
#include "radio/settings_block.h"
#include "test_support.h"

namespace {

std::string read_all(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

class ChannelPrintoutTest : public HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        // The hand-run clock stands at 2026-01-01 00:00 UTC.
        setenv("TZ", "UTC0", 1);
        // Makes the C library take up the new TZ; another zone would shift the 00:00 wanted in the
        // page header.
        tzset();
        std::strcpy(TOP_TITLE, "QM-7300 CH Data Editor");
        // header() reads rows 6 and 7 off the screen, so frame and titles have to be drawn before
        // any wanted text is built.
        dsp_frame();
        dsp_header();
        // The process id keeps test runs going on at the same time out of each other's file.
        path_ = testing::TempDir() + "cq47_chprint_" + std::to_string(getpid()) + ".txt";
        unlink(path_.c_str());
    }
    void TearDown() override {
        unlink(path_.c_str());
        HeadlessTest::TearDown();
    }
    // Returns the whole file, not just the latest print; without an unlink between two calls the
    // text would hold both.
    std::string print() {
        EXPECT_TRUE(print_chdata({prn::Kind::FILE, path_}));
        return read_all(path_);
    }
    // Screen row y as printed: frame characters (above 0x7F) become blanks.
    static std::string printed_row(int y) {
        std::string s;
        // Screen columns count from 1, so column x lands at string index x - 1 and the frame's
        // sides at 0 and 79.
        for (int x = 1; x <= 80; ++x) s += ch(x, y) > 0x7F ? ' ' : static_cast<char>(ch(x, y));
        return s + "\r\n";
    }
    static std::string header(int page = 1) {
        return std::string("  File Name: ") + EDITNAME + "    2026-01-01 00:00    Page " +
               std::to_string(page) + "\r\n\r\n\r\n" + printed_row(6) + printed_row(7);
    }
    // Draws the channel into table row 0, which is screen row 8, and leaves it there.
    static std::string channel_line(int index) {
        dsp_line(0, index);
        return printed_row(8);
    }
    static void use_only(const std::vector<int>& indexes) {
        for (CH_REC& r : CHDATA) r.empty = 1;
        for (int i : indexes) CHDATA[i].empty = 0;
    }
    std::string path_;
};

TEST_F(ChannelPrintoutTest, OnlyChannelOneIsOnePage) {
    use_only({0});
    const std::string want = header() + channel_line(0) + "\f";
    EXPECT_EQ(print(), want);
    // The name line is 53 characters long; the other five are the start of the three line ends
    // after it.
    EXPECT_EQ(want.substr(0, 58), "  File Name: noname.q47    2026-01-01 00:00    Page 1\r\n\r\n\r");
    // Titles keep their columns; the frame's corners and sides are blanks.
    EXPECT_EQ(printed_row(6)[0], ' ');
    EXPECT_EQ(printed_row(6)[79], ' ');
}

// While channels are marked, the used ones among them are what is printed:
// a set by condition, or a run with empty channels in it.
TEST_F(ChannelPrintoutTest, MarkedChannelsAloneArePrinted) {
    use_only({0, 3, 5, 7, 9});
    // 8 is marked but empty, and 0, 5 and 9 are used but not marked, so 3 and 7 remain.
    mark_channel_set(ChannelSet().set(3).set(7).set(8));
    EXPECT_EQ(print(), header() + channel_line(3) + channel_line(7) + "\f");
    clear_marked_block();
    // The ends are given in reverse on purpose: 6 to 2 means the run 2 to 6, in which 3 and 5 are
    // used.
    CHANNEL_BLOCK.first = 6;
    CHANNEL_BLOCK.last = 2;
    unlink(path_.c_str());  // a file printer appends
    EXPECT_EQ(print(), header() + channel_line(3) + channel_line(5) + "\f");
    clear_marked_block();
    unlink(path_.c_str());
    EXPECT_EQ(print(), header() + channel_line(0) + channel_line(3) + channel_line(5) +
                           channel_line(7) + channel_line(9) + "\f");
}

TEST_F(ChannelPrintoutTest, AFullPageEndsWithOneFormFeed) {
    struct Case {
        int first;  // the used channels are first .. first+count-1
        int count;
    };
    // 61 lines fill a page: it ends with its own form feed and no empty
    // sheet follows; the 62nd line opens page 2 under its own header.
    const Case cases[] = {{0, 61}, {439, 61}, {0, 62}, {100, 122}};
    // k counts printed lines from 0: k = 60 closes page 1 and k = 61 opens page 2. With 122 lines
    // the second form feed comes at k = 121 and none is added after the loop. The case 439 + 61
    // ends at index 499, the last channel.
    for (const Case& c : cases) {
        std::vector<int> used;
        for (int i = c.first; i < c.first + c.count; ++i) used.push_back(i);
        use_only(used);
        std::string want;
        for (size_t k = 0; k < used.size(); ++k) {
            if (k % 61 == 0) want += header(static_cast<int>(k / 61) + 1);
            want += channel_line(used[k]);
            if (k % 61 == 60) want += "\f";
        }
        if (used.size() % 61 != 0) want += "\f";
        unlink(path_.c_str());
        EXPECT_EQ(print(), want) << c.first << " + " << c.count;
    }
}

TEST_F(ChannelPrintoutTest, EmptyChannelsLeaveNoLineAndTheNameIsAsHeld) {
    use_only({4, 250, 499});
    std::strcpy(EDITNAME, "/data/fleet/boat 7.q47");
    CHDATA[250].alpha_tag[0] = static_cast<char>(0xE9);  // shown as it is, printed as a blank
    const std::string out = print();
    EXPECT_EQ(out, header() + channel_line(4) + channel_line(250) + channel_line(499) + "\f");
    EXPECT_EQ(out.compare(0, 36, "  File Name: /data/fleet/boat 7.q47 "), 0);
    EXPECT_EQ(out.find('\xE9'), std::string::npos);
}

TEST_F(ChannelPrintoutTest, FactoryLevelPrintsTheTunerColumn) {
    use_only({0});
    // The level has to be set before dsp_header, which draws the tuner titles at this level.
    EXTEND = 2;
    dsp_header();
    const std::string out = print();
    EXPECT_EQ(out, header() + channel_line(0) + "\f");
    EXPECT_NE(out.find("LnCnZ"), std::string::npos);
    EXPECT_NE(channel_line(0).find("00000"), std::string::npos);
    EXTEND = 0;
}

TEST_F(ChannelPrintoutTest, UnopenableDestinationPrintsNothing) {
    EXPECT_FALSE(print_chdata({prn::Kind::FILE, "/nonexistent-dir/print.txt"}));
}

TEST_F(ChannelPrintoutTest, TheWindowsRowsChangeNothingPrinted) {
    use_only({0, 7, 499});
    EXTEND = 2;
    dsp_header();
    const std::string at_25 = print();
    for (const int rows : {24, 40, 50}) {
        // The resized window gets its frame and titles drawn anew, yet the text must equal the
        // print taken before the loop.
        headless::resize(80, rows);
        dsp_frame();
        dsp_header();
        unlink(path_.c_str());
        EXPECT_EQ(print(), at_25) << rows << " rows";
    }
}
