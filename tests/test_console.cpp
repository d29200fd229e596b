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
