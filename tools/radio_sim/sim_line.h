// The radio's end of the cable: the master side of a pseudo-terminal, with
// an optional pace that holds every byte for its time on a real 8N2 line.
#pragma once

#include <csignal>
#include <cstddef>
#include <cstdint>
#include <deque>

namespace sim {

// Set by the signal handler; every wait looks at it.
extern volatile std::sig_atomic_t STOP;

constexpr int NO_BYTE = -1;

class Line {
public:
    // bit_rate 0: bytes pass at once.
    Line(int master_fd, uint32_t bit_rate);
    // The next byte from the PC, or NO_BYTE after timeout_ms (-1: no limit) or a stop.
    int read_byte(int timeout_ms);
    // Gives a byte back to be read again first.
    void unread(uint8_t byte);
    void send(const uint8_t* data, size_t n);
    uint64_t bytes_in() const { return bytes_in_; }
    uint64_t bytes_out() const { return bytes_out_; }

private:
    struct Arrival {
        uint8_t byte;
        int64_t at_ns;  // when its stop bits have passed
    };
    bool fill(int timeout_ms);

    int fd_;
    int64_t byte_ns_;
    std::deque<Arrival> pending_;
    int64_t rx_free_at_ = 0;  // the PC's line is busy until then
    int64_t tx_free_at_ = 0;  // the radio's line is busy until then
    uint64_t bytes_in_ = 0;
    uint64_t bytes_out_ = 0;
};

int64_t now_ns();
void sleep_until_ns(int64_t t);

}  // namespace sim
