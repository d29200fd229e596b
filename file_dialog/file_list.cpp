#include "file_dialog/file_list.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "file_dialog/paths.h"
#include "platform/console.h"
#include "platform/file_system.h"
#include "screen/attributes.h"
#include "screen/toolkit.h"

namespace {

// The room a list starts with; both grow when a directory needs more.
constexpr size_t FIRST_ENTRIES = 321;
constexpr size_t FIRST_NAME_STORE = 4160;

constexpr int LIST_COLUMN = 11;
constexpr int LIST_FIRST_ROW = 8;
constexpr int LINE_WIDTH = 60;
// The name columns take the room the date, time and attribute columns leave.
constexpr size_t DIRECTORY_COLUMN = 21;
constexpr size_t FILE_COLUMN = 23;
// Ten digits is what the size column holds.
constexpr int64_t LARGEST_SHOWN_SIZE = 9999999999;

bool grow_entries(FileList& list) {
    const size_t capacity = list.capacity * 2;
    void* more = std::realloc(list.entries, capacity * sizeof(FILE_ENTRY));
    if (more == nullptr) return false;
    list.entries = static_cast<FILE_ENTRY*>(more);
    list.capacity = capacity;
    return true;
}

// A new store is filled while the old one still stands, so the names of the
// entries can be moved over to it.
bool grow_names(FileList& list, size_t needed) {
    size_t capacity = list.names_capacity;
    while (capacity - list.names_used < needed) capacity *= 2;
    char* fresh = static_cast<char*>(std::malloc(capacity));
    if (fresh == nullptr) return false;
    std::memcpy(fresh, list.names, list.names_used);
    for (int i = 0; i < list.count; ++i) {
        list.entries[i].name = fresh + (list.entries[i].name - list.names);
        list.entries[i].key = fresh + (list.entries[i].key - list.names);
    }
    std::free(list.names);
    list.names = fresh;
    list.names_capacity = capacity;
    return true;
}

unsigned char folded(char c) {
    const unsigned char u = static_cast<unsigned char>(c);
    return u >= 'A' && u <= 'Z' ? static_cast<unsigned char>(u - 'A' + 'a') : u;
}

// The name and its sort key go into the store one after the other.
bool add_entry(FileList& list, const char* entry_name, uint8_t attribute) {
    const size_t length = std::strlen(entry_name);
    const bool dotted =
        !(attribute & ATTR_DIRECTORY) && std::memchr(entry_name, '.', length) == nullptr;
    const size_t needed = 2 * (length + 1) + (dotted ? 1 : 0);
    if (list.capacity - static_cast<size_t>(list.count) < 1 && !grow_entries(list)) return false;
    if (list.names_capacity - list.names_used < needed && !grow_names(list, needed)) return false;
    char* name = list.names + list.names_used;
    std::memcpy(name, entry_name, length + 1);
    char* key = name + length + 1;
    for (size_t i = 0; i < length; ++i) key[i] = static_cast<char>(folded(entry_name[i]));
    if (dotted) key[length] = '.';
    key[length + (dotted ? 1 : 0)] = '\0';
    list.names_used += needed;

    FILE_ENTRY& e = list.entries[list.count++];
    e = FILE_ENTRY{};
    e.name = name;
    e.key = key;
    e.attribute = attribute;
    e.details_due = true;
    return true;
}

void read_details(const FileList& list, FILE_ENTRY& e) {
    fsys::EntryInfo info{};
    fsys::read_entry_details(list.dir.c_str(), e.name, info);
    const fsys::LocalTime t = fsys::local_time(info.changed);
    e.stamp = {static_cast<int16_t>(t.year),   static_cast<uint8_t>(t.month),
               static_cast<uint8_t>(t.day),    static_cast<uint8_t>(t.hour),
               static_cast<uint8_t>(t.minute), static_cast<uint8_t>(t.second)};
    e.size = (e.attribute & ATTR_DIRECTORY) ? 0 : info.size;
    if (!info.writable) e.attribute |= ATTR_READ_ONLY;
    e.details_due = false;
}

bool is_parent(const char* name) { return std::strcmp(name, "..") == 0; }

// A file without extension is matched as if its name ended with a dot.
bool file_matches(const char* name, const char* wild) {
    if (std::strchr(name, '.') != nullptr) return wild_match(name, wild);
    char dotted[NAME_MAX + 2];
    std::snprintf(dotted, sizeof dotted, "%s.", name);
    return wild_match(dotted, wild);
}

// The read-only bit comes with the details.
uint8_t attribute_of(const fsys::EntryInfo& info) {
    uint8_t attribute = info.kind == fsys::EntryKind::DIRECTORY ? ATTR_DIRECTORY : 0;
    if (info.name[0] == '.' && !is_parent(info.name)) attribute |= ATTR_HIDDEN;
    return attribute;
}

// Names compared without regard to case; a file name without extension
// takes part with a dot after it.  Names of one folder share long
// beginnings: their keys are compared as bytes.
int compare_names(const FILE_ENTRY& a, const FILE_ENTRY& b) { return std::strcmp(a.key, b.key); }

bool listed_before(const FILE_ENTRY& a, const FILE_ENTRY& b) {
    const bool dir_a = (a.attribute & ATTR_DIRECTORY) != 0;
    const bool dir_b = (b.attribute & ATTR_DIRECTORY) != 0;
    if (dir_a != dir_b) return dir_a;
    if (dir_a && is_parent(a.name) != is_parent(b.name)) return is_parent(a.name);
    const int c = compare_names(a, b);
    if (c != 0) return c < 0;
    return std::strcmp(a.name, b.name) < 0;
}

// An entry as the sort moves it: the eight bytes of its key after the
// beginning all keys of its group share, as one number, and the entry.
// Most comparisons end at the number, without a look at either name.
struct SortItem {
    uint64_t head;
    const FILE_ENTRY* entry;
};

size_t shared_beginning(const FILE_ENTRY* first, const FILE_ENTRY* end) {
    if (first == end) return 0;
    size_t shared = std::strlen(first->key);
    for (const FILE_ENTRY* e = first + 1; e != end && shared > 0; ++e) {
        size_t i = 0;
        while (i < shared && e->key[i] == first->key[i]) ++i;
        shared = i;
    }
    return shared;
}

uint64_t head_of(const char* key_rest) {
    uint64_t head = 0;
    int i = 0;
    for (; i < 8 && key_rest[i] != '\0'; ++i)
        head = (head << 8) | static_cast<unsigned char>(key_rest[i]);
    return i == 0 ? 0 : head << (8 * (8 - i));
}

// The order of listed_before within a group that shares its first `shared` key bytes.
void sort_group(SortItem* items, size_t count, size_t shared) {
    std::sort(items, items + count, [shared](const SortItem& a, const SortItem& b) {
        if (a.head != b.head) return a.head < b.head;
        // Equal heads with a key's end in them are equal keys.
        if ((a.head & 0xFF) != 0) {
            const int c = std::strcmp(a.entry->key + shared + 8, b.entry->key + shared + 8);
            if (c != 0) return c < 0;
        }
        return std::strcmp(a.entry->name, b.entry->name) < 0;
    });
}

// Sorts the list as listed_before says: "..", the directories, the files.
void sort_entries(FileList& list) {
    const size_t count = static_cast<size_t>(list.count);
    FILE_ENTRY* entries = list.entries;
    SortItem* items = static_cast<SortItem*>(std::malloc(count * sizeof(SortItem)));
    FILE_ENTRY* sorted = static_cast<FILE_ENTRY*>(std::malloc(count * sizeof(FILE_ENTRY)));
    if (items == nullptr || sorted == nullptr) {
        // Slower, but in place.
        std::free(items);
        std::free(sorted);
        std::sort(entries, entries + count, listed_before);
        return;
    }
    FILE_ENTRY* groups_end = std::stable_partition(
        entries, entries + count,
        [](const FILE_ENTRY& e) { return (e.attribute & ATTR_DIRECTORY) && is_parent(e.name); });
    FILE_ENTRY* dirs_end = std::stable_partition(
        groups_end, entries + count,
        [](const FILE_ENTRY& e) { return (e.attribute & ATTR_DIRECTORY) != 0; });
    size_t out = 0;
    for (auto [first, end] : {std::pair{entries, groups_end}, std::pair{groups_end, dirs_end},
                              std::pair{dirs_end, entries + count}}) {
        const size_t shared = shared_beginning(first, end);
        const size_t n = static_cast<size_t>(end - first);
        for (size_t i = 0; i < n; ++i) items[i] = {head_of(first[i].key + shared), first + i};
        sort_group(items, n, shared);
        for (size_t i = 0; i < n; ++i) sorted[out++] = *items[i].entry;
    }
    std::memcpy(static_cast<void*>(entries), sorted, count * sizeof(FILE_ENTRY));
    std::free(items);
    std::free(sorted);
}

void put_line(int i, const char* text, bool highlighted) {
    con::full_window();
    con::textattr(highlighted ? ATTR_FIELD : ATTR_BOX_TEXT);
    dsp_fixed_text(LIST_COLUMN, LIST_FIRST_ROW + i, printable(text).c_str(),
                   static_cast<int>(strnlen(text, static_cast<size_t>(LINE_WIDTH))));
}

}  // namespace

bool open_file_list(FileList& list) {
    list = FileList{};
    list.entries = static_cast<FILE_ENTRY*>(std::calloc(FIRST_ENTRIES, sizeof(FILE_ENTRY)));
    list.names = static_cast<char*>(std::calloc(FIRST_NAME_STORE, 1));
    if (list.entries == nullptr || list.names == nullptr) {
        close_file_list(list);
        return false;
    }
    list.capacity = FIRST_ENTRIES;
    list.names_capacity = FIRST_NAME_STORE;
    return true;
}

void close_file_list(FileList& list) {
    std::free(list.entries);
    std::free(list.names);
    list = FileList{};
}

ListResult read_file_list(FileList& list, const char* search_path) {
    list.count = 0;
    list.names_used = 0;
    const PathParts parts = split_path(search_path);
    const std::string wild = parts.name + parts.ext;
    list.dir = parts.dir.empty() ? "." : parts.dir;
    fsys::DirectoryReader dir(list.dir.c_str());
    if (!dir.is_open()) return ListResult::UNREADABLE;
    fsys::EntryInfo info{};
    while (dir.next(info)) {
        // Devices, sockets and pipes count as system entries and are not listed.
        if (info.kind == fsys::EntryKind::OTHER) continue;
        if (info.kind == fsys::EntryKind::FILE && !file_matches(info.name, wild.c_str())) continue;
        if (!add_entry(list, info.name, attribute_of(info))) return ListResult::NO_MEMORY;
    }
    if (dir.failed()) return ListResult::UNREADABLE;
    sort_entries(list);
    for (int i = 0; i < list.count && i < FILE_LIST_ROWS; ++i) read_details(list, list.entries[i]);
    return ListResult::LISTED;
}

const FILE_ENTRY& shown_entry(FileList& list, int index) {
    FILE_ENTRY& e = list.entries[index];
    if (e.details_due) read_details(list, e);
    return e;
}

std::string fit_name(const char* name, size_t width) {
    const size_t n = std::strlen(name);
    if (n <= width || width < 3) return std::string(name, std::min(n, width));
    // Names of one directory mostly share their beginning and differ near the
    // end, so the end (with the extension) keeps two thirds of the room.
    const size_t head = std::max<size_t>((width - 1) / 3, 1);
    const size_t tail = width - 1 - head;
    return std::string(name, head) + "~" + std::string(name + n - tail, tail);
}

void set_message_line(FileList& list, const char* text) {
    list.count = 0;
    list.entries[0] = FILE_ENTRY{};
    list.entries[0].name = text;
    list.entries[0].size = MESSAGE_LINE;
}

void dsp_file_line(int i, const FILE_ENTRY* entry, bool highlighted) {
    char line[128];
    if (entry == nullptr) {
        std::snprintf(line, sizeof line, "%60s", " ");
        put_line(i, line, highlighted);
        return;
    }
    if (entry->size < 0) {
        put_line(i, entry->name, highlighted);
        return;
    }
    int n = 0;
    if (entry->attribute & ATTR_DIRECTORY) {
        n = std::snprintf(line, sizeof line, " <%-*s>%13s", static_cast<int>(DIRECTORY_COLUMN),
                          fit_name(shown_name(entry->name).c_str(), DIRECTORY_COLUMN).c_str(), "");
    } else {
        const long long size = static_cast<long long>(std::min(entry->size, LARGEST_SHOWN_SIZE));
        n = std::snprintf(line, sizeof line, " %-*s %10lld  ", static_cast<int>(FILE_COLUMN),
                          fit_name(shown_name(entry->name).c_str(), FILE_COLUMN).c_str(), size);
    }
    const FileStamp& s = entry->stamp;
    const int hour12 = s.hour % 12 == 0 ? 12 : s.hour % 12;
    const uint8_t a = entry->attribute;
    std::snprintf(line + n, sizeof line - static_cast<size_t>(n),
                  "%02d-%02d-%02d  %2d:%02d%c  %c%c%c%c%c", s.month, s.day,
                  (s.year % 100 + 100) % 100, hour12, s.minute, s.hour < 12 ? 'a' : 'p',
                  (a & ATTR_DIRECTORY) ? 'd' : ' ', (a & ATTR_READ_ONLY) ? 'r' : ' ',
                  (a & ATTR_HIDDEN) ? 'h' : ' ', (a & ATTR_ARCHIVE) ? 'a' : ' ',
                  (a & ATTR_SYSTEM) ? 's' : ' ');
    line[LINE_WIDTH] = '\0';
    put_line(i, line, highlighted);
}
