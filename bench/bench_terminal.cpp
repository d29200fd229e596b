// What the program costs a terminal: bytes written for the common screen
// changes, time to the first editor screen, processor time while idle.
// Runs the real program on a pseudo-terminal and prints figures.
#include <fcntl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "pty_child.h"

namespace {

using bench::bytes_for;
using bench::Child;
using bench::Clock;
using bench::ms_since;
using bench::read_some;
using bench::send;
using bench::settle;
using bench::wait_for;

constexpr char DOWN[] = "\x1b[B";
constexpr char PGDN[] = "\x1b[6~";
constexpr char F2[] = "\x1bOQ";
constexpr int IDLE_SECONDS = 10;

// User and system time of a process in milliseconds, from /proc.
double cpu_ms(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t close = stat.rfind(')');
    if (close == std::string::npos) return -1;
    std::istringstream fields(stat.substr(close + 2));
    std::string skip;
    for (int i = 0; i < 11; ++i) fields >> skip;  // state .. cmajflt
    long long utime = 0, stime = 0;
    fields >> utime >> stime;
    return 1000.0 * static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

}  // namespace

int main() {
    const std::string program = std::string(CQ47_BINARY_DIR) + "/cq47";
    if (!bench::program_present(program)) return 1;
    const bench::BenchHome dirs;
    if (dirs.home.empty()) return 1;
    const std::string& home = dirs.home;
    const std::string& conf = dirs.conf;

    Child c;
    const auto start = Clock::now();
    if (!bench::start_child(c, program, home, conf)) return 1;

    if (!wait_for(c, "Version 1.05", 10000)) {
        std::fprintf(stderr, "the title never showed\n");
        return 1;
    }
    const double title_ms = ms_since(start);
    const auto key_at = Clock::now();
    send(c, " ");
    if (!wait_for(c, "F2/File & Quit(", 10000)) {
        std::fprintf(stderr, "the editor screen never showed\n");
        return 1;
    }
    const double editor_ms = ms_since(key_at);
    const double first_screen_ms = ms_since(start);
    settle(c);
    const size_t startup_bytes = c.seen.size();

    const size_t move_bytes = bytes_for(c, DOWN);  // to row 2
    for (int row = 2; row < 16; ++row) bytes_for(c, DOWN);
    const size_t scroll_bytes = bytes_for(c, DOWN);  // on the 16th row: one-row scroll
    const size_t page_bytes = bytes_for(c, PGDN);

    settle(c);
    const double cpu_before = cpu_ms(c.pid);
    const auto idle_start = Clock::now();
    while (ms_since(idle_start) < IDLE_SECONDS * 1000.0) read_some(c, 200);
    const double idle_cpu = cpu_ms(c.pid) - cpu_before;

    bytes_for(c, F2);
    bytes_for(c, "q");
    send(c, "y");
    int status = 0;
    const auto quit_at = Clock::now();
    while (waitpid(c.pid, &status, WNOHANG) == 0 && ms_since(quit_at) < 5000) read_some(c, 50);
    if (waitpid(c.pid, &status, WNOHANG) == 0) {
        kill(c.pid, SIGTERM);
        waitpid(c.pid, &status, 0);
    }
    close(c.fd);

    std::printf("terminal bench (xterm-256color, 80x25 pseudo-terminal)\n");
    std::printf("  start to title shown:            %8.1f ms\n", title_ms);
    std::printf("  key to editor screen:            %8.1f ms\n", editor_ms);
    std::printf("  start to first editor screen:    %8.1f ms (title skipped by a key)\n",
                first_screen_ms);
    std::printf("  bytes up to the editor screen:   %8zu\n", startup_bytes);
    std::printf("  bytes for one cursor move (Down):%8zu\n", move_bytes);
    std::printf("  bytes for a one-row scroll:      %8zu\n", scroll_bytes);
    std::printf("  bytes for a page (PgDn):         %8zu\n", page_bytes);
    std::printf("  processor time idle for %d s:    %8.1f ms\n", IDLE_SECONDS, idle_cpu);
    std::printf("  exit after Quit: %s %d\n", WIFEXITED(status) ? "code" : "signal",
                WIFEXITED(status) ? WEXITSTATUS(status) : WTERMSIG(status));
    return 0;
}
