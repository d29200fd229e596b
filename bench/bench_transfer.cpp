// A full 500-channel write and a full read against the simulated radio
// holding every byte for its time on a 9600 bit/s line: how close the
// transfers come to the line's own speed, and what they cost the processor;
// over the pseudo-terminal, then over TCP to ser2net on loopback in front of it.
#include <sys/resource.h>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <sstream>
#include <string>
#include <vector>

#include "doubles/headless_console.h"
#include "doubles/manual_clock.h"
#include "editor/channel_table.h"
#include "editor/program_state.h"
#include "link/clone_read.h"
#include "link/clone_write.h"
#include "platform/clock.h"
#include "platform/config_file.h"
#include "platform/key_words.h"
#include "radio/change_tracking.h"
#include "radio/radio_image.h"
#include "radio/settings_block.h"
#include "radio_screens/clone_screens.h"
#include "tests/ser2net_process.h"
#include "tests/sim_process.h"

namespace {

constexpr double BIT_RATE = 9600.0;
constexpr double BITS_PER_BYTE = 11.0;  // start, 8 data, 2 stop

double seconds(clockid_t id) {
    timespec ts{};
    clock_gettime(id, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

// The scheduler's own count, not rusage's ticks: a transfer takes a few
// tens of ms of processor time, which ticks of 4 ms would blur.
double cpu_seconds() { return seconds(CLOCK_PROCESS_CPUTIME_ID); }

// Bytes both ways, from the radio's own count.
unsigned long long line_bytes(const SimProcess& sim) {
    for (const std::string& l : sim.log_lines()) {
        if (l.rfind("BYTES ", 0) != 0) continue;
        std::istringstream in(l.substr(6));
        unsigned long long to_radio = 0, from_radio = 0;
        in >> to_radio >> from_radio;
        return to_radio + from_radio;
    }
    return 0;
}

struct Figures {
    double elapsed, cpu;
    unsigned long long bytes;
};

// `last` is the radio's log line that shows it has seen the whole exchange.
// `port` is COM1's device, the radio's line unless given.
bool run(const char* what, const char* last, SimProcess& sim, int16_t (*transfer)(), Figures& f,
         const std::string& port = "") {
    CONFIG.com1 = port.empty() ? sim.line() : port;
    RSCOMPORT = 0;
    headless::start();
    manual_clock::stop();  // real deadlines: this is about real time
    headless::key(key::SPACE);
    headless::key(key::ENTER);  // the completion message
    const double t0 = seconds(CLOCK_MONOTONIC), c0 = cpu_seconds();
    const int16_t result = transfer();
    f.elapsed = seconds(CLOCK_MONOTONIC) - t0;
    f.cpu = cpu_seconds() - c0;
    const bool done = headless::pending() == 0;
    headless::stop();
    sim.wait_for_log(last);
    sim.stop();
    f.bytes = line_bytes(sim);
    if (!done || f.bytes == 0) {
        std::fprintf(stderr, "bench_transfer: the %s did not complete (result %d)\n", what, result);
        return false;
    }
    const double wire = static_cast<double>(f.bytes) * BITS_PER_BYTE / BIT_RATE;
    std::printf(
        "%-6s %6llu bytes  elapsed %7.3f s  wire %7.3f s  ratio %.4f  cpu %.3f s (%.2f%%)\n", what,
        f.bytes, f.elapsed, wire, f.elapsed / wire, f.cpu, 100.0 * f.cpu / f.elapsed);
    return true;
}

int16_t write_all() { return send_clone(0); }

void print_total(const char* what, const Figures& w, const Figures& r) {
    const double wire = static_cast<double>(w.bytes + r.bytes) * BITS_PER_BYTE / BIT_RATE;
    const double elapsed = w.elapsed + r.elapsed, cpu = w.cpu + r.cpu;
    std::printf(
        "%-6s elapsed %.3f s  wire %.3f s  ratio %.4f (target < 1.05)  cpu %.2f%% (target < "
        "5%%)\n",
        what, elapsed, wire, elapsed / wire, 100.0 * cpu / elapsed);
}

// The same write and read with ser2net between the editor and the radio;
// the write's processor time beside that of the write over the pty.
bool run_over_tcp(const std::vector<std::string>& paced, const Figures& pty_write) {
    if (!Ser2netProcess::installed()) {
        std::printf("tcp: ser2net is not installed, not measured\n");
        return true;
    }
    std::printf("tcp: through ser2net on 127.0.0.1\n");
    Figures w{}, r{};
    SimProcess writer;
    Ser2netProcess write_server;
    if (!writer.start(paced) || !write_server.start(writer.line())) return false;
    if (!run("write", "END", writer, write_all, w, write_server.address())) return false;
    std::printf("write  cpu %.3f s over tcp:, %.3f s over the pty (ratio %.2f, goal at most 1.2)\n",
                w.cpu, pty_write.cpu, w.cpu / pty_write.cpu);
    const std::vector<uint8_t> memory = writer.memory();
    SimProcess reader;
    Ser2netProcess read_server;
    if (!reader.start(paced, &memory) || !read_server.start(reader.line())) return false;
    if (!run("read", "READ-DONE", reader, read_clone, r, read_server.address())) return false;
    print_total("total", w, r);
    return true;
}

}  // namespace

int main() {
    reset_program_state();
    // The wire is measured, not the backup each transfer leaves.
    CONFIG.keep_backups_days = 0;
    for (int i = 0; i < CHANNEL_COUNT; ++i) {
        CHDATA[i].empty = 0;
        CHDATA[i].rxfreq = CHDATA[i].txfreq = 1'600'000 + 50'000 * i;
    }
    set_chg_buff();

    const std::vector<std::string> paced = {"--pace", "9600"};
    SimProcess writer;
    if (!writer.start(paced)) {
        std::fprintf(stderr, "bench_transfer: no simulated radio at %s\n",
                     SimProcess::program().c_str());
        return 1;
    }
    std::printf("500 channels at 9600 bit/s, 8N2 (11 bits a byte)\npty:\n");
    Figures w{}, r{};
    if (!run("write", "END", writer, write_all, w)) return 1;

    const std::vector<uint8_t> memory = writer.memory();
    SimProcess reader;
    if (!reader.start(paced, &memory)) return 1;
    if (!run("read", "READ-DONE", reader, read_clone, r)) return 1;

    print_total("total", w, r);
    return run_over_tcp(paced, w) ? 0 : 1;
}
