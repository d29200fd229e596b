#include <gtest/gtest.h>

#include "platform/console.h"
#include "test_support.h"

using ConsoleTest = HeadlessTest;

TEST_F(ConsoleTest, WrapsAtWindowEdgeAndScrollsWindowOnly) {
    con::window(10, 5, 14, 6);
    con::textattr(0x1E);
    con::cputs("abcdefghijkl");
    // Two rows of five: the first row scrolled out, the window holds fghij / kl.
    EXPECT_EQ(text(10, 5, 5), "fghij");
    EXPECT_EQ(text(10, 6, 5), "kl   ");
    EXPECT_EQ(attr(12, 6), 0x1E);  // the scrolled-in row is cleared in the current attribute
    EXPECT_EQ(text(9, 5, 1), " ");
    EXPECT_EQ(con::wherex(), 3);
    EXPECT_EQ(con::wherey(), 2);
}

TEST_F(ConsoleTest, ControlCharacters) {
    struct Case {
        const char* out;
        int x, y;
    };
    const Case cases[] = {
        {"ab\b", 2, 1},                          // back one column, nothing erased
        {"\b\b", 1, 1},                          // never past the left edge
        {"a\t", 9, 1},                           // next multiple of 8 from the window's left edge
        {"abcdefghi\t", 17, 1}, {"ab\n", 3, 2},  // line feed keeps the column
        {"abc\r", 1, 1},
    };
    for (const Case& c : cases) {
        con::window(1, 1, 80, 25);
        con::cputs(c.out);
        EXPECT_EQ(con::wherex(), c.x) << c.out;
        EXPECT_EQ(con::wherey(), c.y) << c.out;
    }
    con::window(1, 1, 80, 25);
    con::cputs("ab\b");
    EXPECT_EQ(text(1, 1, 2), "ab");
    con::cputs("\a");
    EXPECT_EQ(headless::bells(), 1);
}

TEST_F(ConsoleTest, MoveTextBehavesAsBlockMoveBothWays) {
    for (int y = 1; y <= 5; ++y) {
        con::gotoxy(1, y);
        con::putch('0' + y);
    }
    ASSERT_TRUE(con::movetext(1, 1, 1, 4, 1, 2));  // down, overlapping
    EXPECT_EQ(ch(1, 1), '1');
    EXPECT_EQ(ch(1, 2), '1');
    EXPECT_EQ(ch(1, 3), '2');
    EXPECT_EQ(ch(1, 5), '4');
    ASSERT_TRUE(con::movetext(1, 2, 1, 5, 1, 1));  // and back up
    EXPECT_EQ(ch(1, 1), '1');
    EXPECT_EQ(ch(1, 2), '2');
    EXPECT_EQ(ch(1, 4), '4');
    EXPECT_FALSE(con::movetext(1, 24, 80, 25, 1, 25));  // would leave the screen
}

TEST_F(ConsoleTest, RectanglesRoundTripAndRejectOffScreen) {
    con::gotoxy(5, 5);
    con::textattr(0x4E);
    con::cputs("xy");
    con::Cell buf[2];
    ASSERT_TRUE(con::gettext(5, 5, 6, 5, buf));
    EXPECT_EQ(buf[1].ch, 'y');
    EXPECT_EQ(buf[1].attr, 0x4E);
    ASSERT_TRUE(con::puttext(70, 25, 71, 25, buf));
    EXPECT_EQ(text(70, 25, 2), "xy");
    EXPECT_FALSE(con::gettext(0, 1, 3, 1, buf));
    EXPECT_FALSE(con::puttext(80, 1, 81, 1, buf));
}

TEST_F(ConsoleTest, TheScreenTakesTheTerminalsRowsWithinItsLimits) {
    struct Case {
        int cols, rows;
        int screen_rows, first_shown;
    };
    const Case CASES[] = {
        {80, 25, 25, 1},   {80, 24, 25, 2},   // 24 rows show all but the first
        {79, 40, 25, 1},   {80, 23, 25, 1},   // too small: nothing changes
        {80, 40, 40, 1},   {132, 50, 50, 1},  // more rows are rows of the screen
        {80, 400, 255, 1},                    // up to the most a box can name
    };
    for (const Case& c : CASES) {
        con::reset();
        headless::resize(c.cols, c.rows);
        EXPECT_EQ(con::screen_rows(), c.screen_rows) << c.cols << "x" << c.rows;
        EXPECT_EQ(con::first_shown_row(), c.first_shown) << c.cols << "x" << c.rows;
    }
}

TEST_F(ConsoleTest, NewRowsAreBlankAndTheFullWindowFollows) {
    con::full_window();
    con::gotoxy(5, 25);
    con::putch('x');
    con::window(10, 3, 20, 8);
    con::set_screen_rows(40);
    EXPECT_EQ(con::cell_at(5, 25).ch, 'x');
    EXPECT_EQ(con::cell_at(1, 40).ch, ' ');
    EXPECT_EQ(con::cell_at(1, 41).ch, 0) << "past the last row";
    con::TextInfo info;
    con::gettextinfo(&info);
    EXPECT_EQ(info.winbottom, 8) << "a window inside the screen stays";
    EXPECT_EQ(info.screenheight, 40);
    con::full_window();
    con::gotoxy(1, 40);
    EXPECT_EQ(con::wherey(), 40);
    con::set_screen_rows(25);
    con::gettextinfo(&info);
    EXPECT_EQ(info.winbottom, 25) << "the full-screen window shrinks with the screen";
    EXPECT_EQ(con::wherey(), 25);
    EXPECT_EQ(con::cell_at(5, 25).ch, 'x');
}
