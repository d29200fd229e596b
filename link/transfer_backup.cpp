/*
 * Keeps the image of a finished transfer as a data file in the user's state directory and deletes
 * old ones. keep_backup builds a name from the time, port, serial ID, CPU version and direction,
 * creates the file without replacing another, then calls prune_backups. Pruning takes a file's age
 * from its name, so backup_name and parse_backup_name must agree on the format; the parser also
 * takes an older, shorter form. Dashes separate the parts, which is why the port name may not
 * contain one.
 */
#include "link/transfer_backup.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "link/serial_driver.h"
#include "platform/clock.h"
#include "platform/config_file.h"
#include "platform/file_system.h"
#include "radio/data_file.h"
#include "radio/radio_image.h"
#include "radio/settings_block.h"

namespace {

constexpr size_t SERIAL_ID_AT = FACTORY_AREA;
constexpr int64_t MS_PER_DAY = 86'400'000;
constexpr char SUFFIX[] = ".q47";
constexpr size_t SUFFIX_LEN = sizeof SUFFIX - 1;
constexpr char CPU_PREFIX[] = "cpu";
// Past this many backups in one millisecond something else is wrong.
constexpr int MAX_SEQUENCE = 1000;
// A name stays readable in a listing.
constexpr size_t MAX_PORT_NAME = 32;

// An empty string gives false. The cast matters because the ctype functions are undefined for
// negative char values.
bool all_of(const std::string& s, int (*is)(int)) {
    for (const char c : s)
        if (!is(static_cast<unsigned char>(c))) return false;
    return !s.empty();
}

bool is_digits(const std::string& s, size_t n) { return s.size() == n && all_of(s, isdigit); }

bool is_upper_hex(const std::string& s, size_t n) {
    if (s.size() != n) return false;
    for (const char c : s)
        if (!std::isdigit(static_cast<unsigned char>(c)) && (c < 'A' || c > 'F')) return false;
    return true;
}

// The dash is left out on purpose: dash_parts would split a port name that held one.
bool is_port_char(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.';
}

// Empty parts are kept, so "a--b" gives three parts, and even an empty string gives one.
std::vector<std::string> dash_parts(const std::string& s) {
    std::vector<std::string> parts;
    size_t from = 0;
    for (size_t at; (at = s.find('-', from)) != std::string::npos; from = at + 1)
        parts.push_back(s.substr(from, at - from));
    parts.push_back(s.substr(from));
    return parts;
}

bool take_direction(const std::string& word, BackupDirection& d) {
    if (word == "read")
        d = BackupDirection::READ;
    else if (word == "write")
        d = BackupDirection::WRITTEN;
    else
        return false;
    return true;
}

// A "-2" ... after the direction.
bool take_sequence(const std::vector<std::string>& parts, size_t at, BackupName& out) {
    // Without a number, out.sequence keeps the value BackupName starts with.
    if (at == parts.size()) return true;
    // The number must be the last part. Four digits at most keep atoi in range, and names such as
    // "-02" are refused because keep_backup never makes them.
    if (at + 1 != parts.size() || !all_of(parts[at], isdigit) || parts[at].size() > 4 ||
        parts[at][0] == '0')
        return false;
    out.sequence = std::atoi(parts[at].c_str());
    return out.sequence >= 2;
}

// Makes every missing directory of path.
bool make_directories(const std::string& path) {
    // The search starts at 1 to skip the root slash: "/a/b" is handled as "/a", then as the whole
    // path.
    for (size_t at = path.find('/', 1);; at = path.find('/', at + 1)) {
        const std::string part = path.substr(0, at);
        if (fsys::kind_of(part.c_str()) != fsys::EntryKind::DIRECTORY)
            fsys::make_directory(part.c_str());
        if (at == std::string::npos) break;
    }
    // Only this check decides, so a directory that another process made in the meantime counts as
    // success.
    return fsys::kind_of(path.c_str()) == fsys::EntryKind::DIRECTORY;
}

}  // namespace

std::string serial_id(const uint8_t* image) {
    const std::string id = serial_id_text(image + SERIAL_ID_AT);
    // An ID of zeros alone, or an empty one, counts as none.
    const bool unset = id.find_first_not_of('0') == std::string::npos;
    return unset || id.find('?') != std::string::npos ? "" : id;
}

const char* backup_direction_word(BackupDirection d) {
    return d == BackupDirection::READ ? "read" : "write";
}

std::string backup_directory() {
    // A relative XDG_STATE_HOME is ignored and HOME is used instead.
    if (const char* x = std::getenv("XDG_STATE_HOME"); x && x[0] == '/')
        return std::string(x) + "/cq47/backups";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::string(home) + "/.local/state/cq47/backups";
    return "";
}

std::string backup_port_name(const std::string& device) {
    // A by-id name is long and says less than the device it stands for.
    std::string name;
    // realpath follows links and allocates its result, hence the free. It gives null when the
    // device no longer exists, and the last part of the given name is used then.
    if (char* real = realpath(device.c_str(), nullptr)) {
        const std::string r = real;
        std::free(real);
        // Drops "/dev/": "/dev/ttyUSB0" becomes "ttyUSB0", and "/dev/pts/3" ends up as "pts_3"
        // after the loop below.
        if (r.rfind("/dev/", 0) == 0) name = r.substr(5);
    }
    if (name.empty()) name = device.substr(device.rfind('/') + 1);
    for (char& c : name)
        if (!is_port_char(c)) c = '_';
    if (name.size() > MAX_PORT_NAME) name.resize(MAX_PORT_NAME);
    return name.empty() ? "port" : name;
}

std::string backup_stamp(int64_t when_ms) {
    // Rounds down for times before the epoch too: -1 ms gives second -1 and 999 ms, so the
    // milliseconds stay within 0 to 999.
    const int64_t seconds = when_ms >= 0 ? when_ms / 1000 : (when_ms - 999) / 1000;
    const fsys::LocalTime t = fsys::local_time(static_cast<std::time_t>(seconds));
    char stamp[40];
    // Fixed widths with the largest unit first let prune_backups compare stamps as text.
    std::snprintf(stamp, sizeof stamp, "%04d%02d%02d-%02d%02d%02d.%03d", t.year, t.month, t.day,
                  t.hour, t.minute, t.second, static_cast<int>(when_ms - seconds * 1000));
    return stamp;
}

std::string backup_name(int64_t when_ms, BackupDirection direction, const std::string& port,
                        int cpu_version, const uint8_t* image) {
    std::string name = backup_stamp(when_ms) + "-" + port;
    if (const std::string id = serial_id(image); !id.empty()) name += "-" + id;
    // A version outside 16 bits is left out of the name; 0x0105 becomes "-cpu0105".
    if (cpu_version >= 0 && cpu_version <= 0xFFFF) {
        char cpu[16];
        std::snprintf(cpu, sizeof cpu, "-%s%04X", CPU_PREFIX, static_cast<unsigned>(cpu_version));
        name += cpu;
    }
    return name + "-" + backup_direction_word(direction);
}

bool parse_backup_name(const std::string& file_name, BackupName& out) {
    // prune_backups reuses one BackupName, so nothing from the previous file may remain. After a
    // false return, out may be partly filled.
    out = BackupName{};
    if (file_name.size() <= SUFFIX_LEN ||
        file_name.compare(file_name.size() - SUFFIX_LEN, SUFFIX_LEN, SUFFIX) != 0)
        return false;
    const std::vector<std::string> p =
        dash_parts(file_name.substr(0, file_name.size() - SUFFIX_LEN));
    if (p.size() < 3 || !is_digits(p[0], 8)) return false;
    // The length of the time tells the forms apart: "142530" is the older one, "142530.007" the
    // newer.
    if (is_digits(p[1], 6)) {
        // The older names: the second, the direction, the serial ID.
        if (!take_direction(p[2], out.direction)) return false;
        // The added ".000" gives both forms the same width, so they compare with each other.
        out.stamp = p[0] + "-" + p[1] + ".000";
        size_t at = 3;
        if (at < p.size() && is_upper_hex(p[at], 8)) out.serial = p[at++];
        return take_sequence(p, at, out);
    }
    const std::string& time = p[1];
    if (time.size() != 10 || time[6] != '.' || !is_digits(time.substr(0, 6), 6) ||
        !is_digits(time.substr(7), 3) || p.size() < 4 || p[2].empty())
        return false;
    for (const char c : p[2])
        if (!is_port_char(c)) return false;
    out.stamp = p[0] + "-" + time;
    out.port = p[2];
    size_t at = 3;
    // Serial ID and CPU version are both optional. The port has a fixed place before them, so a
    // port name that looks like hex is not taken for a serial ID.
    if (at < p.size() && is_upper_hex(p[at], 8)) out.serial = p[at++];
    // A part that starts with the prefix but lacks four hex digits is not consumed, and
    // take_direction then refuses the name.
    if (at < p.size() && p[at].rfind(CPU_PREFIX, 0) == 0 &&
        is_upper_hex(p[at].substr(sizeof CPU_PREFIX - 1), 4))
        out.cpu_version = static_cast<int>(std::strtol(p[at++].c_str() + 3, nullptr, 16));
    if (at >= p.size() || !take_direction(p[at++], out.direction)) return false;
    return take_sequence(p, at, out);
}

void prune_backups(const std::string& dir, int64_t now_ms, int days) {
    if (days <= 0) return;
    // MS_PER_DAY makes the product 64 bits wide; 30 days are 2,592,000,000 ms, too many for a
    // 32-bit int.
    const std::string oldest = backup_stamp(now_ms - MS_PER_DAY * days);
    fsys::DirectoryReader reader(dir.c_str());
    std::vector<std::string> expired;
    fsys::EntryInfo e{};
    BackupName name;
    while (reader.next(e)) {
        if (e.kind != fsys::EntryKind::FILE || !parse_backup_name(e.name, name)) continue;
        if (name.stamp >= oldest) continue;
        // Copied first, because the next call is handed the entry that holds the name.
        const std::string file = e.name;
        // A matching name is not enough: a file of any other size than a data file stays.
        if (fsys::read_entry_details(dir.c_str(), file.c_str(), e) && e.size == DATA_FILE_SIZE)
            expired.push_back(dir + "/" + file);
    }
    // Deleting waits until the listing is done, so the directory does not change under the reader.
    for (const std::string& path : expired) fsys::delete_file(path.c_str());
}

void keep_backup(TransferReport& report, const uint8_t* image, BackupDirection direction) {
    // Zero or fewer days turns off both the backups and the pruning.
    if (CONFIG.keep_backups_days <= 0) return;
    const std::string dir = backup_directory();
    if (dir.empty()) return;
    const int64_t now = clk::now_ms();
    std::string failure;
    if (!make_directories(dir)) {
        failure = dir + ": the folder for the backups cannot be made";
    } else {
        const std::string base =
            dir + "/" +
            backup_name(now, direction, backup_port_name(com_port_name()), CPUVERSION, image);
        uint8_t contents[DATA_FILE_SIZE];
        data_file_contents(image, contents);
        // Two transfers in one millisecond keep both: a taken name is never replaced.
        bool taken = true;
        fsys::ReplaceResult put = fsys::ReplaceResult::NAME_INVALID;
        std::string path;
        // The first try has no number and the second ends in "-2", as take_sequence expects. Any
        // outcome other than a taken name ends the loop.
        for (int n = 1; taken && n <= MAX_SEQUENCE; ++n) {
            path = base + (n == 1 ? "" : "-" + std::to_string(n)) + SUFFIX;
            put = fsys::create_new_file(path.c_str(), contents, sizeof contents, taken);
        }
        if (put != fsys::ReplaceResult::REPLACED)
            failure = path + ": " +
                      (taken ? "every name of this millisecond is taken"
                             : save_failure_text(save_result_of(put)));
        // Runs even when the new file could not be created. It uses the same now as the name, so
        // the new backup is not old enough to go.
        prune_backups(dir, now, CONFIG.keep_backups_days);
    }
    if (!failure.empty())
        report.warning("No backup kept of this transfer; the transfer itself went through.",
                       failure);
}
