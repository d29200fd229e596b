#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <climits>

#include "editor/channel_table.h"
#include "platform/key_words.h"
#include "program/program_globals.h"
#include "radio/change_tracking.h"
#include "radio/data_file.h"
#include "radio/radio_image.h"
#include "radio/settings_block.h"
#include "radio_screens/disk_load_save.h"
#include "radio_test_data.h"
#include "test_support.h"

using namespace radio_test;

namespace {

class DataFileTest : public ::testing::Test {
protected:
    void SetUp() override { reset_radio_data(); }
    void TearDown() override { reset_radio_data(); }
    ScratchDir dir;
};

// A valid file of arbitrary data, then one thing damaged.
std::vector<uint8_t> valid_file() {
    scramble_editor_data(2024);
    std::vector<uint8_t> bytes = file_bytes_of_current_data();
    reset_radio_data();
    return bytes;
}

void fix_check_byte(std::vector<uint8_t>& file) {
    file.back() = image_check_byte(file.data() + MODEL_ID_SIZE);
}

// Runs f in a child process and gives back its exit code (-1 if it died).
int in_child(const std::function<int()>& f) {
    const pid_t pid = fork();
    if (pid == 0) _exit(f());
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

constexpr int CHILD_CANNOT_DROP_PRIVILEGES = 77;

// Root ignores permission bits, so a permission check saves as nobody.
int save_as_unprivileged_user(const std::string& path, const std::vector<uint8_t>& image) {
    return in_child([&] {
        if (!drop_privileges()) return CHILD_CANNOT_DROP_PRIVILEGES;
        return static_cast<int>(write_data_file(path.c_str(), image.data()));
    });
}

}  // namespace

TEST_F(DataFileTest, RefusedFiles) {
    struct Case {
        const char* what;
        std::function<void(std::vector<uint8_t>&)> damage;
        LoadResult result;
    };
    std::vector<Case> cases = {
        {"one byte short", [](auto& f) { f.pop_back(); }, LoadResult::WRONG_LENGTH},
        {"one byte long", [](auto& f) { f.push_back(0); }, LoadResult::WRONG_LENGTH},
        {"empty", [](auto& f) { f.clear(); }, LoadResult::WRONG_LENGTH},
        {"check byte", [](auto& f) { f.back() ^= 0x01; }, LoadResult::WRONG_CHECK_BYTE},
        {"one image byte", [](auto& f) { f[100] ^= 0x10; }, LoadResult::WRONG_CHECK_BYTE},
        {"upper-case model", [](auto& f) { f[0] = 'K'; }, LoadResult::WRONG_IDENTIFICATION},
    };
    for (size_t k = 0; k < MODEL_ID_SIZE; ++k)
        cases.push_back({"identification byte", [k](auto& f) { f[k] ^= 0x01; },
                         LoadResult::WRONG_IDENTIFICATION});
    const std::string path = dir.file("damaged.q47");
    for (const Case& c : cases) {
        std::vector<uint8_t> file = valid_file();
        c.damage(file);
        write_bytes(path, file);
        EXPECT_EQ(read_data_file(path.c_str()), c.result) << c.what;
        EXPECT_STREQ(load_failure_text(c.result), "Unable to use data in the appointed file.");
    }
}

TEST_F(DataFileTest, RefusedBeforeAnythingIsRead) {
    std::vector<uint8_t> file = valid_file();
    file.push_back(0);
    const std::string path = dir.file("long.q47");
    write_bytes(path, file);
    std::memset(CLONEBUFF, 0x5A, IMAGE_SIZE);
    EXPECT_EQ(read_data_file(path.c_str()), LoadResult::WRONG_LENGTH);
    EXPECT_EQ(CLONEBUFF[0], 0x5A);
    EXPECT_EQ(CLONEBUFF[IMAGE_SIZE - 1], 0x5A);
}

TEST_F(DataFileTest, CannotOpen) {
    for (const std::string& path : {dir.file("missing.q47"), dir.path()}) {
        EXPECT_EQ(read_data_file(path.c_str()), LoadResult::CANNOT_OPEN) << path;
    }
    EXPECT_STREQ(load_failure_text(LoadResult::CANNOT_OPEN),
                 "File not found. Appoint an appropriate file.");
}

TEST_F(DataFileTest, DevicesAndPipesAreRefusedWithoutWaiting) {
    // Opening a pipe that no one writes would wait for ever.
    const std::string fifo = dir.file("pipe.q47");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::memset(CLONEBUFF, 0x5A, IMAGE_SIZE);
    for (const std::string& path : {fifo, std::string("/dev/null"), std::string("/dev/zero")}) {
        EXPECT_EQ(read_data_file(path.c_str()), LoadResult::WRONG_LENGTH) << path;
    }
    EXPECT_EQ(CLONEBUFF[0], 0x5A);
}

TEST_F(DataFileTest, FileThatEndsEarly) {
    // The file shrank after its length was taken: the stream ends inside the image.
    const std::vector<uint8_t> file = valid_file();
    for (size_t size : {size_t{3}, size_t{500}, file.size() - 1}) {
        std::FILE* stream = fmemopen(const_cast<uint8_t*>(file.data()), size, "rb");
        ASSERT_NE(stream, nullptr);
        const LoadResult expect =
            size < MODEL_ID_SIZE ? LoadResult::WRONG_IDENTIFICATION : LoadResult::ENDS_EARLY;
        EXPECT_EQ(read_data_stream(stream, DATA_FILE_SIZE, CLONEBUFF), expect) << size;
        std::fclose(stream);
    }
}

TEST_F(DataFileTest, SumPreservingChangeIsNotDetected) {
    std::vector<uint8_t> file = valid_file();
    file[MODEL_ID_SIZE + 10] = static_cast<uint8_t>(file[MODEL_ID_SIZE + 10] + 1);
    file[MODEL_ID_SIZE + 20] = static_cast<uint8_t>(file[MODEL_ID_SIZE + 20] - 1);
    const std::string path = dir.file("two.q47");
    write_bytes(path, file);
    EXPECT_EQ(read_data_file(path.c_str()), LoadResult::LOADED);
}

TEST_F(DataFileTest, ReaderFillsTheBufferButNotTheEditor) {
    std::vector<uint8_t> file = valid_file();
    file.back() ^= 0xFF;
    const std::string path = dir.file("bad-sum.q47");
    write_bytes(path, file);
    const std::vector<CH_REC> before = channels();
    const std::vector<uint8_t> settings = settings_bytes();
    EXPECT_EQ(read_data_file(path.c_str()), LoadResult::WRONG_CHECK_BYTE);
    EXPECT_EQ(std::memcmp(CLONEBUFF, file.data() + MODEL_ID_SIZE, IMAGE_SIZE), 0);
    EXPECT_TRUE(same_channels(before));
    EXPECT_EQ(settings_bytes(), settings);
}

TEST_F(DataFileTest, SavedDefaultsAreTheBuiltImageAndLoadBackUnchanged) {
    const std::string path = dir.file("noname.q47");
    std::vector<uint8_t> image(IMAGE_SIZE);
    build_image(image.data());
    ASSERT_EQ(write_data_file(path.c_str(), image.data()), SaveResult::SAVED);
    EXPECT_EQ(read_bytes(path), file_bytes_of_current_data());
    ASSERT_EQ(read_bytes(path).size(), static_cast<size_t>(DATA_FILE_SIZE));

    set_chg_buff();
    ASSERT_EQ(read_data_file(path.c_str()), LoadResult::LOADED);
    unpack_image(CLONEBUFF, 1);
    EXPECT_EQ(check_chg_buff(), 0);
    EXPECT_EQ(dir.names(), std::vector<std::string>{"noname.q47"});
}

TEST_F(DataFileTest, OverwriteReplacesTheOldFile) {
    const std::string path = dir.file("old.q47");
    write_bytes(path, {1, 2, 3});
    ASSERT_EQ(chmod(path.c_str(), 0604), 0);
    std::vector<uint8_t> image(IMAGE_SIZE);
    build_image(image.data());
    ASSERT_EQ(write_data_file(path.c_str(), image.data()), SaveResult::SAVED);
    EXPECT_EQ(read_bytes(path), file_bytes_of_current_data());
    struct stat st {};
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0604u);
    EXPECT_EQ(dir.names(), std::vector<std::string>{"old.q47"});
}

TEST_F(DataFileTest, NewFileModeFollowsTheUmask) {
    std::vector<uint8_t> image(IMAGE_SIZE);
    build_image(image.data());
    for (mode_t mask : {mode_t{022}, mode_t{0}, mode_t{077}}) {
        const mode_t old_mask = umask(mask);
        const std::string path = dir.file("new.q47");
        std::remove(path.c_str());
        EXPECT_EQ(write_data_file(path.c_str(), image.data()), SaveResult::SAVED);
        umask(old_mask);
        struct stat st {};
        ASSERT_EQ(stat(path.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0666u & ~mask) << std::oct << mask;
    }
}

TEST_F(DataFileTest, BadNamesAreRefused) {
    std::vector<uint8_t> image(IMAGE_SIZE);
    build_image(image.data());
    for (const std::string& path :
         {dir.file("no-such-dir/x.q47"), dir.path(), dir.path() + "/", std::string()}) {
        EXPECT_EQ(write_data_file(path.c_str(), image.data()), SaveResult::NAME_INVALID) << path;
    }
    EXPECT_TRUE(dir.names().empty());
    // A device or pipe under that name is never replaced by a plain file.
    const std::string fifo = dir.file("pipe");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_EQ(write_data_file(fifo.c_str(), image.data()), SaveResult::NAME_INVALID);
    struct stat st {};
    ASSERT_EQ(lstat(fifo.c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    EXPECT_EQ(dir.names(), std::vector<std::string>{"pipe"});
    EXPECT_STREQ(save_failure_text(SaveResult::NAME_INVALID),
                 "Error in the file name. Unable to save.");
}

TEST_F(DataFileTest, FailedWriteKeepsTheOldFile) {
    const std::string path = dir.file("keep.q47");
    const std::vector<uint8_t> old = {'o', 'l', 'd'};
    write_bytes(path, old);
    std::vector<uint8_t> image(IMAGE_SIZE);
    build_image(image.data());
    // A file size limit makes the write come up short.
    const int result = in_child([&] {
        signal(SIGXFSZ, SIG_IGN);
        rlimit limit{};
        getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = 1000;
        setrlimit(RLIMIT_FSIZE, &limit);
        return static_cast<int>(write_data_file(path.c_str(), image.data()));
    });
    EXPECT_EQ(result, static_cast<int>(SaveResult::WRITE_ERROR));
    EXPECT_EQ(read_bytes(path), old);
    EXPECT_EQ(dir.names(), std::vector<std::string>{"keep.q47"});
    EXPECT_STREQ(save_failure_text(SaveResult::WRITE_ERROR), "Write error in file.");
}

TEST_F(DataFileTest, ReadOnlyDirectoryIsWriteProtect) {
    const std::string path = dir.file("locked.q47");
    const std::vector<uint8_t> old = {'o', 'l', 'd'};
    write_bytes(path, old);
    ASSERT_EQ(chmod(dir.path().c_str(), 0555), 0);
    std::vector<uint8_t> image(IMAGE_SIZE);
    build_image(image.data());
    const int result = save_as_unprivileged_user(path, image);
    chmod(dir.path().c_str(), 0700);
    if (result == CHILD_CANNOT_DROP_PRIVILEGES)
        GTEST_SKIP() << "cannot switch to an unprivileged user for the permission check";
    EXPECT_EQ(result, static_cast<int>(SaveResult::WRITE_PROTECT));
    EXPECT_EQ(read_bytes(path), old);
    EXPECT_EQ(dir.names(), std::vector<std::string>{"locked.q47"});
    EXPECT_STREQ(save_failure_text(SaveResult::WRITE_PROTECT), "Write protect on file or disk.");
}

TEST_F(DataFileTest, AFileTheUserMayNotWriteIsNotReplaced) {
    const std::string path = dir.file("readonly.q47");
    const std::vector<uint8_t> old = {'o', 'l', 'd'};
    write_bytes(path, old);
    ASSERT_EQ(chmod(path.c_str(), 0444), 0);
    // The directory itself is open to everyone: only the file is protected.
    ASSERT_EQ(chmod(dir.path().c_str(), 0777), 0);
    std::vector<uint8_t> image(IMAGE_SIZE);
    build_image(image.data());
    const int result = save_as_unprivileged_user(path, image);
    chmod(dir.path().c_str(), 0700);
    if (result == CHILD_CANNOT_DROP_PRIVILEGES)
        GTEST_SKIP() << "cannot switch to an unprivileged user for the permission check";
    EXPECT_EQ(result, static_cast<int>(SaveResult::WRITE_PROTECT));
    EXPECT_EQ(read_bytes(path), old);
    EXPECT_EQ(dir.names(), std::vector<std::string>{"readonly.q47"});
}

namespace {

class DiskLoadTest : public HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        std::memset(CLONEBUFF, 0, IMAGE_SIZE);
        ASSERT_NE(getcwd(start_dir_, sizeof start_dir_), nullptr);
    }
    // The selector opens in the file's directory and stays there.
    void TearDown() override {
        EXPECT_EQ(chdir(start_dir_), 0);
        HeadlessTest::TearDown();
    }
    ScratchDir dir;
    char start_dir_[PATH_MAX];

    // Runs the start-up load and gives back the message box text it showed.
    std::string start_up_load(const std::string& path, int16_t& result) {
        std::snprintf(EDITNAME, sizeof EDITNAME, "%s", path.c_str());
        std::string shown;
        headless::at_wait([&] {
            for (int y = 1; y <= 25; ++y) shown += row(y);
        });
        headless::key(key::ENTER);
        headless::key(key::ESC);  // back in the file selector: give up
        result = disk_load(1);
        return shown;
    }
};

bool shows(const std::string& screen, const char* text) {
    return screen.find(text) != std::string::npos;
}

}  // namespace

TEST_F(DiskLoadTest, StartUpLoadTakesTheFileIn) {
    std::vector<uint8_t> file = valid_file();
    const std::string path = dir.file("good.q47");
    write_bytes(path, file);
    set_chg_buff();
    std::snprintf(EDITNAME, sizeof EDITNAME, "%s", path.c_str());
    EXPECT_EQ(disk_load(1), 0);
    EXPECT_EQ(headless::pending(), 0u);
    EXPECT_EQ(file_bytes_of_current_data(), file);
    EXPECT_EQ(check_chg_buff(), 0);
}

TEST_F(DiskLoadTest, RefusedFileShowsItsMessage) {
    struct Case {
        const char* name;
        std::function<void(std::vector<uint8_t>&)> damage;
        const char* message;
    };
    const Case cases[] = {
        {"missing.q47", nullptr, "File not found. Appoint an appropriate file."},
        {"short.q47", [](auto& f) { f.pop_back(); }, "Unable to use data in the appointed file."},
        {"sum.q47", [](auto& f) { f.back() ^= 1; }, "Unable to use data in the appointed file."},
    };
    for (const Case& c : cases) {
        const std::string path = dir.file(c.name);
        if (c.damage) {
            std::vector<uint8_t> file = valid_file();
            c.damage(file);
            write_bytes(path, file);
        }
        const std::vector<CH_REC> before = channels();
        int16_t result = 0;
        const std::string screen = start_up_load(path, result);
        EXPECT_EQ(result, 1) << c.name;
        EXPECT_TRUE(shows(screen, c.message)) << c.name;
        EXPECT_TRUE(same_channels(before)) << c.name;
    }
}

TEST_F(DiskLoadTest, FileWithoutEndMarksLoadsButChangesNothing) {
    std::vector<uint8_t> file = valid_file();
    file[MODEL_ID_SIZE + FACTORY_END_MARK] = 0xFF;
    fix_check_byte(file);
    const std::string path = dir.file("nomarks.q47");
    write_bytes(path, file);
    CHDATA[0].rxfreq = 5000000;
    const std::vector<CH_REC> before = channels();
    std::snprintf(EDITNAME, sizeof EDITNAME, "%s", path.c_str());
    headless::key(key::word_for_char('y'));  // load over the unsaved change
    EXPECT_EQ(disk_load(1), 0);
    EXPECT_TRUE(same_channels(before));
    // The snapshot was retaken, so the old data now count as unchanged.
    EXPECT_EQ(check_chg_buff(), 0);
}

TEST_F(DataFileTest, SavingThroughALinkUpdatesTheLinkedFile) {
    const std::string real = dir.file("real.q47");
    const std::string link = dir.file("link.q47");
    write_bytes(real, {1});
    ASSERT_EQ(symlink("real.q47", link.c_str()), 0);
    std::vector<uint8_t> image(IMAGE_SIZE);
    build_image(image.data());
    ASSERT_EQ(write_data_file(link.c_str(), image.data()), SaveResult::SAVED);
    struct stat st {};
    ASSERT_EQ(lstat(link.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(read_bytes(real), file_bytes_of_current_data());
}
