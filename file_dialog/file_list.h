// The selector's list: the subdirectories and matching files of one
// directory, sorted, and the drawing of one list line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Attribute bits of a list entry.
constexpr uint8_t ATTR_READ_ONLY = 0x01;
constexpr uint8_t ATTR_HIDDEN = 0x02;
constexpr uint8_t ATTR_SYSTEM = 0x04;
constexpr uint8_t ATTR_DIRECTORY = 0x10;
constexpr uint8_t ATTR_ARCHIVE = 0x20;

// Local time of an entry's last change.
struct FileStamp {
    int16_t year;
    uint8_t month, day, hour, minute, second;
};

struct FILE_ENTRY {
    const char* name;  // in the list's name store, or a message text
    uint8_t attribute;
    FileStamp stamp;
    int64_t size;  // MESSAGE_LINE marks a message line
    // Read-only bit, stamp and size are still to be read from the file system:
    // a listing reads only names and types, and the details of shown lines.
    bool details_due = false;
    // The name as it sorts, made once when listed: letters folded to lower
    // case, and a file name without a dot with one after it.
    const char* key = nullptr;
};

// The lines of the selector's list.
constexpr int FILE_LIST_ROWS = 10;

constexpr int64_t MESSAGE_LINE = -1;
constexpr const char NO_MATCH_LINE[] = " < No file matching wild-card. > ";
constexpr const char UNREADABLE_LINE[] = " < The appointed drive cannot be read. > ";

// Entries and the store of their names, both grown as the directory needs.
struct FileList {
    FILE_ENTRY* entries = nullptr;
    size_t capacity = 0;
    char* names = nullptr;
    size_t names_capacity = 0;
    size_t names_used = 0;
    int count = 0;
    std::string dir;  // the directory listed, for the details of its entries
};

// Obtains the first room of a list; false when the memory cannot be had.
bool open_file_list(FileList& list);
void close_file_list(FileList& list);

enum class ListResult {
    LISTED,
    UNREADABLE,
    NO_MEMORY
};

// Lists the directory of search_path (a directory, "/" and a wild-card) into
// list: every subdirectory but "." and every file matching the wild-card,
// directories first, ".." first of them, then by name without regard to case.
// Only the entries of the first page have their details read.
ListResult read_file_list(FileList& list, const char* search_path);
// Entry index (below the count) with its details read, as a shown line needs.
const FILE_ENTRY& shown_entry(FileList& list, int index);
// Makes entry 0 the message line text while the count stays 0.
void set_message_line(FileList& list, const char* text);

// The wild-card test, without regard to case and without going back.
bool wild_match(const char* name, const char* wild);

// List row i (0 to 9) of the selector box shows entry, or blanks for none.
void dsp_file_line(int i, const FILE_ENTRY* entry, bool highlighted);
// A name fitted to a column of width: a longer one keeps its beginning and
// its end (with the extension) with "~" between them.
std::string fit_name(const char* name, size_t width);
