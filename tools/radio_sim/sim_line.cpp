/*
 * Moves bytes over the master side of a pseudo-terminal and, when a pace is set, delays them as a
 * serial line would. Incoming bytes are read in bulk, stamped with the time their last bit would
 * have passed and queued; read_byte() hands them out no earlier than that. Outgoing bytes are
 * written one by one at their own deadlines. Waiting for input goes on in short slices so that
 * STOP is seen soon.
 */
#include "sim_line.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <ctime>

namespace sim {

volatile std::sig_atomic_t STOP = 0;

namespace {
// A wait without limit still wakes up this often to see a stop.
constexpr int STOP_CHECK_MS = 200;
// Start bit, 8 data bits, 2 stop bits.
constexpr int64_t BITS_PER_BYTE = 11;
}  // namespace

int64_t now_ns() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<int64_t>(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

// The deadline is absolute, so sleeping again after a signal does not lengthen the wait, and a
// time already past returns at once.
void sleep_until_ns(int64_t t) {
    timespec ts{static_cast<time_t>(t / 1'000'000'000), static_cast<long>(t % 1'000'000'000)};
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr) == EINTR && !STOP) {
    }
}

// At 9600 bit/s a byte takes 11 * 1000000000 / 9600 = 1145833 ns; 0 turns pacing off.
Line::Line(int master_fd, uint32_t bit_rate)
    : fd_(master_fd), byte_ns_(bit_rate ? BITS_PER_BYTE * 1'000'000'000 / bit_rate : 0) {}

bool Line::fill(int timeout_ms) {
    int64_t end = timeout_ms < 0 ? -1 : now_ns() + static_cast<int64_t>(timeout_ms) * 1'000'000;
    for (;;) {
        if (STOP) return false;
        int wait = STOP_CHECK_MS;
        if (end >= 0) {
            // Rounds down to whole milliseconds, so a rest below 1 ms counts as time up.
            int64_t left = (end - now_ns()) / 1'000'000;
            if (left <= 0) return false;
            wait = static_cast<int>(std::min<int64_t>(left, STOP_CHECK_MS));
        }
        pollfd p{fd_, POLLIN, 0};
        int r = ::poll(&p, 1, wait);
        if (r <= 0) continue;
        if (!(p.revents & POLLIN)) {
            // Nobody on the other end: wait as an unconnected radio would.
            usleep(static_cast<useconds_t>(wait) * 1000);
            continue;
        }
        uint8_t buf[512];
        ssize_t n = ::read(fd_, buf, sizeof buf);
        if (n <= 0) continue;
        int64_t t = now_ns();
        for (ssize_t i = 0; i < n; ++i) {
            // Each byte starts when the one before has ended: three bytes read together at t on an
            // idle 9600 bit/s line are due about 1.15, 2.29 and 3.44 ms after t.
            rx_free_at_ = std::max(t, rx_free_at_) + byte_ns_;
            pending_.push_back({buf[i], rx_free_at_});
        }
        bytes_in_ += static_cast<uint64_t>(n);
        return true;
    }
}

int Line::read_byte(int timeout_ms) {
    // The time-out covers only the wait for input; the paced delay of a queued byte comes on top.
    if (pending_.empty() && !fill(timeout_ms)) return NO_BYTE;
    Arrival a = pending_.front();
    pending_.pop_front();
    if (byte_ns_) sleep_until_ns(a.at_ns);
    return a.byte;
}

// Time 0 is long past, so the byte is not paced a second time.
void Line::unread(uint8_t byte) { pending_.push_front({byte, 0}); }

void Line::send(const uint8_t* data, size_t n) {
    bytes_out_ += n;
    // Queued together, the bytes follow each other without gaps; a late
    // wake-up must not push every later byte back.
    const int64_t start = std::max(now_ns(), tx_free_at_);
    size_t step = byte_ns_ ? 1 : n;
    for (size_t done = 0; done < n;) {
        if (byte_ns_) {
            tx_free_at_ = start + static_cast<int64_t>(done + 1) * byte_ns_;
            sleep_until_ns(tx_free_at_);
        }
        // A short write only advances done, and the loop sends the rest.
        size_t want = std::min(step, n - done);
        ssize_t w = ::write(fd_, data + done, want);
        if (w > 0) {
            done += static_cast<size_t>(w);
        } else if (w < 0 && errno != EINTR && errno != EAGAIN) {
            return;
        } else {
            usleep(1000);
        }
    }
}

}  // namespace sim
