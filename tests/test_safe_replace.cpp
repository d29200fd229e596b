// The save's replace of a file: links, stray temporary files, a killed save,
// a file-size limit and a full file system.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include "child_checks.h"
#include "radio/data_file.h"
#include "radio_test_data.h"

using namespace radio_test;

namespace {

// What a child gives when the case cannot be set up here.
constexpr const char SKIPPED[] = "(skipped)";

// O_TMPFILE opens fail from now on, as on a file system without them.
bool refuse_unnamed_files() {
    // The jump counts are relative to the next instruction. A call other than openat skips three,
    // straight to ALLOW. For openat the flags, its third argument, are loaded, and if the tested
    // bit is set the call fails with EOPNOTSUPP; otherwise one instruction is skipped to ALLOW.
    // O_TMPFILE contains the O_DIRECTORY bit, which is masked out because plain directory opens
    // must go on working.
    sock_filter filter[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_openat, 0, 3),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, args[2])),
        BPF_JUMP(BPF_JMP | BPF_JSET | BPF_K, O_TMPFILE & ~O_DIRECTORY, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EOPNOTSUPP),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    sock_fprog program{static_cast<unsigned short>(sizeof filter / sizeof filter[0]), filter};
    // An unprivileged process may install a filter only after PR_SET_NO_NEW_PRIVS. A filter cannot
    // be removed again, so this is called only in child processes.
    return prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
           prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
}

// The editor data serves only as a source of bytes here and is reset afterwards, so the test
// starts from the default state.
std::vector<uint8_t> image_of(uint32_t seed) {
    scramble_editor_data(seed);
    std::vector<uint8_t> image(IMAGE_SIZE);
    build_image(image.data());
    reset_program_state();
    return image;
}

// The expected file: the model id, the image, then one check byte computed over the image.
std::vector<uint8_t> file_of(const std::vector<uint8_t>& image) {
    std::vector<uint8_t> file;
    for (size_t i = 0; i < MODEL_ID_SIZE; ++i) file.push_back(static_cast<uint8_t>(MODEL_ID[i]));
    file.insert(file.end(), image.begin(), image.end());
    file.push_back(image_check_byte(image.data()));
    return file;
}

std::string temp_name(pid_t pid, const char* suffix) {
    return ".cq47-" + std::to_string(pid) + "-" + suffix;
}

// A process id that no process has (the child ended and was reaped).
pid_t ended_process() {
    // _exit keeps the child from running the test program's exit handlers. The wait matters too:
    // until it is reaped, an ended child still holds its process id.
    const pid_t pid = fork();
    if (pid == 0) _exit(0);
    waitpid(pid, nullptr, 0);
    return pid;
}

// Each test gets a scratch directory of its own. The image is made during construction, before
// SetUp runs.
class SafeReplaceTest : public ::testing::Test {
protected:
    void SetUp() override { reset_program_state(); }
    void TearDown() override { reset_program_state(); }
    // Directory order is unspecified, so the names are sorted to compare with fixed lists.
    std::vector<std::string> names() const {
        std::vector<std::string> out = dir.names();
        std::sort(out.begin(), out.end());
        return out;
    }
    ScratchDir dir;
    const std::vector<uint8_t> image = image_of(7);
};

}  // namespace

TEST_F(SafeReplaceTest, SavingThroughALinkToAMissingFileCreatesThatFile) {
    ASSERT_EQ(mkdir(dir.file("sub").c_str(), 0755), 0);
    struct Case {
        const char* link;
        const char* points_to;
        const char* created;
    };
    // A relative target counts from the directory that holds the link, so the one in sub reaches
    // up-target.q47 beside sub. The order of rows matters: chain.q47 goes through the link made by
    // the first row, and by then new.q47 exists.
    const Case cases[] = {
        {"beside.q47", "new.q47", "new.q47"},
        {"down.q47", "sub/deep.q47", "sub/deep.q47"},
        {"sub/up.q47", "../up-target.q47", "up-target.q47"},
        {"chain.q47", "beside.q47", "new.q47"},  // a link to a link
    };
    for (const Case& c : cases) {
        const std::string link = dir.file(c.link);
        ASSERT_EQ(symlink(c.points_to, link.c_str()), 0) << c.link;
        ASSERT_EQ(write_data_file(link.c_str(), image.data()), SaveResult::SAVED) << c.link;
        struct stat st {};
        // lstat looks at the link itself; a save that had replaced the link would leave a regular
        // file here.
        ASSERT_EQ(lstat(link.c_str(), &st), 0) << c.link;
        EXPECT_TRUE(S_ISLNK(st.st_mode)) << c.link;
        EXPECT_EQ(read_bytes(dir.file(c.created)), file_of(image)) << c.link;
    }
    // A link into a directory that does not exist names nothing that can be made.
    ASSERT_EQ(symlink("nowhere/x.q47", dir.file("dangling.q47").c_str()), 0);
    EXPECT_EQ(write_data_file(dir.file("dangling.q47").c_str(), image.data()),
              SaveResult::NAME_INVALID);
}

TEST_F(SafeReplaceTest, LinkLoopIsAFileNameError) {
    ASSERT_EQ(symlink("b.q47", dir.file("a.q47").c_str()), 0);
    ASSERT_EQ(symlink("a.q47", dir.file("b.q47").c_str()), 0);
    ASSERT_EQ(symlink("self.q47", dir.file("self.q47").c_str()), 0);
    for (const char* name : {"a.q47", "self.q47"}) {
        const SaveResult result = write_data_file(dir.file(name).c_str(), image.data());
        EXPECT_EQ(result, SaveResult::NAME_INVALID) << name;
        EXPECT_STREQ(save_failure_text(result), "Error in the file name. Unable to save.");
    }
    // The failed saves must leave the links in place and no temporary file beside them.
    EXPECT_EQ(names(), (std::vector<std::string>{"a.q47", "b.q47", "self.q47"}));
}

// Shows that a save puts a new file under the name instead of rewriting the old one in place: the
// second name still leads to the old contents.
TEST_F(SafeReplaceTest, AHardLinkKeepsTheOldData) {
    const std::string path = dir.file("data.q47");
    const std::string other = dir.file("other-name.q47");
    write_bytes(path, {'o', 'l', 'd'});
    ASSERT_EQ(link(path.c_str(), other.c_str()), 0);
    ASSERT_EQ(write_data_file(path.c_str(), image.data()), SaveResult::SAVED);
    EXPECT_EQ(read_bytes(path), file_of(image));
    EXPECT_EQ(read_bytes(other), (std::vector<uint8_t>{'o', 'l', 'd'}));
}

TEST_F(SafeReplaceTest, FileSizeLimitIsAWriteErrorAndLeavesOnlyTheOldFile) {
    const std::string path = dir.file("keep.q47");
    const std::vector<uint8_t> old = {'o', 'l', 'd'};
    // Both ways of making the temporary file are tried: unnamed through O_TMPFILE, and named once
    // the filter refuses that.
    for (const bool named : {false, true}) {
        // As `ulimit -f 0`, a limit inside the file, and `ulimit -f 8`.
        for (const rlim_t limit : {rlim_t{0}, rlim_t{1000}, rlim_t{8 * 1024}}) {
            write_bytes(path, old);
            // The limit, the ignored signal and the filter last as long as the process, so they
            // are confined to a child.
            const std::string found = checks_in_child([&](ChildChecks& checks) {
                // By default SIGXFSZ ends the process; when it is ignored, a write past the limit
                // fails with an error that the save can report.
                signal(SIGXFSZ, SIG_IGN);
                rlimit lim{};
                getrlimit(RLIMIT_FSIZE, &lim);
                lim.rlim_cur = limit;
                checks.expect(setrlimit(RLIMIT_FSIZE, &lim) == 0, "setrlimit");
                checks.expect(!named || refuse_unnamed_files(), "seccomp");
                const SaveResult result = write_data_file(path.c_str(), image.data());
                checks.expect(result == SaveResult::WRITE_ERROR, "result");
                checks.expect(std::strcmp(save_failure_text(result), "Write error in file.") == 0,
                              "message");
            });
            EXPECT_EQ(found, "") << limit << (named ? " named" : "");
            EXPECT_EQ(read_bytes(path), old) << limit;
            EXPECT_EQ(names(), std::vector<std::string>{"keep.q47"}) << limit;
        }
    }
}

TEST_F(SafeReplaceTest, StaleTemporaryFilesOfEndedProcessesGoAtTheNextSave) {
    const pid_t ended = ended_process();
    // The last name carries this process's own id. It counts as stale although the process is
    // running, unlike files of other live processes.
    const std::vector<std::string> stale = {temp_name(ended, "0"), temp_name(ended, "17"),
                                            temp_name(getpid(), "3")};
    // Files of running processes and names that are not this program's stay.
    const std::vector<std::string> kept = {temp_name(1, "0"), ".cq47-", ".cq47-x-1",
                                           ".cq47-" + std::to_string(ended), "notes.txt"};
    for (const std::string& name : kept) write_bytes(dir.file(name.c_str()), {1});
    std::vector<std::string> expect = kept;
    expect.push_back("data.q47");
    std::sort(expect.begin(), expect.end());
    // The second time the folder is one a save left clean: what came since still goes.
    for (int round = 0; round < 2; ++round) {
        for (const std::string& name : stale) write_bytes(dir.file(name.c_str()), {1});
        ASSERT_EQ(write_data_file(dir.file("data.q47").c_str(), image.data()), SaveResult::SAVED);
        EXPECT_EQ(names(), expect) << "round " << round;
    }
}

TEST_F(SafeReplaceTest, KilledSaveLeavesAWholeFileAndNothingAfterTheNextSave) {
    const std::string path = dir.file("data.q47");
    const std::vector<uint8_t> other_image = image_of(8);
    const std::vector<uint8_t> first = file_of(image), second = file_of(other_image);
    for (const bool named : {false, true}) {
        int leftovers = 0;
        for (int round = 0; round < 12; ++round) {
            write_bytes(path, first);
            const pid_t pid = fork();
            ASSERT_GE(pid, 0);
            if (pid == 0) {
                if (named && !refuse_unnamed_files()) _exit(1);
                // The child alternates between two images and never stops by itself, so the kill
                // may land at any point of a save. Afterwards the file must equal one of them
                // completely.
                for (unsigned i = 0;; ++i)
                    write_data_file(path.c_str(), (i % 2 ? image : other_image).data());
            }
            // The delay grows from 300 to 4700 microseconds over the twelve rounds, to hit
            // different stages of the saving.
            usleep(static_cast<useconds_t>(300 + round * 400));
            kill(pid, SIGKILL);
            int status = 0;
            ASSERT_EQ(waitpid(pid, &status, 0), pid);
            ASSERT_TRUE(WIFSIGNALED(status)) << "the saving child ended by itself";
            const std::vector<uint8_t> now = read_bytes(path);
            EXPECT_TRUE(now == first || now == second) << "round " << round;
            for (const std::string& name : names()) {
                if (name == "data.q47") continue;
                ++leftovers;
                // A leftover must carry the killed child's id, because the next save recognises it
                // by that.
                EXPECT_EQ(name.rfind(".cq47-" + std::to_string(pid) + "-", 0), 0u) << name;
            }
            // The child has been reaped by now, so its id belongs to an ended process and this
            // save clears what it left.
            ASSERT_EQ(write_data_file(path.c_str(), image.data()), SaveResult::SAVED);
            EXPECT_EQ(names(), std::vector<std::string>{"data.q47"}) << "round " << round;
        }
        std::printf("%s temporary files: %d left by 12 killed saves\n", named ? "named" : "unnamed",
                    leftovers);
    }
}

TEST_F(SafeReplaceTest, NoInodesOrSpaceIsAWriteError) {
    const std::string mount_point = dir.file("small");
    ASSERT_EQ(mkdir(mount_point.c_str(), 0755), 0);
    struct Case {
        const char* what;
        const char* options;
        bool fill_inodes;
    };
    // The first row runs out of inodes, the second out of space; old.q47 is written before either
    // is used up.
    const Case cases[] = {
        {"inodes", "size=1m,nr_inodes=4", true},
        {"space", "size=64k,nr_inodes=100", false},
    };
    for (const Case& c : cases) {
        for (const bool named : {false, true}) {
            // The small file system vanishes with the child's mount namespace, so its contents
            // have to be checked inside the child.
            const std::string found = checks_in_child([&](ChildChecks& checks) {
                // A small file system of the test's own, in a mount namespace of its own.
                if (unshare(CLONE_NEWNS) != 0 ||
                    mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
                    mount("tmpfs", mount_point.c_str(), "tmpfs", 0, c.options) != 0) {
                    checks.failures = SKIPPED;
                    return;
                }
                checks.expect(!named || refuse_unnamed_files(), "seccomp");
                const std::string old_path = mount_point + "/old.q47";
                write_bytes(old_path, {'o', 'l', 'd'});
                if (c.fill_inodes) {
                    // Creates empty files until open fails, which means that no inode is left for
                    // a temporary file.
                    for (int i = 0;; ++i) {
                        const std::string name = mount_point + "/f" + std::to_string(i);
                        const int fd = open(name.c_str(), O_WRONLY | O_CREAT, 0644);
                        if (fd < 0) break;
                        close(fd);
                    }
                } else {
                    const int fd =
                        open((mount_point + "/filler").c_str(), O_WRONLY | O_CREAT, 0644);
                    const std::vector<char> block(4096, 'x');
                    while (write(fd, block.data(), block.size()) > 0) {
                    }
                    close(fd);
                }
                // Tries both replacing an existing file and creating a new one; neither may
                // succeed, lose the old data or leave a temporary file.
                for (const std::string& path : {old_path, mount_point + "/new.q47"}) {
                    const SaveResult result = write_data_file(path.c_str(), image.data());
                    checks.expect(result == SaveResult::WRITE_ERROR, path + " result");
                }
                checks.expect(read_bytes(old_path) == std::vector<uint8_t>{'o', 'l', 'd'},
                              "old file");
                checks.expect(access((mount_point + "/new.q47").c_str(), F_OK) != 0, "new file");
                for (const auto& e : std::filesystem::directory_iterator(mount_point))
                    checks.expect(e.path().filename().string().rfind(".cq47-", 0) != 0,
                                  "left " + e.path().filename().string());
            });
            // Mounting usually needs privileges the test may lack. GTEST_SKIP returns from the
            // test, so the remaining cases are passed over as well.
            if (found == SKIPPED) GTEST_SKIP() << "cannot mount a small file system here";
            EXPECT_EQ(found, "") << c.what << (named ? " named" : "");
        }
    }
}
