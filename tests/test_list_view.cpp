/*
 * Exercises the scrolling list on the headless console. The list calls draw_number for the lines
 * it wants painted, and that callback both writes the line to the screen and logs "line:entry" in
 * `drawn`, so a test can check what is visible as well as how much was redrawn. The log is shared
 * by the tests and is cleared just before a step whose drawing is checked. The last test runs the
 * list through run_list with queued keys.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/key_words.h"
#include "screen/list_loop.h"
#include "screen/list_view.h"
#include "tests/test_support.h"

namespace {

// Each visible line shows its entry number, and '>' on the cursor line.
std::vector<std::string> drawn;

void draw_number(const ListView& list, int line, int entry, bool current) {
    con::gotoxy(list.left, list.first_row + line);
    con::cprintf("%c%03d", current ? '>' : ' ', entry);
    drawn.push_back(std::to_string(line) + ":" + std::to_string(entry));
}

ListView make_list(int count, bool cursor = true) {
    ListView list;
    list.left = 5;
    list.first_row = 3;
    list.right = 9;
    list.rows = 4;
    list.count = count;
    list.has_cursor = cursor;
    list.draw = draw_number;
    return list;
}

// The buffer counts from 0, so offset 4 is screen column 5, where make_list puts the list; the
// four characters are the mark and three digits.
std::string cells(int y) {
    char text[con::SCREEN_COLS + 1];
    con::row_text(y, text);
    return std::string(text + 4, 4);
}

class ListViewTest : public HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        drawn.clear();
    }
};

}  // namespace

TEST_F(ListViewTest, ScrollsByBlockMoveAndDrawsOnlyTheNewLine) {
    ListView list = make_list(10);
    list_show(list, 0, 0);
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(list_down(list));
    drawn.clear();
    ASSERT_TRUE(list_down(list));  // from the last line: one scroll
    EXPECT_EQ(list.top, 1);
    EXPECT_EQ(list.line, 3);
    // The old cursor line is drawn again without its mark, then entry 4 on the line that the
    // scroll freed. Entries 1 and 2 reach their new rows by the block move alone.
    EXPECT_EQ(drawn, (std::vector<std::string>{"3:3", "3:4"}));
    EXPECT_EQ(cells(3), " 001");
    EXPECT_EQ(cells(5), " 003");
    EXPECT_EQ(cells(6), ">004");
    drawn.clear();
    list_show(list, 6, 3);
    EXPECT_FALSE(list_down(list));  // the last entry is under the cursor
    EXPECT_EQ(list_current(list), 9);
    list_show(list, 1, 0);
    drawn.clear();
    ASSERT_TRUE(list_up(list));
    EXPECT_EQ(drawn, (std::vector<std::string>{"0:1", "0:0"}));
    EXPECT_EQ(cells(3), ">000");
    EXPECT_EQ(cells(4), " 001");
    EXPECT_FALSE(list_up(list));
}

TEST_F(ListViewTest, PagingKeepsTheCursorLineAndClampsTheTop) {
    struct Case {
        int count, top, line, delta, want_top, want_line;
    };
    // With 10 entries in 4 rows the top cannot pass 6, so 4 + 4 is cut to 6, and 2 - 4 is cut to
    // 0. A list shorter than the block stays at top 0.
    const Case cases[] = {
        {10, 0, 2, 4, 4, 2}, {10, 4, 2, 4, 6, 2},       {10, 2, 1, -4, 0, 1}, {3, 0, 0, 4, 0, 0},
        {3, 0, 2, 0, 0, 2},  {500, 480, 3, 16, 496, 3}, {0, 0, 0, 4, 0, 0},
    };
    for (const Case& c : cases) {
        ListView list = make_list(c.count);
        list.top = c.top;
        list.line = c.line;
        list_page(list, c.delta);
        EXPECT_EQ(list.top, c.want_top) << c.count << " " << c.top << " " << c.delta;
        EXPECT_EQ(list.line, c.want_line) << c.count << " " << c.top << " " << c.delta;
    }
}

TEST_F(ListViewTest, ShortListKeepsTheCursorOnAnEntry) {
    ListView list = make_list(2);
    list_show(list, 0, 3);
    EXPECT_EQ(list.line, 1);
    EXPECT_FALSE(list_down(list));
    EXPECT_EQ(list_max_top(list), 0);
}

TEST_F(ListViewTest, TextWithoutCursorOnlyScrolls) {
    // Without a cursor the first Down already scrolls. Six entries in four rows allow tops 0 to 2,
    // so the third Down is refused.
    ListView list = make_list(6, false);
    list_show(list, 0, 0);
    ASSERT_TRUE(list_down(list));
    ASSERT_TRUE(list_down(list));
    EXPECT_FALSE(list_down(list));
    EXPECT_EQ(list.top, 2);
    EXPECT_EQ(cells(3), " 002");
    EXPECT_EQ(cells(6), " 005");
    ASSERT_TRUE(list_up(list));
    EXPECT_EQ(cells(3), " 001");
}

TEST_F(ListViewTest, EndAndMark) {
    struct Case {
        int count, want_top, want_line;
    };
    // A long list, one that just fills the block, a short one and an empty one.
    for (const Case& c : {Case{10, 6, 3}, Case{4, 0, 3}, Case{3, 0, 2}, Case{0, 0, 0}}) {
        ListView list = make_list(c.count);
        list_show(list, 0, 1);
        list_end(list);
        EXPECT_EQ(list.top, c.want_top) << c.count;
        EXPECT_EQ(list.line, c.want_line) << c.count;
    }
    ListView list = make_list(10);
    list_show(list, 2, 1);
    drawn.clear();
    list_mark(list, false);
    EXPECT_EQ(cells(4), " 003");
    list_mark(list, true);
    EXPECT_EQ(cells(4), ">003");
    EXPECT_EQ(drawn, (std::vector<std::string>{"1:3", "1:3"}));
}

TEST_F(ListViewTest, TheScreensHandlerSeesEachKeyBeforeTheList) {
    // The handler takes Down while `own_down` holds and passes the rest; the
    // list moves only on what was passed to it.
    struct Case {
        const char* name;
        bool own_down;
        std::vector<uint16_t> keys;  // ended by Esc
        int want_line;
        std::vector<uint16_t> seen;
    };
    // In "other keys" the list just fills its block, so PgDn has nowhere to go and Up is refused
    // on the first entry: the line stays 0.
    const Case cases[] = {
        {"passed on", false, {key::DOWN, key::DOWN}, 2, {key::DOWN, key::DOWN, key::ESC}},
        {"taken", true, {key::DOWN, key::DOWN}, 0, {key::DOWN, key::DOWN, key::ESC}},
        {"other keys", false, {'x', key::PGDN, key::UP}, 0, {'x', key::PGDN, key::UP, key::ESC}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ListView list = make_list(4);
        list_show(list, 0, 0);
        for (uint16_t k : c.keys) headless::key(k);
        headless::key(key::ESC);
        std::vector<uint16_t> seen;
        run_list(list, [&](uint16_t k) {
            seen.push_back(k);
            if (k == key::ESC) return ListStep::DONE;
            return c.own_down && k == key::DOWN ? ListStep::GO_ON : ListStep::PASS;
        });
        EXPECT_EQ(list.line, c.want_line);
        EXPECT_EQ(seen, c.seen);
        EXPECT_EQ(headless::pending(), 0u);
    }
}
