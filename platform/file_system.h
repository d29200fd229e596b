// The file system as the file dialog sees it: directory listings with type,
// permission, time and size of each entry, the current directory, and making
// and removing directories and files.  Only this layer calls the OS for them.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>

namespace fsys {

enum class EntryKind { NONE, FILE, DIRECTORY, OTHER };

// One directory entry; name points into the reader and lasts until its next call.
struct EntryInfo {
    const char* name;
    EntryKind kind;    // what a symbolic link points to; OTHER for a broken link
    bool writable;     // the user may write it
    std::time_t changed;
    int64_t size;
};

// Reads one directory, every entry but "." (and the root's "..") in the
// order the system keeps them.  Only name and kind are filled in: the kind
// comes from the listing itself, and only links and entries of unknown type
// cost a look at the entry; read_entry_details gives the rest.
class DirectoryReader {
public:
    explicit DirectoryReader(const char* path);
    ~DirectoryReader();
    DirectoryReader(const DirectoryReader&) = delete;
    DirectoryReader& operator=(const DirectoryReader&) = delete;

    bool is_open() const { return dir_ != nullptr; }
    // False at the end of the directory or when reading it failed.
    bool next(EntryInfo& info);
    // True when the listing stopped on an error rather than at its end.
    bool failed() const { return failed_; }

private:
    void* dir_;
    bool failed_ = false;
};

// Fills in kind, writable, changed and size of name in directory dir; false
// (kind OTHER, not writable, time 0, size 0) when the entry cannot be looked at.
bool read_entry_details(const char* dir, const char* name, EntryInfo& info);

enum class ChangeResult {
    CHANGED,
    MISSING,     // no such directory, or not a directory
    UNREADABLE,  // there, but permission or the device refuses it
};

ChangeResult change_directory(const char* path);
// False when the current directory cannot be named (removed, too long).
bool current_directory(std::string& out);
bool make_directory(const char* name);
bool remove_directory(const char* name);
bool delete_file(const char* name);
// What stands at path, following symbolic links.
EntryKind kind_of(const char* path);

struct LocalTime {
    int year, month, day, hour, minute, second;
};
LocalTime local_time(std::time_t t);

}  // namespace fsys
