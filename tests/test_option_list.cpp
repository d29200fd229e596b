/*
 * Feeds the option list a queue of keys and checks what it draws and which settings it changes.
 * The test queues keys and at_wait callbacks first, then calls the blocking list. A callback runs
 * when the program next waits for a key at that place in the script, so the order of queueing is
 * the order of events. Later tests use the same scheme for a factory write to a simulated radio
 * and for a run of the whole program.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "clone_transfer_fixture.h"
#include "platform/key_words.h"
#include "radio/change_tracking.h"
#include "radio/settings_block.h"
#include "settings/option_items.h"
#include "settings/option_list.h"
#include "settings/settings_editors.h"
#include "test_support.h"

namespace {

const uint16_t SPACE = key::SPACE;

// The count is cast to size_t, so n must not be negative.
std::vector<uint16_t> times(int n, uint16_t k) {
    return std::vector<uint16_t>(static_cast<size_t>(n), k);
}

// Nothing happens on screen here: the keys wait in the queue until a blocking call such as
// run_list reads them.
void script(const std::vector<uint16_t>& keys) {
    for (uint16_t k : keys) headless::key(k);
}

// Runs the list; the script must leave it.
void run_list() {
    try {
        edit_common();
    } catch (const headless::ScriptEnd&) {
        // The exception for an exhausted script becomes a non-fatal failure, so a script without
        // its final ESC or F3 is reported and the test goes on.
        ADD_FAILURE() << "the list waited for a key the script does not have";
    }
}

// The expected text comes from the program's own formatter, so tests built on it check which item
// stands where, not its wording.
std::string line_of(int item) {
    char text[64];
    option_line_text(item, text, sizeof text);
    return text;
}

// Rows 1 to 24 with their attributes (the key bar belongs to whoever shows it).
std::vector<std::string> screen(int last_row = con::SCREEN_ROWS - 1) {
    std::vector<std::string> rows;
    for (int y = 1; y <= last_row; ++y) {
        std::string r = headless::row(y);
        // The attributes are appended as bytes after the row's characters, so a change of colour
        // alone makes two screens differ.
        for (int x = 1; x <= con::SCREEN_COLS; ++x) r += static_cast<char>(headless::attr(x, y));
        rows.push_back(r);
    }
    return rows;
}

// The list line in the cursor attribute, as "row:label"; "" when none.
std::string cursor_line() {
    std::string found;
    // Rows 7 to 21 are the 15 list lines, and columns 21 and 59 are the two ends of a line (21 +
    // 39 - 1). Matches are concatenated, so a second highlighted line would also fail the
    // comparison.
    for (int y = 7; y <= 21; ++y)
        if (headless::attr(21, y) == 0x1F && headless::attr(59, y) == 0x1F)
            found += std::to_string(y) + ":" + headless::text_at(21, y, 39);
    return found;
}

class OptionList : public HeadlessTest {};

}  // namespace

TEST_F(OptionList, OpensItsBoxOverTheScreenAndGivesItBack) {
    for (int level : {0, 1, 2}) {
        EXTEND = static_cast<int16_t>(level);
        const auto before = screen();
        // Queued ahead of ESC, so these checks run while the box is still open.
        headless::at_wait([level] {
            EXPECT_EQ(text(22, 6, 18), " Edit option data ");
            EXPECT_EQ(attr(22, 6), 0x3B);
            EXPECT_EQ(attr(19, 6), 0x3F);  // the box frame
            EXPECT_EQ(attr(61, 22), 0x3F);
            EXPECT_EQ(attr(63, 23), 0x08);  // its shadow
            EXPECT_EQ(cursor_line(), "7:" + line_of(0));
            for (int line = 1; line < 15; ++line) {
                EXPECT_EQ(text(21, 7 + line, 39), line_of(line));
                EXPECT_EQ(attr(21, 7 + line), 0x30);
                EXPECT_EQ(attr(59, 7 + line), 0x30);
            }
            EXPECT_EQ(text(2, 25, 18), "F1/Help           ");
            EXPECT_EQ(text(42, 25, 18), "F3/Return Editor  ");
            // Level 0 gets no F9 entry in the key bar; levels 1 and 2 do.
            EXPECT_EQ(text(62, 25, 18), level == 0 ? "F4/               " : "F9/Write Factory  ");
        });
        script({key::ESC});
        run_list();
        EXPECT_EQ(screen(), before) << "level " << level;
    }
}

TEST_F(OptionList, EachLevelReachesItsItemsAndNoMore) {
    struct Case {
        int level;
        std::vector<uint16_t> keys;
        int first_item;   // on line 0
        int cursor_item;  // under the cursor
    };
    // Three pages and 70 steps down are more than the list is long, so the cursor must stop at the
    // last item its level reaches.
    std::vector<uint16_t> to_end = times(3, key::PGDN);
    const std::vector<uint16_t> downs = times(70, key::DOWN);
    to_end.insert(to_end.end(), downs.begin(), downs.end());
    // A page moves 15 items but keeps the window full. At level 0 the last item is 42, so the
    // second page stops at 28 (28 + 14 = 42) and PGUP from there gives 13. With the last item at
    // 62 the window stops at 48. Fifteen steps down scroll by one line: first item 1, cursor on
    // 15.
    const std::vector<Case> cases = {
        {0, {key::PGDN}, 15, 15},
        {0, {key::PGDN, key::PGDN}, 28, 28},  // not 30
        {0, to_end, 28, 42},
        {0, {key::PGDN, key::PGDN, key::PGUP}, 13, 13},
        {1, {key::PGDN, key::PGDN, key::PGDN}, 45, 45},
        {1, times(4, key::PGDN), 48, 48},
        {2, to_end, 48, 62},
        {0, {key::UP}, 0, 0},  // no wrap at the top
        {1, times(15, key::DOWN), 1, 15},
        {1, {key::DOWN, key::DOWN, key::PGDN, key::PGDN, key::PGDN, key::PGDN}, 48, 50},
    };
    for (const Case& c : cases) {
        EXTEND = static_cast<int16_t>(c.level);
        script(c.keys);
        headless::at_wait([&c] {
            EXPECT_EQ(text(21, 7, 39), line_of(c.first_item)) << c.keys.size() << " keys";
            EXPECT_EQ(cursor_line(), std::to_string(7 + c.cursor_item - c.first_item) + ":" +
                                         line_of(c.cursor_item))
                << c.keys.size() << " keys at level " << c.level;
        });
        script({key::ESC});
        run_list();
    }
}

TEST_F(OptionList, TheNormalLevelNeverEditsAServiceItem) {
    // Paging and stepping past the end leaves the cursor on item 42, the last at this level, so
    // SPACE changes SPSELECT and not an item further down.
    std::vector<uint16_t> keys = times(4, key::PGDN);
    const std::vector<uint16_t> downs = times(30, key::DOWN);
    keys.insert(keys.end(), downs.begin(), downs.end());
    keys.push_back(SPACE);
    keys.push_back(key::ESC);
    script(keys);
    run_list();
    EXPECT_EQ(SPSELECT, 1);
    EXPECT_EQ(VCCCHECK1, 0);
}

TEST_F(OptionList, PagingKeepsTheCursorLineSoTheItemMovesWithIt) {
    std::vector<uint16_t> keys = times(10, key::DOWN);
    keys.push_back(key::PGDN);  // item 25, VOX Gain
    keys.push_back(SPACE);
    script(keys);
    headless::at_wait([] { EXPECT_EQ(cursor_line(), "17:" + line_of(25)); });
    // LEFT followed by RIGHT must end at the 1 that SPACE set.
    script({key::LEFT, key::RIGHT, key::ESC});
    run_list();
    EXPECT_EQ(VOXGAIN, 1);
    EXPECT_EQ(line_of(25), " VOX Gain:            001              ");
}

TEST_F(OptionList, EscAndF3KeepEveryChangeAndChangeTrackingSeesThem) {
    for (uint16_t leave : {key::ESC, key::F3}) {
        // Both passes start from the initial settings, and set_chg_buff comes before the edits so
        // that check_chg_buff has a state to compare them with.
        init_settings_block();
        set_chg_buff();
        std::vector<uint16_t> keys = times(10, key::DOWN);
        keys.push_back(key::PGDN);
        keys.push_back(SPACE);
        keys.push_back(SPACE);
        keys.push_back(key::DOWN);
        keys.push_back(key::BACKSPACE);  // VOX Delay: 2.5s
        keys.push_back(leave);
        script(keys);
        run_list();
        EXPECT_EQ(VOXGAIN, 2);
        EXPECT_EQ(VOXDELAY, 4);
        EXPECT_EQ(check_chg_buff(), 1);
    }
}

TEST_F(OptionList, F9AtTheNormalLevelOnlyRedrawsTheKeyBar) {
    std::vector<std::string> before;
    headless::at_wait([&before] {
        // Row 25 is included here because the key bar is what F9 redraws. Scribbling over it after
        // the copy is taken makes a missing redraw visible.
        before = screen(con::SCREEN_ROWS);
        con::gotoxy(1, 25);
        con::cputs("scribbled");
    });
    headless::key(key::F9);
    headless::at_wait([&before] { EXPECT_EQ(screen(con::SCREEN_ROWS), before); });
    script({key::ESC});
    run_list();
}

class OptionListWrite : public CloneTransfer {};

TEST_F(OptionListWrite, F9AboveTheNormalLevelSendsTheFactoryBlock) {
    EXTEND = 1;
    use_channels({2});
    // This digit gives the serial ID 70000000 that the overwrite question must show.
    HARDNOID[0] = 7;
    start_radio();
    headless::at_wait([] {
        con::gotoxy(1, 25);
        con::cputs("scribbled");
    });
    headless::key(key::F9);
    answer(key::word_for_char('y'));
    answer(key::ENTER);
    headless::at_wait([] { EXPECT_EQ(text(62, 25, 18), "F9/Write Factory  "); });
    headless::key(key::ESC);
    run_list();
    EXPECT_TRUE(shown({"Serial ID 70000000. Overwrite?", FACTORY_DONE}));
    expect_factory_write_only(sim);
}

class OptionListProgram : public ProgramTest {};

TEST_F(OptionListProgram, AltOOpensTheListAndQuitWarnsOfItsChange) {
    headless::key(key::ENTER);  // ends the title
    headless::key(key::ALT_O, key::ALT);
    headless::at_wait([] { EXPECT_EQ(text(22, 6, 18), " Edit option data "); });
    // One page and ten steps reach item 25 (15 + 10), whose value is VOXGAIN.
    script({key::PGDN});
    script(times(10, key::DOWN));
    script({SPACE, key::ESC});
    headless::at_wait([] {
        EXPECT_EQ(VOXGAIN, 1);
        EXPECT_EQ(text(2, 25, 18), "F1/Help (H)       ");
    });
    // The quit warning speaks of channel data, although this test changed just an option.
    script({key::F2, key::word_for_char('q')});
    headless::at_wait([] {
        EXPECT_EQ(text(12, 13, 55), "Channel data not saved. Quit frequency programming. OK?");
    });
    headless::key(key::word_for_char('y'));
    // The whole script is played inside run(), so the callbacks queued above run during this call.
    EXPECT_EQ(run(), 0);
}
