#include "platform/terminal_signals.h"

#include <fcntl.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace term_signals {
namespace {

// Filled before the handlers are armed, only read by them afterwards.
struct RestoreState {
    char bytes[1024];
    size_t length = 0;
    termios saved{};
    volatile sig_atomic_t armed = 0;
};
RestoreState g_restore;
int g_wake_pipe[2] = {-1, -1};
bool g_installed = false;

constexpr int ENDING_SIGNALS[] = {SIGTERM, SIGHUP, SIGINT, SIGQUIT,
                                  SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr size_t ENDING_COUNT = sizeof ENDING_SIGNALS / sizeof ENDING_SIGNALS[0];
struct sigaction g_old_ending[ENDING_COUNT];
struct sigaction g_old_winch;
struct sigaction g_old_tstp;


extern "C" void on_ending_signal(int sig) {
    // Async-signal-safe only: plain writes of precomputed bytes and tcsetattr.
    if (g_restore.armed) {
        g_restore.armed = 0;
        write_all(STDOUT_FILENO, g_restore.bytes, g_restore.length);
        tcsetattr(STDIN_FILENO, TCSANOW, &g_restore.saved);
    }
    // The default action, as if never caught (a core dump for a crash).
    signal(sig, SIG_DFL);
    raise(sig);
}

extern "C" void on_window_change(int) {
    const int saved_errno = errno;
    const char byte = 1;
    if (write(g_wake_pipe[1], &byte, 1) < 0) {
        // The pipe is full: a wake-up is waiting already.
    }
    errno = saved_errno;
}

void install(int sig, void (*handler)(int), struct sigaction* old) {
    struct sigaction sa {};
    sa.sa_handler = handler;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    sigaction(sig, &sa, old);
}

}  // namespace

bool take_over(std::string& error) {
    if (tcgetattr(STDIN_FILENO, &g_restore.saved) != 0) {
        error = std::string("cannot read the terminal settings: ") + std::strerror(errno);
        return false;
    }
    if (g_wake_pipe[0] < 0 && pipe2(g_wake_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        error = std::string("cannot make a pipe: ") + std::strerror(errno);
        return false;
    }
    g_restore.length = 0;
    if (g_installed) return true;
    // Installed before ncurses starts, which then leaves these signals alone.
    for (size_t i = 0; i < ENDING_COUNT; ++i) install(ENDING_SIGNALS[i], on_ending_signal, &g_old_ending[i]);
    install(SIGWINCH, on_window_change, &g_old_winch);
    install(SIGTSTP, SIG_IGN, &g_old_tstp);  // Ctrl-Z must do nothing
    g_installed = true;
    return true;
}

void add_reset_bytes(const char* s) {
    if (!s) return;
    for (const char* p = s; *p; ++p) {
        if (p[0] == '$' && p[1] == '<') {
            if (const char* close = std::strchr(p, '>')) {
                p = close;
                continue;
            }
        }
        if (g_restore.length + 1 < sizeof g_restore.bytes) g_restore.bytes[g_restore.length++] = *p;
    }
}

void arm() { g_restore.armed = 1; }

void give_back() {
    g_restore.armed = 0;
    if (!g_installed) return;
    for (size_t i = 0; i < ENDING_COUNT; ++i) sigaction(ENDING_SIGNALS[i], &g_old_ending[i], nullptr);
    sigaction(SIGWINCH, &g_old_winch, nullptr);
    sigaction(SIGTSTP, &g_old_tstp, nullptr);
    g_installed = false;
}

void restore_settings() { tcsetattr(STDIN_FILENO, TCSANOW, &g_restore.saved); }

int window_change_fd() { return g_wake_pipe[0]; }

bool take_window_change() {
    char drain[64];
    bool changed = false;
    while (g_wake_pipe[0] >= 0 && read(g_wake_pipe[0], drain, sizeof drain) > 0) changed = true;
    return changed;
}

}  // namespace term_signals
