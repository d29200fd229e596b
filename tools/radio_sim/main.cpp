// cq47-radio-sim: a radio on a pseudo-terminal for trying the editor's
// transfers without the real set.  Prints the path of its end of the line.
#include <fcntl.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "sim_line.h"
#include "sim_memory.h"
#include "sim_radio.h"

namespace {

// The defaults describe a run without arguments: an empty link or log means none is made, and pace
// 0 lets bytes pass at once.
struct Options {
    std::string link;
    std::string image = "radio_sim.img";
    std::string log;
    uint16_t cpu_version = 0x0105;
    uint32_t pace = 0;
    int ack_wait_ms = 3000;
    sim::Faults faults;
};

void usage(FILE* out) {
    std::fprintf(out,
                 "usage: cq47-radio-sim [options]\n"
                 "  --link PATH       make PATH a symbolic link to the radio's line\n"
                 "  --image FILE      the radio's memory (default radio_sim.img, made if missing)\n"
                 "  --cpu-version N   CPU version in the identification (default 0x0105)\n"
                 "  --pace RATE       hold every byte for its time at RATE bit/s, 8N2\n"
                 "  --log FILE        write a line for every frame received\n"
                 "  --ack-wait MS     how long a read waits for each record's 0x59 (default 3000)\n"
                 "  --fault NAME[=N]  misbehave; NAME is one of\n%s",
                 sim::FAULT_HELP);
}

// Walks the arguments in pairs, a name and then its value, so every option but help takes a
// separate word. False sends main to the usage text and exit code 2; help exits from in here with
// 0.
bool parse_args(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "-h" || a == "--help") {
            usage(stdout);
            std::exit(0);
        }
        // A name in last place has no value to go with it and is refused, even if the name itself
        // is known.
        if (i + 1 >= argc) return false;
        std::string v = argv[++i];
        char* end = nullptr;
        if (a == "--link") {
            o.link = v;
        } else if (a == "--image") {
            o.image = v;
        } else if (a == "--log") {
            o.log = v;
        } else if (a == "--cpu-version") {
            // Base 0 lets the prefix choose the notation: "0x0105" gives 261, but "0105" is read
            // as octal and gives 69. The test of *end refuses characters left over after the
            // number.
            unsigned long n = std::strtoul(v.c_str(), &end, 0);
            if (*end || n > 0xFFFF) return false;
            o.cpu_version = static_cast<uint16_t>(n);
        } else if (a == "--pace") {
            unsigned long n = std::strtoul(v.c_str(), &end, 0);
            if (*end || (n != 9600 && n != 2400)) return false;
            o.pace = static_cast<uint32_t>(n);
        } else if (a == "--ack-wait") {
            unsigned long n = std::strtoul(v.c_str(), &end, 0);
            if (*end || n < 1 || n > 60000) return false;
            o.ack_wait_ms = static_cast<int>(n);
        } else if (a == "--fault") {
            if (!sim::parse_fault(v, o.faults)) return false;
        } else {
            return false;
        }
    }
    return true;
}

// Only sets a flag, which is all a handler can do without care for what it interrupted; the waits
// in the line code notice it and let run() return.
void on_signal(int) { sim::STOP = 1; }

// Replaces whatever is at `link` with a link to `target`, in one step.
bool make_link(const std::string& target, const std::string& link) {
    // symlink() fails when the name exists, while rename() replaces it atomically. So the link is
    // made under a temporary name in the same directory, which keeps both on one file system, and
    // then moved over. The process id keeps two running simulators from sharing that name.
    std::string tmp = link + ".tmp" + std::to_string(getpid());
    unlink(tmp.c_str());
    if (symlink(target.c_str(), tmp.c_str()) != 0) return false;
    if (rename(tmp.c_str(), link.c_str()) != 0) {
        unlink(tmp.c_str());
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    Options opt;
    if (!parse_args(argc, argv, opt)) {
        usage(stderr);
        return 2;
    }
    sim::Memory memory;
    std::string error;
    if (!memory.open(opt.image, error)) {
        std::fprintf(stderr, "cq47-radio-sim: %s\n", error.c_str());
        return 1;
    }
    // O_NOCTTY keeps the terminal from becoming this process's controlling one. The other end can
    // be opened only after unlockpt().
    int master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) {
        std::fprintf(stderr, "cq47-radio-sim: no pseudo-terminal: %s\n", std::strerror(errno));
        return 1;
    }
    std::string slave_path = ptsname(master);
    // Held open for the whole run, so the line never hangs up between transfers.
    int slave = open(slave_path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (slave < 0) {
        std::fprintf(stderr, "cq47-radio-sim: %s: %s\n", slave_path.c_str(), std::strerror(errno));
        return 1;
    }
    // Without raw mode the terminal would echo the radio's bytes back to it, hold input until a
    // line end and treat values such as 0x03 or 0x0D specially, which would spoil binary frames.
    termios tio{};
    if (tcgetattr(slave, &tio) == 0) {
        cfmakeraw(&tio);
        tcsetattr(slave, TCSANOW, &tio);
    }
    if (!opt.link.empty() && !make_link(slave_path, opt.link)) {
        std::fprintf(stderr, "cq47-radio-sim: %s: %s\n", opt.link.c_str(), std::strerror(errno));
        return 1;
    }
    FILE* log = nullptr;
    if (!opt.log.empty()) {
        log = std::fopen(opt.log.c_str(), "w");
        if (!log) {
            std::fprintf(stderr, "cq47-radio-sim: %s: %s\n", opt.log.c_str(), std::strerror(errno));
            return 1;
        }
    }

    // The zeroed flags leave out SA_RESTART, so a signal breaks off a blocking call instead of
    // letting it resume.
    struct sigaction sa {};
    sa.sa_handler = on_signal;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGHUP, &sa, nullptr);
    signal(SIGPIPE, SIG_IGN);

    // Printed once the link and the signal handlers are in place, so a script that reads the path
    // can use and stop the radio at once. The flush matters when stdout is a pipe, which would
    // otherwise hold the text back.
    std::printf("%s\n", slave_path.c_str());
    std::fflush(stdout);

    // Line and Memory are held by reference and must outlive the radio. The setters come before
    // run(), which returns only after a stop.
    sim::Line line(master, opt.pace);
    sim::Radio radio(line, memory, opt.cpu_version, opt.faults, log);
    radio.set_ack_wait(opt.ack_wait_ms);
    radio.set_pc_side(slave);
    radio.set_master(master);
    radio.run();

    if (log) {
        std::fprintf(log, "BYTES %llu %llu\n", static_cast<unsigned long long>(line.bytes_in()),
                     static_cast<unsigned long long>(line.bytes_out()));
        std::fclose(log);
    }
    // Removes the link only while it still points at this run's terminal; another run may have
    // replaced it since. readlink() adds no terminating zero, so the string is built from the
    // returned length.
    if (!opt.link.empty()) {
        char buf[4096];
        ssize_t n = readlink(opt.link.c_str(), buf, sizeof buf - 1);
        if (n > 0 && std::string(buf, static_cast<size_t>(n)) == slave_path)
            unlink(opt.link.c_str());
    }
    // After a hang-up the radio has closed both descriptors itself, and closing the numbers again
    // could hit an unrelated file that has reused them.
    if (!radio.hung_up()) {
        close(slave);
        close(master);
    }
    return 0;
}
