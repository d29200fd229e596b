// The system's serial device as the serial driver sees it: one line at a
// time, 8 data bits, no parity, 2 stop bits, with DTR, RTS, DSR and CTS.
// A path "tcp:HOST:PORT" is a serial server's raw TCP port instead: the
// same bytes and time-outs, the handshake lines always on.
// The driver talks to it only through SerialDevice, so tests can put a
// device of their own in its place.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace serial {

// What a wait for input ended with.
enum class WaitResult {
    READY,
    TIMEOUT
};

class SerialDevice {
public:
    virtual ~SerialDevice() = default;
    // Opens the device exclusively, raw at bit_rate (9600 or 2400) 8N2,
    // DTR and RTS raised.  False when it cannot be had.
    virtual bool open(const char* path, uint32_t bit_rate) = 0;
    // Sends what is queued, drops DTR and RTS and gives the device back as
    // it was found.  Harmless when not open.
    virtual void close() = 0;
    // Modem lines; a device that cannot report them counts as on.
    virtual bool dsr() = 0;
    virtual bool cts() = 0;
    // Sleeps up to ms, for a handshake line to change.
    virtual void pause(int ms) = 0;
    // Queues one byte for sending; false when the device would not take it
    // within timeout_ms.
    virtual bool write_byte(uint8_t byte, int timeout_ms) = 0;
    // Queues a run of bytes at once (a frame goes out in one write); false
    // when the device would not take them all within timeout_ms.
    virtual bool write_bytes(const uint8_t* bytes, size_t count, int timeout_ms) {
        for (size_t i = 0; i < count; ++i)
            if (!write_byte(bytes[i], timeout_ms)) return false;
        return true;
    }
    // Sleeps until input may be read or timeout_ms passed.
    virtual WaitResult wait_readable(int timeout_ms) = 0;
    // Takes what has arrived, without waiting, up to cap bytes.
    virtual size_t read_some(uint8_t* buf, size_t cap) = 0;
    // Throws away what has arrived and not been read.
    virtual void discard_input() = 0;
    // True when overrun, parity or framing errors happened since open.
    virtual bool line_errors() = 0;
    // Why the last open failed, or how the line went away, told for the user
    // with the fix; empty when nothing failed.
    virtual std::string fault_text() const { return {}; }
    // The line went away (unplugged, hung up, connection closed): nothing
    // more will pass until it is opened again.
    virtual bool gone() const { return false; }
};

// The prefix of a serial server's address.
inline constexpr char TCP_PORT_PREFIX[] = "tcp:";

// The device of the running system (termios).
SerialDevice& system_serial_device();

}  // namespace serial
