// An end by signal gives back what the program holds: the terminal (even
// after a stack overflow) and an open serial line.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <string>

#include "platform/serial_device.h"
#include "platform/terminal_signals.h"
#include "scratch_dir.h"

namespace {

// A pseudo-terminal whose far end this process keeps open, as a terminal
// emulator or the simulated radio does.
struct Pty {
    int master = -1;
    int slave = -1;
    std::string path;
    Pty() {
        master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) return;
        path = ptsname(master);
        slave = open(path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    }
    ~Pty() {
        if (slave >= 0) close(slave);
        if (master >= 0) close(master);
    }
    std::string drain() const {
        std::string out;
        char buf[256];
        pollfd p{master, POLLIN, 0};
        while (poll(&p, 1, 100) > 0) {
            const ssize_t n = read(master, buf, sizeof buf);
            if (n <= 0) break;
            out.append(buf, static_cast<size_t>(n));
        }
        return out;
    }
};

bool same_settings(const termios& a, const termios& b) {
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
           a.c_lflag == b.c_lflag && cfgetispeed(&a) == cfgetispeed(&b);
}

volatile int g_depth_limit = 1 << 30;  // never reached: the stack ends first

__attribute__((noinline)) int exhaust_stack(int depth) {
    volatile char frame[512];
    frame[0] = static_cast<char>(depth);
    if (depth >= g_depth_limit) return 0;
    return exhaust_stack(depth + 1) + frame[0];
}

// The child's end: by which signal, or -1.
int ended_by(pid_t pid) {
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFSIGNALED(status)) return -1;
    return WTERMSIG(status);
}

}  // namespace

TEST(EndingSignals, StackOverflowStillGivesTheTerminalBack) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer takes the stack overflow for itself";
#endif
    Pty pty;
    ASSERT_GE(pty.slave, 0);
    termios found{};
    ASSERT_EQ(tcgetattr(pty.slave, &found), 0);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        const rlimit no_core{0, 0};
        setrlimit(RLIMIT_CORE, &no_core);
        dup2(pty.slave, STDIN_FILENO);
        dup2(pty.slave, STDOUT_FILENO);
        std::string error;
        if (!term_signals::take_over(error)) _exit(3);
        term_signals::add_reset_bytes("<given back>");
        termios raw = found;
        cfmakeraw(&raw);
        tcsetattr(STDIN_FILENO, TCSANOW, &raw);
        term_signals::arm();
        _exit(exhaust_stack(0));
    }
    EXPECT_EQ(ended_by(pid), SIGSEGV);
    EXPECT_NE(pty.drain().find("<given back>"), std::string::npos);
    termios after{};
    ASSERT_EQ(tcgetattr(pty.slave, &after), 0);
    EXPECT_TRUE(same_settings(found, after));
}

TEST(EndingSignals, SerialLineReleasedOnTermAndHup) {
    for (const int sig : {SIGTERM, SIGHUP, SIGUSR1, SIGINT}) {
        Pty pty;
        ASSERT_GE(pty.slave, 0);
        termios found{};
        ASSERT_EQ(tcgetattr(pty.slave, &found), 0);
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            serial::SerialDevice& device = serial::system_serial_device();
            if (!device.open(pty.path.c_str(), 9600)) _exit(3);
            const char byte = 1;
            if (write(ready[1], &byte, 1) != 1) _exit(4);
            for (;;) device.wait_readable(1000);  // a read waiting for the radio
        }
        close(ready[1]);
        char byte = 0;
        ASSERT_EQ(read(ready[0], &byte, 1), 1) << "the child could not open " << pty.path;
        close(ready[0]);
        int exclusive = 0;
        ASSERT_EQ(ioctl(pty.slave, TIOCGEXCL, &exclusive), 0);
        EXPECT_EQ(exclusive, 1) << "the line was not exclusive while open";

        kill(pid, sig);
        EXPECT_EQ(ended_by(pid), sig);
        ASSERT_EQ(ioctl(pty.slave, TIOCGEXCL, &exclusive), 0);
        EXPECT_EQ(exclusive, 0) << "still exclusive after signal " << sig;
        termios after{};
        ASSERT_EQ(tcgetattr(pty.slave, &after), 0);
        EXPECT_TRUE(same_settings(found, after)) << "line settings kept after signal " << sig;
    }
}

TEST(EndingSignals, WritesPastTheSizeLimitFailInsteadOfEnding) {
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        term_signals::install_ending_handlers();
        const rlimit small{4096, 4096};
        setrlimit(RLIMIT_FSIZE, &small);
        std::string path = scratch_template("cq47-fsize");
        const int fd = mkstemp(path.data());
        unlink(path.c_str());
        char block[8192] = {};
        const ssize_t n = write(fd, block, sizeof block);  // short: up to the limit
        const ssize_t m = write(fd, block, sizeof block);  // fails with EFBIG
        const int m_error = errno;
        int pipes[2];
        if (pipe(pipes) != 0) _exit(5);
        close(pipes[0]);
        const ssize_t p = write(pipes[1], block, 1);  // fails with EPIPE
        _exit(n == 4096 && m < 0 && m_error == EFBIG && p < 0 && errno == EPIPE ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
}
