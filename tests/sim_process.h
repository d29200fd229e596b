// The simulated radio as a child process: its own directory for the memory
// image and the frame log, and the path of its end of the line.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "helper_process.h"

class SimProcess {
public:
    static constexpr size_t MEMORY_SIZE = 17920;

    SimProcess() : dir_(make_helper_dir("cq47-sim")) {}
    ~SimProcess() {
        stop();
        std::remove(image_path().c_str());
        std::remove(log_path().c_str());
        rmdir(dir_.c_str());
    }
    SimProcess(const SimProcess&) = delete;
    SimProcess& operator=(const SimProcess&) = delete;

    std::string image_path() const { return dir_ + "/radio.img"; }
    std::string log_path() const { return dir_ + "/frames.log"; }
    const std::string& line() const { return line_; }
    pid_t pid() const { return pid_; }

    // Starts the radio with extra arguments, its memory from `memory` when
    // given (else a fresh one).  False when it did not come up.
    bool start(const std::vector<std::string>& args, const std::vector<uint8_t>* memory = nullptr) {
        if (dir_.empty()) return false;
        std::remove(image_path().c_str());
        if (memory) {
            std::ofstream f(image_path(), std::ios::binary);
            f.write(reinterpret_cast<const char*>(memory->data()),
                    static_cast<std::streamsize>(memory->size()));
        }
        std::vector<std::string> argv_s = {program(), "--image", image_path(), "--log", log_path()};
        argv_s.insert(argv_s.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (std::string& s : argv_s) argv.push_back(s.data());
        argv.push_back(nullptr);
        int fds[2];
        if (pipe(fds) != 0) return false;
        std::fflush(nullptr);  // the child must not write out what the parent buffered
        pid_ = fork();
        if (pid_ < 0) return false;
        if (pid_ == 0) {
            if (!end_with_parent()) _exit(1);
            dup2(fds[1], STDOUT_FILENO);
            close(fds[0]);
            close(fds[1]);
            execv(argv[0], argv.data());
            _exit(127);
        }
        close(fds[1]);
        std::string first;
        for (;;) {
            pollfd p{fds[0], POLLIN, 0};
            if (poll(&p, 1, 10000) <= 0) break;
            char c;
            if (read(fds[0], &c, 1) != 1 || c == '\n') break;
            first.push_back(c);
        }
        close(fds[0]);
        line_ = first;
        return !line_.empty();
    }

    void stop() { stop_helper(pid_); }

    // Waits (bounded) for the radio to end by itself; its exit code, or -1.
    int wait_exit(int max_ms = 10000) {
        for (int waited = 0; pid_ > 0 && waited <= max_ms; waited += 10) {
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
            usleep(10000);
        }
        return -1;
    }

    std::vector<std::string> log_lines() const {
        std::vector<std::string> lines;
        std::ifstream f(log_path());
        for (std::string l; std::getline(f, l);) lines.push_back(l);
        return lines;
    }

    // Waits (bounded) until the log has a line starting with `prefix`.
    bool wait_for_log(const std::string& prefix, int max_ms = 10000) const {
        for (int waited = 0; waited <= max_ms; waited += 10) {
            for (const std::string& l : log_lines())
                if (l.compare(0, prefix.size(), prefix) == 0) return true;
            usleep(10000);
        }
        return false;
    }

    std::vector<uint8_t> memory() const {
        std::ifstream f(image_path(), std::ios::binary);
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(f), {});
    }

    static std::string program() {
        const char* env = std::getenv("CQ47_RADIO_SIM");
        return env && *env ? env : std::string(CQ47_BINARY_DIR) + "/cq47-radio-sim";
    }

private:
    std::string dir_;
    std::string line_;
    pid_t pid_ = -1;
};
