// The real program on a pseudo-terminal under xterm, screen and the Linux
// console, its output read by the tests' own terminal: every screen step
// must leave the same cells under each, whatever moves and erases each
// terminal's capabilities made cheapest; and where the terminal cannot
// paint backgrounds, no key's output writes a cell twice.
#include <curses.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <term.h>

#include <fstream>
#include <string>
#include <vector>

#include "bench/pty_child.h"
#include "terminal_screen_model.h"

namespace {

// A cell as one sees it, in the colours an 8-colour terminal has: bright
// foregrounds are bold there, and dark grey plain white.
std::string seen(const screen_model::Cell& c) {
    const bool blank = c.glyph == " " && !c.acs;
    std::string s = "bg" + std::to_string(c.bg) + (c.reverse ? "r" : "");
    if (blank) return s;
    if (c.fg == 8) return s + " fg7" + (c.acs ? " acs " : " ") + c.glyph;
    const bool bright = (c.fg >= 8) || c.bold;
    return s + " fg" + std::to_string(c.fg < 0 ? -1 : c.fg & 7) + (bright ? "b" : "") +
           (c.acs ? " acs " : " ") + c.glyph;
}

std::vector<std::string> seen_rows(const screen_model::Terminal& t) {
    std::vector<std::string> rows;
    for (int y = 0; y < t.rows(); ++y) {
        std::string row;
        for (int x = 0; x < t.cols(); ++x) row += seen(t.at(x, y)) + "|";
        rows.push_back(row);
    }
    rows.push_back(t.cursor_shown() ? "cursor " + std::to_string(t.cursor_x()) + "," +
                                          std::to_string(t.cursor_y())
                                    : "cursor hidden");
    return rows;
}

std::string text_of(const screen_model::Terminal& t) {
    std::string s;
    for (int y = 0; y < t.rows(); ++y)
        for (int x = 0; x < t.cols(); ++x) s += t.at(x, y).acs ? "#" : t.at(x, y).glyph;
    return s;
}

// The program waits for a key, with all it drew read: it sits in poll(), or ppoll().
bool idle(const bench::Child& c) {
    std::ifstream in("/proc/" + std::to_string(c.pid) + "/syscall");
    long number = -1;
    in >> number;
    return number == 7 || number == 271;
}

struct Recording {
    std::vector<std::vector<std::string>> steps;  // what shows after each step
    std::vector<int> most_writes;                 // of one cell, in each step
    std::vector<std::string> unknown;
};

// Reads the program's answer to a key (every key of the test changes the
// screen) until the program is idle and nothing more is waiting, feeding the model.
void take_output(bench::Child& c, screen_model::Terminal& model, bool answer_due) {
    const auto start = bench::Clock::now();
    const size_t at_key = c.seen.size();
    while (answer_due && c.seen.size() == at_key && bench::ms_since(start) < 10000)
        bench::read_some(c, 50);
    model.feed(c.seen.substr(at_key));
    for (;;) {
        const size_t before = c.seen.size();
        bench::read_some(c, 20);
        if (c.seen.size() > before) {
            model.feed(c.seen.substr(before));
            continue;
        }
        if (idle(c) && bench::read_some(c, 0) == 0) return;
        if (bench::ms_since(start) > 10000) return;
    }
}

Recording run_under(const char* term, const std::vector<std::string>& keys) {
    Recording r;
    int err = 0;
    if (setupterm(term, STDOUT_FILENO, &err) != OK) return r;
    const bool bce = tigetflag("bce") > 0;
    del_curterm(cur_term);
    const bench::BenchHome dirs;
    bench::Child c;
    if (dirs.home.empty() || !bench::start_child(c, std::string(CQ47_BINARY_DIR) + "/cq47",
                                                 dirs.home, dirs.conf, 80, 25, term))
        return r;
    screen_model::Terminal model(80, 25, bce);
    const auto take = [&](bool answer_due) {
        model.mark();
        take_output(c, model, answer_due);
        int most = 0;
        for (int y = 0; y < 25; ++y)
            for (int x = 0; x < 80; ++x) most = std::max(most, model.at(x, y).writes);
        r.steps.push_back(seen_rows(model));
        r.most_writes.push_back(most);
    };
    // The title, drawn while the program starts.
    const auto start = bench::Clock::now();
    while (text_of(model).find("Version 1.05") == std::string::npos &&
           bench::ms_since(start) < 10000)
        if (bench::read_some(c, 50) > 0) model.feed(c.seen), c.seen.clear();
    take(false);
    for (const std::string& k : keys) {
        if (write(c.fd, k.data(), k.size()) != static_cast<ssize_t>(k.size())) break;
        take(true);
    }
    r.unknown = model.unknown();
    kill(c.pid, SIGKILL);
    waitpid(c.pid, nullptr, 0);
    close(c.fd);
    return r;
}

std::string key_of(const char* term, const char* capability) {
    int err = 0;
    if (setupterm(term, STDOUT_FILENO, &err) != OK) return "";
    const char* s = tigetstr(capability);
    const std::string found = s && s != reinterpret_cast<char*>(-1) ? s : "";
    del_curterm(cur_term);
    return found;
}

TEST(TerminalOutput, EveryStepShowsTheSameCellsUnderXtermScreenAndLinux) {
    const char* const terms[] = {"xterm-256color", "screen", "linux"};
    const std::string down = "\x1b[B", up = "\x1b[A", pgdn = "\x1b[6~", pgup = "\x1b[5~";
    std::vector<Recording> runs;
    for (const char* term : terms) {
        // The editor, moves down to a scroll, pages, the File menu and back.
        std::vector<std::string> keys = {" "};
        for (int i = 0; i < 17; ++i) keys.push_back(down);
        for (const std::string& k : {pgdn, pgdn, up, pgup, key_of(term, "kf2"), down,
                                     std::string("\x1b"), key_of(term, "kf3"), std::string("\x1b")})
            keys.push_back(k);
        runs.push_back(run_under(term, keys));
        ASSERT_EQ(runs.back().steps.size(), keys.size() + 1) << term;
        EXPECT_EQ(runs.back().unknown, std::vector<std::string>{}) << term;
    }
    for (size_t t = 1; t < runs.size(); ++t)
        for (size_t s = 0; s < runs[0].steps.size(); ++s)
            for (size_t row = 0; row < runs[0].steps[s].size(); ++row)
                EXPECT_EQ(runs[t].steps[s][row], runs[0].steps[s][row])
                    << terms[t] << ", step " << s << ", row " << row + 1;
    // screen has neither background erase nor erase of characters.
    for (size_t s = 0; s < runs[1].most_writes.size(); ++s)
        EXPECT_LE(runs[1].most_writes[s], 1) << "screen, step " << s;
}

}  // namespace
