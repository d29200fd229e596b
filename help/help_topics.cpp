#include "help/help_topics.h"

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

void clear_tables() {
    for (HelpTopic& t : HELPKEY_TABLE) t = {"", -1};
    for (HelpIndexLine& l : HELPINDEX_TABLE) l = {false, "", ""};
    HELPKEY_COUNT = 0;
    HELPINDEX_COUNT = 0;
}

// Reads one line up to its line feed, keeping its first 127 bytes without
// the line end; the rest of an overlong line is passed over, so no part of
// a text line is ever taken for a marker.  False at the end of the file.
bool read_table_line(std::FILE* file, std::string& line) {
    line.clear();
    int c = std::getc(file);
    if (c == EOF) return false;
    for (; c != EOF && c != '\n'; c = std::getc(file))
        if (line.size() < LINE_KEPT) line.push_back(static_cast<char>(c));
    if (c == '\n' && !line.empty() && line.back() == '\r') line.pop_back();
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
    clear_tables();
    g_too_slow = false;
    std::FILE* file = open_help_file();
    if (file == nullptr) return;
    const int64_t deadline = clk::monotonic_ms() + HELP_READ_LIMIT_MS;
    std::string line;
    for (;;) {
        if (clk::monotonic_ms() > deadline) {
            clear_tables();
            g_too_slow = true;
            break;
        }
        const long start = std::ftell(file);
        if (start < 0 || start > INT32_MAX || !read_table_line(file, line)) break;
        if (line.empty()) continue;
        if (line[0] == '!' && HELPKEY_COUNT < HELP_TABLE_MAX) {
            HELPKEY_TABLE[HELPKEY_COUNT++] = {line.substr(1), static_cast<int32_t>(start)};
        } else if (line[0] == '%' && HELPINDEX_COUNT < HELP_TABLE_MAX) {
            add_index_line(line);
        }
    }
    std::fclose(file);
}
