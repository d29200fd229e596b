/*
 * Runs the whole file dialog without a person at the keyboard. A test first queues keys and,
 * between them, checks of the screen, then calls file_select, which works through that script
 * until a file is chosen or the dialog is cancelled. A check runs when the dialog waits for a key
 * at that point, so the order in the script is the order in which things happen. The dialog also
 * changes the process's current directory, which is why tests with several rounds go back to root_
 * before a round.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "file_dialog/file_list.h"
#include "file_dialog/file_select.h"
#include "file_dialog/paths.h"
#include "file_dialog/select_files.h"
#include "file_dialog_test_support.h"
#include "platform/key_words.h"
#include "program/program_globals.h"

namespace {

// The name shown in list row i (0 to 9), "" for a blank row.
std::string row_name(int i) {
    // Looks at the first 12 cells only, so the files made for these tests need short names. For a
    // directory the index of its last character equals the length without the "<": in "<sub" it is
    // 3.
    const std::string cells = headless::text_at(12, 8 + i, 13);
    if (cells[0] == '<') return cells.substr(1, cells.find_last_not_of(" >", 11));
    const size_t end = cells.find_last_not_of(' ', 11);
    return end == std::string::npos ? "" : cells.substr(0, end + 1);
}

// Leaves out blank rows, so the result tells the order of the names and not their rows. It holds
// ten names at most, even if the list is longer.
std::vector<std::string> shown_names() {
    std::vector<std::string> out;
    for (int i = 0; i < 10; ++i)
        if (!row_name(i).empty()) out.push_back(row_name(i));
    return out;
}

// Goes by the colour of the first column of each row and gives the first match, or -1 if no row is
// highlighted.
int highlighted_row() {
    for (int i = 0; i < 10; ++i)
        if (headless::attr(11, 8 + i) == 0x1F) return i;
    return -1;
}

// The test directory's path can be longer than the 45 cells of the field, so the expected text is
// shortened in the same way.
std::string field(const std::string& path) { return fit_path(path, 45); }

class FileSelectTest : public DirectoryTest {
protected:
    // Call this after the script is queued. buffer_ carries the start path in and the choice out,
    // and chosen keeps a copy. Keys left over mean that the dialog ended earlier than the test
    // expects.
    int16_t select(const char* start, int16_t propose, const char* title = " Load CH Data") {
        std::snprintf(buffer_, sizeof buffer_, "%s", start);
        const int16_t result = file_select(title, buffer_, propose);
        chosen = buffer_;
        EXPECT_EQ(headless::pending(), 0u) << "the script was not used up";
        return result;
    }
    static void expect_list(std::vector<std::string> names, int highlighted = 0) {
        // Captures by value, because the check runs later inside file_select, when the parameters
        // of this function are gone.
        headless::at_wait([=] {
            EXPECT_EQ(shown_names(), names);
            EXPECT_EQ(highlighted_row(), highlighted);
        });
    }
    static void expect_field(const std::string& shown) {
        headless::at_wait([=] { EXPECT_EQ(headless::text_at(26, 19, 45), shown); });
    }
    std::string chosen;

private:
    char buffer_[PATH_BUF];
};

}  // namespace

TEST_F(FileSelectTest, LoadingListsDirectoriesFirstAndEnterTakesTheFile) {
    for (const char* f : {"B.Q47", "a.q47", "notes.txt"}) make_file(f);
    make_directory("sub");
    expect_list({"..", "sub", "a.q47", "B.Q47"});
    headless::at_wait([&] {
        EXPECT_EQ(text(11, 19, 14), " Load CH Data ");
        EXPECT_EQ(attr(11, 19), 0x3B);
        EXPECT_EQ(text(26, 19, 45), field(root_ + "/*.q47"));
        EXPECT_EQ(attr(26, 19), 0x30);
        EXPECT_EQ(ch(10, 7), 0xDA);
        EXPECT_EQ(ch(10, 18), 0xC3);
        EXPECT_EQ(text(2, 25, 18), "F1/Help           ");
        EXPECT_EQ(text(22, 25, 18), "F2/Make Directory ");
        EXPECT_EQ(text(42, 25, 18), "F3/Delete File    ");
        EXPECT_EQ(text(62, 25, 18), "F4/Cancel         ");
        EXPECT_EQ(CURSOR_TYPE, 0);
    });
    // ESC closes the help that F1 opened and not the dialog. Two steps down then go from ".." past
    // sub to a.q47.
    headless::keys({key::F1, key::ESC, key::DOWN, key::DOWN, key::ENTER});
    EXPECT_EQ(select("*.q47", 0), FILE_CHOSEN);
    EXPECT_EQ(chosen, root_ + "/a.q47");
    EXPECT_EQ(text(26, 19, 45), field(root_ + "/a.q47"));
}

TEST_F(FileSelectTest, APathThatNamesAFileIsTakenAtOnce) {
    struct Case {
        const char* start;
        const char* chosen;
    };
    // None of these files exists, so the name is taken without looking for it. A dot at the end is
    // dropped: "README." gives "README".
    for (const Case& c : {Case{"some.q47", "some.q47"}, Case{"README.", "README"},
                          Case{"dir/Radio.Q47", "dir/Radio.Q47"}}) {
        // Begins with a fresh screen, so that the blank row 19 proves that this call drew nothing.
        headless::start();
        EXPECT_EQ(select(c.start, 0), FILE_CHOSEN) << c.start;
        EXPECT_EQ(chosen, c.chosen);
        EXPECT_EQ(row(19), std::string(80, ' ')) << "nothing drawn";
    }
}

TEST_F(FileSelectTest, APathThatNamesADirectoryIsListed) {
    make_directory("sub");
    make_file("sub/x.q47");
    make_file("sub/y.txt");
    struct Case {
        const char* start;
        std::vector<std::string> names;
        const char* wild;
    };
    for (const Case& c : {Case{"sub", {"..", "x.q47", "y.txt"}, "/*.*"},
                          Case{"sub/*.q47", {"..", "x.q47"}, "/*.q47"},
                          Case{"nosuch/*.txt", {"..", "sub"}, "/*.txt"}}) {
        // The case before may have left the process in sub, and the start paths are relative.
        ASSERT_EQ(chdir(root_.c_str()), 0);
        headless::start();
        const std::string dir = c.start[0] == 'n' ? root_ : root_ + "/sub";
        expect_list(c.names);
        expect_field(field(dir + c.wild));
        headless::key(key::ESC);
        EXPECT_EQ(select(c.start, 0), FILE_CANCELLED) << c.start;
        EXPECT_EQ(cwd(), dir) << "the directory last listed stays current";
    }
}

TEST_F(FileSelectTest, SavingOffersTheNameInThePathField) {
    make_file("old.q47");
    struct Case {
        const char* start;
        const char* offered;
        const char* chosen;
    };
    // A name without a dot is offered with one at its end, "noname.", and comes back without it.
    for (const Case& c : {Case{"noname.q47", "/noname.q47", "/noname.q47"},
                          Case{"noname", "/noname.", "/noname"}}) {
        headless::start();
        headless::at_wait([&] {
            std::string offered = root_ + c.offered;
            EXPECT_EQ(text(26, 19, 45), field(offered));
            EXPECT_EQ(attr(26, 19), 0x1F);
            // The cursor stands behind the last character, ready to extend the name.
            EXPECT_EQ(con::wherex(), 26 + static_cast<int>(offered.size()));
            EXPECT_EQ(CURSOR_TYPE, 1);
            EXPECT_EQ(text(11, 19, 14), " Save CH Data ");
        });
        headless::key(key::ENTER);
        EXPECT_EQ(select(c.start, 1, " Save CH Data"), FILE_CHOSEN) << c.start;
        EXPECT_EQ(chosen, root_ + c.chosen);
    }
    // Tab goes to the list with the wild-card; Enter on a file there picks it.
    headless::start();
    headless::key(key::TAB);
    expect_list({"..", "old.q47"});
    expect_field(field(root_ + "/*.q47"));
    headless::keys({key::DOWN, key::ENTER});
    EXPECT_EQ(select("noname.q47", 1, " Save CH Data"), FILE_CHOSEN);
    EXPECT_EQ(chosen, root_ + "/old.q47");
}

TEST_F(FileSelectTest, EnterOnADirectoryListsItWithTheSameWildCard) {
    make_directory("sub");
    make_file("sub/x.q47");
    make_file("top.q47");
    make_file("top.txt");
    // Starts in the lower directory, so that Enter on ".." has to go up.
    ASSERT_EQ(chdir("sub"), 0);
    expect_list({"..", "x.q47"});
    headless::key(key::ENTER);
    // top.txt stays out, which shows that "*.q47" came along. The highlight is back in the first
    // row, so one step down reaches sub.
    expect_list({"..", "sub", "top.q47"});
    expect_field(field(root_ + "/*.q47"));
    headless::keys({key::DOWN, key::ENTER});
    expect_list({"..", "x.q47"});
    headless::key(key::ESC);
    EXPECT_EQ(select("*.q47", 0), FILE_CANCELLED);
    EXPECT_EQ(cwd(), root_ + "/sub");
}

TEST_F(FileSelectTest, ATypedWildCardKeepsTheDirectory) {
    for (const char* f : {"a.q47", "b.txt", "README"}) make_file(f);
    // The first character opens the path field with nothing else in it, so the pattern has no
    // directory part. "\r" is Enter, after which the list takes the keys again and the next
    // pattern starts afresh.
    headless::text("*.*\r");
    expect_list({"..", "a.q47", "b.txt", "README"});
    headless::text("*.TXT\r");
    expect_list({"..", "b.txt"});
    expect_field(field(root_ + "/*.TXT"));
    headless::text("*.\r");
    expect_list({"..", "README"});
    headless::key(key::ESC);
    EXPECT_EQ(select("*.q47", 0), FILE_CANCELLED);
}

TEST_F(FileSelectTest, ThePathFieldFromTheList) {
    make_file("a.q47");
    // A letter opens the field with that letter alone; Esc there cancels the dialog.
    headless::key(key::word_for_char('x'));
    headless::at_wait([] {
        EXPECT_EQ(text(26, 19, 2), "x ");
        // F2 has no label while the field is being edited.
        EXPECT_EQ(text(22, 25, 18), "F2/               ");
    });
    headless::key(key::ESC);
    EXPECT_EQ(select("*.q47", 0), FILE_CANCELLED);
    // Tab keeps the path and comes back to the list; Backspace takes the last character.
    headless::start();
    // What was typed before the second Tab is dropped: Backspace removes the 7 of "*.q47", not the
    // z.
    headless::keys({key::TAB, key::word_for_char('z'), key::TAB, key::DOWN, key::BACKSPACE});
    expect_field(field(root_ + "/*.q4"));
    // Completes "*.q4" to "*.q47" again, so the listing finds a.q47.
    headless::text("7\r");
    expect_list({"..", "a.q47"});
    headless::keys({key::DOWN, key::ENTER});
    EXPECT_EQ(select("*.q47", 0), FILE_CHOSEN);
    EXPECT_EQ(chosen, root_ + "/a.q47");
}

TEST_F(FileSelectTest, ListKeys) {
    // 15 entries: ".." and f01.q47 to f14.q47.
    for (int i = 1; i <= 14; ++i) make_file((i < 10 ? "f0" : "f") + std::to_string(i) + ".q47");
    const auto down = [](int n) {
        return std::vector<uint16_t>(static_cast<size_t>(n), key::DOWN);
    };
    const auto up = [](int n) { return std::vector<uint16_t>(static_cast<size_t>(n), key::UP); };
    // Joins two key sequences into one.
    const auto then = [](std::vector<uint16_t> a, std::vector<uint16_t> b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    struct Case {
        std::vector<uint16_t> keys;
        int top;  // entry in the first row
        int row;  // highlighted row
    };
    // With 15 entries and 10 rows the first row can show entry 5 at most. Paging moves the page
    // and keeps the highlighted row: END then PGUP ends in row 9 of the first page. Ten steps up
    // from entry 14 pass row 0 and scroll one line, to entry 4. SPACE and RIGHT change nothing.
    const Case cases[] = {
        {{}, 0, 0},
        {{key::UP, key::PGUP, key::HOME}, 0, 0},
        {down(9), 0, 9},
        {then(down(9), {key::PGDN}), 5, 9},  // entries 5 to 14, 14 highlighted
        {down(10), 1, 9},
        {down(20), 5, 9},
        {{key::END}, 5, 9},
        {{key::END, key::DOWN, key::PGDN}, 5, 9},
        {{key::END, key::HOME}, 0, 0},
        {{key::END, key::PGUP}, 0, 9},
        {{key::PGDN, key::PGDN}, 5, 0},
        {then({key::END}, up(9)), 5, 0},
        {then({key::END}, up(10)), 4, 0},
        {{key::SPACE, key::RIGHT}, 0, 0},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(chdir(root_.c_str()), 0);
        headless::start();
        for (uint16_t k : c.keys) headless::key(k);
        headless::at_wait([&] {
            // Entry 0 is ".." and entry n is file number n, with a zero in front below 10.
            const std::string first = c.top == 0 ? ".."
                                                 : "f" + std::string(c.top < 10 ? "0" : "") +
                                                       std::to_string(c.top) + ".q47";
            EXPECT_EQ(row_name(0), first) << c.keys.size() << " keys";
            EXPECT_EQ(highlighted_row(), c.row) << c.keys.size() << " keys";
        });
        headless::key(key::ESC);
        EXPECT_EQ(select("*.q47", 0), FILE_CANCELLED);
    }
}

TEST_F(FileSelectTest, AnEmptyList) {
    // select_files is called directly here, so the test opens, fills and closes a list of its own.
    FileList list;
    ASSERT_TRUE(open_file_list(list));
    set_message_line(list, NO_MATCH_LINE);
    const auto message_highlighted = [] {
        headless::at_wait([] {
            EXPECT_EQ(text(11, 8, 33), " < No file matching wild-card. > ");
            EXPECT_EQ(attr(11, 8), 0x1F);
            EXPECT_EQ(text(11, 9, 60), std::string(60, ' '));
        });
    };
    message_highlighted();
    // None of these keys moves the highlight or leaves the list, not even F3, as there is no file
    // to delete.
    headless::keys({key::UP, key::DOWN, key::HOME, key::F3, key::END, key::PGDN, key::PGUP});
    message_highlighted();
    headless::key(key::ENTER);
    headless::at_wait([] {
        EXPECT_EQ(CURSOR_TYPE, 1) << "Enter opens the path field";
        EXPECT_EQ(attr(26, 19), 0x1F);
    });
    // Tab leaves the field that Enter opened, and select_files returns to its caller with the path
    // unchanged.
    headless::key(key::TAB);
    std::string path = "/x/*.q47";
    EXPECT_EQ(select_files(" Load CH Data", path, list, 0, ""), SELECT_PATH_LEFT);
    EXPECT_EQ(path, "/x/*.q47");
    EXPECT_EQ(headless::pending(), 0u);
    close_file_list(list);
}

TEST_F(FileSelectTest, MakeAndDeleteShowInTheListAtOnce) {
    make_file("a.q47");
    headless::key(key::F2);
    headless::text("newdir\r");
    expect_list({"..", "newdir", "a.q47"});
    // After the new directory the list starts again at "..", so a.q47 is two steps down.
    headless::keys({key::DOWN, key::DOWN, key::F3});
    // The question names the file, so a wrong row would show here before the "y" deletes anything.
    headless::at_wait([] { EXPECT_EQ(text(24, 13, 32), "a.q47         Deleting file. OK?"); });
    headless::key(key::word_for_char('y'));
    expect_list({"..", "newdir"});
    headless::key(key::ESC);
    EXPECT_EQ(select("*.q47", 0), FILE_CANCELLED);
    // The name is relative: making and deleting left the current directory where it was.
    EXPECT_TRUE(std::filesystem::is_directory("newdir"));
    EXPECT_FALSE(std::filesystem::exists("a.q47"));
}

TEST_F(FileSelectTest, APickedNameIsTakenAsItStands) {
    // A "*" in a name picked from the list is part of the name and must not start a new listing.
    // ".q47" matches "*.q47" with nothing in place of the "*".
    for (const char* name : {"a*b.q47", ".q47"}) {
        ASSERT_EQ(chdir(root_.c_str()), 0);
        make_file(name);
        headless::start();
        expect_list({"..", name});
        headless::keys({key::DOWN, key::ENTER});
        EXPECT_EQ(select("*.q47", 0), FILE_CHOSEN);
        EXPECT_EQ(chosen, root_ + "/" + name);
        // Removes the file so that the next round lists its own name alone.
        std::remove(name);
    }
}

TEST_F(FileSelectTest, ADirectoryThatCannotBeReadShowsTheUnreadableLine) {
    make_directory("locked");
    make_directory("blind");
    ASSERT_EQ(chmod("locked", 0), 0);    // cannot be entered
    ASSERT_EQ(chmod("blind", 0111), 0);  // can be entered, not listed
    const std::string root = root_;
    // A superuser could read both directories whatever their mode, so this needs a process without
    // such rights. root is copied into the lambda.
    RUN_UNPRIVILEGED([root](ChildChecks& check) {
        struct Case {
            const char* typed;
            const char* dir;      // the directory the path field shows
            const char* current;  // the current directory afterwards
        };
        // Both cases show the directory asked for in the path field, but the current directory
        // follows only where it can be entered: it becomes blind, while for locked it stays the
        // test directory.
        for (const Case& c :
             {Case{"locked/*.q47\r", "/locked", ""}, Case{"blind/*.q47\r", "/blind", "/blind"}}) {
            headless::start();
            if (chdir(root.c_str()) != 0) check.expect(false, "back to the test directory");
            headless::text(c.typed);
            // Declared outside the check, which fills them while the dialog waits; they are
            // compared after file_select has returned.
            std::string line, path;
            headless::at_wait([&] {
                line = headless::text_at(11, 8, 41);
                path = headless::text_at(26, 19, 45);
                check.expect(headless::attr(11, 8) == 0x1F, "the line is highlighted");
            });
            headless::key(key::ESC);
            char buf[PATH_BUF] = "*.q47";
            check.expect(file_select(" Load CH Data", buf, 0) == FILE_CANCELLED, "cancelled");
            check.expect(line == " < The appointed drive cannot be read. > ",
                         c.typed + (": " + line));
            check.expect(path == fit_path(root + c.dir + "/*.q47", 45), c.typed + (": " + path));
            char here[PATH_BUF];
            check.expect(getcwd(here, sizeof here) && std::string(here) == root + c.current,
                         std::string("current directory after ") + c.typed);
        }
    });
}

TEST_F(FileSelectTest, LinesScrolledOrPagedInShowTheirOwnDetails) {
    // ".." and f10.q47 to f34.q47; entry k is a file of k bytes.
    for (int i = 0; i < 25; ++i)
        make_file("f" + std::to_string(10 + i) + ".q47", static_cast<size_t>(i + 1));
    // Checks a full page: row r must show entry top + r with that entry's own size. A line
    // scrolled in without its details would show a wrong number.
    const auto expect_page = [this](int top, int highlighted) {
        headless::at_wait([=, this] {
            for (int r = 0; r < 10; ++r) {
                const int k = top + r;
                char size[16];
                // The size is set to the right in ten columns, so entry 7 is nine spaces and a 7.
                std::snprintf(size, sizeof size, "%10d", k);
                EXPECT_EQ(row_name(r), k == 0 ? ".." : "f" + std::to_string(9 + k) + ".q47") << top;
                // Entry 0 is "..", which shows no size.
                if (k > 0) {
                    EXPECT_EQ(headless::text_at(36, 8 + r, 10), size) << top << " row " << r;
                }
            }
            EXPECT_EQ(highlighted_row(), highlighted) << top;
            EXPECT_EQ(headless::text_at(26, 19, 45), field(root_ + "/*.q47")) << top;
        });
    };
    // Ten steps reach entry 10, one past the first page, so the page moves by one line.
    for (int i = 0; i < 10; ++i) headless::key(key::DOWN);
    expect_page(1, 9);  // one line scrolled in
    headless::key(key::PGDN);
    expect_page(11, 9);
    // Of 26 entries the last page starts at 16, so this key moves the page by 5 lines and not by
    // 10.
    headless::key(key::PGDN);
    expect_page(16, 9);
    // Goes away and comes back, so lines whose details were read earlier must still be right.
    headless::keys({key::HOME, key::END});
    expect_page(16, 9);
    headless::key(key::ESC);
    EXPECT_EQ(select("*.q47", 0), FILE_CANCELLED);
}
