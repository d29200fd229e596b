// The history over 10 000 backups: 100 radios, each read when it came in
// and then written and read back 99 times with a setting or a channel
// changed each time.  Prints the time of the whole listing (text, to
// /dev/null), of one radio's, and of the cold start that makes the folder.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "fleet/backup_history.h"
#include "link/transfer_backup.h"
#include "program/channel_record.h"
#include "radio/data_file.h"
#include "radio/radio_image.h"
#include "radio/settings_block.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int RADIOS = 100;
constexpr int PER_RADIO = 100;
constexpr int64_t START_MS = 1'767'225'600'000;

double seconds_since(Clock::time_point t) {
    return std::chrono::duration<double>(Clock::now() - t).count();
}

void make_folder(const std::string& dir) {
    init_settings_block();
    for (int i = 0; i < CHANNEL_COUNT; ++i) CHDATA[i] = blank_channel(i + 1);
    std::vector<uint8_t> image(IMAGE_SIZE);
    for (int r = 0; r < RADIOS; ++r) {
        char serial[9];
        std::snprintf(serial, sizeof serial, "%08X", 0x10000000u + static_cast<unsigned>(r));
        for (int k = 0; k < PER_RADIO; ++k) {
            CHDATA[k % 50].empty = 0;
            CHDATA[k % 50].rxfreq = CHDATA[k % 50].txfreq = 7'000'000 + 10 * (k + r);
            build_image(image.data());
            for (size_t d = 0; d < 8; ++d)
                image[FACTORY_AREA + d] = static_cast<uint8_t>(
                    std::strtol(std::string(1, serial[d]).c_str(), nullptr, 16));
            const int64_t when = START_MS + (int64_t{k} * RADIOS + r) * 60'000;
            const BackupDirection dir_of =
                k % 2 == 0 ? BackupDirection::READ : BackupDirection::WRITTEN;
            const std::string name =
                backup_name(when, dir_of, "ttyUSB" + std::to_string(r % 8), 0x0102, image.data());
            // Plain writes: the safe replace's syncs would be most of the time.
            uint8_t contents[DATA_FILE_SIZE];
            data_file_contents(image.data(), contents);
            std::FILE* f = std::fopen((dir + "/" + name + ".q47").c_str(), "wb");
            if (!f) continue;
            std::fwrite(contents, 1, sizeof contents, f);
            std::fclose(f);
        }
    }
}

}  // namespace

int main() {
    std::string tmpl =
        (std::filesystem::temp_directory_path() / "cq47-bench-history-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) return 1;
    const std::string dir = tmpl;
    Clock::time_point t = Clock::now();
    make_folder(dir);
    std::printf("history: %d backups made in %.2f s\n", RADIOS * PER_RADIO, seconds_since(t));

    std::vector<HistoryEntry> entries;
    std::FILE* null = std::fopen("/dev/null", "w");
    t = Clock::now();
    const bool read = read_history(dir, "", entries);
    print_history_text(null, entries);
    std::printf("history: every radio, %zu lines, %.3f s\n", entries.size(), seconds_since(t));
    t = Clock::now();
    read_history(dir, "10000020", entries);
    print_history_text(null, entries);
    std::printf("history: one radio, %zu lines, %.3f s\n", entries.size(), seconds_since(t));
    std::fclose(null);
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
    return read ? 0 : 1;
}
