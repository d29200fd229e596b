/*
 * Drives the file menu and the transfer menu with queued keys and compares their results, their
 * looks and the screen they leave behind. Keys and at_wait checks are queued first, then the menu
 * function is called and works through them until a choice or a cancel ends it. The transfer menu
 * also changes RSCOMPORT and RSSPEED while it stays open, and these globals keep their values
 * after it returns, so the tests set them back to 0.
 */
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "editor/menus.h"
#include "platform/console.h"
#include "platform/key_words.h"
#include "platform/keyboard.h"
#include "radio/settings_block.h"
#include "screen/toolkit.h"
#include "test_support.h"

namespace {

class MenuTest : public HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        dsp_blue_back();
    }
    // Takes a copy of characters and attributes, two bytes per cell, so that comparing copies from
    // before and after a menu shows whether it restored everything it covered, shadow included.
    static std::string screen() {
        std::string s;
        for (int y = 1; y <= 24; ++y)  // the key bar is the caller's to draw again
            for (int x = 1; x <= 80; ++x) {
                s.push_back(static_cast<char>(ch(x, y)));
                s.push_back(static_cast<char>(attr(x, y)));
            }
        return s;
    }
};

// The cast to an unsigned byte keeps a character above 0x7F from being widened to a negative
// number.
uint16_t chr(char c) { return key::word_for_char(static_cast<uint8_t>(c)); }

struct MenuCase {
    const char* name;
    // The list only refers to an array that lives as long as the `cases` table it is written in,
    // so a MenuCase must not outlive that table.
    std::initializer_list<uint16_t> keys;
    int16_t result;
};

}  // namespace

TEST_F(MenuTest, MenuItemTexts) {
    struct Case {
        int flag;
        const char* text;
        const char* shown;
        const char* attrs;  // '.' 0x30, 'h' 0x3B, 'b' 0x1F
    };
    // An item is one leading space plus its text, cut or padded to 18 columns: 19 letters lose the
    // last two. In "Load CH Data(L)" the space shifts the hot L to offset 14. With flag 0 the item
    // is the selected one, and the bar colour covers the hot letter too.
    const Case cases[] = {
        {1, "Load CH Data(L)", " Load CH Data(L)  ", "..............h..."},
        {0, "Load CH Data(L)", " Load CH Data(L)  ", "bbbbbbbbbbbbbbbbbb"},
        {1, "Speed(S) 9600bps", " Speed(S) 9600bps ", ".......h.........."},
        {1, "abcdefghijklmnopqrs", " abcdefghijklmnopq", ".................."},
        {0, "abcdefghijklmnopqrs", " abcdefghijklmnopq", "bbbbbbbbbbbbbbbbbb"},
        {1, "x)(y)", " x)(y)            ",
         "....h............."},  // nothing stands before the first
        {1, "", "                  ", ".................."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        con::gotoxy(10, 3);
        dsp_menu_item(c.flag, c.text);
        EXPECT_EQ(text(10, 3, 18), c.shown);
        EXPECT_EQ(text(28, 3, 1), " ");  // 18 columns, no more
        for (int i = 0; i < 18; ++i) {
            const uint8_t want = c.attrs[i] == 'h' ? 0x3B : c.attrs[i] == 'b' ? 0x1F : 0x30;
            EXPECT_EQ(attr(10 + i, 3), want) << i;
        }
        // Wipes the item, so the check of column 28 in the next case looks at clean background
        // again.
        dsp_blue_back();
    }
}

TEST_F(MenuTest, FileMenuChoices) {
    // The selection starts on Load and wraps at both ends. In "other keys ignored", x, F1 and F4
    // must neither close the menu nor move the bar, so one Down still lands on Save.
    const MenuCase cases[] = {
        {"Enter on the first item", {key::ENTER}, FILE_LOAD},
        {"Up on Load selects Quit", {key::UP, key::ENTER}, FILE_QUIT},
        {"Down on Quit selects Load", {key::UP, key::DOWN, key::ENTER}, FILE_LOAD},
        {"Down twice", {key::DOWN, key::DOWN, key::ENTER}, FILE_PRINT},
        {"q", {chr('q')}, FILE_QUIT},
        {"L", {chr('L')}, FILE_LOAD},
        {"s", {chr('s')}, FILE_SAVE},
        {"p", {chr('p')}, FILE_PRINT},
        {"other keys ignored", {chr('x'), key::F1, key::F4, key::DOWN, key::ENTER}, FILE_SAVE},
        {"Esc", {key::DOWN, key::ESC}, -1},
        {"F2", {key::F2}, -1},
    };
    for (const MenuCase& c : cases) {
        SCOPED_TRACE(c.name);
        headless::start();
        dsp_blue_back();
        // Taken after the background is drawn and before the menu opens; the menu must put exactly
        // this back, whether it ends by a choice or a cancel.
        const std::string before = screen();
        headless::keys(c.keys);
        EXPECT_EQ(file_menu(), c.result);
        EXPECT_EQ(headless::pending(), 0u);
        EXPECT_EQ(screen(), before);
    }
}

TEST_F(MenuTest, FileMenuLooks) {
    kbd::push_key(chr('q'), 0);  // typed before the menu: discarded
    headless::at_wait([] {
        EXPECT_EQ(text(2, 25, 18), "F1/               ");
        EXPECT_EQ(text(22, 25, 18), "F2/Cancel         ");
        EXPECT_EQ(ch(21, 14), 0xDA);
        EXPECT_EQ(ch(40, 21), 0xD9);
        EXPECT_EQ(attr(30, 14), 0x3F);
        // Rows 17 and 19 are dividing lines joined to the frame. They are not items, which is why
        // two Downs from Load reach Print on row 18.
        for (int y : {17, 19}) {
            EXPECT_EQ(ch(21, y), 0xC3) << y;
            EXPECT_EQ(ch(30, y), 0xC4) << y;
            EXPECT_EQ(ch(40, y), 0xB4) << y;
            EXPECT_EQ(attr(30, y), 0x3F) << y;
        }
        EXPECT_EQ(text(22, 15, 18), " Load CH Data(L)  ");
        EXPECT_EQ(attr(22, 15), 0x1F);  // the selection bar
        EXPECT_EQ(text(22, 16, 18), " Save CH Data(S)  ");
        EXPECT_EQ(attr(36, 16), 0x3B);  // the hot S
        EXPECT_EQ(attr(35, 16), 0x30);
        EXPECT_EQ(text(22, 18, 18), " Print CH Data(P) ");
        EXPECT_EQ(text(22, 20, 18), " Quit Editor(Q)   ");
        // The shadow lies two columns to the right of the frame and one row below it. It is offset
        // from the left edge as well, so column 22 of row 22 keeps the background attribute.
        EXPECT_EQ(attr(41, 15), 0x08);  // shadow
        EXPECT_EQ(attr(42, 22), 0x08);
        EXPECT_EQ(attr(22, 22), 0x17);
    });
    headless::key(key::DOWN);
    headless::at_wait([] {
        EXPECT_EQ(attr(22, 16), 0x1F);
        EXPECT_EQ(attr(36, 16), 0x1F);
        EXPECT_EQ(attr(22, 15), 0x30);
    });
    headless::key(key::ESC);
    // Cancelling gives -1; had the q typed beforehand been taken, the result would be FILE_QUIT.
    EXPECT_EQ(file_menu(), -1);
}

TEST_F(MenuTest, TransferMenuChoices) {
    struct Case {
        const char* name;
        std::initializer_list<uint16_t> keys;
        int16_t result;
        int16_t port, speed;
    };
    // The items run Write, Read, Speed, Port, and Up from Write wraps to Port. Toggling does not
    // close the menu, hence the Esc in those cases. In the last case c sets the port to 1 and
    // moves the bar there, so Enter toggles it back to 0; with the bar still on Write, Enter would
    // have returned TRANSFER_WRITE.
    const Case cases[] = {
        {"Enter writes", {key::ENTER}, TRANSFER_WRITE, 0, 0},
        {"Down Enter reads", {key::DOWN, key::ENTER}, TRANSFER_READ, 0, 0},
        {"w", {chr('w')}, TRANSFER_WRITE, 0, 0},
        {"R", {chr('R')}, TRANSFER_READ, 0, 0},
        {"Esc", {key::ESC}, -1, 0, 0},
        {"F4", {key::F4}, -1, 0, 0},
        {"F2 ignored", {key::F2, key::DOWN, key::ENTER}, TRANSFER_READ, 0, 0},
        {"c toggles and stays", {chr('c'), key::ESC}, -1, 1, 0},
        {"C twice returns", {chr('C'), chr('c'), key::ESC}, -1, 0, 0},
        {"Enter on the port", {key::UP, key::ENTER, key::ESC}, -1, 1, 0},
        {"s toggles the speed", {chr('s'), key::ESC}, -1, 0, 1},
        {"s twice", {chr('s'), chr('S'), key::ESC}, -1, 0, 0},
        {"Enter on the speed", {key::DOWN, key::DOWN, key::ENTER, key::ESC}, -1, 0, 1},
        {"c then Enter stays on the port", {chr('c'), key::ENTER, key::ESC}, -1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        headless::start();
        // A port or speed toggled by the previous case would otherwise carry over and upset the
        // expected values.
        RSCOMPORT = 0;
        RSSPEED = 0;
        dsp_blue_back();
        const std::string before = screen();
        headless::keys(c.keys);
        EXPECT_EQ(transfer_menu(), c.result);
        EXPECT_EQ(RSCOMPORT, c.port);
        EXPECT_EQ(RSSPEED, c.speed);
        EXPECT_EQ(headless::pending(), 0u);
        EXPECT_EQ(screen(), before);
    }
    RSCOMPORT = 0;
    RSSPEED = 0;
}

TEST_F(MenuTest, TransferMenuLooks) {
    RSCOMPORT = 0;
    RSSPEED = 0;
    headless::at_wait([] {
        EXPECT_EQ(text(62, 25, 18), "F4/Cancel         ");
        EXPECT_EQ(text(22, 25, 18), "F2/               ");
        EXPECT_EQ(ch(57, 15), 0xDA);
        EXPECT_EQ(ch(76, 21), 0xD9);
        EXPECT_EQ(ch(57, 18), 0xC3);
        EXPECT_EQ(ch(76, 18), 0xB4);
        EXPECT_EQ(attr(60, 18), 0x3F);
        EXPECT_EQ(text(58, 16, 18), " Write CH Data(W) ");
        EXPECT_EQ(attr(58, 16), 0x1F);
        EXPECT_EQ(text(58, 17, 18), " Read CH Data(R)  ");
        EXPECT_EQ(text(58, 19, 18), " Speed(S) 9600bps ");
        EXPECT_EQ(text(58, 20, 18), " COM Port(C) COM1 ");
        EXPECT_EQ(attr(68, 20), 0x3B);  // the hot C
        EXPECT_EQ(attr(77, 16), 0x08);
        EXPECT_EQ(attr(78, 22), 0x08);
    });
    headless::key(chr('c'));
    headless::at_wait([] {
        EXPECT_EQ(text(58, 20, 18), " COM Port(C) COM2 ");
        EXPECT_EQ(attr(58, 20), 0x1F);  // the selection moved to the port
        EXPECT_EQ(attr(58, 16), 0x30);
    });
    // The s key moves the bar from the port, where c left it, to the speed item and switches the
    // value in one step.
    headless::key(chr('s'));
    headless::at_wait([] {
        EXPECT_EQ(text(58, 19, 18), " Speed(S) 2400bps ");
        EXPECT_EQ(attr(58, 19), 0x1F);
    });
    headless::key(key::ESC);
    EXPECT_EQ(transfer_menu(), -1);
    EXPECT_EQ(RSCOMPORT, 1);  // stays after the menu is cancelled
    RSCOMPORT = 0;
    RSSPEED = 0;
}
