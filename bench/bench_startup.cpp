// What every start costs: processor time to the title screen beside a C
// program that puts up a title with ncurses (bench/plain/, also with the C++
// runtime), processor time of `--version` against a program that links only
// ncurses, time to the title screen, resident memory once it shows and the
// shared libraries mapped.  Another build's program may be named as the
// first argument, to compare.
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "pty_child.h"

namespace {

constexpr int VERSION_RUNS = 200;
constexpr int START_RUNS = 10;

double children_cpu_ms() {
    rusage u{};
    getrusage(RUSAGE_CHILDREN, &u);
    const auto ms = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_usec) / 1000.0;
    };
    return ms(u.ru_utime) + ms(u.ru_stime);
}

// Processor time of one run of `program --version`, output thrown away.
double cpu_of_run(const std::string& program) {
    const double before = children_cpu_ms();
    const pid_t pid = fork();
    if (pid == 0) {
        if (!freopen("/dev/null", "w", stdout)) _exit(126);
        execl(program.c_str(), program.c_str(), "--version", static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return children_cpu_ms() - before;
}

long resident_kb(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    return -1;
}

size_t shared_libraries(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/maps");
    std::set<std::string> libs;
    std::string line;
    while (std::getline(in, line)) {
        const size_t slash = line.find('/');
        if (slash != std::string::npos && line.find(".so", slash) != std::string::npos)
            libs.insert(line.substr(slash));
    }
    return libs.size();
}

// Processor time the process has had, in ms, from the scheduler's own count.
double on_cpu_ms(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/schedstat");
    unsigned long long ns = 0;
    if (!(in >> ns)) return -1;
    return static_cast<double>(ns) / 1e6;
}

// Starts `program` and takes its processor time once the title has shown
// and it has gone quiet; negative when the title never came.
double cpu_to_title(const std::string& program, const std::string& home, const std::string& conf) {
    bench::Child c;
    if (!bench::start_child(c, program, home, conf)) return -1;
    double ms = -1;
    if (bench::wait_for(c, "Version 1.05", 10000)) {
        while (bench::read_some(c, 50) > 0) {
        }
        ms = on_cpu_ms(c.pid);
    }
    kill(c.pid, SIGKILL);
    waitpid(c.pid, nullptr, 0);
    close(c.fd);
    return ms;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    const std::string program = argc > 1 ? argv[1] : std::string(CQ47_BINARY_DIR) + "/cq47";
    const std::string plain = std::string(CQ47_BINARY_DIR) + "/plain-ncurses";
    if (!bench::program_present(program) || !bench::program_present(plain)) return 1;
    const bench::BenchHome dirs;
    if (dirs.home.empty()) return 1;
    const std::string& home = dirs.home;
    const std::string& conf = dirs.conf;

    std::vector<double> title_ms;
    long rss_kb = -1;
    size_t libs = 0;
    for (int i = 0; i < START_RUNS; ++i) {
        bench::Child c;
        const auto start = bench::Clock::now();
        if (!bench::start_child(c, program, home, conf)) return 1;
        if (!bench::wait_for(c, "Version 1.05", 10000)) {
            std::fprintf(stderr, "the title never showed\n");
            kill(c.pid, SIGKILL);
            return 1;
        }
        title_ms.push_back(bench::ms_since(start));
        rss_kb = std::max(rss_kb, resident_kb(c.pid));
        libs = shared_libraries(c.pid);
        kill(c.pid, SIGTERM);
        while (waitpid(c.pid, nullptr, WNOHANG) == 0) bench::read_some(c, 50);
        close(c.fd);
    }
    // Taken in turns, so that a load on the machine weighs on all alike.
    const std::string plain_title = std::string(CQ47_BINARY_DIR) + "/plain-title";
    const std::string plain_title_cxx = std::string(CQ47_BINARY_DIR) + "/plain-title-cxx";
    std::vector<double> title_cpu, c_title_cpu, cxx_title_cpu;
    for (int i = 0; i < START_RUNS; ++i) {
        title_cpu.push_back(cpu_to_title(program, home, conf));
        c_title_cpu.push_back(cpu_to_title(plain_title, home, conf));
        cxx_title_cpu.push_back(cpu_to_title(plain_title_cxx, home, conf));
    }
    double version_cpu = 0, plain_cpu = 0;
    for (int i = 0; i < VERSION_RUNS; ++i) {
        version_cpu += cpu_of_run(program) / VERSION_RUNS;
        plain_cpu += cpu_of_run(plain) / VERSION_RUNS;
    }

    std::printf("start-up bench (%s)\n", program.c_str());
    std::printf("  start to title shown (median of %d): %8.1f ms\n", START_RUNS, median(title_ms));
    const double cpu = median(title_cpu), c_floor = median(c_title_cpu);
    const double cxx_floor = median(cxx_title_cpu);
    std::printf("  processor time to the title:         %8.2f ms (median of %d)\n", cpu,
                START_RUNS);
    std::printf("  the same of a C ncurses title:       %8.2f ms (ratio %.2f, goal at most 2)\n",
                c_floor, cpu / c_floor);
    std::printf("  the same with the C++ runtime:       %8.2f ms (ratio %.2f)\n", cxx_floor,
                cpu / cxx_floor);
    std::printf("  resident memory at the title:        %8.1f MB\n",
                static_cast<double>(rss_kb) / 1024.0);
    std::printf("  shared libraries mapped:             %8zu\n", libs);
    std::printf("  processor time of --version:         %8.2f ms (mean of %d)\n", version_cpu,
                VERSION_RUNS);
    std::printf("  the same of a plain ncurses program: %8.2f ms (%.1f times)\n", plain_cpu,
                version_cpu / plain_cpu);
    return 0;
}
