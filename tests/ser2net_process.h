// Debian's ser2net as a child process: a raw TCP port on 127.0.0.1 in front
// of one serial line, its configuration in a directory of its own.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "helper_process.h"

class Ser2netProcess {
public:
    static constexpr const char* PROGRAM = "/usr/sbin/ser2net";

    Ser2netProcess() : dir_(make_helper_dir("cq47-ser2net")) {}
    ~Ser2netProcess() {
        stop();
        for (const char* f : {"/ser2net.yaml", "/ser2net.pid", "/ser2net.log"})
            std::remove((dir_ + f).c_str());
        rmdir(dir_.c_str());
    }
    Ser2netProcess(const Ser2netProcess&) = delete;
    Ser2netProcess& operator=(const Ser2netProcess&) = delete;

    static bool installed() { return access(PROGRAM, X_OK) == 0; }

    // The address the editor is given: "tcp:127.0.0.1:PORT".
    std::string address() const { return "tcp:127.0.0.1:" + std::to_string(port_); }

    // Serves `line` raw at 9600 8N2; false when it does not come up listening.
    bool start(const std::string& line) {
        port_ = free_port();
        if (dir_.empty() || port_ == 0) return false;
        std::ofstream(dir_ + "/ser2net.yaml")
            << "connection: &radio\n"
            << "  accepter: tcp,127.0.0.1," << port_ << "\n"
            << "  connector: serialdev," << line << ",9600n82,local\n"
            << "  options:\n"
            << "    kickolduser: true\n"
            // Without it ser2net holds the radio's bytes back to fill its packets.
            << "    chardelay: false\n";
        std::fflush(nullptr);  // the child must not write out what the parent buffered
        pid_ = fork();
        if (pid_ < 0) return false;
        if (pid_ == 0) {
            if (!end_with_parent()) _exit(1);
            const std::string log = dir_ + "/ser2net.log";
            if (std::freopen(log.c_str(), "w", stdout) == nullptr ||
                std::freopen(log.c_str(), "a", stderr) == nullptr)
                _exit(126);
            // No detaching, no UUCP lock files, its pid file here.
            execl(PROGRAM, PROGRAM, "-n", "-u", "-c", (dir_ + "/ser2net.yaml").c_str(), "-P",
                  (dir_ + "/ser2net.pid").c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        return wait_listening();
    }

    void stop() { stop_helper(pid_); }

private:
    static int free_port() {
        const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        int port = 0;
        if (fd >= 0 && bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
            getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) == 0)
            port = ntohs(a.sin_port);
        if (fd >= 0) close(fd);
        return port;
    }

    // Until a connection is taken (then dropped at once), or it ended.
    bool wait_listening() {
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = htons(static_cast<uint16_t>(port_));
        for (int waited = 0; waited <= 10000; waited += 20) {
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                return false;
            }
            const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
            const bool up = connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
            close(fd);
            if (up) return true;
            usleep(20000);
        }
        return false;
    }

    std::string dir_;
    int port_ = 0;
    pid_t pid_ = -1;
};
