/*
 * Draws boxes, shadows, the key bar and the title on a headless console, then reads characters and
 * attributes back by column and row, both counted from 1. Save and restore are checked by
 * comparing whole screens before and after, along with the window, cursor and colour state around
 * them. Keys are either pushed straight into the keyboard or queued in a script that is handed
 * over as the program waits, and time passes only as scripted pauses where a test needs it. A test
 * that needs a second fresh screen calls headless::start() again.
 */
#include <gtest/gtest.h>

#include "platform/console.h"
#include "platform/key_words.h"
#include "platform/keyboard.h"
#include "screen/toolkit.h"
#include "test_support.h"

using ToolkitTest = HeadlessTest;

namespace {

// Two bytes a cell, character then attribute, so equal strings mean that colours match as well as
// text.
std::string snapshot() {
    std::string s;
    for (int y = 1; y <= 25; ++y)
        for (int x = 1; x <= 80; ++x) {
            s.push_back(static_cast<char>(headless::ch(x, y)));
            s.push_back(static_cast<char>(headless::attr(x, y)));
        }
    return s;
}

}  // namespace

TEST_F(ToolkitTest, BoxFrameAndAttributes) {
    // The arguments are left, top, right, bottom, type and separator. Type 1 draws in 0x3F, but
    // leaves 0x30 as the current attribute and the cursor hidden.
    dsp_box(5, 3, 20, 10, 1, 0);
    EXPECT_EQ(ch(5, 3), 0xDA);
    EXPECT_EQ(ch(6, 3), 0xC4);
    EXPECT_EQ(ch(20, 3), 0xBF);
    EXPECT_EQ(ch(5, 4), 0xB3);
    EXPECT_EQ(ch(12, 4), ' ');
    EXPECT_EQ(ch(5, 10), 0xC0);
    EXPECT_EQ(ch(20, 10), 0xD9);
    EXPECT_EQ(attr(12, 5), 0x3F);
    EXPECT_EQ(attr(5, 3), 0x3F);
    EXPECT_EQ(con::current_attr(), 0x30);
    EXPECT_EQ(CURSOR_TYPE, 0);
    const std::string normal = snapshot();
    // The second box has to start from the same screen as the first, or it would be drawn over it
    // and prove nothing.
    headless::start();
    dsp_box(20, 10, 5, 3, 1, 0);  // swapped corners draw the same box
    EXPECT_EQ(snapshot(), normal);
}

TEST_F(ToolkitTest, BoxTypesAndSeparator) {
    dsp_box(1, 1, 10, 6, 3, 0);  // any other type draws like type 0
    EXPECT_EQ(ch(1, 1), 0xDA);
    EXPECT_EQ(attr(1, 1), 0x1F);
    // Type 2 has a double frame. The separator lies two rows above the bottom, 8 - 2 = 6; the
    // edges of row 7 below it are single, while the bottom corners stay double.
    dsp_box(20, 1, 30, 8, 2, 1);
    EXPECT_EQ(ch(20, 1), 0xC9);
    EXPECT_EQ(ch(21, 1), 0xCD);
    EXPECT_EQ(ch(20, 2), 0xBA);
    EXPECT_EQ(ch(20, 6), 0xC3);  // separator row in single line
    EXPECT_EQ(ch(25, 6), 0xC4);
    EXPECT_EQ(ch(30, 6), 0xB4);
    EXPECT_EQ(ch(20, 7), 0xB3);
    EXPECT_EQ(ch(30, 7), 0xB3);
    EXPECT_EQ(ch(20, 8), 0xC8);
    EXPECT_EQ(attr(25, 7), 0x7C);
    dsp_box(40, 1, 41, 4, 0, 0);  // width 2: corners and edges only
    EXPECT_EQ(ch(40, 1), 0xDA);
    EXPECT_EQ(ch(41, 1), 0xBF);
    EXPECT_EQ(ch(40, 2), 0xB3);
    EXPECT_EQ(ch(41, 2), 0xB3);
    // A small window and another colour are set first, to show that the box is placed by screen
    // coordinates and leaves the full screen as the window.
    con::window(3, 3, 10, 10);
    con::textattr(0x4F);
    dsp_box(-5, -5, 200, 200, 0, 0);  // clamped to the screen
    EXPECT_EQ(ch(1, 1), 0xDA);
    EXPECT_EQ(ch(80, 25), 0xD9);
    con::TextInfo info;
    con::gettextinfo(&info);
    EXPECT_EQ(info.winleft, 1);
    EXPECT_EQ(info.winbottom, 25);
}

TEST_F(ToolkitTest, ShadowKeepsCharacters) {
    con::gotoxy(1, 1);
    for (int y = 1; y <= 10; ++y) {
        con::gotoxy(1, y);
        con::cputs("ABCDEFGHIJKLMNOPQRST");
    }
    // For the rectangle 3,2 to 12,8 the shadow covers columns 11 and 12 from row 3 down, and row 8
    // from column 5 to 12. Only attributes change, so the K in column 11 stays.
    dsp_kage(3, 2, 12, 8);
    EXPECT_EQ(attr(5, 8), 0x08);
    EXPECT_EQ(attr(4, 8), 0x07);  // the bottom row starts two columns in
    EXPECT_EQ(attr(12, 8), 0x08);
    EXPECT_EQ(attr(11, 3), 0x08);
    EXPECT_EQ(attr(12, 3), 0x08);
    EXPECT_EQ(attr(11, 2), 0x07);  // one row below the top
    EXPECT_EQ(attr(10, 5), 0x07);
    EXPECT_EQ(ch(11, 3), 'K');
}

TEST_F(ToolkitTest, SaveTextWidensAndRestoresState) {
    struct Case {
        int l, t, r, b;
        int sl, sr;
    };
    // One column is added on each side where the screen has room: 10 to 20 becomes 9 to 21, while
    // 1 to 80 cannot grow.
    const Case cases[] = {{1, 5, 80, 10, 1, 80}, {10, 5, 20, 10, 9, 21}};
    for (const Case& c : cases) {
        TEXT_SAVE* s = save_text(c.l, c.t, c.r, c.b);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->left, c.sl);
        EXPECT_EQ(s->right, c.sr);
        load_text(s);
    }
    dsp_blue_back();
    // Window, colour, position and cursor shape all get unusual values, so that a restore which
    // misses one of them shows up below.
    con::window(5, 5, 40, 20);
    con::textattr(0x2A);
    con::gotoxy(3, 4);
    cursor_disp(1);
    const std::string before = snapshot();
    TEXT_SAVE* s = save_text(4, 4, 30, 12);
    // Saving also hides the cursor; load_text brings its shape back.
    EXPECT_EQ(CURSOR_TYPE, 0);
    dsp_box(4, 4, 30, 12, 2, 0);
    con::textattr(0x11);
    load_text(s);
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(CURSOR_TYPE, 1);
    EXPECT_EQ(con::cursor_shape(), con::CURSOR_UNDERLINE);
    EXPECT_EQ(con::current_attr(), 0x2A);
    EXPECT_EQ(con::wherex(), 3);
    EXPECT_EQ(con::wherey(), 4);
    // A null pointer must be accepted and do nothing harmful.
    load_text(nullptr);
}

TEST_F(ToolkitTest, RectanglesWhollyOffTheScreenComeOntoIt) {
    struct Case {
        int l, t, r, b;
        int sl, st, sr, sb;  // the rectangle save_text keeps
    };
    // Corners are brought onto the screen before the widening: columns 90 to 100 become 80 to 80,
    // then 79 to 80, as the right side has no room. Swapped corners, as in the last case, are put
    // in order too.
    const Case cases[] = {
        {90, 30, 100, 40, 79, 25, 80, 25},
        {-10, -10, -5, -5, 1, 1, 2, 1},
        {100, 2, 90, 3, 79, 2, 80, 3},
    };
    for (const Case& c : cases) {
        headless::start();
        dsp_blue_back();
        const std::string before = snapshot();
        TEXT_SAVE* s = save_text(c.l, c.t, c.r, c.b);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->left, c.sl);
        EXPECT_EQ(s->top, c.st);
        EXPECT_EQ(s->right, c.sr);
        EXPECT_EQ(s->bottom, c.sb);
        // The box gets the same raw corners as save_text. Both must bring them onto the screen
        // alike, or the box would mark cells that load_text does not restore.
        dsp_box(c.l, c.t, c.r, c.b, 0, 1);
        load_text(s);
        EXPECT_EQ(snapshot(), before);
    }
}

TEST_F(ToolkitTest, CursorShapes) {
    // Types other than 0, 1 and 2 are stored as 0 and hide the cursor.
    const struct {
        int type;
        int16_t stored;
        uint16_t shape;
    } cases[] = {{0, 0, 0x2000}, {1, 1, 0x0607}, {2, 2, 0x0205}, {3, 0, 0x2000}, {-1, 0, 0x2000}};
    for (const auto& c : cases) {
        cursor_disp(c.type);
        EXPECT_EQ(CURSOR_TYPE, c.stored);
        EXPECT_EQ(con::cursor_shape(), c.shape);
    }
}

TEST_F(ToolkitTest, KeyBarLabelsAndHotLetters) {
    // Each label is 18 characters in a slot of 20 columns, with a blank at either side; four slots
    // fill the 80 columns.
    const char* const labels[4] = {"F1/Help (H)       ", "F2/File & Quit(F) ", "F3/Option(O)      ",
                                   "F4/Transfer(T)    "};
    con::gotoxy(7, 7);
    dsp_funckey(labels);
    EXPECT_EQ(row(25),
              " F1/Help (H)         F2/File & Quit(F)   F3/Option(O)        F4/Transfer(T)     ");
    for (int x : {1, 20, 21, 40, 41, 60, 61, 80}) EXPECT_EQ(attr(x, 25), 0x17) << x;
    EXPECT_EQ(attr(2, 25), 0x3F);
    // The second label starts in column 22 and its F is 15 characters further on, 22 + 15 = 37.
    EXPECT_EQ(attr(37, 25), 0x3B);  // the F of (F)
    EXPECT_EQ(attr(36, 25), 0x3F);
    EXPECT_EQ(attr(38, 25), 0x3F);
    EXPECT_EQ(attr(11, 25), 0x3B);  // the H of (H)
    // Drawing the bar must leave the cursor where it was.
    EXPECT_EQ(con::wherex(), 7);
    dsp_funckey(BLANK_KEYS);
    EXPECT_EQ(text(22, 25, 18), "F2/               ");
}

TEST_F(ToolkitTest, KeysAndModifiers) {
    EXPECT_EQ(scan_key(), 0);
    kbd::push_key(key::HOME, key::LEFT_SHIFT);
    kbd::push_key(key::ALT_H, key::ALT);
    EXPECT_EQ(scan_key(), key::HOME);
    // The modifiers belong to the key last taken by scan_key, not to the one still waiting behind
    // it.
    EXPECT_EQ(shift_key(), 1);
    EXPECT_EQ(altshift_key(), 0);
    EXPECT_EQ(scan_key(), key::ALT_H);
    EXPECT_EQ(shift_key(), 0);
    EXPECT_EQ(altshift_key(), 1);
    EXPECT_EQ(scan_key(), 0);
}

TEST_F(ToolkitTest, TitleWaitsFiveSecondsOrForAKey) {
    kbd::push_key('x', 0);  // typed before the title: discarded
    // The pause is longer than the title's five seconds, so the wait runs out before the script
    // reaches the key.
    headless::pause_ms(6000);
    headless::key(key::word_for_char('a'));
    startup_title();
    EXPECT_EQ(con::current_mode(), 2);   // 80 by 25 text
    EXPECT_EQ(headless::pending(), 1u);  // ended by the clock, the key is still to come
    EXPECT_EQ(attr(40, 12), 0x1F);       // cleared blue
    EXPECT_EQ(ch(40, 12), ' ');

    headless::start();
    // The callback runs while the title waits for a key, the one time its box and shadow can be
    // looked at.
    headless::at_wait([] {
        EXPECT_EQ(ch(4, 7), 0xDA);
        EXPECT_EQ(attr(40, 11), 0x3F);
        EXPECT_EQ(attr(78, 10), 0x08);
    });
    headless::key(key::ENTER);
    headless::key(key::ESC);
    startup_title();
    EXPECT_EQ(headless::pending(), 1u);  // the key ended the wait and was consumed
    // Enter has been used up, and Esc is still in the script, not yet in the keyboard.
    EXPECT_EQ(scan_key(), 0);
}

TEST_F(ToolkitTest, TitleCentre) {
    title_center(9, "abcd");
    EXPECT_EQ(text(38, 9, 4), "abcd");  // (73 - 4) / 2 + 4
}
