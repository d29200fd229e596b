// Home and End in the lists that share them, and the lists that keep their
// own meaning for them.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "edit_script.h"
#include "editor/channel_block.h"
#include "editor/channel_screen.h"
#include "editor/main_loop.h"
#include "help/help_viewer.h"
#include "radio_screens/hex_dump.h"
#include "settings/option_items.h"
#include "settings/settings_editors.h"
#include "test_help_support.h"

namespace {

// The screen rows whose cell at x is in the cursor attribute, as "row:" text.
std::string cursor_rows(int x, int first_row, int last_row, int text_x, int width) {
    std::string found;
    for (int y = first_row; y <= last_row; ++y)
        if (headless::attr(x, y) == 0x1F)
            found += std::to_string(y) + ":" + headless::text_at(text_x, y, width);
    return found;
}

std::string numbered(int n) {
    char line[24];
    std::snprintf(line, sizeof line, "line %04d", n);
    return line;
}

std::string option_text(int item) {
    char text[64];
    option_line_text(item, text, sizeof text);
    return text;
}

struct ListCase {
    const char* list;
    void (*open)();
    int level;
    const char* keys;       // leading to the key tried, which is last
    const char* leave;      // the key that closes the list
    int cursor_x;           // a cell of the cursor's look
    int text_x, width;      // what the rows show
    std::string cursor;     // "row:text" of the cursor row
    std::string first_row;  // the text of the list's first row (row 7)
};

class ListHomeEnd : public HeadlessTest {};

}  // namespace

TEST_F(ListHomeEnd, SettingsListsGoToTheirFirstAndLastEntry) {
    const std::string fact_first = " Serial ID no:      ";
    const ListCase cases[] = {
        {"option list, level 0", edit_common, 0, "{DOWN}{END}", "{ESC}", 21, 21, 39,
         "21:" + option_text(42), option_text(28)},
        {"option list, level 1", edit_common, 1, "{END}", "{ESC}", 21, 21, 39,
         "21:" + option_text(62), option_text(48)},
        {"option list", edit_common, 0, "{PGDN}{DOWN}{DOWN}{HOME}", "{ESC}", 21, 21, 39,
         "7:" + option_text(0), option_text(0)},
        {"option list, End twice", edit_common, 0, "{END}{UP}{END}{END}", "{ESC}", 21, 21, 39,
         "21:" + option_text(42), option_text(28)},
        {"factory data", edit_fact_data, 2, "{END}", "{ESC}", 21, 21, 20,
         "21: Rx Gain:           ", " AM Tx Ga Hi 04-06: "},
        {"factory data", edit_fact_data, 2, "{END}{UP}{HOME}", "{ESC}", 21, 21, 20,
         "7:" + fact_first, fact_first},
        // Only the cell is marked, and the column stays where it was.
        {"temperature data", edit_temp_data, 2, "{RIGHT}{RIGHT}{END}", "{ESC}", 36, 12, 14,
         "21:A G Lo20-30:  ", "REV 00-10:    "},
        {"temperature data", edit_temp_data, 2, "{LEFT}{PGDN}{DOWN}{HOME}", "{ESC}", 66, 12, 14,
         "7:DTCXO1:       ", "DTCXO1:       "},
    };
    for (const ListCase& c : cases) {
        reset_program_state();
        EXTEND = static_cast<int16_t>(c.level);
        queue_keys(c.keys);
        headless::at_wait([&c] {
            EXPECT_EQ(cursor_rows(c.cursor_x, 7, 21, c.text_x, c.width), c.cursor)
                << c.list << " " << c.keys;
            EXPECT_EQ(text(c.text_x, 7, c.width).substr(0, c.first_row.size()), c.first_row)
                << c.list << " " << c.keys;
        });
        run_to_leave(c.open, c.leave);
    }
}

TEST_F(ListHomeEnd, TheHexDumpClosesOnThemAndTheTableKeepsItsCursor) {
    for (const char* k : {"{HOME}", "{END}"}) {
        queue_keys(std::string("{DOWN}") + k);
        run_to_leave(data_dump, "");
        EXPECT_EQ(headless::pending(), 0u) << k << " closes the dump";
    }
    show_editor_screen();
    EDIT_CURSOR.line = 3;
    // Plain Home does nothing; Shift+Home sorts and puts the cursor on the first channel.
    queue_keys("{HOME}");
    headless::at_wait([] {
        EXPECT_EQ(EDIT_CURSOR.line, 3);
        EXPECT_EQ(EDIT_CURSOR.top, 0);
    });
    queue_keys("{S}{HOME}");
    headless::at_wait([] { EXPECT_EQ(EDIT_CURSOR.line, 0); });
    // A block being marked follows the list keys: channels 1 to 3 show marked.
    queue_keys("{^B}{DOWN}{DOWN}");
    headless::at_wait([] {
        EXPECT_EQ(attr(3, 8), ATTR_MARKED);
        EXPECT_EQ(attr(3, 9), ATTR_MARKED);
        EXPECT_EQ(CHANNEL_BLOCK.last, 2);
    });
    queue_keys("{^B}");
    run_to_leave(main_key_loop, "{F2}qy");
}

TEST_F(HelpTest, HomeAndEndGoToTheEdgesOfTheTextAndTheIndex) {
    std::vector<std::string> lines = {"%a x%Subject a"};
    for (int i = 0; i < 30; ++i)
        lines.push_back("%t" + std::to_string(i) + " x%Subject " + std::to_string(i));
    lines.push_back("!a");
    for (int i = 1; i <= 40; ++i) lines.push_back(numbered(i));
    lines.insert(lines.end(), {"!middle", "middle 1", "middle 2"});
    for (int i = 41; i <= 60; ++i) lines.push_back(numbered(i));
    install(crlf_lines(lines));
    std::vector<std::string> first_page, last_page;
    for (int i = 1; i <= 16; ++i) first_page.push_back(numbered(i));
    for (int i = 45; i <= 60; ++i) last_page.push_back(numbered(i));

    // The text: End reads on to the end of the file, Home back to its start.
    headless::key(key::END);
    expect_page(last_page, "End in the text");
    headless::key(key::UP);
    expect_page({numbered(44), numbered(45)}, "Up after End");
    headless::key(key::HOME);
    expect_page(first_page, "Home in the text");
    headless::key(key::END);
    expect_page(last_page, "End after Home");

    // The index: End highlights the last subject on the last page, Home the first.
    const auto highlighted = [] { return cursor_rows(10, 6, 21, 10, 10); };
    headless::key(key::F1);
    headless::key(key::END);
    headless::at_wait([&] {
        EXPECT_EQ(highlighted(), "21:Subject 29");
        EXPECT_EQ(text(10, 6, 10), "Subject 14");
    });
    headless::key(key::HOME);
    headless::at_wait([&] {
        EXPECT_EQ(highlighted(), "6:Subject a ");
        EXPECT_EQ(attr(10, 7), 0x30);
    });
    headless::keys({key::END, key::HOME, key::ESC});
    dsp_help("middle");
}
