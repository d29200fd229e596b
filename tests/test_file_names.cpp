// Names in the system's encoding (UTF-8): typed into the fields, listed,
// shown as code page 437 cells, and taken as their bytes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "editor/channel_screen.h"
#include "editor/channel_table.h"
#include "file_dialog/file_list.h"
#include "file_dialog/make_dir.h"
#include "file_dialog/path_field.h"
#include "file_dialog/paths.h"
#include "file_dialog_test_support.h"
#include "platform/key_words.h"
#include "program/program_globals.h"
#include "radio/change_tracking.h"
#include "radio_screens/disk_load_save.h"
#include "radio_test_data.h"

using namespace radio_test;

namespace {

constexpr char TEST_NAME[] = "t\xc3\xabst\xe2\x82\xac.q47";  // tëst€.q47
constexpr char TEST_CELLS[] = "t\x89st?.q47";                // ë is 0x89; no euro sign
// The byte 0xFF cannot occur in UTF-8, so this name has no valid decoding.
constexpr char INVALID_NAME[] = "bad\xff.q47";

// lstat looks at the name itself, so a link counts as existing even if its target does not.
bool exists(const std::string& path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

// The name columns of list row i (0 to 9).
std::string list_name(int i) { return headless::text_at(12, 8 + i, 23); }

class FileNameTest : public DirectoryTest {
protected:
    void SetUp() override {
        DirectoryTest::SetUp();
        set_chg_buff();
    }
};

}  // namespace

TEST_F(FileNameTest, ANameTypedInTheSaveDialogIsItsUtf8OnDisk) {
    CHDATA[4].empty = 0;
    // Takes away the ten characters of the offered name and leaves the directory, so the typed
    // name follows the last "/".
    for (size_t i = 0; i < std::strlen("noname.q47"); ++i) headless::key(key::BACKSPACE);
    headless::typed(TEST_NAME);
    // The check is queued between the keys and runs inside disk_save, when the dialog has used up
    // the typing and waits for more. That is why the script stands before the call.
    headless::at_wait([&] {
        const std::string shown = root_ + "/" + TEST_CELLS;
        EXPECT_EQ(headless::text_at(26, 19, 45), fit_path(shown, 45));
        // TEST_NAME has 12 bytes but 9 characters, and the cursor must move by 9.
        EXPECT_EQ(con::wherex(), 26 + static_cast<int>(shown.size()));  // a cell a character
    });
    headless::key(key::ENTER);
    disk_save();
    EXPECT_EQ(headless::pending(), 0u);
    EXPECT_TRUE(exists(path(TEST_NAME)));
    // The code page bytes are for the screen alone; a file under such a name would mean that cells
    // had been written as a name.
    EXPECT_FALSE(exists(path("t\x89st.q47")));
    EXPECT_EQ(read_bytes(TEST_NAME), file_bytes_of_current_data());
    EXPECT_EQ(std::string(EDITNAME), path(TEST_NAME));
    dsp_status();
    EXPECT_NE(headless::row(3).find(TEST_CELLS), std::string::npos) << headless::row(3);
}

TEST_F(FileNameTest, ListedNamesShowAsCellsAndOpenAsTheirBytes) {
    // Takes the bytes of a file with one channel in use, then resets the table, so that the
    // comparison after the load can succeed only if the file was really read.
    const std::vector<uint8_t> data = [] {
        CHDATA[1].empty = 0;
        CHDATA[1].rxfreq = 7050000;
        const std::vector<uint8_t> bytes = file_bytes_of_current_data();
        init_chdata();
        return bytes;
    }();
    write_bytes(TEST_NAME, data);
    write_bytes(INVALID_NAME, data);
    write_bytes("l\xc3\xa5ngt filnamn f\xc3\xb6r kunden 1.q47", data);
    make_directory("f\xc3\xa4hre");
    headless::at_wait([] {
        EXPECT_EQ(list_name(0), "<..                   >");
        EXPECT_EQ(list_name(1), "<f\x84hre                >");
        EXPECT_EQ(list_name(2), "bad?.q47               ");
        // Shortened by cells, not bytes.
        EXPECT_EQ(list_name(3), "l\x86ngt f~\x94r kunden 1.q47");
        EXPECT_EQ(list_name(4), std::string(TEST_CELLS) + std::string(14, ' '));
    });
    // The name that is no UTF-8 opens all the same.
    headless::keys({key::DOWN, key::DOWN, key::ENTER});
    EXPECT_EQ(disk_load(0), 0);
    EXPECT_EQ(headless::pending(), 0u);
    // The name kept is the one on disk with its 0xFF byte, not the "?" shown in its place.
    EXPECT_EQ(std::string(EDITNAME), path(INVALID_NAME));
    EXPECT_EQ(file_bytes_of_current_data(), data);
    dsp_status();
    EXPECT_NE(headless::row(3).find("/bad?.q47"), std::string::npos) << headless::row(3);
}

TEST_F(FileNameTest, ThePathFieldEditsCharactersNotBytes) {
    std::string p = "/d/";
    // The literal is split because "b" is a hexadecimal digit and would become part of the escape
    // before it.
    headless::typed(
        "a\xc3\xab\xe2\x82\xac"
        "b");  // aë€b
    // Two steps left put the cursor before the euro sign. DEL removes that, BACKSPACE the ë, and
    // "/d/ab" is left with the cursor before the b.
    headless::keys({key::LEFT, key::LEFT, key::DEL, key::BACKSPACE});
    headless::typed("\xc3\xbc");  // ü
    headless::at_wait([] {
        EXPECT_EQ(headless::text_at(26, 19, 7),
                  "/d/a\x81"
                  "b ");
        // Five characters stand before the cursor, "/d/aü", although they take six bytes.
        EXPECT_EQ(con::wherex(), 26 + 5);
    });
    // INS switches to overwriting. RIGHT and then LEFT bring the cursor back before the b.
    headless::keys({key::INS, key::RIGHT});
    headless::key(key::LEFT);
    headless::typed("\xe2\x82\xac");  // overwrites the b
    headless::key(key::ENTER);
    EXPECT_EQ(edit_pathname(p, key::TAB, nullptr), PATH_LEFT);
    EXPECT_EQ(p, "/d/a\xc3\xbc\xe2\x82\xac");
    EXPECT_EQ(headless::pending(), 0u);
}

TEST_F(FileNameTest, TheLimitCountsBytes) {
    // Two bytes of room: ë fits, € does not.
    std::string p(path_limit() - 2, 'x');
    headless::keys({key::END});
    // The euro sign needs three bytes and is refused, the first ë fills the two that are left, and
    // the second ë finds no room.
    headless::typed("\xe2\x82\xac\xc3\xab\xc3\xab");
    headless::key(key::ENTER);
    edit_pathname(p, key::TAB, nullptr);
    EXPECT_EQ(p, std::string(path_limit() - 2, 'x') + "\xc3\xab");
}

TEST_F(FileNameTest, ADirectoryNameTypedIsItsUtf8OnDisk) {
    headless::typed("f\xc3\xa4hre/");  // the "/" is refused
    headless::key(key::ENTER);
    make_dir();
    EXPECT_EQ(headless::pending(), 0u);
    // Looks for the directory under its UTF-8 bytes, so one made under the code page byte for ä
    // would not be found.
    EXPECT_TRUE(exists(path("f\xc3\xa4hre")));
}
