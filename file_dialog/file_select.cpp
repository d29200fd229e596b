#include "file_dialog/file_select.h"

#include <cstring>
#include <string>

#include "file_dialog/file_list.h"
#include "file_dialog/path_field.h"
#include "file_dialog/paths.h"
#include "file_dialog/select_files.h"
#include "platform/file_system.h"
#include "screen/message_box.h"
#include "screen/toolkit.h"

namespace {

struct Selector {
    Selector(const char* t, char* path, int16_t p, FileList& l)
        : title(t), caller_path(path), propose(p), list(l), work(path) {}

    const char* title;
    char* caller_path;
    int16_t propose;
    FileList& list;

    std::string work;  // between turns: the directory listed, "/", the wild-card
    std::string name_pattern = "*";
    std::string ext_pattern = ".*";
    std::string default_name;
    std::string listed;  // the directory of the list, ending with "/"
    bool shown = false;
    bool unreadable = false;
};

// Hands the chosen file to the caller; false when its name does not fit.
bool take(Selector& s, const std::string& chosen) {
    if (chosen.size() > path_limit()) {
        check_box(PATH_TOO_LONG_TEXT, 0);
        return false;
    }
    if (s.shown) dsp_path_field(chosen);
    std::memcpy(s.caller_path, chosen.c_str(), chosen.size() + 1);
    return true;
}

void take_patterns(Selector& s, const PathParts& p) {
    if (!p.name.empty()) s.name_pattern = p.name;
    if (!p.ext.empty()) s.ext_pattern = p.ext;
    if (!p.name.empty() && p.ext.empty()) s.ext_pattern = ".*";
    if (p.name.empty() && !p.ext.empty()) s.name_pattern = "*";
}

enum class Reading {
    TAKEN,
    TO_LIST
};

// Reads a typed or passed path: a file name is taken (loading) or offered
// (saving); anything else leaves in work the directory to list.
Reading read_path(Selector& s) {
    PathParts p = split_path(s.work);
    // A path that names a directory is listed as it stands, patterns unchanged.
    if (!p.wild && !s.work.empty() && fsys::kind_of(s.work.c_str()) == fsys::EntryKind::DIRECTORY) {
        s.propose = 0;
        return Reading::TO_LIST;
    }
    if (!p.wild && !p.name.empty()) {
        if (s.propose == 0) {
            if (p.ext == ".") p.ext.clear();
            if (take(s, merge_path(p))) return Reading::TAKEN;
            s.work = s.listed;
            return Reading::TO_LIST;
        }
        s.default_name = p.name;
        p.name.clear();
        if (p.ext.empty()) p.ext = ".";
    } else {
        s.propose = 0;
    }
    take_patterns(s, p);
    if (!p.dir.empty() && p.dir != "/") p.dir.pop_back();
    s.work = p.dir;
    return Reading::TO_LIST;
}

std::string absolute(const std::string& dir) {
    std::string cwd;
    if (dir.empty() || dir[0] == '/' || !fsys::current_directory(cwd)) return dir;
    return cwd + (cwd.back() == '/' ? "" : "/") + dir;
}

// Makes work the current directory if it can be entered, and work the
// search path of the directory now to be listed.
void enter_directory(Selector& s) {
    s.unreadable = false;
    if (!s.work.empty() &&
        fsys::change_directory(s.work.c_str()) == fsys::ChangeResult::UNREADABLE) {
        s.unreadable = true;
        s.listed = absolute(s.work);
    } else if (!fsys::current_directory(s.listed)) {
        s.unreadable = true;
        s.listed = "/";
    }
    if (s.listed.empty() || s.listed.back() != '/') s.listed += '/';
    s.work = s.listed + s.name_pattern + s.ext_pattern;
}

// False when there is no memory for the list.
bool build_list(Selector& s) {
    if (!s.unreadable) {
        switch (read_file_list(s.list, s.work.c_str())) {
        case ListResult::NO_MEMORY:
            return false;
        case ListResult::UNREADABLE:
            s.unreadable = true;
            break;
        case ListResult::LISTED:
            if (s.list.count == 0) set_message_line(s.list, NO_MATCH_LINE);
            break;
        }
    }
    if (s.unreadable) set_message_line(s.list, UNREADABLE_LINE);
    return true;
}

int16_t run(Selector& s) {
    bool parse = true;
    cursor_disp(0);
    for (;;) {
        if (parse && read_path(s) == Reading::TAKEN) return FILE_CHOSEN;
        enter_directory(s);
        if (!build_list(s)) return FILE_NO_MEMORY;
        dsp_funckey(SELECT_KEYS);
        const int16_t picked =
            select_files(s.title, s.work, s.list, s.propose, s.default_name.c_str());
        parse = true;
        switch (picked) {
        case SELECT_CANCEL:
            return FILE_CANCELLED;
        case SELECT_LIST_AGAIN:
            parse = false;
            break;
        case SELECT_PICKED:
            // The name is taken as it stands: it may hold "*" or begin with a dot.
            s.shown = true;
            if (take(s, s.listed + s.work)) return FILE_CHOSEN;
            s.work = s.listed;
            parse = false;
            break;
        default:
            break;
        }
        s.propose = 0;
        s.shown = true;
    }
}

}  // namespace

int16_t file_select(const char* title, char* path, int16_t propose) {
    FileList list;
    if (!open_file_list(list)) return FILE_NO_MEMORY;
    Selector s(title, path, propose, list);
    const int16_t result = run(s);
    close_file_list(list);
    return result;
}
