/*
 * Drives the path field, the directory-name field and the make and delete dialogs of the file
 * dialog with queued keys, and checks screen, cursor, result and disk. Keys and at_wait checks are
 * queued in the order they are to happen, and the blocking call then plays them. Loops over cases
 * call headless::start() where one case must not inherit keys or screen from another. The make and
 * delete tests work with real files, by names relative to the current directory.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "file_dialog/delete_entry.h"
#include "file_dialog/file_list.h"
#include "file_dialog/make_dir.h"
#include "file_dialog/path_field.h"
#include "file_dialog/paths.h"
#include "file_dialog_test_support.h"
#include "platform/key_words.h"

namespace {

// Text without attributes. A row takes 81 characters, 80 columns and the line break, which the
// comparison in MakesTheDirectoryAsTyped counts on.
std::string screen() {
    std::string all;
    for (int y = 1; y <= 25; ++y) all += headless::row(y) + "\n";
    return all;
}

// Checks, when the program next waits, what the path field shows and where its cursor is.
void expect_field(const std::string& shown, int cursor_column, int cursor_type = 1) {
    // Captured by copy, because the check runs later, when the arguments are gone. The field is 45
    // columns wide and starts at column 26; unused columns must be blank. Cursor type 1 goes with
    // inserting and 2 with overwriting.
    headless::at_wait([=] {
        std::string padded = shown;
        padded.resize(45, ' ');
        EXPECT_EQ(headless::text_at(26, 19, 45), padded);
        EXPECT_EQ(headless::attr(26, 19), 0x1F);
        EXPECT_EQ(con::wherex(), cursor_column);
        EXPECT_EQ(con::wherey(), 19);
        EXPECT_EQ(CURSOR_TYPE, cursor_type);
    });
}

void expect_on_screen(const std::string& what) {
    // The rows are joined by line breaks, so the text must lie within a single row to be found.
    headless::at_wait([=] { EXPECT_NE(screen().find(what), std::string::npos) << what; });
}

using PathFieldTest = HeadlessTest;

}  // namespace

TEST_F(PathFieldTest, TheOpeningKeyDecidesTheText) {
    struct Case {
        const char* path;
        uint16_t opening;
        const char* default_name;
        const char* shown;
    };
    const Case cases[] = {
        {"/data/*.q47", key::word_for_char('x'), nullptr, "x"},
        {"/data/*.q47", key::BACKSPACE, nullptr, "/data/*.q4"},
        {"/data/*.q47", key::TAB, nullptr, "/data/*.q47"},
        {"/data/*.q47", key::INS, nullptr, "/data/*.q47"},
        {"/data/*.q47", key::DEL, nullptr, "/data/*.q47"},
        {"/data/*.q47", key::TAB, "noname", "/data/noname.q47"},
        {"", key::BACKSPACE, nullptr, ""},
    };
    for (const Case& c : cases) {
        const std::string shown = c.shown;
        // The cursor opens behind the last character, so "x" puts it at column 27.
        expect_field(shown, 26 + static_cast<int>(shown.size()));
        headless::key(key::TAB);
        std::string path = c.path;
        EXPECT_EQ(edit_pathname(path, c.opening, c.default_name), PATH_LEFT) << c.shown;
        EXPECT_EQ(path, c.path) << "Tab leaves the path as it was";
        EXPECT_EQ(text(2, 25, 18), "F1/Help           ");
        EXPECT_EQ(text(62, 25, 18), "F4/Cancel         ");
        EXPECT_EQ(CURSOR_TYPE, 0);
    }
}

TEST_F(PathFieldTest, LeavingTheField) {
    struct Case {
        const char* typed;  // the first character opens the field
        uint16_t last;
        int16_t result;
        const char* path;
    };
    // ESC and F4 cancel. Tab and ENTER both return PATH_LEFT, but just ENTER stores the text, so
    // the result alone does not tell a caller whether the path changed.
    const Case cases[] = {
        {"a", key::ESC, PATH_CANCELLED, "/old/*.q47"},
        {"abc", key::F4, PATH_CANCELLED, "/old/*.q47"},
        {"abc", key::TAB, PATH_LEFT, "/old/*.q47"},
        {"/d/Data/*.TXT", key::ENTER, PATH_LEFT, "/d/Data/*.TXT"},  // kept as typed
        {"a b", key::ENTER, PATH_LEFT, "a b"},                      // names may hold spaces
    };
    for (const Case& c : cases) {
        headless::start();
        // The first character goes in as the opening key below, so it must not be queued as well.
        headless::text(c.typed + 1);
        headless::key(c.last);
        std::string path = "/old/*.q47";
        EXPECT_EQ(
            edit_pathname(path, key::word_for_char(static_cast<uint8_t>(c.typed[0])), nullptr),
            c.result)
            << c.typed;
        EXPECT_EQ(path, c.path) << c.typed;
        // An empty queue shows that the field stayed open up to the last key.
        EXPECT_EQ(headless::pending(), 0u);
    }
}

TEST_F(PathFieldTest, TheWindowScrollsWithTheCursor) {
    std::string path;
    for (int i = 0; i < 60; ++i) path += static_cast<char>('A' + i % 26);
    // The 60 characters do not fit, so the window starts at 32 and the cursor, behind the last
    // character, is 28 columns in.
    expect_field(path.substr(32), 26 + 28);  // offset 32
    headless::key(key::HOME);
    expect_field(path.substr(0, 45), 26);
    headless::key(key::END);
    expect_field(path.substr(32), 26 + 28);
    for (int i = 0; i < 25; ++i)
        headless::key(key::LEFT);  // cursor 35, 3 columns into the window: back by 16
    expect_field(path.substr(16), 26 + 19);
    headless::key(key::TAB);
    EXPECT_EQ(edit_pathname(path, key::TAB, nullptr), PATH_LEFT);
}

TEST_F(PathFieldTest, TheWindowStopsAtOffset34ForTheLastCharacters) {
    struct Case {
        size_t length;  // the cursor stands at the end of the text
        size_t offset;
    };
    // The offset grows in steps of 16 once the cursor would pass 40 columns into the window:
    // length 56 gives 56 - 16 = 40, and length 57 moves on to 32. The next step would be 48, but
    // up to 79 characters it is held at 34, which is 79 - 45.
    const Case cases[] = {
        {40, 0},
        {41, 16},
        {56, 16},
        {57, 32},
        {72, 32},
        {73, 34},
        {79, 34},
        // Only a text longer than the 79 characters the window was made for goes on.
        {80, 48},
        {100, 64},
    };
    for (const Case& c : cases) {
        headless::start();
        std::string path;
        for (size_t i = 0; i < c.length; ++i) path += static_cast<char>('a' + i % 26);
        expect_field(path.substr(c.offset, 45), 26 + static_cast<int>(c.length - c.offset));
        headless::key(key::HOME);
        expect_field(path.substr(0, 45), 26);
        headless::key(key::TAB);
        EXPECT_EQ(edit_pathname(path, key::TAB, nullptr), PATH_LEFT) << c.length;
    }
}

TEST_F(PathFieldTest, InsertAndOverwrite) {
    std::string path = "abc";
    // Starting behind "abc", two steps left put the cursor after "a", so X goes in there and the
    // cursor lands at 26 + 2.
    headless::keys({key::LEFT, key::LEFT, key::word_for_char('X')});
    expect_field("aXbc", 28, 1);
    headless::keys({key::INS, key::word_for_char('Y')});
    expect_field("aXYc", 29, 2);
    headless::keys({key::word_for_char('Z'), key::word_for_char('W')});  // replaces c, then appends
    expect_field("aXYZW", 31, 2);
    // INS returns to inserting, so the blank is appended. BACKSPACE at the start does nothing, and
    // DEL then takes the "a".
    headless::keys({key::INS, key::SPACE, key::HOME, key::BACKSPACE, key::DEL});
    expect_field("XYZW ", 26, 1);
    // BACKSPACE removes the blank, DEL at the end does nothing, and LEFT with BACKSPACE removes
    // the Z. The second RIGHT finds the cursor already at the end and must not move it.
    headless::keys(
        {key::END, key::BACKSPACE, key::DEL, key::LEFT, key::BACKSPACE, key::RIGHT, key::RIGHT});
    expect_field("XYW", 29, 1);
    headless::key(key::ENTER);
    EXPECT_EQ(edit_pathname(path, key::TAB, nullptr), PATH_LEFT);
    EXPECT_EQ(path, "XYW");
}

// Ctrl+U, Ctrl+W, Ctrl+A and Ctrl+E as a shell's line editor has them.
TEST_F(PathFieldTest, TheShellsLineKeys) {
    struct Case {
        const char* path;  // the field opens with Tab, the cursor at the end
        std::vector<uint16_t> keys;
        const char* result;
    };
    const uint16_t x = key::word_for_char('x');
    // Ctrl+W deletes back to the previous slash or blank, which stays; if a slash stands directly
    // before the cursor, it goes together with the word before it. Three presses thus turn
    // "/home/me/plans/harbour.q47" into "/home/me/plans/", "/home/me/" and "/home/". The last case
    // has two-byte UTF-8 letters, which must not be split.
    const Case cases[] = {
        {"/home/me/plans/harbour.q47", {key::CTRL_U}, ""},
        {"/home/me/plans/harbour.q47", {key::CTRL_U, x}, "x"},
        {"/home/me/plans/harbour.q47", {key::CTRL_W}, "/home/me/plans/"},
        {"/home/me/plans/", {key::CTRL_W}, "/home/me/"},  // the separator goes with its word
        {"/home/me/plans/harbour.q47", {key::CTRL_W, key::CTRL_W, key::CTRL_W}, "/home/"},
        {"my plans.q47", {key::CTRL_W}, "my "},
        {"/", {key::CTRL_W}, ""},
        {"", {key::CTRL_W, key::CTRL_U}, ""},
        // Only what stands before the cursor goes.
        {"/data/old.q47", {key::LEFT, key::LEFT, key::LEFT, key::LEFT, key::CTRL_W}, "/data/.q47"},
        {"/data/old.q47", {key::LEFT, key::LEFT, key::LEFT, key::LEFT, key::CTRL_U}, ".q47"},
        {"/data/old.q47", {key::CTRL_A, x, key::CTRL_E, x}, "x/data/old.q47x"},
        {"/d\xc3\xa4ta/\xc3\xb6l.q47", {key::CTRL_W, x}, "/d\xc3\xa4ta/x"},
    };
    for (const Case& c : cases) {
        headless::start();
        for (uint16_t k : c.keys) headless::key(k);
        headless::key(key::ENTER);
        std::string path = c.path;
        EXPECT_EQ(edit_pathname(path, key::TAB, nullptr), PATH_LEFT) << c.path;
        EXPECT_EQ(path, c.result) << c.path;
    }
}

TEST_F(PathFieldTest, TheTextHoldsAnyPathABufferHolds) {
    // One character short of the limit, so "a" fits and "b" is refused. After INS the field
    // overwrites, but at the end of the text c and d would still lengthen it, so they are refused
    // too.
    std::string path(path_limit() - 1, 'p');
    headless::text("ab");
    headless::key(key::INS);
    headless::text("cd");
    headless::key(key::ENTER);
    EXPECT_EQ(edit_pathname(path, key::TAB, nullptr), PATH_LEFT);
    EXPECT_EQ(path, std::string(path_limit() - 1, 'p') + "a");
}

TEST_F(PathFieldTest, AListLineShowsTheTailOfALongPath) {
    struct Case {
        const char* path;
        const char* shown;
    };
    // A path too wide for 45 columns is shown from the start of a later component behind "  /...".
    // When the last name alone is too long, its end is cut: 6 columns of prefix leave 39 for the
    // name.
    const Case cases[] = {
        {"/data/*.q47", "/data/*.q47"},
        {"/a-rather-long-directory/holding-another-one/and-more/*.q47",
         "  /...holding-another-one/and-more/*.q47"},
        {"/x/a-single-name-of-far-more-than-forty-five-characters.q47",
         "  /...a-single-name-of-far-more-than-forty-fi"},
    };
    for (const Case& c : cases) {
        dsp_path_field(c.path);
        std::string shown = c.shown;
        shown.resize(45, ' ');
        EXPECT_EQ(text(26, 19, 45), shown) << c.path;
        // The path shown as a list line has another colour than the 0x1F of the field being
        // edited.
        EXPECT_EQ(attr(26, 19), 0x30);
    }
}

namespace {

class MakeDirTest : public DirectoryTest {};

}  // namespace

TEST_F(MakeDirTest, MakesTheDirectoryAsTyped) {
    headless::at_wait([&] {
        // "Path " and the 33 columns of the fitted path make up the 38 compared.
        EXPECT_EQ(text(23, 12, 38), "Path " + fit_path(root_ + "/", 33));
        EXPECT_EQ(text(22, 14, 10), " Dir Name ");
        EXPECT_EQ(attr(22, 14), 0x3B);
        EXPECT_EQ(attr(33, 14), 0x1F);
        EXPECT_EQ(ch(21, 13), 0xC3);  // the separator row
        EXPECT_EQ(text(2, 25, 18), "F1/Help           ");
        EXPECT_EQ(CURSOR_TYPE, 1);
    });
    headless::text("NewDir");
    headless::key(key::ENTER);
    // Taken before make_dir runs; the queued keys have not touched the screen yet.
    const std::string before = screen();
    make_dir();
    EXPECT_TRUE(std::filesystem::is_directory("NewDir"));
    // The first 24 rows at 81 characters each, which leaves out the key bar in row 25.
    EXPECT_EQ(screen().substr(0, 24 * 81), before.substr(0, 24 * 81))
        << "the screen under the box comes back";
}

TEST_F(MakeDirTest, TheNameField) {
    struct Case {
        const char* typed;
        uint16_t last;
        int16_t result;
        const char* name;
    };
    // The name stops at 26 characters, so the digits after "z" are lost. Slash, backslash and
    // colon are ignored, while blanks stay, even at the end. Cancelling returns 1 and empties the
    // name rather than keeping "old".
    const Case cases[] = {
        {"abcdefghijklmnopqrstuvwxyz0123", key::ENTER, 0, "abcdefghijklmnopqrstuvwxyz"},
        {"a/b\\c:d", key::ENTER, 0, "abcd"},
        {"newdir", key::ENTER, 0, "newdir"},
        {"new dir ", key::ENTER, 0, "new dir "},
        {"abc", key::ESC, 1, ""},
        {"abc", key::F4, 1, ""},
    };
    for (const Case& c : cases) {
        headless::start();
        headless::text(c.typed);
        headless::key(c.last);
        std::string name = "old";
        EXPECT_EQ(edit_dirname("make_dir", name, " Dir Name"), c.result) << c.typed;
        EXPECT_EQ(name, c.name) << c.typed;
    }
    // Home and End are not keys of this field; the others edit as in the path field.
    headless::start();
    headless::text("bd");
    // HOME is ignored, so LEFT goes from the end to between b and d, giving "bcd". After INS and
    // LEFT the x replaces the c. END is ignored too; RIGHT reaches the end and e is appended. Four
    // characters put the cursor at 33 + 4 = 37.
    headless::keys({key::HOME, key::LEFT, key::word_for_char('c'), key::INS, key::LEFT,
                    key::word_for_char('x'), key::END, key::RIGHT, key::word_for_char('e')});
    headless::at_wait([] {
        EXPECT_EQ(text(33, 14, 5), "bxde ");
        EXPECT_EQ(con::wherex(), 37);
        EXPECT_EQ(CURSOR_TYPE, 2);
    });
    headless::key(key::ENTER);
    std::string name;
    EXPECT_EQ(edit_dirname("make_dir", name, " Dir Name"), 0);
    EXPECT_EQ(name, "bxde");
}

TEST_F(MakeDirTest, ANameThatCannotBeMadeIsReported) {
    make_directory("taken");
    struct Case {
        const char* typed;
        bool message;
    };
    // An existing directory and ".." bring up the message, which needs an ENTER of its own. An
    // empty name ends the dialog without one, so an extra key there would stay pending.
    for (const Case& c : {Case{"taken", true}, Case{"", false}, Case{"..", true}}) {
        headless::start();
        headless::text(c.typed);
        headless::key(key::ENTER);
        if (c.message) {
            expect_on_screen("The appointed directory cannot be made.");
            headless::key(key::ENTER);
        }
        make_dir();
        EXPECT_EQ(headless::pending(), 0u) << c.typed;
    }
}

TEST_F(MakeDirTest, TheCurrentDirectoryLine) {
    const std::string deep = "a-directory-with-a-long-name/and-another-one";
    ASSERT_EQ(std::filesystem::create_directories(deep), true);
    ASSERT_EQ(chdir(deep.c_str()), 0);
    dsp_cur_path();
    // The path takes 33 columns after "Path ": 6 for the prefix, 16 for the last directory with
    // its slash, and 11 blanks.
    EXPECT_EQ(text(23, 12, 38),
              "Path "
              "  /..."
              "and-another-one/" +
                  std::string(11, ' '));
    ASSERT_EQ(chdir("/"), 0);
    dsp_cur_path();
    // The root already ends in a slash and must not get a second one.
    EXPECT_EQ(text(23, 12, 38), "Path /" + std::string(32, ' '));
}

namespace {

using DeleteTest = DirectoryTest;

}  // namespace

TEST_F(DeleteTest, AsksWithTheNameInItsColumnsThenDeletes) {
    make_file("old.q47");
    make_file("a-long-file-name.q47");
    make_directory("OLD");
    make_directory("full");
    make_file("full/inside.q47");
    struct Case {
        const char* name;
        uint8_t attribute;
        char answer;
        const char* question;
        const char* failure;
        bool gone;
    };
    // The order matters: the same entry is first kept with n and then deleted with y. A file name
    // gets 12 characters and two blanks, so a longer one is cut; a directory is padded to 8
    // between the brackets. The directory "full" still holds a file and so cannot be removed. In
    // the last case the read-only attribute passed in causes the refusal.
    const Case cases[] = {
        {"old.q47", 0, 'n', "old.q47       Deleting file. OK?", nullptr, false},
        {"old.q47", 0, 'y', "old.q47       Deleting file. OK?", nullptr, true},
        {"OLD", ATTR_DIRECTORY, 'n', "<OLD     > Deleting directory. OK?", nullptr, false},
        {"OLD", ATTR_DIRECTORY, 'y', "<OLD     > Deleting directory. OK?", nullptr, true},
        {"full", ATTR_DIRECTORY, 'y', "<full    > Deleting directory. OK?",
         "The directory cannot be deleted.", false},
        {"a-long-file-name.q47", ATTR_READ_ONLY, 'y', "a-long-file-  Deleting file. OK?",
         "Write protect on file or disk.", false},
    };
    for (const Case& c : cases) {
        headless::start();
        expect_on_screen(c.question);
        headless::at_wait([] {
            EXPECT_EQ(text(42, 14, 6), "[ No ]");
            EXPECT_EQ(attr(42, 14), 0x1F) << "No is the default";
        });
        headless::key(key::word_for_char(static_cast<uint8_t>(c.answer)));
        // A failure message waits for a key, so ENTER is queued just for the cases that show one.
        if (c.failure) {
            expect_on_screen(c.failure);
            headless::key(key::ENTER);
        }
        delete_entry(c.attribute, c.name);
        EXPECT_EQ(headless::pending(), 0u) << c.name;
        // access() returns nonzero once the name no longer exists, which is compared with what the
        // case expects.
        EXPECT_EQ(access(c.name, F_OK) != 0, c.gone) << c.name;
    }
}

TEST_F(DeleteTest, AFileThatCannotBeDeletedIsWriteProtected) {
    make_directory("locked");
    make_file("locked/keep.q47");
    make_file("mine.q47");
    ASSERT_EQ(chmod("locked/keep.q47", 0666), 0);
    ASSERT_EQ(chmod("mine.q47", 0444), 0);
    // Deleting a file needs write permission on its directory, so keep.q47 stays although its own
    // mode allows writing. The mode is set last, since nothing could be created in the directory
    // afterwards.
    ASSERT_EQ(chmod("locked", 0555), 0);
    // Root is not held back by these permission bits, so the deletions have to run as an ordinary
    // user. Results are passed to `check` instead of the usual EXPECT macros.
    RUN_UNPRIVILEGED([](ChildChecks& check) {
        // A file in a directory the user may not write, and a file the user may not write.
        for (const char* name : {"locked/keep.q47", "mine.q47"}) {
            headless::start();
            headless::key(key::word_for_char('y'));
            std::string seen;
            // Runs at the wait after the y, when the message is up, and keeps the screen for the
            // check after delete_entry returns.
            headless::at_wait([&] { seen = screen(); });
            headless::key(key::ENTER);
            // The system would allow deleting mine.q47, whose directory is writable, so it is the
            // read-only attribute that must stop it. The other file is passed without the
            // attribute, and there the deletion itself has to fail.
            delete_entry(name[0] == 'm' ? ATTR_READ_ONLY : 0, name);
            check.expect(seen.find("Write protect on file or disk.") != std::string::npos,
                         std::string("message for ") + name);
            check.expect(access(name, F_OK) == 0, std::string("kept ") + name);
        }
    });
}
