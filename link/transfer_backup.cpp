#include "link/transfer_backup.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/clock.h"
#include "platform/config_file.h"
#include "platform/file_system.h"
#include "radio/data_file.h"
#include "radio/radio_image.h"
#include "radio/settings_block.h"

namespace {

constexpr size_t SERIAL_ID_AT = FACTORY_AREA;
constexpr int64_t SECONDS_PER_DAY = 86400;
constexpr char SUFFIX[] = ".q47";

const char* direction_word(BackupDirection d) {
    return d == BackupDirection::READ ? "read" : "write";
}

}  // namespace

std::string serial_id(const uint8_t* image) {
    const std::string id = serial_id_text(image + SERIAL_ID_AT);
    const bool unset = id.find_first_not_of('0') == std::string::npos;
    return unset || id.find('?') != std::string::npos ? "" : id;
}

namespace {

// Makes every missing directory of path.
bool make_directories(const std::string& path) {
    for (size_t at = path.find('/', 1);; at = path.find('/', at + 1)) {
        const std::string part = path.substr(0, at);
        if (fsys::kind_of(part.c_str()) != fsys::EntryKind::DIRECTORY)
            fsys::make_directory(part.c_str());
        if (at == std::string::npos) break;
    }
    return fsys::kind_of(path.c_str()) == fsys::EntryKind::DIRECTORY;
}

// A name this program gave: digits, dashes and the direction, then SUFFIX.
bool is_backup_name(const char* name) {
    const size_t n = std::strlen(name);
    if (n < 16 + sizeof SUFFIX - 1 || std::strcmp(name + n - (sizeof SUFFIX - 1), SUFFIX) != 0)
        return false;
    for (size_t i = 0; i < 15; ++i) {
        const bool want_dash = i == 8;
        if (want_dash ? name[i] != '-' : !std::isdigit(static_cast<unsigned char>(name[i])))
            return false;
    }
    return std::strncmp(name + 15, "-read", 5) == 0 || std::strncmp(name + 15, "-write", 6) == 0;
}

}  // namespace

std::string backup_directory() {
    if (const char* x = std::getenv("XDG_STATE_HOME"); x && x[0] == '/')
        return std::string(x) + "/cq47/backups";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::string(home) + "/.local/state/cq47/backups";
    return "";
}

std::string backup_name(int64_t when, BackupDirection direction, const uint8_t* image) {
    const fsys::LocalTime t = fsys::local_time(static_cast<std::time_t>(when));
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%04d%02d%02d-%02d%02d%02d", t.year, t.month, t.day, t.hour,
                  t.minute, t.second);
    std::string name = std::string(stamp) + "-" + direction_word(direction);
    const std::string id = serial_id(image);
    if (!id.empty()) name += "-" + id;
    return name;
}

void prune_backups(const std::string& dir, int64_t now, int days) {
    const int64_t oldest = now - SECONDS_PER_DAY * days;
    fsys::DirectoryReader reader(dir.c_str());
    std::vector<std::string> expired;
    fsys::EntryInfo e{};
    while (reader.next(e)) {
        if (e.kind != fsys::EntryKind::FILE || !is_backup_name(e.name)) continue;
        // The listing gives names and kinds only; the age costs a look.
        const std::string name = e.name;
        if (fsys::read_entry_details(dir.c_str(), name.c_str(), e) &&
            static_cast<int64_t>(e.changed) < oldest)
            expired.push_back(dir + "/" + name);
    }
    for (const std::string& path : expired) fsys::delete_file(path.c_str());
}

void keep_backup(TransferReport& report, const uint8_t* image, BackupDirection direction) {
    if (CONFIG.keep_backups_days <= 0) return;
    const std::string dir = backup_directory();
    if (dir.empty()) return;
    const int64_t now = clk::now_seconds();
    std::string failure;
    if (!make_directories(dir)) {
        failure = "cannot make the directory";
    } else {
        const std::string base = dir + "/" + backup_name(now, direction, image);
        // Two transfers in one second keep both.
        std::string path = base + SUFFIX;
        for (int n = 2; fsys::kind_of(path.c_str()) != fsys::EntryKind::NONE && n < 100; ++n)
            path = base + "-" + std::to_string(n) + SUFFIX;
        const SaveResult saved = write_data_file(path.c_str(), image);
        if (saved != SaveResult::SAVED) failure = path + ": " + save_failure_text(saved);
        prune_backups(dir, now, CONFIG.keep_backups_days);
    }
    if (!failure.empty()) {
        const std::string text = "No backup kept (" + dir + "): " + failure;
        report.warning(text.c_str());
    }
}
