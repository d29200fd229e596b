// What the program costs a terminal: bytes written for the common screen
// changes, each beside its floor (the changed cells alone, each run of them
// reached by the shortest move the terminal has and colours sent only where
// they change), under xterm, screen and the Linux console; time to the first
// editor screen and processor time while idle.  Runs the real program on a
// pseudo-terminal, reads what it shows with the tests' own terminal, and
// prints figures.
#include <fcntl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <curses.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include <term.h>

#include "pty_child.h"
#include "tests/terminal_screen_model.h"

namespace {

using bench::bytes_for;
using bench::Child;
using bench::Clock;
using bench::ms_since;
using bench::read_some;
using bench::send;
using bench::settle;
using bench::wait_for;

// Runs the editor on a pseudo-terminal once for start-up times, raw byte counts and idle processor
// time, then once more under each of three terminal types to set its output beside a computed
// floor. For the floor, the bytes a key brings are fed to a screen model, and the models before
// and after are compared cell by cell. Cursor moves, pen changes and erases are priced by the
// length of the terminfo strings. Those strings come from terminfo's current entry, so load_moves
// has to succeed for a type before anything is priced for it.
constexpr char DOWN[] = "\x1b[B";
constexpr char PGDN[] = "\x1b[6~";
constexpr char F2[] = "\x1bOQ";
constexpr int IDLE_SECONDS = 10;

// User and system time of a process in milliseconds, from /proc.
double cpu_ms(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The command name stands in parentheses and may itself hold spaces or a ')', so fields are
    // counted only from the last one.
    const size_t close = stat.rfind(')');
    // Without a ')' there was nothing usable to read, for instance because the process is gone; -1
    // marks that.
    if (close == std::string::npos) return -1;
    std::istringstream fields(stat.substr(close + 2));
    std::string skip;
    for (int i = 0; i < 11; ++i) fields >> skip;  // state .. cmajflt
    long long utime = 0, stime = 0;
    fields >> utime >> stime;
    // The kernel counts in clock ticks: at 100 ticks a second, 7 ticks come out as 70 ms.
    return 1000.0 * static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// The terminal's capabilities as the floor may use them.
struct Moves {
    // An empty string means the terminal lacks the capability.
    std::string cup, hpa, vpa, cuf, cub, cuu, cud, cuf1, cub1, cuu1, cud1, cr, home, ech, el;
    std::string setaf, setab, sgr0, bold, rev, smacs, rmacs;
    bool bce = false;
};

// tigetstr answers null for a capability the entry lacks and (char*)-1 for a name that is no
// string capability; both become an empty string here.
std::string cap(const char* name) {
    const char* s = tigetstr(name);
    return s && s != reinterpret_cast<char*>(-1) ? s : "";
}

bool load_moves(const char* term, Moves& m) {
    int err = 0;
    // With a place for the error given, setupterm returns on an unknown terminal type instead of
    // ending the program.
    if (setupterm(term, STDOUT_FILENO, &err) != OK) return false;
    for (auto [field, name] :
         {std::pair{&m.cup, "cup"}, {&m.hpa, "hpa"},    {&m.vpa, "vpa"},   {&m.cuf, "cuf"},
          {&m.cub, "cub"},          {&m.cuu, "cuu"},    {&m.cud, "cud"},   {&m.cuf1, "cuf1"},
          {&m.cub1, "cub1"},        {&m.cuu1, "cuu1"},  {&m.cud1, "cud1"}, {&m.cr, "cr"},
          {&m.home, "home"},        {&m.ech, "ech"},    {&m.el, "el"},     {&m.setaf, "setaf"},
          {&m.setab, "setab"},      {&m.sgr0, "sgr0"},  {&m.bold, "bold"}, {&m.rev, "rev"},
          {&m.smacs, "smacs"},      {&m.rmacs, "rmacs"}})
        *field = cap(name);
    // tigetflag gives 0 for an absent flag and -1 for a name that is no flag, so only a positive
    // answer counts.
    m.bce = tigetflag("bce") > 0;
    return true;
}

// The price of a move the terminal cannot make: high enough to lose every std::min against a real
// one, low enough that adding a few together cannot overflow.
constexpr size_t NO_WAY = 1u << 20;

// Length of a capability once its parameters are filled in: a cup that expands to ESC [ 5 ; 1 0 H
// costs 7 bytes.
size_t filled(const std::string& c, int a, int b = 0) {
    return c.empty() ? NO_WAY : std::strlen(tiparm(c.c_str(), a, b));
}

size_t steps(const std::string& one, int n) {
    return one.empty() ? NO_WAY : one.size() * static_cast<size_t>(n);
}

// Cheapest move within a row: to an absolute column, by a counted move, by single steps, or by a
// carriage return followed by a move right.
size_t across(const Moves& m, int from, int to) {
    if (from == to) return 0;
    const int n = std::abs(to - from);
    size_t best = std::min(filled(m.hpa, to), filled(to > from ? m.cuf : m.cub, n));
    best = std::min(best, steps(to > from ? m.cuf1 : m.cub1, n));
    // The inner call starts at column 0 and so never comes back here. From column 40 to 0 it adds
    // nothing, leaving the carriage return alone as the price.
    if (to < from && !m.cr.empty()) best = std::min(best, m.cr.size() + across(m, 0, to));
    return best;
}

size_t move_cost(const Moves& m, bool known, int fx, int fy, int x, int y) {
    size_t best = filled(m.cup, y, x);
    if (x == 0 && y == 0 && !m.home.empty()) best = std::min(best, m.home.size());
    // From an unknown position only absolute moves are sure to arrive, so the relative ones below
    // are left out.
    if (!known) return best;
    if (fy == y) return std::min(best, across(m, fx, x));
    const int n = std::abs(y - fy);
    size_t v = std::min(filled(m.vpa, y), filled(y > fy ? m.cud : m.cuu, n));
    v = std::min(v, steps(y > fy ? m.cud1 : m.cuu1, n));
    // Row and column are priced apart and added, then weighed against one absolute move that sets
    // both.
    return std::min(best, v + across(m, fx, x));
}

struct Pen {
    // -2 stands for a colour not known yet, -1 for the terminal's default after a reset.
    int fg = -2, bg = -2;
    bool bold = false, reverse = false, acs = false;
};

// Prices the changes needed to show `c` and leaves `p` as the terminal would then stand, so cells
// must be passed in the order they are written. For a blank only reverse and background are
// priced; bold, foreground and line drawing wait until a glyph needs them.
size_t pen_cost(const Moves& m, Pen& p, const screen_model::Cell& c) {
    const bool blank = c.glyph == " " && !c.acs;
    size_t cost = 0;
    // Bold and reverse are switched off by a full reset, which drops the colours too. This has to
    // come first, so that the checks below price again whatever the cell still needs.
    if ((p.bold && !c.bold && !blank) || (p.reverse && !c.reverse) || p.fg == -2) {
        cost += m.sgr0.size();
        p = Pen{-1, -1, false, false, false};
    }
    if (c.reverse && !p.reverse) cost += m.rev.size(), p.reverse = true;
    if (!blank && c.bold && !p.bold) cost += m.bold.size(), p.bold = true;
    if (!blank && c.fg >= 0 && c.fg != p.fg) cost += filled(m.setaf, c.fg), p.fg = c.fg;
    if (c.bg >= 0 && c.bg != p.bg) cost += filled(m.setab, c.bg), p.bg = c.bg;
    if (!blank && c.acs != p.acs) cost += (c.acs ? m.smacs : m.rmacs).size(), p.acs = c.acs;
    return cost;
}

// The least a terminal must be sent to go from `before` to `after`.
size_t floor_bytes(const Moves& m, const screen_model::Terminal& before,
                   const screen_model::Terminal& after) {
    size_t bytes = 0;
    // x and y follow the cursor as the cheapest output would leave it, not as the program really
    // moved it.
    int x = before.cursor_x(), y = before.cursor_y();
    bool known = true;
    // The new pen is in an unknown state, so the first changed cell pays for a reset.
    Pen pen;
    for (int cy = 0; cy < after.rows(); ++cy) {
        for (int cx = 0; cx < after.cols(); ++cx) {
            const screen_model::Cell& want = after.at(cx, cy);
            if (screen_model::looks_alike(want, before.at(cx, cy))) continue;
            if (!known || x != cx || y != cy) {
                size_t way = move_cost(m, known, x, y, cx, cy);
                // Or the unchanged cells between written again.
                if (known && y == cy && x < cx) {
                    // With the cursor at column 10 and the next change at 12, two ASCII cells
                    // written again cost 2 bytes, less than a 4-byte ESC [ 2 C. Pen changes for
                    // those cells are not priced, which keeps the floor low.
                    size_t again = 0;
                    for (int gx = x; gx < cx; ++gx) again += after.at(gx, cy).glyph.size();
                    way = std::min(way, again);
                }
                bytes += way;
            }
            bytes += pen_cost(m, pen, want);
            // A run of blanks alike can be erased where the terminal paints backgrounds.
            int run = 1;
            // The run may take in cells that have not changed, since erasing them gives the same
            // picture.
            while (cx + run < after.cols() &&
                   screen_model::looks_alike(after.at(cx + run, cy), want))
                ++run;
            const bool blank = want.glyph == " " && !want.acs;
            // ech erases a counted run anywhere; el clears to the end of the row, so it counts
            // only when the run reaches the right edge.
            const size_t erase =
                std::min(filled(m.ech, run),
                         cx + run == after.cols() ? m.el.empty() ? NO_WAY : m.el.size() : NO_WAY);
            // Without background erase the erased cells would not take the pen's colour. A run of
            // 20 blanks erased by ESC [ 2 0 X costs 5 bytes instead of 20, while a run of 3 is
            // cheaper written out.
            if (m.bce && blank && erase < static_cast<size_t>(run)) {
                bytes += erase;
                // Erasing leaves the cursor at the start of the run, so x is taken before cx moves
                // on. With cx 10 and a run of 20, cx becomes 29 and the loop goes on at 30.
                x = cx;
                y = cy;
                cx += run - 1;
                continue;
            }
            bytes += want.glyph.size();
            x = cx + 1;
            y = cy;
            // After a write in the last column, terminals differ on where the cursor stands, so
            // the next move must be an absolute one.
            known = x < after.cols();
        }
    }
    // The cursor must also end where the program left it, even if no cell changed.
    if (!known || x != after.cursor_x() || y != after.cursor_y())
        bytes += move_cost(m, known, x, y, after.cursor_x(), after.cursor_y());
    return bytes;
}

struct Step {
    size_t bytes = 0, floor = 0;
};

// What one key costs, with the model of the terminal moved on by it.
Step step(Child& c, const Moves& m, screen_model::Terminal& model, const char* key) {
    // Output still on its way from an earlier key must be in before the count starts, or it would
    // be charged to this one.
    settle(c);
    const size_t from = c.seen.size();
    send(c, key);
    settle(c);
    // The copy has to be taken before the feed, as the floor needs both screens.
    const screen_model::Terminal before = model;
    model.feed(c.seen.substr(from));
    return {c.seen.size() - from, floor_bytes(m, before, model)};
}

struct TerminalFigures {
    Step title;               // from a cleared terminal
    size_t first_screen = 0;  // up to the editor screen
    Step move, scroll, page;
};

// The editor screen under one terminal type: its bytes for the common keys.
bool run_terminal(const std::string& program, const bench::BenchHome& dirs, const char* term,
                  TerminalFigures& f) {
    Moves m;
    if (!load_moves(term, m)) return false;
    Child c;
    if (!bench::start_child(c, program, dirs.home, dirs.conf, 80, 25, term)) return false;
    bool ok = wait_for(c, "Version 1.05", 10000);
    if (ok) {
        settle(c);
        screen_model::Terminal cleared(80, 25, m.bce), title(80, 25, m.bce);
        title.feed(c.seen);
        // With background erase the clear paints the commonest background at once.
        std::string clear = cap("clear");
        // Counts the backgrounds of the title's blank cells. The mask keeps the index within the
        // 256 counters, and a tie goes to the lowest colour number.
        if (m.bce) {
            int count[256]{};
            for (int y = 0; y < 25; ++y)
                for (int x = 0; x < 80; ++x)
                    if (const screen_model::Cell& k = title.at(x, y); k.glyph == " " && k.bg >= 0)
                        ++count[k.bg & 0xFF];
            const int common = static_cast<int>(std::max_element(count, count + 256) - count);
            // The colour goes before the clear, because the clear paints with the background set
            // at that moment.
            clear = tiparm(m.setab.c_str(), common) + clear;
        }
        cleared.feed(clear);
        // The floor is the clear itself plus the least needed to draw the title on the screen it
        // leaves.
        f.title = {c.seen.size(), clear.size() + floor_bytes(m, cleared, title)};
        send(c, " ");
        ok = wait_for(c, "F2/File & Quit(", 10000);
    }
    if (ok) {
        settle(c);
        f.first_screen = c.seen.size();
        screen_model::Terminal model(80, 25, m.bce);
        // The model gets everything from the first byte on, so it matches the child's screen
        // before the first key is measured.
        model.feed(c.seen);
        f.move = step(c, m, model, DOWN);  // to row 2
        // Fourteen presses lead from row 2 to row 16. Their figures are dropped, but they go
        // through step so that the model keeps up.
        for (int row = 2; row < 16; ++row) step(c, m, model, DOWN);
        f.scroll = step(c, m, model, DOWN);  // on the 16th row: one-row scroll
        f.page = step(c, m, model, PGDN);
    }
    // Reached whether or not the screens showed, so no child outlives its run.
    kill(c.pid, SIGTERM);
    waitpid(c.pid, nullptr, 0);
    close(c.fd);
    return ok;
}

void print_step(const char* what, const Step& s) {
    // A floor of zero would divide by zero, so the ratio is then printed as 0.
    std::printf("    %-22s %6zu bytes, floor %6zu (ratio %.2f, goal at most 1.1)\n", what, s.bytes,
                s.floor,
                s.floor > 0 ? static_cast<double>(s.bytes) / static_cast<double>(s.floor) : 0.0);
}

}  // namespace

// Another build's program may be named as the first argument, to compare.
int main(int argc, char** argv) {
    const std::string program = argc > 1 ? argv[1] : std::string(CQ47_BINARY_DIR) + "/cq47";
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
    // Taken before settle, whose wait for quiet would otherwise be added to the time.
    const double first_screen_ms = ms_since(start);
    settle(c);
    const size_t startup_bytes = c.seen.size();

    const size_t move_bytes = bytes_for(c, DOWN);  // to row 2
    for (int row = 2; row < 16; ++row) bytes_for(c, DOWN);
    const size_t scroll_bytes = bytes_for(c, DOWN);  // on the 16th row: one-row scroll
    const size_t page_bytes = bytes_for(c, PGDN);

    settle(c);
    const double cpu_before = cpu_ms(c.pid);
    // Reading goes on during the idle time, so that anything the program writes is drained and
    // cannot block it.
    const auto idle_start = Clock::now();
    while (ms_since(idle_start) < IDLE_SECONDS * 1000.0) read_some(c, 200);
    const double idle_cpu = cpu_ms(c.pid) - cpu_before;

    // bytes_for serves here only to let each key take effect before the next; its counts are
    // dropped.
    bytes_for(c, F2);
    bytes_for(c, "q");
    send(c, "y");
    int status = 0;
    const auto quit_at = Clock::now();
    while (waitpid(c.pid, &status, WNOHANG) == 0 && ms_since(quit_at) < 5000) read_some(c, 50);
    // If the loop has already collected the child, this call returns -1 and leaves status alone.
    // Only a child still running after five seconds gives 0 and is ended by a signal, which the
    // last figure then shows.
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

    // A type that cannot be measured, such as one with no terminfo entry, is reported and the
    // others still run.
    for (const char* term : {"xterm-256color", "screen", "linux"}) {
        TerminalFigures f;
        if (!run_terminal(program, dirs, term, f)) {
            std::printf("  TERM=%s: not measured\n", term);
            continue;
        }
        std::printf("  TERM=%s\n", term);
        print_step("the title screen", f.title);
        std::printf("    bytes up to the editor screen: %6zu\n", f.first_screen);
        print_step("one cursor move (Down)", f.move);
        print_step("a one-row scroll", f.scroll);
        print_step("a page (PgDn)", f.page);
    }
    return 0;
}
