/*
 * Prints the settings to a file through print_common and compares the bytes with pages put
 * together here. The expected lines come from the routines that the editors draw with, so printout
 * and screen cannot drift apart unnoticed. EXTEND selects the sections, and the hand-run clock
 * with a fixed time zone makes the page headers predictable. Several tests also compare the screen
 * before and after, as printing draws a box over it.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <cstring>
#include <string>
#include <vector>

#include "editor/channel_screen.h"
#include "program/program_globals.h"
#include "radio/settings_block.h"
#include "settings/factory_editor.h"
#include "settings/option_items.h"
#include "settings/settings_printout.h"
#include "settings/temperature_editor.h"
#include "doubles/manual_clock.h"
#include "test_support.h"
#include "tests/cups_scheduler.h"

namespace {

std::string blanked(std::string s) {
    // The cast matters where char is signed: 0x90 would be negative there and never count as above
    // 0x7F.
    for (char& c : s)
        if (static_cast<unsigned char>(c) > 0x7F) c = ' ';
    return s;
}

std::string header(int page) {
    // The three line ends make the header three lines high, which section() counts on. EDITNAME is
    // read at the call, so a test must set it first.
    return std::string("  File Name: ") + EDITNAME + "    2026-01-01 00:00    Page " +
           std::to_string(page) + "\r\n\r\n\r\n";
}

std::string option_line(int item) {
    char text[OPTION_LINE_WIDTH + 1];
    option_line_text(item, text, sizeof text);
    return "    " + std::string("  ") + blanked(text) + "  \r\n";
}

// What the editor shows of a line, drawn on list line 0 of a blank screen.
std::string drawn(void (*draw)(int, int, int), int item, int left, int width) {
    // This wipes the screen, so a test has to finish its screen comparison before it builds
    // expected factory or temperature lines.
    con::clrscr();
    draw(0, item, 0);
    return blanked(headless::text_at(left, 7, width));
}

std::string factory_line(int item) {
    return "    " + std::string("  ") + drawn(dsp_fact_line, item, 21, 39) + "  \r\n";
}

std::string temperature_line(int row) {
    return "     " + std::string("  ") + drawn(dsp_temp_line, row, 12, 59) + "  \r\n";
}

// The temperatures under each page header of the temperature section.
std::string temperature_headings() {
    std::string s = "     ";
    s += std::string(17, ' ');
    for (int i = 0; i < 9; ++i) {
        char t[8];
        // Five columns a heading: -20, then +00 for i = 2 and +60 for i = 8. With the margin of 5
        // and 17 blanks that makes 67 columns, and the resize below adds one, to the 68 of a
        // temperature line.
        std::snprintf(t, sizeof t, "%+03d  ", -20 + 10 * i);
        s += t;
    }
    s.resize(5 + 63, ' ');
    return s + "\r\n";
}

// A section as pages of item lines under a header (and the headings, if
// any), each page ended by one form feed.
std::string section(int count, std::string (*line)(int), const std::string& headings = "") {
    std::string out;
    int lines = 0, page = 0;
    for (int i = 0; i < count; ++i) {
        // A page is opened only when a line is about to go on it, so a section that ends on a full
        // page gets no empty page after it. Of the 66 lines a page holds, 63 are left for items,
        // or 62 under headings.
        if (lines == 0) {
            out += header(++page) + headings;
            lines = headings.empty() ? 3 : 4;
        }
        out += line(i);
        if (++lines == 66) {
            out += "\f";
            lines = 0;
        }
    }
    // A full last page already has its form feed from the loop; a partly filled one gets it here.
    return lines == 0 ? out : out + "\f";
}

std::vector<std::string> screen() {
    std::vector<std::string> rows;
    for (int y = 1; y <= con::SCREEN_ROWS; ++y) {
        std::string r = headless::row(y);
        for (int x = 1; x <= con::SCREEN_COLS; ++x) r += static_cast<char>(headless::attr(x, y));
        rows.push_back(r);
    }
    return rows;
}

class SettingsPrintout : public HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        // The hand-run clock stands at 2026-01-01 00:00 UTC.
        setenv("TZ", "UTC0", 1);
        // Makes the C library take up the TZ set above, so that local times come out as UTC.
        tzset();
        // The process number keeps test programs running side by side off each other's file.
        path_ = testing::TempDir() + "cq47_setprint_" + std::to_string(getpid()) + ".txt";
        unlink(path_.c_str());
        std::strcpy(TOP_TITLE, "QM-7300 CH Data Editor");
        dsp_frame();
        dsp_header();
        dsp_page(0);
    }
    void TearDown() override {
        unlink(path_.c_str());
        HeadlessTest::TearDown();
    }
    std::string print() {
        // EXPECT and not ASSERT, since gtest's ASSERT macros can be used only in functions
        // returning void.
        EXPECT_TRUE(print_common({prn::Kind::FILE, path_}));
        return CupsScheduler::read(path_);
    }
    std::string path_;
};

}  // namespace

TEST_F(SettingsPrintout, EachLevelPrintsItsSectionsPageByPage) {
    for (int level : {0, 1, 2}) {
        EXTEND = static_cast<int16_t>(level);
        dsp_header();
        const auto before = screen();
        // Removes the last level's printout, so that the text read back is from this run.
        unlink(path_.c_str());
        const std::string out = print();
        EXPECT_EQ(screen(), before) << "level " << level;

        // The sections add up with the level: options at 0, factory data from 1, temperatures at
        // 2. Page numbers start again at 1 in each, as section() counts its own.
        std::string want = section(option_item_count(level), option_line);
        if (level >= 1) want += section(FACT_COUNT, factory_line);
        if (level >= 2) want += section(TEMP_ROWS, temperature_line, temperature_headings());
        EXPECT_EQ(out, want) << "level " << level;
    }
}

TEST_F(SettingsPrintout, PagesAndLinesAsLaidOut) {
    EXTEND = 2;
    std::strcpy(EDITNAME, "/data/fleet/boat 7.q47");
    const std::string out = print();
    const std::string head = "  File Name: /data/fleet/boat 7.q47    2026-01-01 00:00    Page 1\r\n\r\n\r\n";
    const std::string first = "       RS232C COM Port:     COM Port1          \r\n";
    ASSERT_EQ(out.compare(0, head.size() + first.size(), head + first), 0) << out.substr(0, 120);

    // The option section fills its page exactly: one form feed, then the
    // factory section's header, its page 1.
    const std::string last_option = option_line(OPTION_COUNT - 1);
    const size_t end_options = out.find(last_option);
    ASSERT_NE(end_options, std::string::npos);
    EXPECT_EQ(out.compare(end_options + last_option.size(), 1 + head.size(), "\f" + head), 0);
    // Counts the lines above the last option: three of header and the other options.
    EXPECT_EQ(std::count(out.begin(), out.begin() + static_cast<long>(end_options), '\n'),
              3 + OPTION_COUNT - 1);

    const std::string serial = "       Serial ID no:        00000000           \r\n";
    EXPECT_EQ(
        out.compare(end_options + last_option.size() + 1 + head.size(), serial.size(), serial), 0);
    // Temperature lines: a five-space margin, label, nine values, 70 columns.
    const std::string dtcxo1 = "       DTCXO1:       ";
    const size_t t = out.find(dtcxo1);
    ASSERT_NE(t, std::string::npos);
    // The match begins at the line's margin, so the distance to its end is the full width of 68;
    // the line end makes it 70.
    EXPECT_EQ(out.find("\r\n", t) - t, 5u + 2 + 59 + 2);
    EXPECT_EQ(out.substr(out.size() - 1), "\f");
    EXPECT_EQ(std::count(out.begin(), out.end(), '\f'), 3);
    // The temperature section's one page: its header, the temperatures, then DTCXO1.
    const std::string temp_head =
        "  File Name: /data/fleet/boat 7.q47    2026-01-01 00:00    Page 1\r\n\r\n\r\n" +
        temperature_headings() + dtcxo1;
    EXPECT_NE(out.find(temp_head), std::string::npos);
}

TEST_F(SettingsPrintout, TheHeaderTellsWhenThePrintoutWasMade) {
    // 45 days, 9 hours, 7 minutes and 59 seconds after 1 January is 15 February 09:07:59, and the
    // header shows 09:07: seconds are cut off, not rounded. The product, about 3.9 thousand
    // million ms, needs the LL.
    manual_clock::advance_ms((((31 + 14) * 24 + 9) * 3600 + 7 * 60 + 59) * 1000LL);
    const std::string out = print();
    EXPECT_EQ(out.compare(0, 55, "  File Name: noname.q47    2026-02-15 09:07    Page 1\r\n"), 0)
        << out.substr(0, 60);
}

TEST_F(SettingsPrintout, CharactersAboveSevenBitsPrintAsBlanks) {
    SELCALID[1] = 0x60;  // shown as 0x90
    const std::string out = print();
    char text[OPTION_LINE_WIDTH + 1];
    option_line_text(1, text, sizeof text);
    // Makes sure that the option text does hold the byte; otherwise its absence from the printout
    // would prove nothing.
    ASSERT_NE(std::strchr(text, '\x90'), nullptr);
    EXPECT_EQ(out.find('\x90'), std::string::npos);
    EXPECT_NE(out.find("Sel Call ID:         0 00"), std::string::npos) << out.substr(0, 300);
}

TEST_F(SettingsPrintout, AFailedJobEndsThePrintoutAndGivesTheScreenBack) {
    EXTEND = 2;
    const auto before = screen();
    EXPECT_FALSE(print_common({prn::Kind::FILE, "/nonexistent-dir/print.txt"}));
    EXPECT_EQ(screen(), before);
    // /dev/full can be opened but refuses what is written, so this job fails later than the one
    // above, whose file cannot be created.
    EXPECT_FALSE(print_common({prn::Kind::DEVICE, "/dev/full"}));
    EXPECT_EQ(screen(), before);
    // Without memory to save the screen under the box, nothing is drawn or printed.
    {
        // Allocations fail while this object lives. The inner block ends it before screen(), which
        // needs memory itself. print_common returns true here, so the check that no file exists is
        // what shows that nothing was printed.
        failing_allocation::Scope no_memory;
        EXPECT_TRUE(print_common({prn::Kind::FILE, path_}));
    }
    EXPECT_EQ(screen(), before);
    EXPECT_NE(access(path_.c_str(), F_OK), 0);
}

TEST_F(SettingsPrintout, TheWindowsRowsChangeNothingPrinted) {
    EXTEND = 2;
    const std::string at_25 = print();
    for (const int rows : {24, 40, 50}) {
        headless::resize(80, rows);
        // The frame, header and page are drawn anew for the new size before printing.
        dsp_frame();
        dsp_header();
        dsp_page(0);
        unlink(path_.c_str());
        EXPECT_EQ(print(), at_25) << rows << " rows";
    }
}
