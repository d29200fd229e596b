/*
 * Builds a change history out of a folder of backup files and prints it as text or JSON.
 * read_history sorts the folder's entries into backups and foreign files, groups the backups by
 * radio and has compare_in_turn load each image and diff it against the last whole one of the same
 * radio. What it finds is kept in the HistoryEntry records, where a non-empty problem marks an
 * entry whose other results must not be used. The printers and earliest_read work from those
 * records alone and open no file.
 */
#include "fleet/backup_history.h"

#include <algorithm>
#include <map>

#include "fleet/image_compare.h"
#include "fleet/named_differences.h"
#include "fleet/output_text.h"
#include "platform/config_file.h"
#include "platform/file_system.h"
#include "radio/data_file.h"
#include "radio/radio_image.h"

namespace {

// Backups without a serial ID are told apart by their port alone.
std::string radio_of(const BackupName& n) { return n.serial.empty() ? "@" + n.port : n.serial; }

// Stamps compare as text, which is time order because they run from year down to milliseconds at
// fixed width. The sequence number and then the file name break ties, so two different files of a
// folder never rank equal.
bool older(const HistoryEntry& a, const HistoryEntry& b) {
    if (a.name.stamp != b.name.stamp) return a.name.stamp < b.name.stamp;
    if (a.name.sequence != b.name.sequence) return a.name.sequence < b.name.sequence;
    return a.file < b.file;
}

// The image of a backup, or false with why it is none.
bool load_backup(const std::string& path, const BackupName& name, std::vector<uint8_t>& image,
                 std::string& problem) {
    // The buffer may still hold an older backup's bytes after the swap in compare_in_turn, so it
    // is cleared before each load.
    image.assign(IMAGE_SIZE, 0);
    const LoadResult r = read_data_file(path.c_str(), image.data());
    if (r != LoadResult::LOADED) {
        problem = std::string("damaged: ") + load_failure_text(r);
        return false;
    }
    // The marks are checked before the serial ID, so that an incomplete image is reported as such
    // and not as a mismatch of serial IDs.
    if (check_image_marks(image.data()) != 0) {
        problem = "damaged: an end mark of the image is missing";
        return false;
    }
    if (serial_id(image.data()) != name.serial) {
        problem = "damaged: its name says serial ID " +
                  (name.serial.empty() ? std::string("none") : name.serial) + ", its data carry " +
                  (serial_id(image.data()).empty() ? "none" : serial_id(image.data()));
        return false;
    }
    return true;
}

// One radio's backups, oldest first, each against the whole one before it.
void compare_in_turn(const std::string& dir, std::vector<HistoryEntry*>& radio) {
    // Each backup is compared with the one before it, so the order must be oldest first here,
    // although the finished list is newest first.
    std::sort(radio.begin(), radio.end(),
              [](const HistoryEntry* a, const HistoryEntry* b) { return older(*a, *b); });
    std::vector<uint8_t> previous, image;
    std::string previous_file;
    for (HistoryEntry* e : radio) {
        // A damaged backup keeps its problem text and is passed over without becoming `previous`.
        // With A whole, B damaged and C whole, C is compared with A.
        if (!load_backup(dir + "/" + e->file, e->name, image, e->problem)) continue;
        e->serial = serial_id(image.data());
        // Empty until one whole backup has been loaded; that first one keeps first == true and
        // gets no comparison.
        if (!previous_file.empty()) {
            e->first = false;
            e->previous = previous_file;
            std::vector<ImageDifference> diffs =
                compare_images(previous.data(), image.data(), CompareScope::WHOLE_IMAGE);
            // What an empty channel keeps stored is no change to the radio's use:
            // a write leaves the radio's own bytes there, a read gives them back.
            std::erase_if(diffs, [](const ImageDifference& d) { return d.empty_channel; });
            // Naming unpacks both images: not worth it for no difference.
            const std::vector<JsonValues> named =
                diffs.empty() ? std::vector<JsonValues>{}
                              : name_setting_differences(diffs, previous.data(), image.data());
            // The count covers all remaining differences while the names stop at
            // HISTORY_NAMES_SHOWN: 8 differences give change_count 8 and 5 names. named runs
            // parallel to diffs, and a difference without a name of its own falls back to its
            // field.
            e->change_count = diffs.size();
            for (size_t k = 0; k < diffs.size() && e->changes.size() < HISTORY_NAMES_SHOWN; ++k)
                e->changes.push_back(named[k].name.empty() ? diffs[k].field : named[k].name);
        }
        // Swapping hands this image on without a copy. It has to come after the comparison, which
        // needs both images.
        previous.swap(image);
        previous_file = e->file;
    }
}

std::string plural(size_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

// Gives for example "2 changes since FILE: a, b". When change_count exceeds the names kept, ",
// ..." shows that the list is cut.
std::string change_text(const HistoryEntry& e) {
    if (e.first) return "the first backup of this radio";
    const std::string since = " since " + e.previous;
    if (e.change_count == 0) return "no change" + since;
    std::string names;
    for (const std::string& n : e.changes) names += (names.empty() ? "" : ", ") + n;
    if (e.change_count > e.changes.size()) names += ", ...";
    return plural(e.change_count, "change", "changes") + since + ": " + names;
}

std::string shown(const std::string& s) { return escape_for_terminal(s); }
// Text is escaped for the terminal first and quoted as JSON second, so printed JSON carries no raw
// control characters from a file name.
std::string json(const std::string& s) { return json_string(shown(s)); }

// A negative version means the name carries none and gives "", which the printers leave out or
// write as null. The mask keeps the result to four hex digits.
std::string cpu_text(const BackupName& n) {
    if (n.cpu_version < 0) return "";
    char b[16];
    std::snprintf(b, sizeof b, "%04X", static_cast<unsigned>(n.cpu_version) & 0xFFFFu);
    return b;
}

}  // namespace

// Anything shorter than a full 19-character stamp comes back unchanged, which also keeps every
// substr below within the string. The dash at position 8 becomes the blank, and the fraction is
// copied from position 15 on.
std::string history_time(const std::string& s) {
    // "20261226-031546.123"
    if (s.size() < 19) return s;
    return s.substr(0, 4) + "-" + s.substr(4, 2) + "-" + s.substr(6, 2) + " " + s.substr(9, 2) +
           ":" + s.substr(11, 2) + ":" + s.substr(13, 2) + s.substr(15);
}

bool read_history(const std::string& dir, const std::string& serial,
                  std::vector<HistoryEntry>& out) {
    // Cleared before the folder is opened, so a false return leaves an empty list and never old or
    // partial entries.
    out.clear();
    fsys::DirectoryReader reader(dir.c_str());
    if (!reader.is_open()) return false;
    std::vector<HistoryEntry> backups, foreign;
    fsys::EntryInfo info{};
    while (reader.next(info)) {
        // Our own files in the making.
        if (info.name[0] == '.') continue;
        HistoryEntry e;
        e.file = info.name;
        if (info.kind != fsys::EntryKind::FILE || !parse_backup_name(e.file, e.name)) {
            e.problem = "not a backup of cq47";
            // A foreign file belongs to no radio, so it is listed only when no single radio was
            // asked for.
            if (serial.empty()) foreign.push_back(std::move(e));
            continue;
        }
        // The filter goes by the serial ID in the name, so other radios' images are never loaded.
        // Backups whose name has no serial ID drop out here too.
        if (!serial.empty() && e.name.serial != serial) continue;
        backups.push_back(std::move(e));
    }
    // next() also ends the loop on an error; without this check a folder read halfway would pass
    // for the whole history.
    if (reader.failed()) return false;
    std::map<std::string, std::vector<HistoryEntry*>> radios;
    // The groups point into `backups`, so they are built only once it has stopped growing. The
    // sort below moves the entries and must wait until compare_in_turn is done with these
    // pointers.
    for (HistoryEntry& e : backups) radios[radio_of(e.name)].push_back(&e);
    for (auto& [id, radio] : radios) compare_in_turn(dir, radio);
    // The swapped arguments turn older() into newest first.
    std::sort(backups.begin(), backups.end(),
              [](const HistoryEntry& a, const HistoryEntry& b) { return older(b, a); });
    std::sort(foreign.begin(), foreign.end(),
              [](const HistoryEntry& a, const HistoryEntry& b) { return a.file < b.file; });
    out = std::move(backups);
    out.insert(out.end(), std::make_move_iterator(foreign.begin()),
               std::make_move_iterator(foreign.end()));
    return true;
}

// Takes whole backups of direction READ only and compares them all, so the order of entries does
// not matter. The pointer refers into `entries` and lasts only as long as that vector is
// unchanged.
const HistoryEntry* earliest_read(const std::vector<HistoryEntry>& entries) {
    const HistoryEntry* found = nullptr;
    for (const HistoryEntry& e : entries)
        if (e.problem.empty() && e.name.direction == BackupDirection::READ &&
            (!found || older(e, *found)))
            found = &e;
    return found;
}

void print_history_text(std::FILE* out, const std::vector<HistoryEntry>& entries) {
    for (const HistoryEntry& e : entries) {
        if (!e.problem.empty()) {
            std::fprintf(out, "%s: %s\n", shown(e.file).c_str(), e.problem.c_str());
            continue;
        }
        const bool read = e.name.direction == BackupDirection::READ;
        // Only for a read is the serial ID that of the radio on the cable; otherwise it comes from
        // the data sent, and the wording says so.
        const std::string id = read ? (e.serial.empty() ? "no serial ID" : "serial ID " + e.serial)
                               : e.serial.empty()
                                   ? "no serial ID in the data written"
                                   : "serial ID " + e.serial + " of the data written";
        const std::string cpu = cpu_text(e.name);
        std::fprintf(out, "%s  %-5s  %s  %s  %s%s\n", history_time(e.name.stamp).c_str(),
                     backup_direction_word(e.name.direction),
                     e.name.port.empty() ? "(port not named)" : e.name.port.c_str(), id.c_str(),
                     cpu.empty() ? "" : ("CPU " + cpu + "  ").c_str(), e.file.c_str());
        std::fprintf(out, "    %s\n", change_text(e).c_str());
    }
}

void print_history_json(std::FILE* out, const std::vector<HistoryEntry>& entries) {
    std::fprintf(out, "{\"backups\": [");
    // The separator is written before each object and becomes ",\n" after the first, so no comma
    // trails the last one.
    const char* sep = "\n";
    for (const HistoryEntry& e : entries) {
        if (!e.problem.empty()) {
            std::fprintf(out, "%s  {\"file\": %s, \"problem\": %s}", sep, json(e.file).c_str(),
                         json(e.problem).c_str());
            sep = ",\n";
            continue;
        }
        const std::string null = "null";
        const std::string cpu = cpu_text(e.name);
        // A radio's first backup has "changes": null, while one that equals its predecessor has an
        // object with count 0 and no names.
        std::string changes = null;
        if (!e.first) {
            std::string names;
            for (const std::string& n : e.changes) names += (names.empty() ? "" : ", ") + json(n);
            changes = "{\"since\": " + json(e.previous) +
                      ", \"count\": " + std::to_string(e.change_count) + ", \"names\": [" + names +
                      "]}";
        }
        std::fprintf(out,
                     "%s  {\"time\": %s, \"operation\": %s, \"port\": %s, \"serial_id\": %s, "
                     "\"serial_id_from\": %s, \"cpu_version\": %s, \"file\": %s, \"changes\": %s}",
                     sep, json(history_time(e.name.stamp)).c_str(),
                     json(backup_direction_word(e.name.direction)).c_str(),
                     e.name.port.empty() ? null.c_str() : json(e.name.port).c_str(),
                     e.serial.empty() ? null.c_str() : json(e.serial).c_str(),
                     e.name.direction == BackupDirection::READ ? "\"radio\"" : "\"data\"",
                     cpu.empty() ? null.c_str() : json(cpu).c_str(), json(e.file).c_str(),
                     changes.c_str());
        sep = ",\n";
    }
    // An empty list closes on the same line, as {"backups": []}.
    std::fprintf(out, "%s]}\n", entries.empty() ? "" : "\n");
}
