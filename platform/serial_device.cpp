#include "platform/serial_device.h"

#include <fcntl.h>
#include <linux/serial.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <ctime>

#include "platform/terminal_signals.h"

namespace serial {
namespace {

// What an ending signal must undo on the open line, kept where its handler can
// reach it: the port is otherwise left exclusive and raw, and nobody (not even
// this program, unprivileged) can open it while the other side holds it.
struct OpenLine {
    volatile sig_atomic_t fd = -1;
    termios saved_tio{};
    serial_struct saved_serial{};
    bool low_latency_set = false;
};
OpenLine g_line;

// As close() does, less the drain, which could wait for ever.
void release_after_signal() {
    const int fd = g_line.fd;
    if (fd < 0) return;
    g_line.fd = -1;
    tcflush(fd, TCIOFLUSH);
    int bits = TIOCM_DTR | TIOCM_RTS;
    ioctl(fd, TIOCMBIC, &bits);
    if (g_line.low_latency_set) ioctl(fd, TIOCSSERIAL, &g_line.saved_serial);
    tcsetattr(fd, TCSANOW, &g_line.saved_tio);
    ioctl(fd, TIOCNXCL);
    flock(fd, LOCK_UN);
    ::close(fd);
}

void sleep_ms(int ms) {
    if (ms <= 0) return;
    timespec ts{ms / 1000, static_cast<long>(ms % 1000) * 1'000'000L};
    while (nanosleep(&ts, &ts) != 0 && errno == EINTR) {
    }
}

int64_t monotonic_ms() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1'000'000;
}

// poll() on one descriptor; a signal (a window resize) does not stretch the wait.
int poll_fd(int fd, short events, int timeout_ms, short& revents) {
    const int64_t end = monotonic_ms() + timeout_ms;
    pollfd p{fd, events, 0};
    int r;
    for (;;) {
        r = ::poll(&p, 1, timeout_ms);
        if (r >= 0 || errno != EINTR) break;
        int64_t left = end - monotonic_ms();
        timeout_ms = left > 0 ? static_cast<int>(left) : 0;
    }
    revents = p.revents;
    return r;
}

class TermiosDevice final : public SerialDevice {
public:
    ~TermiosDevice() override { close(); }

    bool open(const char* path, uint32_t bit_rate) override {
        close();
        speed_t speed;
        if (bit_rate == 9600) {
            speed = B9600;
        } else if (bit_rate == 2400) {
            speed = B2400;
        } else {
            return false;
        }
        // No controlling terminal, and no wait for a carrier while opening.  It
        // stays non-blocking: every wait is a poll() that knows its deadline.
        int fd = ::open(path, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) return false;
        if (!isatty(fd) || flock(fd, LOCK_EX | LOCK_NB) != 0 || tcgetattr(fd, &saved_tio_) != 0) {
            ::close(fd);
            return false;
        }
        termios tio = saved_tio_;
        cfmakeraw(&tio);
        tio.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | CRTSCTS);
        tio.c_cflag |= CS8 | CSTOPB | CREAD | CLOCAL | HUPCL;
        tio.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY);
        tio.c_cc[VMIN] = 0;
        tio.c_cc[VTIME] = 0;
        if (cfsetispeed(&tio, speed) != 0 || cfsetospeed(&tio, speed) != 0 ||
            tcsetattr(fd, TCSANOW, &tio) != 0) {
            ::close(fd);
            return false;
        }
        fd_ = fd;
        g_line.saved_tio = saved_tio_;
        g_line.low_latency_set = false;
        g_line.fd = fd_;
        term_signals::add_release_hook(release_after_signal);
        // Nobody else may open the line while a transfer runs.
        exclusive_ = ioctl(fd_, TIOCEXCL) == 0;
        // USB adapters otherwise hold received bytes back for several milliseconds.
        if (ioctl(fd_, TIOCGSERIAL, &saved_serial_) == 0 &&
            !(saved_serial_.flags & ASYNC_LOW_LATENCY)) {
            serial_struct low = saved_serial_;
            low.flags |= ASYNC_LOW_LATENCY;
            low_latency_set_ = ioctl(fd_, TIOCSSERIAL, &low) == 0;
            g_line.saved_serial = saved_serial_;
            g_line.low_latency_set = low_latency_set_;
        }
        int bits = TIOCM_DTR | TIOCM_RTS;
        ioctl(fd_, TIOCMBIS, &bits);
        lines_readable_ = true;
        serial_icounter_struct ic{};
        counters_ = ioctl(fd_, TIOCGICOUNT, &ic) == 0;
        if (counters_) errors_at_open_ = error_count(ic);
        tcflush(fd_, TCIFLUSH);
        return true;
    }

    void close() override {
        if (fd_ < 0) return;
        g_line.fd = -1;
        // The last frame must be on the wire before the lines drop.
        tcdrain(fd_);
        int bits = TIOCM_DTR | TIOCM_RTS;
        ioctl(fd_, TIOCMBIC, &bits);
        if (low_latency_set_) ioctl(fd_, TIOCSSERIAL, &saved_serial_);
        tcsetattr(fd_, TCSANOW, &saved_tio_);
        if (exclusive_) ioctl(fd_, TIOCNXCL);
        flock(fd_, LOCK_UN);
        ::close(fd_);
        fd_ = -1;
        low_latency_set_ = false;
        exclusive_ = false;
    }

    bool dsr() override { return line_on(TIOCM_DSR); }
    bool cts() override { return line_on(TIOCM_CTS); }

    void pause(int ms) override { sleep_ms(ms); }

    bool write_byte(uint8_t byte, int timeout_ms) override {
        if (fd_ < 0) return false;
        for (;;) {
            ssize_t n = ::write(fd_, &byte, 1);
            if (n == 1) return true;
            if (n < 0 && errno == EINTR) continue;
            if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
                // A dead line takes nothing; wait out the time like a stuck one.
                sleep_ms(timeout_ms);
                return false;
            }
            if (timeout_ms <= 0) return false;
            short rev = 0;
            int r = poll_fd(fd_, POLLOUT, timeout_ms, rev);
            if (r == 0) return false;
            if (r < 0 || !(rev & POLLOUT)) {
                sleep_ms(timeout_ms);
                return false;
            }
            timeout_ms = 0;  // one more try after the device said it has room
        }
    }

    WaitResult wait_readable(int timeout_ms) override {
        if (fd_ < 0) {
            sleep_ms(timeout_ms);
            return WaitResult::TIMEOUT;
        }
        short rev = 0;
        int r = poll_fd(fd_, POLLIN, timeout_ms, rev);
        if (r == 0) return WaitResult::TIMEOUT;
        if (r > 0 && (rev & POLLIN)) return WaitResult::READY;
        // Hung up or failed: nothing will come, but the wait keeps its length
        // (and the caller does not spin on it).
        sleep_ms(timeout_ms);
        return WaitResult::TIMEOUT;
    }

    size_t read_some(uint8_t* buf, size_t cap) override {
        if (fd_ < 0 || cap == 0) return 0;
        for (;;) {
            ssize_t n = ::read(fd_, buf, cap);
            if (n > 0) return static_cast<size_t>(n);
            if (n < 0 && errno == EINTR) continue;
            return 0;
        }
    }

    void discard_input() override {
        if (fd_ >= 0) tcflush(fd_, TCIFLUSH);
    }

    bool line_errors() override {
        if (fd_ < 0 || !counters_) return false;
        serial_icounter_struct ic{};
        if (ioctl(fd_, TIOCGICOUNT, &ic) != 0) return false;
        return error_count(ic) != errors_at_open_;
    }

private:
    static uint64_t error_count(const serial_icounter_struct& ic) {
        return static_cast<uint64_t>(static_cast<uint32_t>(ic.frame)) +
               static_cast<uint32_t>(ic.overrun) + static_cast<uint32_t>(ic.parity) +
               static_cast<uint32_t>(ic.buf_overrun);
    }

    bool line_on(int bit) {
        if (fd_ < 0) return false;
        if (!lines_readable_) return true;
        int bits = 0;
        if (ioctl(fd_, TIOCMGET, &bits) != 0) {
            // Pseudo-terminals and some adapters have no modem lines to show.
            lines_readable_ = false;
            return true;
        }
        return (bits & bit) != 0;
    }

    int fd_ = -1;
    termios saved_tio_{};
    serial_struct saved_serial_{};
    bool low_latency_set_ = false;
    bool exclusive_ = false;
    bool lines_readable_ = true;
    bool counters_ = false;
    uint64_t errors_at_open_ = 0;
};

}  // namespace

SerialDevice& system_serial_device() {
    static TermiosDevice device;
    return device;
}

}  // namespace serial
