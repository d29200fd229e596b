#include "platform/terminal_signals.h"

#include <fcntl.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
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
bool g_terminal_installed = false;
bool g_ending_installed = false;

// Every signal whose default action ends the program; the real-time ones are
// added when the handlers go in (their numbers are known only at run time).
constexpr int ENDING_SIGNALS[] = {SIGTERM,   SIGHUP,  SIGINT,  SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM,
                                  SIGVTALRM, SIGPROF, SIGXCPU, SIGIO,   SIGSYS,  SIGTRAP, SIGSTKFLT,
                                  SIGPWR,    SIGSEGV, SIGBUS,  SIGFPE,  SIGILL,  SIGABRT};
// Ignored, so that a write fails with its error (EPIPE, EFBIG) and is reported.
constexpr int WRITE_SIGNALS[] = {SIGPIPE, SIGXFSZ};

constexpr size_t HOOK_SLOTS = 4;
std::atomic<void (*)()> g_hooks[HOOK_SLOTS];

// A crash on an exhausted stack still has room to give the terminal back.
alignas(16) char g_alt_stack[64 * 1024];

struct sigaction g_old_winch;
struct sigaction g_old_tstp;

extern "C" void on_ending_signal(int sig) {
    // Async-signal-safe only: the release hooks, plain writes of precomputed
    // bytes and tcsetattr.
    for (auto& hook : g_hooks)
        if (void (*f)() = hook.load(std::memory_order_relaxed)) f();
    if (g_restore.armed) {
        g_restore.armed = 0;
        write_all(STDOUT_FILENO, g_restore.bytes, g_restore.length);
        tcsetattr(STDIN_FILENO, TCSANOW, &g_restore.saved);
    }
    // The default action, as if never caught (a core dump for a crash): the
    // signal is blocked here and arrives again as the handler returns.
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

void install_ending(int sig) {
    struct sigaction sa {};
    sa.sa_handler = on_ending_signal;
    // A second signal waits until the first has given everything back.
    sigfillset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART | SA_ONSTACK;
    sigaction(sig, &sa, nullptr);
}

}  // namespace

void install_ending_handlers() {
    if (g_ending_installed) return;
    g_ending_installed = true;
    stack_t alt{};
    alt.ss_sp = g_alt_stack;
    alt.ss_size = sizeof g_alt_stack;
    sigaltstack(&alt, nullptr);
    for (int sig : ENDING_SIGNALS) install_ending(sig);
    for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) install_ending(sig);
    for (int sig : WRITE_SIGNALS) signal(sig, SIG_IGN);
}

void add_release_hook(void (*hook)()) {
    install_ending_handlers();
    for (auto& slot : g_hooks) {
        void (*expected)() = nullptr;
        if (slot.load() == hook) return;
        if (slot.compare_exchange_strong(expected, hook)) return;
    }
}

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
    // Installed before ncurses starts, which then leaves these signals alone.
    install_ending_handlers();
    if (g_terminal_installed) return true;
    install(SIGWINCH, on_window_change, &g_old_winch);
    install(SIGTSTP, SIG_IGN, &g_old_tstp);  // Ctrl-Z must do nothing
    g_terminal_installed = true;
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
    if (!g_terminal_installed) return;
    sigaction(SIGWINCH, &g_old_winch, nullptr);
    sigaction(SIGTSTP, &g_old_tstp, nullptr);
    g_terminal_installed = false;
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
