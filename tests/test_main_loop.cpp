/*
 * Runs the editor from its command line to its exit on a headless console. A test first queues
 * keys and, between them, checks wrapped in at_wait; nothing is executed until run() starts the
 * program, which then meets keys and checks in the order they were queued. The queue therefore has
 * to hold the way out, normally quit(), before run() is called. The tests share the program's
 * globals, such as EDIT_CURSOR, CHDATA and EXTEND, and the tables of cases reset them before each
 * run.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "editor/channel_table.h"
#include "editor/command_line.h"
#include "editor/editor_main.h"
#include "editor/main_loop.h"
#include "file_dialog/paths.h"
#include "platform/config_file.h"
#include "platform/file_system.h"
#include "platform/key_words.h"
#include "program/program_globals.h"
#include "radio/settings_block.h"
#include "scratch_dir.h"
#include "test_support.h"

namespace {

class MainLoopTest : public ProgramTest {
protected:
    static void quit() {
        // F2 opens the file menu, q chooses Quit there and y answers its question. The question is
        // worded differently once channel data has changed, but y answers both forms.
        headless::keys({key::F2, key::word_for_char('q'), key::word_for_char('y')});
    }
    static void expect_cursor(int top, int row, int col) {
        // The values are captured by copy because the check runs later, inside run(), when the
        // parameters of this call are long gone.
        headless::at_wait([=] {
            EXPECT_EQ(EDIT_CURSOR.top, top);
            EXPECT_EQ(EDIT_CURSOR.line, row);
            EXPECT_EQ(EDIT_CURSOR.col, col);
        });
    }
    static void shifted(uint16_t word) { headless::key(word, key::LEFT_SHIFT); }
};

}  // namespace

TEST_F(MainLoopTest, StartsOnTheEditorScreenAndQuits) {
    headless::key(key::ENTER);  // ends the title
    headless::at_wait([] {
        EXPECT_EQ(text(3, 2, 22), "QM-7300 CH Data Editor");
        EXPECT_EQ(text(2, 25, 18), "F1/Help (H)       ");
        EXPECT_EQ(text(3, 8, 3), "001");
        EXPECT_EQ(text(8, 8, 8), "03.00000");
        EXPECT_EQ(attr(3, 8), 0x70);  // cursor cell
        EXPECT_EQ(attr(8, 8), 0x1F);  // rest of the current row
        EXPECT_EQ(attr(8, 9), 0x17);
        EXPECT_EQ(text(8, 9, 8), "--.-----");
        EXPECT_EQ(text(42, 3, 16), "File: noname.q47");
    });
    headless::keys({key::F2, key::word_for_char('q')});
    headless::at_wait([] { EXPECT_EQ(text(24, 13, 31), "Quit frequency programming. OK?"); });
    // Answering n returns to the editor, so the whole quit sequence is needed again to end the
    // run.
    headless::key(key::word_for_char('n'));
    quit();
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(headless::pending(), 0u);
    EXPECT_EQ(CURSOR_TYPE, 1);
    EXPECT_EQ(attr(1, 1), 0x07);
}

TEST_F(MainLoopTest, ExitGivesBackTheStartUpAttribute) {
    // An attribute other than the usual 0x07 is set here, so that the checks after run() can tell
    // a restored attribute from a fixed default.
    con::textattr(0x1E);  // what the console had when the program started
    headless::key(key::ENTER);
    quit();
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(con::current_attr(), 0x1E);
    EXPECT_EQ(attr(1, 1), 0x1E);
    EXPECT_EQ(attr(80, 25), 0x1E);
    EXPECT_EQ(con::current_mode(), con::TEXT_MODE_80X25);
    EXPECT_EQ(con::cursor_shape(), con::CURSOR_UNDERLINE);
}

TEST_F(MainLoopTest, MovementLimits) {
    headless::key(key::ENTER);
    headless::keys({key::UP});
    expect_cursor(0, 0, 0);
    // Left wraps from column 0 to the last column, 9 at this level; two Rights then go 9 to 0 to
    // 1.
    headless::keys({key::LEFT});
    expect_cursor(0, 0, 9);
    headless::keys({key::RIGHT, key::RIGHT});
    expect_cursor(0, 0, 1);
    // 32 pages of 16 rows would be 512, but the top stops at 500 - 16 = 484. The cursor row and
    // column are not touched by paging.
    for (int i = 0; i < 32; ++i) headless::key(key::PGDN);
    expect_cursor(484, 0, 1);
    // 15 of the 20 Downs reach the last row and the rest change nothing: 484 + 15 is index 499,
    // channel 500, on screen row 8 + 15 = 23.
    for (int i = 0; i < 20; ++i) headless::key(key::DOWN);
    expect_cursor(484, 15, 1);
    headless::at_wait([] {
        EXPECT_EQ(text(3, 23, 3), "500");
        EXPECT_EQ(attr(8, 23), 0x70);
    });
    headless::key(key::PGUP);
    expect_cursor(468, 15, 1);
    quit();
    EXPECT_EQ(run(), 0);
}

TEST_F(MainLoopTest, OneRowScrollMovesTheBlock) {
    headless::key(key::ENTER);
    // The first 15 Downs move the cursor to the last visible row; the 16th scrolls by one, so the
    // top becomes 1.
    for (int i = 0; i < 16; ++i) headless::key(key::DOWN);
    headless::at_wait([] {
        EXPECT_EQ(EDIT_CURSOR.top, 1);
        EXPECT_EQ(text(3, 8, 3), "002");
        EXPECT_EQ(text(3, 23, 3), "017");
        EXPECT_EQ(attr(3, 22), 0x17);  // the row moved up was drawn unhighlighted
        EXPECT_EQ(ch(1, 23), 0xBA);    // frame characters moved with the block
    });
    // The same in reverse: 15 Ups bring the cursor to the first row and the 16th scrolls the top
    // back to 0.
    for (int i = 0; i < 16; ++i) headless::key(key::UP);
    headless::at_wait([] {
        EXPECT_EQ(EDIT_CURSOR.top, 0);
        EXPECT_EQ(text(3, 8, 3), "001");
        EXPECT_EQ(text(3, 23, 3), "016");
    });
    quit();
    EXPECT_EQ(run(), 0);
}

TEST_F(MainLoopTest, PagingExamples) {
    headless::key(key::ENTER);
    headless::keys({key::DOWN, key::DOWN});
    // 30 pages give 30 * 16 = 480, and the next one is cut from 496 to 484. Going back from there,
    // 484 - 480 leaves 4, and the last page is cut to 0, so paging down and up need not pass the
    // same tops.
    for (int i = 0; i < 30; ++i) headless::key(key::PGDN);
    expect_cursor(480, 2, 0);
    headless::key(key::PGDN);
    expect_cursor(484, 2, 0);
    for (int i = 0; i < 30; ++i) headless::key(key::PGUP);
    expect_cursor(4, 2, 0);
    headless::key(key::PGUP);
    expect_cursor(0, 2, 0);
    quit();
    EXPECT_EQ(run(), 0);
}

TEST_F(MainLoopTest, SortInsertDeleteNeedShift) {
    headless::key(key::ENTER);
    headless::key(key::INS);  // without Shift: nothing
    headless::at_wait([] { EXPECT_EQ(CHDATA[1].empty, 1); });
    // The cursor is on the first channel, and the insertion shows up in the second one, which
    // takes on the same frequency.
    shifted(key::INS);
    headless::at_wait([] {
        EXPECT_EQ(CHDATA[1].empty, 0);
        EXPECT_EQ(text(8, 9, 8), "03.00000");
    });
    headless::key(key::DOWN);
    shifted(key::DEL);
    headless::at_wait([] { EXPECT_EQ(CHDATA[1].empty, 1); });
    headless::keys({key::DOWN, key::DOWN, key::RIGHT});
    // Changes the table while the program waits for a key. The planted frequency is lower than the
    // 03.00000 of the first channel, so sorting has to bring it to index 0.
    headless::at_wait([] {
        CHDATA[5].empty = 0;
        CHDATA[5].rxfreq = 2000000;
    });
    // Home without Shift must leave the cursor where three Downs and one Right have put it.
    headless::key(key::HOME);
    expect_cursor(0, 3, 1);
    shifted(key::HOME);
    headless::at_wait([] {
        EXPECT_EQ(EDIT_CURSOR.top + EDIT_CURSOR.line + EDIT_CURSOR.col, 0);
        // The unary plus hands EXPECT_EQ a plain value instead of a reference to the struct field.
        EXPECT_EQ(+CHDATA[0].rxfreq, 2000000);
        EXPECT_EQ(text(8, 8, 8), "02.00000");
    });
    // The edits above have changed the table, so the longer question about unsaved data appears
    // instead of the short one.
    headless::keys({key::F2, key::word_for_char('q')});
    headless::at_wait([] {
        EXPECT_EQ(text(12, 13, 55), "Channel data not saved. Quit frequency programming. OK?");
    });
    headless::key(key::word_for_char('y'));
    EXPECT_EQ(run(), 0);
}

TEST_F(MainLoopTest, LastChannelInsertAndDelete) {
    headless::key(key::ENTER);
    // Fills the last channel and marks its neighbour with a known frequency. Insert on the last
    // channel has no room below it, and delete there must empty index 499 without disturbing 498.
    headless::at_wait([] {
        CHDATA[499].empty = 0;
        CHDATA[498].rxfreq = 4000000;
    });
    for (int i = 0; i < 32; ++i) headless::key(key::PGDN);
    for (int i = 0; i < 15; ++i) headless::key(key::DOWN);
    shifted(key::INS);
    headless::at_wait([] { EXPECT_EQ(CHDATA[499].empty, 0); });
    shifted(key::DEL);
    headless::at_wait([] {
        EXPECT_EQ(CHDATA[499].empty, 1);
        EXPECT_EQ(+CHDATA[498].rxfreq, 4000000);
    });
    quit();
    EXPECT_EQ(run(), 0);
}

TEST_F(MainLoopTest, AltLettersAndHiddenKeysRedrawTheBar) {
    headless::key(key::ENTER);
    // Alt+F opens the file menu, which rewrites the F2 label as Cancel; Esc must bring the normal
    // label back.
    headless::key(key::ALT_F, key::ALT);
    headless::at_wait([] { EXPECT_EQ(text(22, 25, 18), "F2/Cancel         "); });
    headless::key(key::ESC);
    headless::at_wait([] { EXPECT_EQ(text(22, 25, 18), "F2/File & Quit(F) "); });
    headless::keys({key::F8, key::F9, key::F7});  // below their level: nothing
    headless::at_wait([] { EXPECT_EQ(text(2, 25, 18), "F1/Help (H)       "); });
    quit();
    EXPECT_EQ(run(), 0);
}

TEST_F(MainLoopTest, CommandLineWordsAndLevels) {
    CONFIG.factory_code = "4830";
    CONFIG.service_code = "s";
    struct Case {
        std::vector<const char*> words;
        int16_t extend;
        int16_t port;
        const char* name;
    };
    // The first file name wins, and so does the first level code: "/s" before "/4830" gives 1, the
    // other order 2. Codes must match whole and in case, so "/48301" and "/S" select nothing,
    // while "/c2" and "/C2x" both select the second port. A later "/C1" does not undo "/C2". After
    // "--" even "/C2" is a file name.
    const Case cases[] = {
        {{"a.q47", "b.q47"}, 0, 0, "a.q47"},   {{"/C2", "/C1"}, 0, 1, "noname.q47"},
        {{"/c2"}, 0, 1, "noname.q47"},         {{"/C3", "/C"}, 0, 0, "noname.q47"},
        {{"/4830"}, 2, 0, "noname.q47"},       {{"/48301"}, 0, 0, "noname.q47"},
        {{"/radio.q47", "/C2"}, 0, 1, "/radio.q47"}, {{"--", "/C2"}, 0, 0, "/C2"},
        {{"/s"}, 1, 0, "noname.q47"},          {{"/S"}, 0, 0, "noname.q47"},
        {{"/s", "/4830"}, 1, 0, "noname.q47"}, {{"/4830", "/s"}, 2, 0, "noname.q47"},
        {{"/x", "/C2x"}, 0, 1, "noname.q47"},
    };
    for (const Case& c : cases) {
        // Level, port and name are globals that parsing leaves set, so each case has to begin from
        // a fresh state.
        headless::start();
        reset_program_state();
        std::vector<const char*> argv = {"cq47"};
        argv.insert(argv.end(), c.words.begin(), c.words.end());
        const CommandLine cmd = parse_command_line(static_cast<int>(argv.size()), argv.data());
        EXPECT_EQ(EXTEND, c.extend) << c.words.front();
        EXPECT_EQ(RSCOMPORT, c.port) << c.words.front();
        EXPECT_EQ(std::string(EDITNAME), c.name) << c.words.front();
        EXPECT_TRUE(cmd.error.empty());
    }
    headless::start();
    reset_program_state();
    const std::string long_name(100, 'n');
    const char* argv[] = {"cq47", long_name.c_str()};
    parse_command_line(2, argv);
    EXPECT_EQ(std::string(EDITNAME), long_name);  // never cut
}

// Each word through the whole program: what it selects, and whether it names
// a file (none of these names stands: the editor starts a new file of it).
TEST_F(MainLoopTest, CommandLineWordsThroughTheProgram) {
    struct Case {
        std::vector<const char*> words;
        int16_t extend;
        int16_t port;
        const char* name;  // on the status line
    };
    const Case cases[] = {
        {{"/C3"}, 0, 0, "noname.q47"},
        {{"/C"}, 0, 0, "noname.q47"},
        {{"/48301"}, 0, 0, "noname.q47"},
        {{"/x9"}, 0, 0, "noname.q47"},
        {{"/c2"}, 0, 1, "noname.q47"},
        {{"/4830"}, 2, 0, "noname.q47"},
        {{"/K"}, 0, 0, "noname.q47"},
        {{"/s"}, 1, 0, "noname.q47"},
        {{"/radio.q47"}, 0, 0, "/radio.q47"},
        {{"/home/me/a.q47"}, 0, 0, "/home/me/a.q47"},
        {{"--", "/C2"}, 0, 0, "/C2"},
        {{"--"}, 0, 0, "noname.q47"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.words.back());
        headless::start();
        reset_program_state();
        headless::key(key::ENTER);
        // Capturing by reference works here because run() is called within the same pass of the
        // loop, while `c` is still alive.
        headless::at_wait([&] {
            EXPECT_EQ(text(2, 25, 18), "F1/Help (H)       ");
            const std::string shown = std::string("File: ") + c.name;
            // One column more than the text is compared, so a longer name that merely begins with
            // the expected one would fail.
            EXPECT_EQ(text(42, 3, static_cast<int>(shown.size()) + 1), shown + " ");
            EXPECT_EQ(EXTEND, c.extend);
            EXPECT_EQ(RSCOMPORT, c.port);
        });
        quit();
        EXPECT_EQ(run(c.words), 0);
    }
    // The loop above has drawn screens, so everything is started afresh before presents() is
    // expected to be 0.
    headless::start();
    reset_program_state();
    testing::internal::CaptureStdout();
    EXPECT_EQ(run({"-h"}), 0);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("Usage: "), std::string::npos);
    EXPECT_EQ(headless::presents(), 0);
}

TEST_F(MainLoopTest, FactoryLevelReachesTheTunerColumn) {
    headless::key(key::ENTER);
    // At this level there is one more column, so Left from column 0 wraps to 10 instead of 9, and
    // Right wraps back to 0.
    headless::key(key::LEFT);
    expect_cursor(0, 0, 10);
    headless::at_wait([] {
        EXPECT_EQ(text(61, 5, 14), "[Factory Mode]");
        EXPECT_EQ(text(73, 6, 5), "Tuner");
    });
    headless::key(key::RIGHT);
    expect_cursor(0, 0, 0);
    quit();
    EXPECT_EQ(run({"/4830"}), 0);
}

TEST_F(MainLoopTest, HelpAndVersionExitAtOnce) {
    // No keys are queued: both calls have to return before the program shows a screen or waits for
    // input, even when a file name precedes the option.
    EXPECT_EQ(run({"--version"}), 0);
    EXPECT_EQ(run({"x.q47", "--help"}), 0);
    EXPECT_EQ(headless::presents(), 0);
}

TEST_F(MainLoopTest, RefusesToStartWithoutMemory) {
    testing::internal::CaptureStdout();
    {
        // The block limits the failing allocations to the run itself, so they are over before the
        // captured output is fetched.
        failing_allocation::Scope no_memory;
        EXPECT_EQ(run({"x.q47"}), 1);
    }
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "\n Empty memory area! Not Execute!!\n\n");
    EXPECT_EQ(headless::presents(), 0);
}

// A name on the command line at which no file stands yet starts a new file
// of that name; one that stands there but cannot be used is reported.
class NewFileTest : public MainLoopTest {
protected:
    void SetUp() override {
        MainLoopTest::SetUp();
        dir_ = enter_scratch_dir("cq47-new-file", start_dir_);
    }
    // Undoes SetUp in reverse order: the scratch directory is left before the base class tears
    // down.
    void TearDown() override {
        leave_scratch_dir(dir_, start_dir_);
        MainLoopTest::TearDown();
    }
    std::string dir_, start_dir_;
};

TEST_F(NewFileTest, AMissingNameStartsANewFileThatTheFirstSaveMakes) {
    headless::key(key::ENTER);
    headless::at_wait([] {
        EXPECT_EQ(text(42, 3, 37), "File: new.q47                        ");
        EXPECT_EQ(text(8, 8, 8), "03.00000");  // the start-up table
        EXPECT_EQ(text(2, 25, 18), "F1/Help (H)       ");
    });
    headless::keys({key::F2, key::word_for_char('s')});
    // The file was named relatively on the command line, but the save prompt offers its full path,
    // fitted to the 45 columns of the field.
    headless::at_wait([&] { EXPECT_EQ(text(26, 19, 45), fit_path(dir_ + "/new.q47", 45)); });
    headless::key(key::ENTER);  // no file there: no question
    // The file appears on disk only through this save, and EDITNAME changes from the relative name
    // to the full path.
    headless::at_wait([&] {
        EXPECT_EQ(fsys::kind_of((dir_ + "/new.q47").c_str()), fsys::EntryKind::FILE);
        EXPECT_EQ(std::string(EDITNAME), dir_ + "/new.q47");
    });
    quit();
    EXPECT_EQ(run({"new.q47"}), 0);
}

TEST_F(NewFileTest, ANameThatCannotBeUsedKeepsItsMessage) {
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // before the program opens it.
    std::ofstream("bad.q47") << "bad";
    headless::key(key::ENTER);
    headless::at_wait([] {
        EXPECT_NE(headless::row(13).find("Unable to use data in the appointed file."),
                  std::string::npos)
            << headless::row(13);
    });
    // Once the message is dismissed, the editor goes on under the default name and not under the
    // one it could not use.
    headless::keys({key::ENTER, key::ESC});
    headless::at_wait([] { EXPECT_EQ(text(42, 3, 16), "File: noname.q47"); });
    quit();
    EXPECT_EQ(run({"bad.q47"}), 0);
}
