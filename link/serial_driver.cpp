#include "link/serial_driver.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <string>

#include "platform/clock.h"
#include "platform/config_file.h"
#include "platform/file_system.h"
#include "platform/serial_ports.h"

int16_t COM_ACTIVE = 0;
int16_t RXD_HEAD = 0;
int16_t RXD_COUNT = 0;
int16_t RXD_TAIL = 0;
uint8_t RXD_BUFF[RXD_SIZE];

namespace {

serial::SerialDevice* g_device = nullptr;

// How often a waiting send looks at CTS again.
constexpr int CTS_POLL_MS = 5;
// How long to rest when the device said "ready" and then gave nothing.
constexpr int EMPTY_READY_PAUSE_MS = 10;
// Device reads per call of take_input: more than the system keeps for a line.
constexpr int MAX_TAKE_ROUNDS = 64;

serial::SerialDevice& device() { return g_device ? *g_device : serial::system_serial_device(); }

// The end of the whole transfer, from com_limit_transfer; 0 while unbounded.
int64_t g_transfer_end = 0;
int g_transfer_limit_ms = 0;
uint32_t g_bit_rate = 9600;

// One wait of at most COM_TIMEOUT_MS from now, and never past the transfer's end.
class Deadline {
public:
    Deadline() : end_(clk::monotonic_ms() + COM_TIMEOUT_MS) {
        if (g_transfer_end != 0 && g_transfer_end < end_) end_ = g_transfer_end;
    }
    int left() const {
        int64_t d = end_ - clk::monotonic_ms();
        return d > 0 ? static_cast<int>(d) : 0;
    }
    // A device wait of ms ran out: a hand-run clock has to be moved on by hand.
    void spent(int ms) const { clk::waited_ms(ms); }

private:
    int64_t end_;
};

bool past_transfer_end() { return g_transfer_end != 0 && clk::monotonic_ms() >= g_transfer_end; }

// Within a run of reads the queue is refilled only once it is empty: what
// arrives meanwhile waits in the device, as the interrupt would have put it
// into the room the reads made.  Any other call ends the run.
bool g_reading = false;

// Moves what has arrived into the queue.  Like the receive interrupt, it
// drops every byte that finds the queue full: the queue is the whole buffer.
void take_input() {
    uint8_t chunk[RXD_SIZE];
    // Bounded, so a line that never stops talking cannot hold the program here.
    for (int round = 0; round < MAX_TAKE_ROUNDS; ++round) {
        const size_t n = device().read_some(chunk, sizeof chunk);
        for (size_t i = 0; i < n && RXD_COUNT < RXD_SIZE; ++i) {
            RXD_BUFF[RXD_HEAD] = chunk[i];
            RXD_HEAD = static_cast<int16_t>((RXD_HEAD + 1) % RXD_SIZE);
            ++RXD_COUNT;
        }
        if (n < sizeof chunk) return;
    }
}

const std::string& port_path(int16_t port) { return port == 0 ? CONFIG.com1 : CONFIG.com2; }

ComFault g_fault = ComFault::NONE;
std::string g_fault_text;
std::string g_port_name;

uint16_t fail(ComFault f) {
    // A wait cut short by the transfer's end is the transfer's fault, not the byte's.
    if ((f == ComFault::NOT_SENT || f == ComFault::NO_ANSWER) && past_transfer_end())
        f = ComFault::TOO_LONG;
    g_fault = f;
    g_fault_text = f == ComFault::CANNOT_OPEN || f == ComFault::GONE ? device().fault_text() : "";
    return 1;
}

}  // namespace

std::string port_file_name(const std::string& device) {
    const size_t slash = device.rfind('/');
    std::string name = slash == std::string::npos ? device : device.substr(slash + 1);
    // The name becomes part of a path: nothing in it may lead elsewhere.
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '_' && c != '.')
            c = '_';
    if (name.empty() || name == "." || name == "..") return "port";
    return name;
}

std::string trace_path(const std::string& setting, const std::string& device) {
    std::string out;
    for (size_t i = 0; i < setting.size(); ++i) {
        if (setting[i] == '%' && i + 1 < setting.size() && setting[i + 1] == 'p') {
            out += port_file_name(device);
            ++i;
        } else {
            out.push_back(setting[i]);
        }
    }
    return out;
}

namespace {

// The serial trace: one line per run of bytes in one direction, each with
// the time its first byte went or came, the port and the process, so the
// lines of radios written at once into one file can be told apart.
class Trace {
public:
    void start(const std::string& path, uint32_t bit_rate) {
        stop_file();
        if (CONFIG.trace.empty()) return;
        if (!file_.open(trace_path(CONFIG.trace, path).c_str())) return;
        who_ = " " + path + " [" + std::to_string(fsys::process_id()) + "] ";
        char b[48];
        std::snprintf(b, sizeof b, "open %u bit/s", static_cast<unsigned>(bit_rate));
        put(clk::now_ms(), true, b);
    }
    void note(const char* what) {
        if (!file_.is_open()) return;
        flush_run();
        put(clk::now_ms(), false, what);
    }
    void byte(char direction, uint8_t b) {
        if (!file_.is_open()) return;
        if (run_ != direction || run_length_ >= RUN_LINE) {
            flush_run();
            run_ = direction;
            run_at_ = clk::now_ms();
        }
        std::snprintf(line_ + 3 * run_length_, sizeof line_ - 3 * run_length_, " %02x", b);
        ++run_length_;
    }
    void end() {
        note("end");
        stop_file();
    }

private:
    static constexpr size_t RUN_LINE = 37;  // a whole frame to a line

    // The whole line is made first: it goes out in one write.
    void put(int64_t ms, bool with_date, const std::string& what) {
        const fsys::LocalTime t = fsys::local_time(static_cast<std::time_t>(ms / 1000));
        char stamp[40];
        if (with_date)
            std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02d %02d:%02d:%02d.%03d", t.year,
                          t.month, t.day, t.hour, t.minute, t.second, static_cast<int>(ms % 1000));
        else
            std::snprintf(stamp, sizeof stamp, "%02d:%02d:%02d.%03d", t.hour, t.minute, t.second,
                          static_cast<int>(ms % 1000));
        file_.write_line(stamp + who_ + what + "\n");
    }
    void flush_run() {
        if (run_length_ == 0) return;
        put(run_at_, false, std::string(run_ == '>' ? "sent" : "recv") + line_);
        run_length_ = 0;
        run_ = 0;
    }
    void stop_file() {
        if (!file_.is_open()) return;
        flush_run();
        file_.close();
    }

    fsys::AppendFile file_;
    std::string who_;
    char run_ = 0;
    size_t run_length_ = 0;
    int64_t run_at_ = 0;
    char line_[3 * RUN_LINE + 1] = {};
};

Trace g_trace;

}  // namespace

void com_use_device(serial::SerialDevice* dev) {
    if (COM_ACTIVE) com_close();
    g_device = dev;
}

void com_reset() {
    com_use_device(nullptr);
    g_transfer_end = 0;
    g_transfer_limit_ms = 0;
    g_bit_rate = 9600;
    g_reading = false;
    com_rxd_clr();
    g_fault = ComFault::NONE;
    g_fault_text.clear();
    g_port_name.clear();
}

uint16_t com_open(int16_t speed, int16_t port) {
    if (speed < 0 || speed > 1 || port < 0 || port > 1) return 1;
    // Opening an open port sets the line up afresh.
    if (COM_ACTIVE) com_close();
    com_rxd_clr();
    g_transfer_end = 0;
    g_transfer_limit_ms = 0;
    const uint32_t rate = speed == 0 ? 9600u : 2400u;
    g_bit_rate = rate;
    g_fault = ComFault::NONE;
    g_fault_text.clear();
    g_port_name = port_path(port);
    if (g_port_name == serial::AUTO_PORT) {
        std::string why;
        if (!serial::auto_port(serial::SystemRoots{}, g_port_name, why)) {
            g_fault = ComFault::CANNOT_OPEN;
            g_fault_text = why;
            return 1;
        }
    }
    g_trace.start(g_port_name, rate);
    if (!device().open(g_port_name.c_str(), rate)) {
        g_trace.note("cannot be opened");
        g_trace.end();
        return fail(ComFault::CANNOT_OPEN);
    }
    COM_ACTIVE = 1;
    if (!device().dsr()) {
        g_trace.note("no DSR");
        return fail(ComFault::NO_DSR);
    }
    return 0;
}

ComFault com_fault() { return g_fault; }
std::string com_fault_text() { return g_fault_text; }
const std::string& com_port_name() { return g_port_name; }

void com_close() {
    if (!COM_ACTIVE) return;
    device().close();
    COM_ACTIVE = 0;
    g_trace.end();
}

uint16_t com_send_1b(uint16_t byte) {
    const uint8_t b = static_cast<uint8_t>(byte & 0xFF);
    return com_send(&b, 1);
}

uint16_t com_send(const uint8_t* bytes, size_t count) {
    g_reading = false;
    if (!COM_ACTIVE) return 1;
    Deadline deadline;
    while (!device().cts()) {
        int left = deadline.left();
        if (left == 0) {
            g_trace.note("time-out: no CTS");
            return fail(ComFault::NOT_SENT);
        }
        int step = std::min(left, CTS_POLL_MS);
        device().pause(step);
        deadline.spent(step);
    }
    int left = deadline.left();
    if (left > 0 && device().write_bytes(bytes, count, left)) {
        for (size_t i = 0; i < count; ++i) g_trace.byte('>', bytes[i]);
        return 0;
    }
    if (device().gone()) {
        g_trace.note("line gone");
        return fail(ComFault::GONE);
    }
    deadline.spent(left);
    g_trace.note(past_transfer_end() ? "time-out: the transfer took too long"
                                     : "time-out: byte not sent");
    return fail(ComFault::NOT_SENT);
}

uint16_t com_read_1b(uint8_t* out) {
    // Everything that came since the last call arrived while the queue held
    // what it holds now, so overflow is judged as the interrupt would.  An
    // empty queue takes what came when the wait below finds it.
    if (COM_ACTIVE && !g_reading && RXD_COUNT > 0) take_input();
    g_reading = true;
    if (RXD_COUNT == 0 && COM_ACTIVE) {
        Deadline deadline;
        while (RXD_COUNT == 0) {
            // Unplugged or hung up: no use waiting out the time.
            if (device().gone()) {
                g_trace.note("line gone");
                return fail(ComFault::GONE);
            }
            int left = deadline.left();
            if (left == 0) {
                g_trace.note(past_transfer_end() ? "time-out: the transfer took too long"
                                                 : "time-out: nothing received");
                return fail(ComFault::NO_ANSWER);
            }
            if (device().wait_readable(left) == serial::WaitResult::TIMEOUT) {
                deadline.spent(left);
                continue;
            }
            take_input();
            if (RXD_COUNT == 0) {
                // Said ready but gave nothing (a line that hung up): do not spin on it.
                const int step = std::min(deadline.left(), EMPTY_READY_PAUSE_MS);
                device().pause(step);
                deadline.spent(step);
            }
        }
    }
    if (RXD_COUNT == 0) return 1;
    *out = RXD_BUFF[RXD_TAIL];
    g_trace.byte('<', *out);
    RXD_TAIL = static_cast<int16_t>((RXD_TAIL + 1) % RXD_SIZE);
    // The slot is free only once its byte has been taken.
    --RXD_COUNT;
    return 0;
}

void com_rxd_clr() {
    g_reading = false;
    RXD_HEAD = 0;
    RXD_TAIL = 0;
    RXD_COUNT = 0;
    if (COM_ACTIVE) device().discard_input();
}

uint16_t com_len_stat(uint16_t* count) {
    g_reading = false;
    if (COM_ACTIVE) take_input();
    *count = static_cast<uint16_t>(RXD_COUNT);
    if (!COM_ACTIVE) return 1;
    return (device().line_errors() || !device().dsr()) ? 1 : 0;
}

void com_limit_transfer(size_t wire_bytes) {
    const double wire_ms =
        1000.0 * static_cast<double>(wire_bytes) * COM_BITS_PER_BYTE / g_bit_rate;
    g_transfer_limit_ms = static_cast<int>(TRANSFER_WIRE_TIMES * wire_ms) + TRANSFER_SLACK_MS;
    g_transfer_end = clk::monotonic_ms() + g_transfer_limit_ms;
}

int com_transfer_limit_ms() { return g_transfer_limit_ms; }
uint32_t com_bit_rate() { return g_bit_rate; }
