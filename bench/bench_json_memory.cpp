// The JSON reader's resident memory on records of tiny values as large as
// --import-json takes (4 MiB): one long array, many members, many small
// objects.  Each is parsed in a child of its own, whose peak resident set is
// taken from the kernel after the text is made (the text counts, it is
// resident while the record is read); then the whole --import-json run.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "fleet/json_value.h"

namespace {

constexpr size_t RECORD_BYTES = 4u << 20;

// The record's frame with `body` repeated into the factory area until it is 4 MiB.
std::string record(const char* open, const char* item, const char* close) {
    std::string text;
    text.reserve(RECORD_BYTES);
    text = std::string("{\"format\": \"cq47-data\", \"version\": 1, ") + open;
    const size_t room = RECORD_BYTES - text.size() - std::strlen(close) - 2;
    const size_t n = std::strlen(item);
    bool first = true;
    while (text.size() + n + 1 < room) {
        if (!first) text += ',';
        text += item;
        first = false;
    }
    return text + close + "}";
}

long status_kib(const char* field) {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(field, 0) == 0) return std::atol(line.c_str() + std::strlen(field));
    return -1;
}

struct Shape {
    const char* what;
    const char *open, *item, *close;
    std::string text() const { return record(open, item, close); }
};

const Shape SHAPES[] = {
    {"an array of 0s", "\"factory\": {\"tmptcxo1\": [", "0", "]}"},
    {"members a:0", "\"options\": {", "\"a\":0", "}"},
    {"objects {\"mode\":null}", "\"channels\": {", "\"1\":{\"mode\":null}", "}"},
};

// In a child of its own, so each peak is the reader's alone.
void measure(const Shape& shape) {
    std::fflush(stdout);
    const pid_t child = fork();
    if (child == 0) {
        const std::string text = shape.text();
        const char* what = shape.what;
        const long before = status_kib("VmRSS:");
        // The peak from here on: the text is already made.
        if (std::FILE* f = std::fopen("/proc/self/clear_refs", "w")) {
            std::fputs("5", f);
            std::fclose(f);
        }
        JsonValue root;
        std::string fault;
        const bool ok = parse_json(text, root, fault);
        const long peak = status_kib("VmHWM:");
        std::printf(
            "%-30s %8zu bytes  peak resident %7ld KiB (%5.1f x the text), before %ld KiB%s\n", what,
            text.size(), peak,
            static_cast<double>(peak) * 1024.0 / static_cast<double>(text.size()), before,
            ok ? "" : ("  " + fault).c_str());
        std::fflush(stdout);
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
}

// The program itself on the record: its peak resident set as the kernel counts it.
void measure_program(const Shape& shape) {
    const std::string text = shape.text();
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("cq47-bench-json-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const std::string json = (dir / "record.json").string();
    std::ofstream(json, std::ios::binary) << text;
    std::fflush(stdout);
    const pid_t child = fork();
    if (child == 0) {
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, 2);
        setenv("CQ47_CONFIG", "/dev/null", 1);
        const std::string out = (dir / "out.q47").string();
        execl(CQ47_BINARY_DIR "/cq47", "cq47", "--import-json", json.c_str(), out.c_str(),
              static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    std::printf(
        "--import-json, %-15s %8zu bytes  peak resident %7ld KiB (whole program, exit %d)\n",
        shape.what, text.size(), usage.ru_maxrss, WIFEXITED(status) ? WEXITSTATUS(status) : -1);
    std::filesystem::remove_all(dir);
}

}  // namespace

int main() {
    std::printf("JSON reader, goal: within about 10x the text (under 50 MB for 4 MiB)\n");
    for (const Shape& shape : SHAPES) measure(shape);
    for (const Shape& shape : SHAPES) measure_program(shape);
    return 0;
}
