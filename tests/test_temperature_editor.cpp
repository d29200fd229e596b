/*
 * Runs the factory temperature grid on scripted keys, with checks of the screen queued between
 * them and checks of the tables afterwards. Queued keys and checks wait until run_temp starts the
 * editor, and its own keys come last, so they have to end with one that leaves. Accepted entries
 * go straight into the TMP tables, which the tests set before and read after.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "edit_script.h"
#include "platform/key_words.h"
#include "radio/change_tracking.h"
#include "radio/settings_block.h"
#include "settings/settings_editors.h"
#include "settings/temperature_editor.h"
#include "test_support.h"

namespace {

void run_temp(const std::string& keys) { run_to_leave(edit_temp_data, keys); }

// Screen rows 1 to 24 with their attributes.
std::vector<std::string> screen() {
    std::vector<std::string> rows;
    // Stops short of the last row, so the key line at the bottom is not compared.
    for (int y = 1; y < con::SCREEN_ROWS; ++y) {
        std::string r = headless::row(y);
        for (int x = 1; x <= con::SCREEN_COLS; ++x) r += static_cast<char>(headless::attr(x, y));
        rows.push_back(r);
    }
    return rows;
}

// The column of the only cell in the cursor attribute on a row, 0 if none.
int cursor_x(int y) {
    int found = 0;
    for (int x = 11; x <= 71; ++x)
        if (headless::attr(x, y) == 0x1F) {
            // A cell is four columns wide; the first column found, its left edge, is kept.
            if (found == 0) found = x;
        }
    return found;
}

using TemperatureEditor = FactoryLevelTest;

}  // namespace

TEST_F(TemperatureEditor, OpensTheGridWithHeadingsOnTheBottomBorder) {
    TMPTCXO1[1] = -5;
    TMPTCXO2[8] = 127;
    const auto before = screen();
    headless::at_wait([] {
        EXPECT_EQ(text(13, 6, 24), " Edit factory temp data ");
        EXPECT_EQ(attr(13, 6), 0x3B);
        // The text from column 27 on. Cells start at 26 + 5 * column and headings one further
        // right, so -20 is at 27 and +60 at 27 + 40 = 67.
        EXPECT_EQ(text(10, 22, 63).substr(17, 46),
                  "-20\xC4\xC4-10\xC4\xC4+00\xC4\xC4+10\xC4\xC4+20\xC4\xC4+30\xC4\xC4+40\xC4\xC4+50"
                  "\xC4\xC4+60\xC4\xC4\xD9");
        EXPECT_EQ(text(27, 22, 3), "-20");
        EXPECT_EQ(attr(27, 22), 0x3C);
        EXPECT_EQ(text(67, 22, 3), "+60");
        EXPECT_EQ(text(12, 7, 59), "DTCXO1:         +0   -5   +0   +0   +0   +0   +0   +0   +0 ");
        EXPECT_EQ(text(66, 8, 4), "+127");
        // only the cursor cell is highlighted, not its row
        EXPECT_EQ(attr(26, 7), 0x1F);
        EXPECT_EQ(attr(29, 7), 0x1F);
        EXPECT_EQ(attr(30, 7), 0x30);
        EXPECT_EQ(attr(12, 7), 0x30);
        EXPECT_EQ(text(12, 21, 14), "AM Lo00-10:   ");
        EXPECT_EQ(text(22, 25, 18), "F2/Write Factory  ");
        EXPECT_EQ(text(62, 25, 18), "F8/Return Editor  ");
    });
    run_temp("{ESC}");
    EXPECT_EQ(screen(), before);
}

TEST_F(TemperatureEditor, MovesWrapSidewaysAndStopAtTheEnds) {
    struct Case {
        const char* keys;
        int row_of_cursor;
        int cursor_column;  // 0..8
        const char* first;  // label on line 0
    };
    // The grid shows 15 lines, rows 7 to 21. The second {PGDN} stops at top 17 instead of 30, and
    // {PGUP} from there gives 17 - 15 = 2, DTCXO3. {LEFT} from column 0 goes to column 8 of the
    // same row.
    const Case cases[] = {
        {"{LEFT}", 7, 8, "DTCXO1:"},
        {"{LEFT}{RIGHT}", 7, 0, "DTCXO1:"},
        {"{RIGHT}{RIGHT}", 7, 2, "DTCXO1:"},
        {"{DOWN}{LEFT}", 8, 8, "DTCXO1:"},
        {"{PGDN}{PGDN}", 7, 0, "REV 00-10:"},  // top 17
        {"{PGDN}{PGDN}{PGUP}", 7, 0, "DTCXO3:"},
        {"{UP}", 7, 0, "DTCXO1:"},
    };
    for (const Case& c : cases) {
        queue_keys(c.keys);
        headless::at_wait([&c] {
            EXPECT_EQ(cursor_x(c.row_of_cursor), 26 + 5 * c.cursor_column) << c.keys;
            EXPECT_EQ(text(12, 7, 14).substr(0, std::strlen(c.first)), c.first) << c.keys;
        });
        run_temp("{ESC}");
    }
    std::string to_end = "{PGDN}{PGDN}";
    // 14 steps reach the bottom line; the others show that the cursor stays on the last item.
    for (int i = 0; i < 20; ++i) to_end += "{DOWN}";
    queue_keys(to_end);
    headless::at_wait([] {
        EXPECT_EQ(text(12, 21, 14), "A G Lo20-30:  ");
        EXPECT_EQ(cursor_x(21), 26);
    });
    run_temp("{ESC}");
}

TEST_F(TemperatureEditor, EntryExamples) {
    struct Case {
        const char* keys;
        int want;
        const char* shown;
    };
    // The cell holds 9 beforehand, so a 9 afterwards means that the entry was refused or
    // cancelled. Values run from -127 to 127. A sign without a number gives 0, and 5- is read as
    // far as the 5.
    const Case cases[] = {
        {"-127\r", -127, "-127"}, {"-128\r", 9, "  +9"},  {"128\r", 9, "  +9"},
        {"+\r", 0, "  +0"},       {"-\r", 0, "  +0"},     {"5-\r", 5, "  +5"},
        {"--5\r", 0, "  +0"},     {"12345\r", 9, "  +9"}, {"\r\r", 9, "  +9"},
        {"-5\r", -5, "  -5"},     {"a7\r", 7, "  +7"},    {"1\b\b", 9, "  +9"},
        {"3{ESC}", 9, "  +9"},    {"3{F4}", 9, "  +9"},   {"+12\r", 12, " +12"},
    };
    for (const Case& c : cases) {
        // Set for each case, as the one before may have stored a value.
        TMPTCXO2[3] = 9;
        queue_keys(std::string("{DOWN}{RIGHT}{RIGHT}{RIGHT}") + c.keys);
        headless::at_wait([&c] { EXPECT_EQ(text(41, 8, 4), c.shown) << c.keys; });
        run_temp("{ESC}");
        EXPECT_EQ(TMPTCXO2[3], c.want) << c.keys;
        EXPECT_EQ(headless::pending(), 0u) << c.keys;
    }
}

TEST_F(TemperatureEditor, TheFieldCoversTheCellAndKeepsTheLastFourTyped) {
    queue_keys("{RIGHT}12345");
    headless::at_wait([] {
        EXPECT_EQ(text(31, 7, 4), "2345");
        EXPECT_EQ(attr(31, 7), 0x1F);
        EXPECT_EQ(text(62, 25, 18), "F4/Cancel         ");
    });
    run_temp("\r{ESC}");
    // The four characters kept, 2345, are above 127, so the cell keeps its 0.
    EXPECT_EQ(TMPTCXO1[1], 0);
}

TEST_F(TemperatureEditor, OnlyEscF4AndF8LeaveAndChangesStay) {
    for (const char* leave : {"{ESC}", "{F4}", "{F8}"}) {
        init_settings_block();
        EXTEND = 2;
        // Comes after the set-up and before the edit, so that the change reported below is the
        // edit's.
        set_chg_buff();
        // {F3} must do nothing here: had it left the editor, the keys after it would still be
        // pending. The rest goes to top 17 and wraps left to column 8, which is TMPREVALC10[8].
        run_temp(std::string("{F3}{PGDN}{PGDN}{LEFT}-3\r") + leave);
        EXPECT_EQ(TMPREVALC10[8], -3);
        EXPECT_EQ(check_chg_buff(), 1);
        EXPECT_EQ(headless::pending(), 0u);
    }
}
