#include "platform/serial_device.h"

#include <fcntl.h>
#include <linux/serial.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>

#include "platform/config_file.h"
#include "platform/serial_ports.h"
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

// How long a serial server may take to accept the connection.
constexpr int CONNECT_TIMEOUT_MS = 2000;

bool line_dead(int err) { return err == EIO || err == ENXIO || err == EPIPE || err == ECONNRESET; }

// "tcp:HOST:PORT" (HOST may be [v6]) into its parts; false when malformed.
bool split_tcp_address(const std::string& address, std::string& host, std::string& port) {
    const std::string rest = address.substr(std::strlen(TCP_PORT_PREFIX));
    const size_t colon = rest.rfind(':');
    if (colon == std::string::npos || colon == 0 || colon + 1 == rest.size()) return false;
    host = rest.substr(0, colon);
    port = rest.substr(colon + 1);
    if (host.size() > 2 && host.front() == '[' && host.back() == ']')
        host = host.substr(1, host.size() - 2);
    return port.find_first_not_of("0123456789") == std::string::npos;
}

// A connected, non-blocking socket, or -1 with `why` for the user.
int connect_tcp(const std::string& address, std::string& why) {
    const std::string shown = escape_for_terminal(address);
    std::string host, port;
    if (!split_tcp_address(address, host, port)) {
        why = shown + ": not an address of the form tcp:HOST:PORT";
        return -1;
    }
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (const int r = getaddrinfo(host.c_str(), port.c_str(), &hints, &found); r != 0) {
        why = shown + ": the host cannot be found (" + gai_strerror(r) + ")";
        return -1;
    }
    int err = ETIMEDOUT;
    int fd = -1;
    for (addrinfo* a = found; a && fd < 0; a = a->ai_next) {
        fd = ::socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
        if (fd < 0) {
            err = errno;
            continue;
        }
        if (::connect(fd, a->ai_addr, a->ai_addrlen) != 0 && errno != EINPROGRESS) {
            err = errno;
        } else {
            short rev = 0;
            int so_error = 0;
            socklen_t len = sizeof so_error;
            if (poll_fd(fd, POLLOUT, CONNECT_TIMEOUT_MS, rev) <= 0) {
                err = ETIMEDOUT;
            } else if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &so_error, &len) != 0 || so_error) {
                err = so_error ? so_error : errno;
            } else {
                continue;  // connected
            }
        }
        ::close(fd);
        fd = -1;
    }
    freeaddrinfo(found);
    if (fd < 0) {
        why = shown + (err == ECONNREFUSED
                           ? ": connection refused (is the serial server running on that port?)"
                       : err == ETIMEDOUT ? ": no answer within 2 seconds (host or network down?)"
                                          : std::string(": ") + std::strerror(err));
        return -1;
    }
    // Every byte goes out as it is written, as on a wire.
    int one = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    return fd;
}

class TermiosDevice final : public SerialDevice {
public:
    ~TermiosDevice() override { close(); }

    bool open(const char* path, uint32_t bit_rate) override {
        close();
        fault_.clear();
        gone_ = false;
        hung_up_ = false;
        path_ = path;
        if (std::strncmp(path, TCP_PORT_PREFIX, std::strlen(TCP_PORT_PREFIX)) == 0) {
            if (bit_rate != 9600 && bit_rate != 2400) return false;
            fd_ = connect_tcp(path, fault_);
            socket_ = fd_ >= 0;
            return socket_;
        }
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
        if (fd < 0) return failed_open(-1, errno);
        if (!isatty(fd)) return failed_open(fd, ENOTTY);
        if (flock(fd, LOCK_EX | LOCK_NB) != 0) return failed_open(fd, EWOULDBLOCK);
        if (tcgetattr(fd, &saved_tio_) != 0) return failed_open(fd, errno);
        termios tio = saved_tio_;
        cfmakeraw(&tio);
        tio.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | CRTSCTS);
        tio.c_cflag |= CS8 | CSTOPB | CREAD | CLOCAL | HUPCL;
        tio.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY);
        tio.c_cc[VMIN] = 0;
        tio.c_cc[VTIME] = 0;
        if (cfsetispeed(&tio, speed) != 0 || cfsetospeed(&tio, speed) != 0 ||
            tcsetattr(fd, TCSANOW, &tio) != 0)
            return failed_open(fd, errno);
        fd_ = fd;
        g_line.saved_tio = saved_tio_;
        g_line.low_latency_set = false;
        g_line.fd = fd_;
        term_signals::add_release_hook(release_after_signal);
        // Nobody else may open the line while a transfer runs.
        exclusive_ = ioctl(fd_, TIOCEXCL) == 0;
        // USB adapters otherwise hold received bytes back for several milliseconds.
        if (ioctl(fd_, TIOCGSERIAL, &saved_serial_) == 0 &&
            !(static_cast<unsigned>(saved_serial_.flags) & ASYNC_LOW_LATENCY)) {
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
        if (socket_) {
            ::close(fd_);
            fd_ = -1;
            socket_ = false;
            return;
        }
        g_line.fd = -1;
        // The last frame must be on the wire before the lines drop; a line
        // that went away takes nothing more.
        if (!gone_) tcdrain(fd_);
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

    bool dsr() override { return socket_ ? fd_ >= 0 : line_on(TIOCM_DSR); }
    bool cts() override { return socket_ ? fd_ >= 0 : line_on(TIOCM_CTS); }
    std::string fault_text() const override { return fault_; }
    bool gone() const override { return gone_; }

    void pause(int ms) override { sleep_ms(ms); }

    bool write_byte(uint8_t byte, int timeout_ms) override {
        return write_bytes(&byte, 1, timeout_ms);
    }

    bool write_bytes(const uint8_t* bytes, size_t count, int timeout_ms) override {
        if (fd_ < 0 || gone_) return false;
        const int64_t end = monotonic_ms() + timeout_ms;
        while (count > 0) {
            ssize_t n = socket_ ? ::send(fd_, bytes, count, MSG_NOSIGNAL | MSG_DONTWAIT)
                                : ::write(fd_, bytes, count);
            if (n > 0) {
                bytes += n;
                count -= static_cast<size_t>(n);
                continue;
            }
            if (n < 0 && errno == EINTR) continue;
            if (n < 0 && line_dead(errno)) return went_away();
            const int64_t left = end - monotonic_ms();
            if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
                // A dead line takes nothing; wait out the time like a stuck one.
                sleep_ms(static_cast<int>(left > 0 ? left : 0));
                return false;
            }
            if (left <= 0) return false;
            short rev = 0;
            int r = poll_fd(fd_, POLLOUT, static_cast<int>(left), rev);
            if (r == 0) return false;
            if (r > 0 && (rev & (POLLHUP | POLLERR))) return went_away();
            if (r < 0 || !(rev & POLLOUT)) {
                sleep_ms(static_cast<int>(end - monotonic_ms()));
                return false;
            }
        }
        return true;
    }

    WaitResult wait_readable(int timeout_ms) override {
        if (fd_ < 0) {
            sleep_ms(timeout_ms);
            return WaitResult::TIMEOUT;
        }
        if (gone_) return WaitResult::TIMEOUT;
        short rev = 0;
        int r = poll_fd(fd_, POLLIN, timeout_ms, rev);
        if (r == 0) return WaitResult::TIMEOUT;
        // A hung-up tty reads 0 as an empty one does: the next empty read tells.
        const bool hup = r > 0 && (rev & (POLLHUP | POLLERR | POLLNVAL));
        if (hup) hung_up_ = true;
        // A closed connection reads as ready and then gives nothing.
        if (r > 0 && (rev & POLLIN)) return WaitResult::READY;
        if (hup) {
            went_away();
            return WaitResult::TIMEOUT;
        }
        // Failed: nothing will come, but the wait keeps its length (and the
        // caller does not spin on it).
        sleep_ms(timeout_ms);
        return WaitResult::TIMEOUT;
    }

    size_t read_some(uint8_t* buf, size_t cap) override {
        if (fd_ < 0 || cap == 0 || gone_) return 0;
        for (;;) {
            ssize_t n = socket_ ? ::recv(fd_, buf, cap, MSG_DONTWAIT) : ::read(fd_, buf, cap);
            if (n > 0) return static_cast<size_t>(n);
            if (n < 0 && errno == EINTR) continue;
            // A socket that reads 0 was closed by the far end; a raw tty reads
            // 0 when empty, and also once hung up, which only poll tells.
            if ((n == 0 && (socket_ || hung_up_)) || (n < 0 && line_dead(errno))) went_away();
            return 0;
        }
    }

    void discard_input() override {
        if (fd_ < 0) return;
        if (!socket_) {
            tcflush(fd_, TCIFLUSH);
            return;
        }
        // Bounded, so a server that never stops talking cannot hold the program here.
        uint8_t junk[256];
        for (int round = 0; round < 64 && read_some(junk, sizeof junk) == sizeof junk; ++round) {
        }
    }

    bool line_errors() override {
        if (fd_ < 0 || !counters_ || socket_) return false;
        serial_icounter_struct ic{};
        if (ioctl(fd_, TIOCGICOUNT, &ic) != 0) return false;
        return error_count(ic) != errors_at_open_;
    }

private:
    bool failed_open(int fd, int err) {
        if (fd >= 0) ::close(fd);
        fault_ = open_failure_text(path_, err, SystemRoots{});
        return false;
    }

    bool went_away() {
        if (!gone_)
            fault_ =
                escape_for_terminal(path_) + (socket_ ? ": the serial server closed the connection"
                                                      : ": the line went away (unplugged?)");
        gone_ = true;
        return false;
    }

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
    bool socket_ = false;
    bool gone_ = false;
    bool hung_up_ = false;  // the last wait saw the line hang up
    std::string path_;
    std::string fault_;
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
