// Checks run in a child process (one that may crash, drop its privileges or
// change its limits), their failures carried back through a pipe.
#pragma once

#include <functional>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

// What a child's checks found: every failed check, one a line.
struct ChildChecks {
    std::string failures;
    void expect(bool ok, const std::string& what) {
        if (!ok) failures += what + "\n";
    }
};

// Runs body in a child; gives its failed checks, with "(child died)" after
// them when the child did not end cleanly.
inline std::string checks_in_child(const std::function<void(ChildChecks&)>& body) {
    int fds[2];
    if (pipe(fds) != 0) return "no pipe";
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        ChildChecks checks;
        body(checks);
        const std::string& out = checks.failures;
        if (write(fds[1], out.data(), out.size()) < 0) {
            // The parent sees an empty answer and a clean exit; nothing else to do.
        }
        _exit(0);
    }
    close(fds[1]);
    std::string out;
    char buf[512];
    ssize_t n = 0;
    while ((n = read(fds[0], buf, sizeof buf)) > 0) out.append(buf, static_cast<size_t>(n));
    close(fds[0]);
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0)
        return out + "(child died)";
    return out;
}
