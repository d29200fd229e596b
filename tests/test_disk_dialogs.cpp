#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "editor/channel_table.h"
#include "file_dialog/paths.h"
#include "file_dialog_test_support.h"
#include "platform/key_words.h"
#include "program/program_globals.h"
#include "radio/change_tracking.h"
#include "radio/data_file.h"
#include "radio_screens/disk_load_save.h"
#include "radio_test_data.h"

using namespace radio_test;

namespace {

const char NOT_SAVED[] = "Data under the current programming not saved. Executing load OK?";
const char OVERWRITE[] = "The same file name already exists. Overwrite?";

std::string screen() {
    std::string all;
    for (int y = 1; y <= 25; ++y) all += headless::row(y) + "\n";
    return all;
}

bool on_screen(const char* what) { return screen().find(what) != std::string::npos; }

// Rows 7 to 21, where the dialogs draw.
std::string dialog_area() {
    std::string all;
    for (int y = 7; y <= 21; ++y) all += headless::row(y);
    return all;
}

class DiskDialogTest : public DirectoryTest {
protected:
    void SetUp() override {
        DirectoryTest::SetUp();
        set_chg_buff();
    }
    // The data file of other data than the editor holds.
    static std::vector<uint8_t> other_file() {
        CHDATA[1].empty = 0;
        CHDATA[1].rxfreq = 7050000;
        const std::vector<uint8_t> bytes = file_bytes_of_current_data();
        init_chdata();
        return bytes;
    }
    static void change_a_channel() { CHDATA[4].empty = 0; }
    static void expect_box(const char* text) {
        headless::at_wait([=] { EXPECT_TRUE(on_screen(text)) << text; });
    }
    static void expect_selector(const char* title) {
        headless::at_wait([=] { EXPECT_EQ(headless::text_at(11, 19, 13), title); });
    }
};

}  // namespace

TEST_F(DiskDialogTest, LoadAsksBeforeReplacingUnsavedData) {
    const std::vector<uint8_t> file = other_file();
    write_bytes("good.q47", file);
    change_a_channel();
    const std::vector<CH_REC> changed = channels();
    const std::string before = dialog_area();

    // No: the dialog ends without going back to the selector.
    headless::keys({key::DOWN, key::ENTER});
    expect_box(NOT_SAVED);
    headless::key(key::word_for_char('n'));
    EXPECT_EQ(disk_load(0), 1);
    EXPECT_EQ(headless::pending(), 0u);
    EXPECT_TRUE(same_channels(changed));
    EXPECT_STREQ(EDITNAME, "noname.q47");
    EXPECT_EQ(dialog_area(), before);

    headless::keys({key::DOWN, key::ENTER});
    expect_box(NOT_SAVED);
    headless::key(key::word_for_char('y'));
    EXPECT_EQ(disk_load(0), 0);
    EXPECT_EQ(headless::pending(), 0u);
    EXPECT_EQ(file_bytes_of_current_data(), file);
    EXPECT_EQ(std::string(EDITNAME), root_ + "/good.q47");
    EXPECT_EQ(check_chg_buff(), 0);
    EXPECT_EQ(dialog_area(), before);

    // Nothing changed since: no question.
    headless::keys({key::DOWN, key::ENTER});
    EXPECT_EQ(disk_load(0), 0);
    EXPECT_EQ(headless::pending(), 0u);
}

TEST_F(DiskDialogTest, ARefusedFileShowsItsMessageThenTheSelectorAgain) {
    std::vector<uint8_t> good = other_file();
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;  // empty: no such file
        const char* message;
    };
    std::vector<uint8_t> wrong_id = good;
    wrong_id[0] = 'K';
    std::vector<uint8_t> wrong_sum = good;
    wrong_sum[MODEL_ID_SIZE + IMAGE_SIZE] ^= 1;  // the check byte
    std::vector<uint8_t> longer = good;
    longer.push_back(0);
    const Case cases[] = {
        {"missing.q47", {}, "File not found. Appoint an appropriate file."},
        {"short.q47", std::vector<uint8_t>(good.begin(), good.end() - 1),
         "Unable to use data in the appointed file."},
        {"long.q47", longer, "Unable to use data in the appointed file."},
        {"id.q47", wrong_id, "Unable to use data in the appointed file."},
        {"sum.q47", wrong_sum, "Unable to use data in the appointed file."},
    };
    for (const Case& c : cases) {
        headless::start();
        if (!c.bytes.empty()) write_bytes(c.name, c.bytes);
        const std::vector<CH_REC> before = channels();
        headless::text(c.name);
        headless::key(key::ENTER);
        expect_box(c.message);
        headless::key(key::ENTER);
        expect_selector(" Load CH Data");
        headless::key(key::ESC);
        EXPECT_EQ(disk_load(0), 1) << c.name;
        EXPECT_EQ(headless::pending(), 0u) << c.name;
        EXPECT_TRUE(same_channels(before)) << c.name;
        EXPECT_STREQ(EDITNAME, "noname.q47");
        std::remove(c.name);
    }
}

TEST_F(DiskDialogTest, TheStartUpLoadTakesTheNameAsGiven) {
    const std::vector<uint8_t> file = other_file();
    write_bytes("good.q47", file);
    std::strcpy(EDITNAME, "good.q47");
    EXPECT_EQ(disk_load(1), 0);
    EXPECT_EQ(headless::pending(), 0u) << "no selector shown";
    EXPECT_EQ(file_bytes_of_current_data(), file);
    EXPECT_STREQ(EDITNAME, "good.q47");

    // A name that cannot be loaded leads to the selector with its pattern.
    std::strcpy(EDITNAME, "absent.q47");
    expect_box("File not found. Appoint an appropriate file.");
    headless::key(key::ENTER);
    headless::at_wait([&] { EXPECT_EQ(text(26, 19, 45), fit_path(root_ + "/*.q47", 45)); });
    headless::key(key::ESC);
    EXPECT_EQ(disk_load(1), 1);
    EXPECT_EQ(headless::pending(), 0u);
}

TEST_F(DiskDialogTest, TheLoadPatternComesFromTheCurrentName) {
    struct Case {
        const char* editname;
        const char* wild;
    };
    ASSERT_EQ(mkdir((root_ + "/plans").c_str(), 0755), 0);
    const std::string in_plans = root_ + "/plans/harbour.q47";
    // The selector opens in the current file's directory; one that is gone
    // leaves it where it is.
    for (const Case& c :
         {Case{"/somewhere/else/data.Q47", "/*.Q47"}, Case{"noext", "/*."},
          Case{"two.dots.txt", "/*.txt"}, Case{"plans/a.q47", "/plans/*.q47"},
          Case{in_plans.c_str(), "/plans/*.q47"}}) {
        headless::start();
        std::strcpy(EDITNAME, c.editname);
        headless::at_wait(
            [&] { EXPECT_EQ(text(26, 19, 45), fit_path(root_ + c.wild, 45)) << c.editname; });
        headless::key(key::ESC);
        EXPECT_EQ(disk_load(0), 1);
        EXPECT_STREQ(EDITNAME, c.editname);
        ASSERT_EQ(chdir(root_.c_str()), 0);
    }
}

TEST_F(DiskDialogTest, SaveWritesTheFileAndTakesItsName) {
    change_a_channel();
    const std::string before = dialog_area();
    headless::at_wait([&] {
        EXPECT_EQ(text(11, 19, 13), " Save CH Data");
        EXPECT_EQ(text(26, 19, 45), fit_path(root_ + "/noname.q47", 45));
    });
    headless::key(key::ENTER);
    disk_save();
    EXPECT_EQ(headless::pending(), 0u);
    EXPECT_EQ(read_bytes("noname.q47"), file_bytes_of_current_data());
    EXPECT_EQ(std::string(EDITNAME), root_ + "/noname.q47");
    EXPECT_EQ(check_chg_buff(), 0);
    EXPECT_EQ(dialog_area(), before);

    // Esc in the path field saves nothing.
    change_a_channel();
    CHDATA[4].rxfreq = 4000000;
    headless::key(key::ESC);
    disk_save();
    EXPECT_EQ(check_chg_buff(), 1);
}

TEST_F(DiskDialogTest, SavingOverAFileAsksFirst) {
    const std::vector<uint8_t> old = {'o', 'l', 'd'};
    write_bytes("old.q47", old);
    std::strcpy(EDITNAME, "old.q47");
    change_a_channel();
    headless::key(key::ENTER);
    expect_box(OVERWRITE);
    headless::key(key::word_for_char('n'));
    // No: back in the selector, which offers the name again; the file is as it was.
    headless::at_wait([&] {
        EXPECT_EQ(text(26, 19, 45), fit_path(root_ + "/old.q47", 45));
        EXPECT_EQ(read_bytes(root_ + "/old.q47"), old);
    });
    headless::key(key::ENTER);
    expect_box(OVERWRITE);
    headless::key(key::word_for_char('y'));
    disk_save();
    EXPECT_EQ(headless::pending(), 0u);
    EXPECT_EQ(read_bytes("old.q47"), file_bytes_of_current_data());
    EXPECT_EQ(std::string(EDITNAME), root_ + "/old.q47");
    EXPECT_EQ(check_chg_buff(), 0);
}

TEST_F(DiskDialogTest, ASaveIntoAMissingDirectoryIsAnErrorInTheName) {
    change_a_channel();
    // Tab to the list, then a new path typed from there.
    headless::key(key::TAB);
    headless::text("nosuch/new.q47\r");
    expect_box("Error in the file name. Unable to save.");
    headless::key(key::ENTER);
    expect_selector(" Save CH Data");
    headless::key(key::ESC);
    disk_save();
    EXPECT_EQ(headless::pending(), 0u);
    EXPECT_STREQ(EDITNAME, "noname.q47");
    EXPECT_EQ(check_chg_buff(), 1);
}

TEST_F(DiskDialogTest, SaveFailuresOfTheDisk) {
    make_directory("ro");
    make_directory("open");
    ASSERT_EQ(chmod("ro", 0555), 0);
    ASSERT_EQ(chmod("open", 0777), 0);
    const std::string root = root_;
    struct Case {
        const char* name;
        const char* message;
        bool small_files;  // the system refuses files over 1000 bytes
    };
    for (const Case& c : {Case{"ro/new.q47", "Write protect on file or disk.", false},
                          Case{"open/new.q47", "Write error in file.", true}}) {
        RUN_UNPRIVILEGED([&](ChildChecks& check) {
            if (c.small_files) {
                signal(SIGXFSZ, SIG_IGN);
                const struct rlimit limit = {1000, 1000};
                setrlimit(RLIMIT_FSIZE, &limit);
            }
            headless::start();
            change_a_channel();
            std::snprintf(EDITNAME, sizeof EDITNAME, "%s/%s", root.c_str(), c.name);
            const std::string name = EDITNAME;
            bool shown = false;
            headless::key(key::ENTER);
            headless::at_wait([&] { shown = on_screen(c.message); });
            headless::key(key::ENTER);
            headless::key(key::ESC);
            disk_save();
            check.expect(shown, std::string("message ") + c.message);
            check.expect(name == EDITNAME, "the name stays");
            check.expect(check_chg_buff() == 1, "no snapshot");
            check.expect(access(name.c_str(), F_OK) != 0, "no file left");
        });
    }
}

TEST_F(DiskDialogTest, AReadOnlyFileIsNotOverwritten) {
    make_directory("open");
    ASSERT_EQ(chmod("open", 0777), 0);
    const std::vector<uint8_t> old = {'o', 'l', 'd'};
    write_bytes("open/kept.q47", old);
    ASSERT_EQ(chmod("open/kept.q47", 0444), 0);
    const std::string name = root_ + "/open/kept.q47";
    RUN_UNPRIVILEGED([&](ChildChecks& check) {
        headless::start();
        change_a_channel();
        std::snprintf(EDITNAME, sizeof EDITNAME, "%s", name.c_str());
        bool asked = false, refused = false;
        headless::key(key::ENTER);
        headless::at_wait([&] { asked = on_screen(OVERWRITE); });
        headless::key(key::word_for_char('y'));
        headless::at_wait([&] { refused = on_screen("Write protect on file or disk."); });
        headless::key(key::ENTER);
        headless::key(key::ESC);
        disk_save();
        check.expect(asked, "the overwrite question");
        check.expect(refused, "message Write protect on file or disk.");
        check.expect(read_bytes(name) == old, "the old file is kept");
        check.expect(check_chg_buff() == 1, "no snapshot");
    });
}
