#include "help/help_topics.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "help/help_viewer.h"
#include "platform/clock.h"
#include "platform/file_system.h"
#include "program/program_globals.h"

HelpTopic HELPKEY_TABLE[HELP_TABLE_MAX + 1];
HelpIndexLine HELPINDEX_TABLE[HELP_TABLE_MAX + 1];
int HELPKEY_COUNT = 0;
int HELPINDEX_COUNT = 0;

namespace {

constexpr size_t LINE_KEPT = 127;

// The last table build ran out of time: the file counts as not there.
bool g_too_slow = false;

// The line of `text` that starts at `start`, up to its line feed, keeping
// its first 127 bytes without the line end; the rest of an overlong line is
// passed over, so no part of a text line is ever taken for a marker.  The
// start of the next line comes back in `next`.
void take_table_line(const std::string& text, size_t start, std::string& line, size_t& next) {
    const size_t feed = text.find('\n', start);
    const size_t end = feed == std::string::npos ? text.size() : feed;
    line.assign(text, start, std::min(end - start, LINE_KEPT));
    if (feed != std::string::npos && !line.empty() && line.back() == '\r') line.pop_back();
    next = feed == std::string::npos ? text.size() : feed + 1;
}

// The whole file in one buffer, read in large pieces (a read that fails
// ends it where it got to); false when it ran past `deadline`.
bool read_whole(std::FILE* file, std::string& text, int64_t deadline) {
    char piece[65536];
    size_t n;
    while ((n = std::fread(piece, 1, sizeof piece, file)) > 0) {
        if (text.size() + n > static_cast<size_t>(HELP_FILE_LIMIT)) break;
        text.append(piece, n);
        if (clk::monotonic_ms() > deadline) return false;
    }
    return true;
}

void add_index_line(const std::string& line) {
    HelpIndexLine& entry = HELPINDEX_TABLE[HELPINDEX_COUNT];
    const size_t gap = line.find_first_of(" \t", 1);
    if (gap == std::string::npos) {
        entry = {false, "", "   "};
        ++HELPINDEX_COUNT;
        return;
    }
    const size_t mark = line.find('%', gap + 1);
    if (mark == std::string::npos) return;
    entry = {true, line.substr(1, gap - 1), line.substr(mark + 1)};
    ++HELPINDEX_COUNT;
}

}  // namespace

void clear_help_tables() {
    for (HelpTopic& t : HELPKEY_TABLE) t = {"", -1};
    for (HelpIndexLine& l : HELPINDEX_TABLE) l = {false, "", ""};
    HELPKEY_COUNT = 0;
    HELPINDEX_COUNT = 0;
    g_too_slow = false;
}

HelpFilePlaces help_file_places(const std::string& program_dir) {
    std::string dir = program_dir;
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    const size_t slash = dir.rfind('/');
    const std::string parent = slash == std::string::npos ? std::string("..")
                               : slash == 0               ? std::string()
                                                          : dir.substr(0, slash);
    return {(dir == "/" ? "" : dir) + "/" + HELP_FILE_NAME,
            parent + "/share/cq47/" + HELP_FILE_NAME};
}

std::string find_help_file(const std::string& program_dir) {
    const HelpFilePlaces places = help_file_places(program_dir);
    for (const std::string* p : {&places.beside, &places.installed})
        if (fsys::kind_of(p->c_str()) == fsys::EntryKind::FILE) return *p;
    return "";
}

std::string help_file_path() {
    // Without the program's directory there is no help file: one that
    // happens to lie in the current directory is not ours.
    if (CMDEXE_CD[0] == '\0') return "";
    const std::string found = find_help_file(CMDEXE_CD);
    return found.empty() ? help_file_places(CMDEXE_CD).beside : found;
}

std::FILE* open_help_file() {
    const std::string path = help_file_path();
    if (path.empty() || g_too_slow) return nullptr;
    fsys::OpenResult opened;
    return fsys::open_plain_file(path.c_str(), opened, HELP_FILE_LIMIT);
}

int32_t find_help_topic(const char* key) {
    for (int i = 0; i < HELPKEY_COUNT; ++i)
        if (HELPKEY_TABLE[i].key == key) return HELPKEY_TABLE[i].position;
    return -1;
}

void make_helpkey() {
    clear_help_tables();
    std::FILE* file = open_help_file();
    if (file == nullptr) return;
    const int64_t deadline = clk::monotonic_ms() + HELP_READ_LIMIT_MS;
    std::string text;
    const bool in_time = read_whole(file, text, deadline);
    std::fclose(file);
    if (!in_time) {
        g_too_slow = true;
        return;
    }
    std::string line;
    for (size_t start = 0, next = 0; start < text.size(); start = next) {
        if (clk::monotonic_ms() > deadline) {
            clear_help_tables();
            g_too_slow = true;
            return;
        }
        if (start > INT32_MAX) break;
        take_table_line(text, start, line, next);
        if (line.empty()) continue;
        if (line[0] == '!' && HELPKEY_COUNT < HELP_TABLE_MAX) {
            HELPKEY_TABLE[HELPKEY_COUNT++] = {line.substr(1), static_cast<int32_t>(start)};
        } else if (line[0] == '%' && HELPINDEX_COUNT < HELP_TABLE_MAX) {
            add_index_line(line);
        }
    }
}
