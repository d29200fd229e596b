// The CSV importer on the files it meets: a full plan of 500 channels, and a
// file of one-character lines as large as the reader takes (and one ten
// times larger, which it refuses).  Prints the time and the heap at its peak.
#include <malloc.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

#include "fleet/chirp_csv.h"
#include "fleet/csv_reader.h"
#include "program/channel_record.h"
#include "radio/settings_block.h"

namespace {

using Clock = std::chrono::steady_clock;

size_t heap_in_use() { return mallinfo2().uordblks; }

// A source handing out the text in pieces, noting the heap as it goes.
struct Feed {
    const std::string& text;
    size_t at = 0;
    size_t base = 0;
    size_t peak = 0;
    long read(char* buf, size_t n) {
        const size_t used = heap_in_use();
        if (used > base && used - base > peak) peak = used - base;
        const size_t k = std::min(n, text.size() - at);
        std::memcpy(buf, text.data() + at, k);
        at += k;
        return static_cast<long>(k);
    }
};

void measure(const char* what, const std::string& text) {
    init_settings_block();
    for (int i = 0; i < CHANNEL_COUNT; ++i) CHDATA[i] = blank_channel(i + 1);
    Feed feed{text};
    feed.base = heap_in_use();
    const auto start = Clock::now();
    CsvReader reader([&feed](char* buf, size_t n) { return feed.read(buf, n); });
    const CsvImport result = import_chirp_csv(reader, false);
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    std::printf("%-34s %9zu bytes  %8.1f ms  peak heap %7zu KiB  %zu problems named, %d more\n",
                what, text.size(), ms, feed.peak / 1024, result.problems.size(),
                result.more_problems);
}

}  // namespace

int main() {
    init_settings_block();
    for (int i = 0; i < CHANNEL_COUNT; ++i) {
        CHDATA[i] = blank_channel(i + 1);
        CHDATA[i].empty = 0;
        CHDATA[i].rxfreq = CHDATA[i].txfreq = 3'000'000 + 50'000 * i;
    }
    measure("a plan of 500 channels", chirp_csv_text());
    std::string lines = "Location,Frequency\n";
    while (lines.size() + 2 <= CSV_FILE_LIMIT) lines += "x\n";
    measure("one-character lines at the limit", lines);
    std::string huge = lines;
    while (huge.size() < 10 * CSV_FILE_LIMIT) huge += "x\n";
    measure("ten times the limit", huge);
    return 0;
}
