// What one `--edit` costs in a folder of 100 001 files against a folder that
// holds only the data file: a save must not grow with its neighbours.  Each
// folder has one edit first that is not counted (a first save in a folder may
// look at all of it once).
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "pty_child.h"

namespace {

constexpr int RUNS = 21;
constexpr int NEIGHBOURS = 100'000;

struct Run {
    double wall_ms = 0;
    double cpu_ms = 0;
    bool ok = false;
};

// One run of `program` with three arguments, its output thrown away.
Run run_program(const std::string& program, const std::string& conf, const std::string& a,
                const std::string& b, const std::string& c) {
    Run r;
    const auto start = bench::Clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, STDOUT_FILENO);
        dup2(null, STDERR_FILENO);
        setenv("CQ47_CONFIG", conf.c_str(), 1);
        execl(program.c_str(), program.c_str(), a.c_str(), b.c_str(), c.c_str(),
              static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    rusage ru{};
    if (wait4(pid, &status, 0, &ru) != pid) return r;
    r.wall_ms = bench::ms_since(start);
    const auto ms = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_usec) / 1000.0;
    };
    r.cpu_ms = ms(ru.ru_utime) + ms(ru.ru_stime);
    r.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return r;
}

// One `program --edit file vox_gain=N`.
Run edit(const std::string& program, const std::string& conf, const std::string& file, int n) {
    return run_program(program, conf, "--edit", file, "vox_gain=" + std::to_string(n % 90));
}

// A data file made by the program itself, from an empty record.
bool make_data_file(const std::string& program, const std::string& conf, const std::string& file) {
    const std::string json = file + ".json";
    if (FILE* f = std::fopen(json.c_str(), "w")) {
        std::fputs("{\"format\": \"cq47-data\", \"version\": 1}\n", f);
        std::fclose(f);
    }
    const bool made = run_program(program, conf, "--import-json", json, file).ok;
    std::remove(json.c_str());
    return made;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main() {
    const std::string program = std::string(CQ47_BINARY_DIR) + "/cq47";
    if (!bench::program_present(program)) return 1;
    const bench::BenchHome dirs;
    if (dirs.home.empty()) return 1;
    const std::string small = dirs.home + "/small", big = dirs.home + "/big";
    std::error_code ec;
    std::filesystem::create_directory(small, ec);
    std::filesystem::create_directory(big, ec);
    for (int i = 0; i < NEIGHBOURS; ++i) {
        char name[64];
        std::snprintf(name, sizeof name, "/channel-data-%06d.q47", i);
        const int fd = open((big + name).c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        if (fd >= 0) close(fd);
    }
    const std::string small_file = small + "/data.q47", big_file = big + "/data.q47";
    if (!make_data_file(program, dirs.conf, small_file) ||
        !make_data_file(program, dirs.conf, big_file)) {
        std::fprintf(stderr, "bench_edit: the program made no data file\n");
        return 1;
    }
    edit(program, dirs.conf, small_file, 0);
    edit(program, dirs.conf, big_file, 0);
    std::vector<double> small_wall, big_wall, small_cpu, big_cpu;
    for (int i = 1; i <= RUNS; ++i) {
        // In turns, so that a load on the machine weighs on both alike.
        const Run s = edit(program, dirs.conf, small_file, i);
        const Run b = edit(program, dirs.conf, big_file, i);
        if (!s.ok || !b.ok) {
            std::fprintf(stderr, "bench_edit: an edit failed\n");
            return 1;
        }
        small_wall.push_back(s.wall_ms);
        big_wall.push_back(b.wall_ms);
        small_cpu.push_back(s.cpu_ms);
        big_cpu.push_back(b.cpu_ms);
    }
    std::filesystem::remove_all(small, ec);
    std::filesystem::remove_all(big, ec);

    std::printf("edit bench (--edit FILE vox_gain=N, median of %d after one uncounted)\n", RUNS);
    std::printf("  in a folder of %d files:   %8.2f ms (processor %.2f ms)\n", NEIGHBOURS + 1,
                median(big_wall), median(big_cpu));
    std::printf("  in a folder of the file alone: %8.2f ms (processor %.2f ms)\n",
                median(small_wall), median(small_cpu));
    std::printf("  ratio: %.2f (goal at most 1.5)\n", median(big_wall) / median(small_wall));
    return 0;
}
