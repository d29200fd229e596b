// What a taller window costs the terminal: bytes written for a page (PgDn),
// a one-row scroll and the first editor screen on windows of 24 to 50 rows,
// and for the redraw when the window grows from 80x25.  Runs the real
// program on pseudo-terminals and prints figures.
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>

#include "pty_child.h"

namespace {

using bench::Child;

// Starts the editor afresh for each window size and counts what it writes for the editor screen, a
// page and a one-row scroll; the 25-row run is also enlarged while running. Each run has its own
// child but shares the temporary home. The page figure at 80x25 is kept as the base for the later
// sizes.
constexpr char DOWN[] = "\x1b[B";
constexpr char PGDN[] = "\x1b[6~";

struct Figures {
    // grown stays 0 except in the 25-row run, and ok turns true only once all steps are done.
    size_t startup = 0, page = 0, scroll = 0, grown = 0;
    bool ok = false;
};

// Waits for the child to be gone, so that runs never overlap.
void end_child(Child& c) {
    kill(c.pid, SIGTERM);
    int status = 0;
    waitpid(c.pid, &status, 0);
    close(c.fd);
}

Figures measure(const std::string& program, const bench::BenchHome& dirs, unsigned short cols,
                unsigned short rows) {
    Figures f;
    Child c;
    if (!bench::start_child(c, program, dirs.home, dirs.conf, cols, rows)) return f;
    if (!bench::wait_for(c, "Version 1.05", 10000)) {
        std::fprintf(stderr, "%ux%u: the title never showed\n", cols, rows);
        end_child(c);
        return f;
    }
    const size_t title_bytes = c.seen.size();
    bench::send(c, " ");
    if (!bench::wait_for(c, "F2/File & Quit(", 10000)) {
        std::fprintf(stderr, "%ux%u: the editor screen never showed\n", cols, rows);
        end_child(c);
        return f;
    }
    bench::settle(c);
    // Only what came after the title text was found counts as the editor screen's cost.
    f.startup = c.seen.size() - title_bytes;
    f.page = bench::bytes_for(c, PGDN);
    // Down to the last table row, then once more: a one-row scroll.
    const int table_rows = (rows < 25 ? 25 : rows) - 9;
    for (int row = 1; row < table_rows; ++row) bench::bytes_for(c, DOWN);
    f.scroll = bench::bytes_for(c, DOWN);
    if (rows == 25) {
        winsize ws{};
        ws.ws_row = 40;
        ws.ws_col = cols;
        // Drained first, so that the settle after the resize returns the redraw's bytes alone.
        bench::settle(c);
        // Setting the size on the master side makes the kernel send SIGWINCH to the program in the
        // foreground of the terminal.
        ioctl(c.fd, TIOCSWINSZ, &ws);
        f.grown = bench::settle(c);
    }
    end_child(c);
    f.ok = true;
    return f;
}

}  // namespace

int main() {
    const std::string program = std::string(CQ47_BINARY_DIR) + "/cq47";
    if (!bench::program_present(program)) return 1;
    const bench::BenchHome dirs;
    if (dirs.home.empty()) return 1;

    struct Size {
        unsigned short cols, rows;
    };
    // 80x25 has to stay first, because the sizes after it are compared with its page figure.
    constexpr Size SIZES[] = {{80, 25}, {80, 24}, {80, 40}, {80, 50}, {132, 50}};
    std::printf("window size bench (xterm-256color pseudo-terminals, bytes written)\n");
    std::printf("  %-8s %10s %10s %10s\n", "window", "editor", "PgDn", "scroll");
    size_t page_25 = 0;
    size_t grown = 0;
    for (const Size s : SIZES) {
        const Figures f = measure(program, dirs, s.cols, s.rows);
        // One failed size ends the whole bench; measure has already named the screen that did not
        // show.
        if (!f.ok) return 1;
        if (s.rows == 25) {
            page_25 = f.page;
            grown = f.grown;
        }
        char name[16];
        std::snprintf(name, sizeof name, "%ux%u", s.cols, s.rows);
        std::printf("  %-8s %10zu %10zu %10zu", name, f.startup, f.page, f.scroll);
        // The ratio is left out for the base itself and while there is no base to divide by.
        if (page_25 > 0 && s.rows != 25)
            std::printf("   PgDn %.2f times 80x25's",
                        static_cast<double>(f.page) / static_cast<double>(page_25));
        std::printf("\n");
    }
    std::printf("  80x25 grown to 80x40: %zu bytes for the redraw\n", grown);
    return 0;
}
