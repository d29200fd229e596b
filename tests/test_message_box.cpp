/*
 * Drives check_box on a headless console and checks the cells it draws, the keys it takes and what
 * it leaves behind. The call returns only once the box is answered, so each test first queues its
 * keys and its at_wait callbacks, which look at the screen while the box waits, in queue order.
 * Modes 1 and 2 put a Yes/No question; the other modes used here show a message with one OK
 * button. The result is 1 for Yes and 0 otherwise.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "platform/console.h"
#include "platform/key_words.h"
#include "platform/keyboard.h"
#include "screen/message_box.h"
#include "screen/toolkit.h"
#include "test_support.h"

using MessageBoxTest = HeadlessTest;

namespace {

// Columns and rows are inclusive and count from 1. In each case left and right add up to 81 (31 +
// 50, 8 + 73), which centres the box on 80 columns.
struct Geometry {
    const char* text;
    int left, top, right, bottom;  // the text window; bottom is the button row
};

// Captures where the text and the frame stand while the box waits.
struct Seen {
    int text_left = 0, text_right = 0, text_top = 0, text_bottom = 0;
};

}  // namespace

TEST_F(MessageBoxTest, GeometryFollowsTheText) {
    const Geometry cases[] = {
        {"Wrong Radio!", 31, 13, 50, 14},
        {"The same file name already exists. Overwrite?", 17, 13, 64, 14},
        {"Data under the current programming not saved. Executing load OK?", 8, 13, 73, 14},
        {"Unable to use data in received data. Interrupting converion process of the channel "
         "data.",
         16, 12, 65, 14},
    };
    for (const Geometry& g : cases) {
        headless::start();
        headless::at_wait([&] {
            // First character of the text at the window's top-left, in 0x70.
            EXPECT_EQ(ch(g.left, g.top), static_cast<uint8_t>(g.text[0])) << g.text;
            EXPECT_EQ(attr(g.left, g.top), 0x70) << g.text;
            EXPECT_EQ(attr(g.left - 1, g.top), 0x7C) << g.text;
            // Frame two columns out, one row up and down.
            EXPECT_EQ(ch(g.left - 2, g.top - 1), 0xC9) << g.text;
            EXPECT_EQ(ch(g.right + 1, g.bottom + 1), 0xBC) << g.text;
            // The button keeps column 37 whatever the width of the text window.
            EXPECT_EQ(text(37, g.bottom, 6), "[ OK ]") << g.text;
        });
        headless::key(key::ENTER);
        check_box(g.text, 0);
    }
}

// The window is 50 columns wide, 16 to 65. The words up to "Interrupting" take 49 and the blank
// after them the 50th, so the next word starts row 13 at column 16.
TEST_F(MessageBoxTest, WordFitBreaksAfterInterrupting) {
    const char* msg =
        "Unable to use data in received data. Interrupting converion process of the channel data.";
    headless::at_wait([] {
        EXPECT_EQ(text(16, 12, 50), "Unable to use data in received data. Interrupting ");
        EXPECT_EQ(text(16, 13, 9), "converion");
    });
    headless::key(key::ESC);
    check_box(msg, 0);
}

// The panel covers columns 27 to 53 and rows 11 to 16. Its shadow is the same rectangle moved two
// columns right and one row down, so (29, 17) and (55, 17) are dark while (28, 17) and (54, 11)
// keep the background's 0x17.
TEST_F(MessageBoxTest, WrongRadioPanelAndShadow) {
    dsp_blue_back();
    headless::at_wait([] {
        EXPECT_EQ(attr(27, 11), 0x7C);
        EXPECT_EQ(attr(53, 16), 0x7C);
        EXPECT_EQ(attr(26, 11), 0x17);
        EXPECT_EQ(ch(29, 12), 0xC9);
        EXPECT_EQ(ch(51, 15), 0xBC);
        EXPECT_EQ(attr(54, 12), 0x08);
        EXPECT_EQ(attr(55, 17), 0x08);
        EXPECT_EQ(attr(29, 17), 0x08);
        EXPECT_EQ(attr(28, 17), 0x17);
        EXPECT_EQ(attr(54, 11), 0x17);
        EXPECT_EQ(attr(37, 14), 0x1F);  // [ OK ]
        EXPECT_EQ(text(2, 25, 18), "F1/               ");
    });
    headless::key(key::ENTER);
    check_box("Wrong Radio!", 0);
}

TEST_F(MessageBoxTest, QuestionButtonsAndAnswers) {
    struct Case {
        std::initializer_list<uint16_t> keys;
        int16_t result;
    };
    // No is selected at the start. Arrows, Tab and Space only move the selection, so two Tabs come
    // back to No; a hot letter answers at once whichever button is selected, and Esc means No even
    // with Yes selected.
    const Case cases[] = {
        {{key::ENTER}, 0},
        {{key::RIGHT, key::ENTER}, 1},
        {{key::TAB, key::TAB, key::ENTER}, 0},
        {{key::word_for_char('y')}, 1},
        {{key::word_for_char('Y')}, 1},
        {{key::RIGHT, key::word_for_char('n')}, 0},
        {{key::RIGHT, key::ESC}, 0},
        {{key::SPACE, key::ENTER}, 1},
        {{key::F1, key::LEFT, key::ENTER}, 1},
    };
    for (const Case& c : cases) {
        headless::start();
        headless::keys(c.keys);
        EXPECT_EQ(check_box("Quit frequency programming. OK?", 1), c.result);
        EXPECT_EQ(headless::pending(), 0u);
    }
    headless::start();
    headless::at_wait([] {
        EXPECT_EQ(text(32, 14, 7), "[ Yes ]");
        EXPECT_EQ(text(42, 14, 6), "[ No ]");
        EXPECT_EQ(attr(42, 14), 0x1F);  // No is selected first, whole in 0x1F
        EXPECT_EQ(attr(47, 14), 0x1F);
        EXPECT_EQ(attr(32, 14), 0x70);
        EXPECT_EQ(attr(34, 14), 0x7B);  // the hot Y
        EXPECT_EQ(attr(35, 14), 0x70);
    });
    headless::key(key::RIGHT);
    headless::at_wait([] {
        EXPECT_EQ(attr(32, 14), 0x1F);
        EXPECT_EQ(attr(44, 14), 0x7B);  // the hot N
    });
    headless::key(key::ESC);
    EXPECT_EQ(check_box("Quit frequency programming. OK?", 2), 0);
}

TEST_F(MessageBoxTest, MessageClosesOnlyOnItsKeys) {
    for (uint16_t closing :
         {key::ENTER, key::ESC, key::word_for_char('o'), key::word_for_char('O')}) {
        headless::start();
        // The first three keys must be read and ignored; the empty queue afterwards shows that the
        // box waited for the closing one.
        headless::keys({key::F1, key::word_for_char('x'), key::UP, closing});
        EXPECT_EQ(check_box("Wrong Radio!", 0), 0);
        EXPECT_EQ(headless::pending(), 0u);
    }
    for (int16_t mode : {int16_t{5}, int16_t{-1}}) {
        headless::start();
        headless::at_wait([] { EXPECT_EQ(text(37, 14, 6), "[ OK ]"); });
        // In a question this key would answer 1, so the result 0 also shows that modes 5 and -1
        // are plain messages.
        headless::key(key::word_for_char('y'));
        headless::key(key::ENTER);
        EXPECT_EQ(check_box("Wrong Radio!", mode), 0);
    }
}

TEST_F(MessageBoxTest, TypeAheadIsDiscardedAndScreenComesBack) {
    dsp_blue_back();
    con::window(10, 10, 60, 20);
    con::textattr(0x1E);
    con::gotoxy(4, 2);
    cursor_disp(1);
    std::string before;
    for (int y = 1; y <= 25; ++y) before += row(y);
    // If this key reached the box it would answer Yes; the result 0 comes from the Enter queued
    // for the wait, which takes the selected No.
    kbd::push_key(key::word_for_char('y'), 0);  // typed before the box
    headless::key(key::ENTER);
    EXPECT_EQ(check_box("Quit frequency programming. OK?", 1), 0);
    std::string after;
    for (int y = 1; y <= 25; ++y) after += row(y);
    EXPECT_EQ(after, before);
    // The rows compared above are characters only, so one covered cell is checked for its colour
    // too.
    EXPECT_EQ(attr(40, 13), 0x17);
    EXPECT_EQ(CURSOR_TYPE, 1);
    EXPECT_EQ(con::wherex(), 4);
    EXPECT_EQ(con::wherey(), 2);
    EXPECT_EQ(con::current_attr(), 0x1E);
}

TEST_F(MessageBoxTest, WithoutMemoryTheBoxStillAnswers) {
    // Queued before the scope opens, so that only the call itself has to do without memory.
    headless::key(key::word_for_char('y'));
    {
        failing_allocation::Scope no_memory;
        EXPECT_EQ(check_box("Quit frequency programming. OK?", 1), 1);
    }
    EXPECT_EQ(attr(40, 13), 0x70);  // what it covered stays until the caller redraws
}
