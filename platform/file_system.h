// The file system as the program sees it: directory listings with type,
// permission, time and size of each entry, the current and the program's own
// directory, making and removing directories and files, and replacing a file
// safely.  Only this layer calls the OS for them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <string>

namespace fsys {

enum class EntryKind {
    NONE,
    FILE,
    DIRECTORY,
    OTHER
};

// One directory entry; name points into the reader and lasts until its next call.
struct EntryInfo {
    const char* name;
    EntryKind kind;  // what a symbolic link points to; OTHER for a broken link
    bool writable;   // the user may write it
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
// The directory the running program was started from; argv0 when the system
// cannot say.
std::string program_directory(const char* argv0);
bool make_directory(const char* name);
bool remove_directory(const char* name);
bool delete_file(const char* name);
// What stands at path, following symbolic links.
EntryKind kind_of(const char* path);
// True only when nothing at all stands at path (not when it cannot be looked at).
bool is_missing(const char* path);

enum class OpenResult {
    OPENED,
    CANNOT_OPEN,  // missing, refused, or a directory
    NOT_PLAIN,    // a device, pipe or socket: no length to check
    TOO_LARGE,    // longer than the caller's limit
};
// Opens a plain file to read in binary; never waits for a pipe's writer.
// A max_size of 0 or more refuses a longer file.  nullptr unless OPENED.
std::FILE* open_plain_file(const char* path, OpenResult& result, int64_t max_size = -1);
// True when both paths name one existing file (the same device and inode),
// through symbolic and hard links.
bool same_file(const char* a, const char* b);

struct LocalTime {
    int year, month, day, hour, minute, second;
};
LocalTime local_time(std::time_t t);

enum class ReplaceResult {
    REPLACED,
    NAME_INVALID,   // no such directory, not a file name, a link loop, or not a plain file
    WRITE_PROTECT,  // permission denied, a read-only file or file system
    WRITE_ERROR,    // no space or inodes, short write, failed flush or close
};

// Puts data in place of the file at path, whole or not at all: the old file
// stays until the new one is complete on disk, and keeps its mode and, where
// the user may, its owner.  A symbolic link is followed to the file it names,
// which is created when missing.  The name gets a new file, so another hard
// link to the old one keeps the old data.
ReplaceResult replace_file(const char* path, const uint8_t* data, size_t size);

// Puts data at path as a new file, whole or not at all, and never in place
// of one: the name appears only once the data are on disk.  When the name
// is taken already, `taken` is set and nothing is written.
ReplaceResult create_new_file(const char* path, const uint8_t* data, size_t size, bool& taken);

// Whether replace_file could put a file at path, asked before the data are
// made: REPLACED when its directory exists and takes a new file and path is
// a plain file the user may write or no file yet; else why not.
ReplaceResult check_replaceable(const char* path);

// A file opened for appending, shared with other processes: each line goes
// out in one write, so lines of parallel writers never mix.
class AppendFile {
public:
    AppendFile() = default;
    ~AppendFile() { close(); }
    AppendFile(const AppendFile&) = delete;
    AppendFile& operator=(const AppendFile&) = delete;

    bool open(const char* path);
    bool is_open() const { return fd_ >= 0; }
    // Appends text (a whole line with its end) in one system call.
    void write_line(const std::string& text);
    void close();

private:
    int fd_ = -1;
};

// The running process's number, for lines that several processes share.
long process_id();

}  // namespace fsys
