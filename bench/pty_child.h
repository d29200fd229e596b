// The real program on a pseudo-terminal (80x25 unless told), for the benches that time it.
#pragma once

#include <poll.h>
#include <pty.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

namespace bench {

using Clock = std::chrono::steady_clock;

inline double ms_since(Clock::time_point t) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
}

// A home of the bench's own with an empty settings file, gone at the end.
struct BenchHome {
    std::string home;
    std::string conf;
    BenchHome() {
        std::string templ = (std::filesystem::temp_directory_path() / "cq47-bench-XXXXXX").string();
        if (mkdtemp(templ.data()) == nullptr) return;
        home = templ;
        conf = home + "/cq47.conf";
        std::ofstream(conf).close();
    }
    ~BenchHome() {
        if (home.empty()) return;
        std::remove(conf.c_str());
        rmdir(home.c_str());
    }
    BenchHome(const BenchHome&) = delete;
    BenchHome& operator=(const BenchHome&) = delete;
};

// False, and says so, when there is no program to run.
inline bool program_present(const std::string& program) {
    if (access(program.c_str(), X_OK) == 0) return true;
    std::fprintf(stderr, "no program at %s\n", program.c_str());
    return false;
}

struct Child {
    pid_t pid = -1;
    int fd = -1;
    std::string seen;  // everything the program wrote so far
};

// Starts `program` with the settings file `conf` and `home` as its home.
inline bool start_child(Child& c, const std::string& program, const std::string& home,
                        const std::string& conf, unsigned short cols = 80, unsigned short rows = 25,
                        const char* term = "xterm-256color") {
    winsize ws{};
    ws.ws_row = rows;
    ws.ws_col = cols;
    c.pid = forkpty(&c.fd, nullptr, nullptr, &ws);
    if (c.pid < 0) {
        std::perror("forkpty");
        return false;
    }
    if (c.pid == 0) {
        setenv("TERM", term, 1);
        setenv("LANG", "C.UTF-8", 1);
        setenv("LC_ALL", "C.UTF-8", 1);
        setenv("HOME", home.c_str(), 1);
        setenv("XDG_CONFIG_HOME", home.c_str(), 1);
        setenv("CQ47_CONFIG", conf.c_str(), 1);
        execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    return true;
}

// Reads what is there, waiting up to wait_ms for the first byte; bytes read.
inline size_t read_some(Child& c, int wait_ms) {
    pollfd p{c.fd, POLLIN, 0};
    if (poll(&p, 1, wait_ms) <= 0) return 0;
    char buf[65536];
    const ssize_t n = read(c.fd, buf, sizeof buf);
    if (n <= 0) return 0;
    c.seen.append(buf, static_cast<size_t>(n));
    return static_cast<size_t>(n);
}

// Reads until the program has been quiet for quiet_ms; bytes read.
inline size_t settle(Child& c, int quiet_ms = 150) {
    size_t total = 0;
    for (;;) {
        const size_t n = read_some(c, quiet_ms);
        if (n == 0) return total;
        total += n;
    }
}

inline void send(Child& c, const char* bytes) {
    if (write(c.fd, bytes, std::strlen(bytes)) < 0) std::perror("write");
}

// Bytes the program writes for a key, once it has settled before and after.
inline size_t bytes_for(Child& c, const char* key) {
    settle(c);
    send(c, key);
    return settle(c);
}

inline bool wait_for(Child& c, const char* text, int limit_ms) {
    const auto start = Clock::now();
    while (c.seen.find(text) == std::string::npos) {
        if (ms_since(start) > limit_ms) return false;
        read_some(c, 50);
    }
    return true;
}

}  // namespace bench
