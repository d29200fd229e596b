// --import-json of a full record (500 used channels, every option, the
// factory data) into a data file, beside its floor: the same 17927 bytes put
// in place by the editor's safe replace written plainly in C (folder lock and
// clean mark, unnamed file, fsync, link, rename, fsync of the directory), and
// by a bare one without the lock and the mark.  Prints the median time per
// file of each, the ratios, and the time the words alone take (the record
// read and applied, no file written).
#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "fleet/fleet_actions.h"
#include "fleet/image_dump.h"
#include "fleet/json_format.h"
#include "fleet/set_values.h"
#include "program/channel_record.h"
#include "radio/data_file.h"
#include "radio/radio_image.h"
#include "radio/settings_block.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int RUNS = 60;

double ms_since(Clock::time_point t) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
}

// The processor time of this process so far, in ms.
double cpu_ms() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void full_table() {
    init_settings_block();
    for (int i = 0; i < CHANNEL_COUNT; ++i) {
        CHDATA[i] = blank_channel(i + 1);
        CHDATA[i].empty = 0;
        CHDATA[i].rxfreq = CHDATA[i].txfreq = 3'000'000 + 50'000 * i;
    }
}

std::string record_text() {
    char* text = nullptr;
    size_t size = 0;
    std::FILE* out = open_memstream(&text, &size);
    dump_json(out, 2);
    std::fclose(out);
    std::string s(text, size);
    std::free(text);
    return s;
}

// An unnamed file's bytes written and on disk, the file linked beside the
// old one and renamed over it; fd is closed.
bool fill_and_put_in_place(int fd, const std::string& path, const std::vector<uint8_t>& bytes) {
    const bool written =
        write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()) &&
        fsync(fd) == 0;
    const std::string temporary = path + ".new";
    const std::string proc = "/proc/self/fd/" + std::to_string(fd);
    const bool linked = written && linkat(AT_FDCWD, proc.c_str(), AT_FDCWD, temporary.c_str(),
                                          AT_SYMLINK_FOLLOW) == 0;
    return close(fd) == 0 && linked && rename(temporary.c_str(), path.c_str()) == 0;
}

// What a minimal program does to replace a file safely: an unnamed file
// written and on disk, linked beside the old one, renamed over it, and the
// directory on disk after it.
bool bare_safe_replace(const std::string& dir, const std::string& path,
                       const std::vector<uint8_t>& bytes) {
    const int fd = open(dir.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0644);
    if (fd < 0 || !fill_and_put_in_place(fd, path, bytes)) return false;
    const int dir_fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir_fd < 0) return false;
    const bool synced = fsync(dir_fd) == 0;
    return close(dir_fd) == 0 && synced;
}

// The folder's clean mark as the editor writes it: its time and size.
std::string folder_mark(int dir_fd) {
    struct stat st {};
    if (fstat(dir_fd, &st) != 0) return {};
    return std::to_string(st.st_mtim.tv_sec) + "." + std::to_string(st.st_mtim.tv_nsec) + " " +
           std::to_string(st.st_size);
}

// The same replace with the steps the editor adds to it, and nothing else:
// the folder locked, its clean mark read, taken away and put back, so no
// stale temporary file is looked for; the new file's mode set.
bool editors_safe_replace(const std::string& dir, const std::string& path,
                          const std::vector<uint8_t>& bytes) {
    const int dir_fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir_fd < 0 || flock(dir_fd, LOCK_EX) != 0) return false;
    constexpr char MARK[] = "user.cq47.no-stale-temporaries";
    char have[64];
    if (fgetxattr(dir_fd, MARK, have, sizeof have) < 0 && errno != ENODATA) return false;
    folder_mark(dir_fd);
    fremovexattr(dir_fd, MARK);
    const int fd = openat(dir_fd, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (fd < 0 || fchmod(fd, 0644) != 0 || !fill_and_put_in_place(fd, path, bytes)) return false;
    const bool synced = fsync(dir_fd) == 0;
    const std::string mark = folder_mark(dir_fd);
    const bool marked = fsetxattr(dir_fd, MARK, mark.data(), mark.size(), 0) == 0;
    return close(dir_fd) == 0 && synced && marked;
}

}  // namespace

int main() {
    namespace fs = std::filesystem;
    std::string dir_template = (fs::temp_directory_path() / "bench-json-XXXXXX").string();
    if (mkdtemp(dir_template.data()) == nullptr) return 1;
    const fs::path dir = dir_template;
    // Each floor writes in a folder of its own: a name it adds beside the
    // import's file would leave that folder as no save of the program left it.
    const fs::path floor_dir = dir / "floor", bare_dir = dir / "bare";
    fs::create_directory(floor_dir);
    fs::create_directory(bare_dir);

    full_table();
    EXTEND = 2;  // the factory level: the record holds every value
    const std::string record = record_text();
    const std::string json_path = (dir / "record.json").string();
    if (std::FILE* f = std::fopen(json_path.c_str(), "w")) {
        std::fwrite(record.data(), 1, record.size(), f);
        std::fclose(f);
    }
    std::vector<uint8_t> image(IMAGE_SIZE);
    build_image(image.data());
    std::vector<uint8_t> file_bytes(static_cast<size_t>(DATA_FILE_SIZE), 0);
    std::memcpy(file_bytes.data(), MODEL_ID, MODEL_ID_SIZE);
    std::memcpy(file_bytes.data() + MODEL_ID_SIZE, image.data(), IMAGE_SIZE);

    FleetRequest r;
    r.action = FleetAction::IMPORT_JSON;
    r.file = json_path;
    r.second_file = (dir / "imported.q47").string();
    std::vector<double> faults, import_ms, words_ms, apply_ms, floor_ms, bare_ms, import_cpu,
        floor_cpu;
    JsonWords words;
    std::string fault;
    size_t word_count = 0;
    for (int k = 0; k < RUNS; ++k) {
        Clock::time_point t = Clock::now();
        double cpu = cpu_ms();
        rusage ru0{};
        getrusage(RUSAGE_SELF, &ru0);
        if (run_fleet(r) != FLEET_DONE) {
            std::printf("the import failed\n");
            return 1;
        }
        import_ms.push_back(ms_since(t));
        import_cpu.push_back(cpu_ms() - cpu);
        rusage ru1{};
        getrusage(RUSAGE_SELF, &ru1);
        faults.push_back(static_cast<double>(ru1.ru_minflt - ru0.ru_minflt));

        t = Clock::now();
        words = JsonWords{};
        set_words_of_json(record, words, fault);
        words_ms.push_back(ms_since(t));
        t = Clock::now();
        apply_set_words(words.words, 2, true);
        apply_ms.push_back(ms_since(t));
        word_count = words.words.size();

        t = Clock::now();
        cpu = cpu_ms();
        if (!editors_safe_replace(floor_dir.string(), (floor_dir / "floor.q47").string(),
                                  file_bytes))
            return 1;
        floor_ms.push_back(ms_since(t));
        floor_cpu.push_back(cpu_ms() - cpu);

        t = Clock::now();
        if (!bare_safe_replace(bare_dir.string(), (bare_dir / "floor.q47").string(), file_bytes))
            return 1;
        bare_ms.push_back(ms_since(t));
    }
    const double import = median(import_ms), floor = median(floor_ms), bare = median(bare_ms);
    std::printf(
        "--import-json, %zu-byte record of %zu words: %7.3f ms per file  floor (the editor's "
        "safe replace in C) %7.3f ms  ratio %.2f (target < 2)\n",
        record.size(), word_count, import, floor, import / floor);
    std::printf(
        "  beside a bare safe replace (no folder lock or clean mark) %7.3f ms: ratio %.2f\n", bare,
        import / bare);
    std::printf("  processor time %7.3f ms  floor %7.3f ms; %.0f pages first touched per import\n",
                median(import_cpu), median(floor_cpu), median(faults));
    std::printf("  of it the record read into words %7.3f ms, the words applied %7.3f ms\n",
                median(words_ms), median(apply_ms));
    fs::remove_all(dir);
    return 0;
}
