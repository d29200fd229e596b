/*
 * Draws the parts of the channel screen on a headless console and reads characters and attributes
 * back from its cells. Coordinates count from 1: the frame takes columns 1 and 80, and the table's
 * 16 rows are screen rows 8 to 23. Most tests edit CHDATA or the level in EXTEND, call a dsp_
 * function and compare the cells, since a changed global shows only after its part is drawn again.
 * format_file_name is also tested by itself, without the screen.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "editor/channel_screen.h"
#include "editor/channel_table.h"
#include "program/program_globals.h"
#include "radio/settings_block.h"
#include "test_support.h"

class ChannelScreenTest : public HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        // Has to come before dsp_frame, which draws this title with the version behind it.
        std::strcpy(TOP_TITLE, "QM-7300 CH Data Editor");
        dsp_frame();
    }
    // The text of column col for channel index i shown in table row 0.
    static std::string cell_text(int col, int index) {
        // First screen column and width of each column; a column moved on the screen has to be
        // moved here and in the cursor test's table as well.
        static const int X[11] = {3, 8, 18, 28, 34, 39, 50, 56, 62, 68, 73};
        static const int W[11] = {3, 8, 8, 4, 3, 8, 3, 3, 3, 3, 5};
        dsp_line(0, index);
        return text(X[col], 8, W[col]);
    }
};

TEST_F(ChannelScreenTest, FrameAndTitleLine) {
    EXPECT_EQ(ch(1, 1), 0xC9);
    EXPECT_EQ(ch(2, 1), 0xCD);
    EXPECT_EQ(ch(80, 1), 0xBB);
    EXPECT_EQ(ch(1, 5), 0xC7);
    EXPECT_EQ(ch(40, 5), 0xC4);
    EXPECT_EQ(ch(80, 5), 0xB6);
    EXPECT_EQ(ch(1, 24), 0xC8);
    EXPECT_EQ(ch(80, 24), 0xBC);
    for (int y : {2, 3, 4, 6, 12, 23}) {
        EXPECT_EQ(ch(1, y), 0xBA) << y;
        EXPECT_EQ(ch(80, y), 0xBA) << y;
    }
    EXPECT_EQ(attr(1, 1), 0x1F);
    EXPECT_EQ(text(3, 2, 35), "QM-7300 CH Data Editor Version 1.05");
    EXPECT_EQ(attr(3, 2), 0x1B);
    EXPECT_EQ(attr(40, 10), 0x17);
}

TEST_F(ChannelScreenTest, ColumnFormats) {
    CH_REC& r = CHDATA[0];
    r.empty = 0;
    struct Case {
        void (*set)(CH_REC&);
        int col;
        const char* shown;
    };
    // The cases edit one record in turn, and what a case sets stays set for the later ones.
    // Frequencies show MHz and then units of 10 Hz: 1800010 gives 1 and 800010 / 10 = 80001, so
    // 01.80001. INT32_MIN gives -2147 and -48364, cut to the column's 8 characters. A tag ends at
    // its NUL and is then set to the right, and scmb_code 15 is shown as 16, one higher.
    const Case cases[] = {
        {[](CH_REC& c) { c.rxfreq = 500000; }, 1, "00.50000"},
        {[](CH_REC& c) { c.rxfreq = 30000000; }, 1, "30.00000"},
        {[](CH_REC& c) { c.rxfreq = 1800010; }, 1, "01.80001"},
        {[](CH_REC& c) { c.rxfreq = 14070000; }, 1, "14.07000"},
        {[](CH_REC& c) {
             c.txfreq = 7050000;
             c.tx_off = 0;
         },
         2, "07.05000"},
        {[](CH_REC& c) { c.tx_off = 1; }, 2, "Tx off  "},
        {[](CH_REC& c) { c.mode = 0; }, 3, "LSB "},
        {[](CH_REC& c) { c.mode = 4; }, 3, "DATA"},
        {[](CH_REC& c) { c.mode = 9; }, 3, "????"},
        {[](CH_REC& c) { c.power = 1; }, 4, "Low"},
        {[](CH_REC& c) { c.power = 7; }, 4, "???"},
        {[](CH_REC& c) { std::memcpy(c.alpha_tag, "ABC     ", 8); }, 5, "ABC     "},
        {[](CH_REC& c) { std::memcpy(c.alpha_tag, "AB\0     ", 8); }, 5, "      AB"},
        {[](CH_REC& c) { c.tunermode = 0; }, 6, "Aut"},
        {[](CH_REC& c) { c.tunermode = 2; }, 6, "Off"},
        {[](CH_REC& c) { c.tunermode = 3; }, 6, "???"},
        {[](CH_REC& c) {
             c.scmb_on = 1;
             c.scmb_code = 15;
         },
         7, "16 "},
        {[](CH_REC& c) { c.scmb_on = 0; }, 7, "Off"},
        {[](CH_REC& c) { c.selcall = 5; }, 8, "on "},
        {[](CH_REC& c) { c.clksft = 0; }, 9, "off"},
        {[](CH_REC& c) { c.tudata = 0xA123; }, 10, "     "},       // below the factory level
        {[](CH_REC& c) { c.rxfreq = INT32_MIN; }, 1, "-2147.-4"},  // never wider than its column
    };
    for (const Case& c : cases) {
        c.set(r);
        EXPECT_EQ(cell_text(c.col, 0), c.shown) << c.col << " " << c.shown;
    }
    EXPECT_EQ(cell_text(0, 41), "042");
}

TEST_F(ChannelScreenTest, EmptyChannelShowsDashes) {
    CH_REC& r = CHDATA[1];
    // Tx off on an empty channel must still give dashes, so the empty flag is the stronger of the
    // two.
    r.tx_off = 1;
    const char* const dashes[11] = {"002", "--.-----", "--.-----", "----", "---",  "--------",
                                    "---", "---",      "---",      "---",  "     "};
    for (int col = 0; col < 11; ++col) EXPECT_EQ(cell_text(col, 1), dashes[col]) << col;
    std::string line = " 002  --.-----  --.-----  ----  ---  --------   ---   ---   ---   ---";
    // 78 is the room between the frame's sides, columns 2 to 79.
    line.resize(78, ' ');
    EXPECT_EQ(text(2, 8, 78), line);
}

TEST_F(ChannelScreenTest, FactoryLevelTunerColumn) {
    EXTEND = 2;
    CH_REC& r = CHDATA[0];
    r.tudata = 0xA123;
    EXPECT_EQ(cell_text(10, 0), "23211");
    // Differs from 0xA123 in bit 14 alone; the text stays the same, so that bit has no part in
    // what is shown.
    r.tudata = 0xE123;
    EXPECT_EQ(cell_text(10, 0), "23211");
    EXPECT_EQ(cell_text(10, 1), "-----");
    dsp_header();
    EXPECT_EQ(text(73, 6, 5), "Tuner");
    EXPECT_EQ(text(73, 7, 5), "LnCnZ");
}

TEST_F(ChannelScreenTest, CellAttributesAndLimits) {
    dsp_page(0);
    // Table row 3 is screen row 11. The row is drawn before the cell, whose cursor colour then
    // covers columns 39 to 46 and nothing beyond.
    dsp_row(3, 0, 1);
    dsp_cell(5, 3, 0, 1);
    EXPECT_EQ(attr(3, 11), 0x1F);
    EXPECT_EQ(attr(39, 11), 0x70);
    EXPECT_EQ(attr(46, 11), 0x70);
    EXPECT_EQ(attr(47, 11), 0x17);  // gaps keep the row's clearing
    // A state that is not a known one falls back to the plain table colour.
    dsp_cell(5, 3, 0, 7);
    EXPECT_EQ(attr(39, 11), 0x17);
    // Each of the three calls is one past a limit: 15 + 485 is index 500, column 11 follows the
    // last column 10, and table row 16 follows the last row 15. Screen row 23 is table row 15,
    // where the first call would have drawn.
    const std::string before = row(23);
    dsp_cell(0, 15, 485, 1);  // channel 501 does not exist
    dsp_cell(11, 0, 0, 1);
    dsp_cell(0, 16, 0, 1);
    EXPECT_EQ(row(23), before);
    // The last full page: indexes 484 to 499, which are channels 485 to 500.
    dsp_page(484);
    EXPECT_EQ(text(3, 23, 3), "500");
    EXPECT_EQ(text(3, 8, 3), "485");
}

TEST_F(ChannelScreenTest, HeaderAndStatus) {
    dsp_header();
    EXPECT_EQ(text(3, 7, 2), "Ch");
    EXPECT_EQ(text(34, 6, 2), "Tx");
    EXPECT_EQ(text(56, 6, 4), "Scmb");
    EXPECT_EQ(text(68, 7, 3), "Sft");
    EXPECT_EQ(attr(39, 7), 0x1B);
    EXPECT_EQ(text(73, 6, 5), "     ");
    dsp_status();
    EXPECT_EQ(text(3, 3, 32), "Rx Range: 03.000.00-30.000.00MHz");
    EXPECT_EQ(text(3, 4, 32), "Tx Range: 03.000.00-30.000.00MHz");
    // "File: " takes 6 cells and the name 31, padded with blanks so that a shorter name leaves
    // nothing of a longer one behind.
    EXPECT_EQ(text(42, 3, 37), "File: noname.q47                     ");
    EXPECT_EQ(attr(42, 3), 0x1F);
    // At the normal level the label's place shows the frame's own line.
    EXPECT_EQ(text(61, 5, 14), std::string(14, '\xC4'));
    RXRENGE = 1;
    TXRENGE = 1;
    EXTEND = 1;
    dsp_status();
    EXPECT_EQ(text(13, 3, 22), "00.500.00-30.000.00MHz");
    EXPECT_EQ(text(13, 4, 22), "01.800.00-30.000.00MHz");
    EXPECT_EQ(text(61, 5, 14), "[Service Mode]");
    EXTEND = 2;
    dsp_status();
    EXPECT_EQ(text(61, 5, 14), "[Factory Mode]");
}

TEST_F(ChannelScreenTest, FileNameBytesAreShownNotObeyed) {
    std::strcpy(EDITNAME, "a\nb\tc\rd\b\a.q47");
    // Kept to show that the newline in the name doesn't carry the text on into the next row. The
    // comparison starts at column 41 because dsp_status writes the Tx range in the left part.
    const std::string row4 = row(4);
    dsp_status();
    EXPECT_EQ(text(42, 3, 37), "File: a\nb\tc\rd\b\a.q47" + std::string(18, ' '));
    EXPECT_EQ(attr(78, 3), 0x1F);
    EXPECT_EQ(ch(79, 3), ' ');  // the field ends at column 78
    EXPECT_EQ(row(4).substr(40), row4.substr(40));
    EXPECT_EQ(headless::bells(), 0);
    EXPECT_EQ(con::current_attr(), 0x1F);
}

TEST_F(ChannelScreenTest, FileNameField) {
    struct Case {
        const char* name;
        const char* shown;
    };
    // A name of up to 31 characters stays whole. A longer one becomes a 6-character lead and at
    // most its last 25 characters, starting after a slash if there is one: the 32 characters of
    // the boat.q47 path leave "ser/radios/fleet/boat.q47", shown from "radios" on. Length is
    // counted in characters: the name with four umlauts has 33 bytes but 29 characters, so it is
    // not shortened.
    const Case cases[] = {
        {"abcdefghijklmnopqrstuvwxyz01234", "abcdefghijklmnopqrstuvwxyz01234"},  // 31: whole
        {"/home/user/radios/fleet/boat.q47", "  /...radios/fleet/boat.q47"},
        {"/home/someone/very/long/directory/names/here/file.q47", "  /...names/here/file.q47"},
        // A last part longer than the tail shows its end.
        {"abcdefghijklmnopqrstuvwxyz012345", "  /...hijklmnopqrstuvwxyz012345"},
        {"/tmp/long file name with spaces.q47", "  /...file name with spaces.q47"},
        {"/home/me/a very long file name with spaces.q47", "  /...file name with spaces.q47"},
        // One cell a character: UTF-8 names count what is seen.
        {"/home/me/t\xc3\xabst\xe2\x82\xac.q47", "/home/me/t\x89st?.q47"},
        {"/home/me/radios/f\xc3\xa4hre/\xc3\xa4\xc3\xb6\xc3\xbc.q47",
         "/home/me/radios/f\x84hre/\x84\x94\x81.q47"},
        {"/home/me/radios/bad\xff/file.q47", "/home/me/radios/bad?/file.q47"},
    };
    for (const Case& c : cases) {
        // 31 cells and the closing NUL; the result is always padded to the full 31.
        char out[32];
        format_file_name(c.name, out);
        EXPECT_EQ(std::string(out),
                  std::string(c.shown) + std::string(31 - std::strlen(c.shown), ' '))
            << c.name;
    }
}

TEST_F(ChannelScreenTest, EachColumnsCursorCoversItsCellsUnderItsTitle) {
    struct Case {
        int x;
        int width;
        const char* lower_title;
    };
    const Case columns[] = {
        {3, 3, "Ch"},    {8, 8, "Rx Freq."},   {18, 8, "Tx Freq."}, {28, 4, "Mode"},
        {34, 3, "Pwr"},  {39, 8, "Alpha Tag"}, {50, 3, "Mode"},     {56, 3, "Code"},
        {62, 3, "Call"}, {68, 3, "Sft"},       {73, 5, "LnCnZ"},
    };
    // The tuner column has its title and cells at this level, so all 11 columns can be checked.
    EXTEND = 2;
    dsp_header();
    dsp_page(0);
    for (int col = 0; col < 11; ++col) {
        const Case& c = columns[col];
        EXPECT_EQ(text(c.x, 7, static_cast<int>(std::strlen(c.lower_title))), c.lower_title) << col;
        dsp_cell(col, 2, 0, 1);
        // Checks the whole row between the frame's sides, so a cursor that is too wide or spills
        // into a gap fails as well.
        for (int x = 2; x <= 79; ++x) {
            const bool inside = x >= c.x && x < c.x + c.width;
            EXPECT_EQ(attr(x, 10), inside ? 0x70 : 0x17) << "column " << col << " x " << x;
        }
        // Takes the cursor off again; otherwise the next column's check would find two highlighted
        // cells.
        dsp_cell(col, 2, 0, 0);
    }
}
