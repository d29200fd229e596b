// The file selector on a huge directory: the time from opening the dialog
// to its first page, beside the least a C program needs for the same page
// (bench/plain/), and the time to page through every entry with PgDn.
// Runs the real dialog on the headless console and prints figures.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "doubles/headless_console.h"
#include "file_dialog/file_select.h"
#include "platform/key_words.h"
#include "program/program_globals.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int FILES = 99990;
constexpr int DIRECTORIES = 10;  // with "..": 100 001 entries listed
constexpr int RUNS = 5;
constexpr int LIST_ROWS = 10;

double ms(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

bool make_tree(const std::string& root) {
    char name[64];
    for (int i = 0; i < DIRECTORIES; ++i) {
        std::snprintf(name, sizeof name, "/folder-%02d", i);
        if (mkdir((root + name).c_str(), 0755) != 0) return false;
    }
    for (int i = 0; i < FILES; ++i) {
        std::snprintf(name, sizeof name, "/channel-data-%06d.q47", (i * 7919) % FILES);
        const int fd = open((root + name).c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
        if (fd < 0) return false;
        close(fd);
    }
    return true;
}

struct Run {
    double open_ms = 0;
    double page_ms = 0;
};

// One dialog: the first page, PgDn until the last page, Esc.
Run run_dialog(const std::string& root) {
    const int pages = (FILES + DIRECTORIES + 1 + LIST_ROWS - 1) / LIST_ROWS;
    Run r;
    Clock::time_point start, first_page;
    headless::start();
    headless::at_wait([&] { first_page = Clock::now(); });
    for (int i = 1; i < pages; ++i) headless::key(key::PGDN);
    headless::at_wait([&] { r.page_ms = ms(first_page, Clock::now()); });
    headless::key(key::ESC);
    char path[PATH_BUF] = {};
    std::snprintf(path, sizeof path, "%s/*.*", root.c_str());
    start = Clock::now();
    file_select(" Load CH Data", path, 0);
    r.open_ms = ms(start, first_page);
    headless::stop();
    return r;
}

// The yardstick's own figure for the folder, in ms; negative when it failed.
double plain_first_page_ms(const std::string& root) {
    const std::string command = std::string(CQ47_BINARY_DIR) + "/plain-file-list '" + root + "'";
    FILE* p = popen(command.c_str(), "r");
    if (p == nullptr) return -1;
    double ms = -1;
    if (std::fscanf(p, "%lf", &ms) != 1) ms = -1;
    pclose(p);
    return ms;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main() {
    std::string tmpl =
        (std::filesystem::temp_directory_path() / "cq47-bench-files-XXXXXX").string();
    if (mkdtemp(tmpl.data()) == nullptr) {
        std::perror("mkdtemp");
        return 1;
    }
    const std::string root = tmpl;
    char here[4096];
    if (getcwd(here, sizeof here) == nullptr) return 1;
    if (!make_tree(root)) {
        std::perror("making the directory");
        std::filesystem::remove_all(root);
        return 1;
    }
    run_dialog(root);  // the directory into the cache
    std::vector<double> open_ms, page_ms, plain_ms;
    for (int i = 0; i < RUNS; ++i) {
        // In turns, so that a load on the machine weighs on both alike.
        const Run r = run_dialog(root);
        open_ms.push_back(r.open_ms);
        page_ms.push_back(r.page_ms);
        plain_ms.push_back(plain_first_page_ms(root));
    }
    if (chdir(here) != 0) std::perror("chdir");
    std::filesystem::remove_all(root);

    const int entries = FILES + DIRECTORIES + 1;
    const int pages = (entries + LIST_ROWS - 1) / LIST_ROWS;
    std::printf("file list bench (%d entries, median of %d runs)\n", entries, RUNS);
    std::printf("  open to first page shown:       %8.1f ms\n", median(open_ms));
    std::printf("  the same in C (read, sort, stat): %6.1f ms (ratio %.2f, goal at most 1.1)\n",
                median(plain_ms), median(open_ms) / median(plain_ms));
    std::printf("  page through with PgDn (%d):  %8.1f ms (%.1f us a page)\n", pages - 1,
                median(page_ms), 1000.0 * median(page_ms) / (pages - 1));
    return 0;
}
