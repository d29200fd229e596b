// What the tests' helper processes (the simulated radio, ser2net) share: a
// private directory, a child that ends with the test, and a stop.
#pragma once

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

// A fresh directory prefix-XXXXXX below $TMPDIR (or /tmp); empty when none could be made.
inline std::string make_helper_dir(const char* prefix) {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/" + prefix + "-XXXXXX";
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    return mkdtemp(buf.data()) ? buf.data() : "";
}

// In the child after fork: a test that dies must not leave its helper
// running.  False when the parent is gone already.
inline bool end_with_parent() {
    const pid_t parent = getppid();
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    return getppid() == parent;
}

// Ends the helper and waits for it; pid is -1 afterwards.
inline void stop_helper(pid_t& pid) {
    if (pid <= 0) return;
    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
    pid = -1;
}
