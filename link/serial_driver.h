// The byte pipe to the radio over COM1 or COM2: opened for one transfer,
// closed at its end.  Every wait gives up after about two seconds.  With the
// setting `trace`, every byte, time-out and end is appended to that file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/serial_device.h"

// 0 while closed, 1 while a port is open.
extern int16_t COM_ACTIVE;
// Receive queue: the next byte is stored at RXD_HEAD and handed out from RXD_TAIL.
constexpr int16_t RXD_SIZE = 256;
extern int16_t RXD_HEAD;
extern int16_t RXD_COUNT;
extern int16_t RXD_TAIL;
extern uint8_t RXD_BUFF[RXD_SIZE];

// How long a byte may take to go out or to come in.
constexpr int COM_TIMEOUT_MS = 2000;

// speed 0 = 9600, 1 = 2400 bit/s; port 0 = COM1, 1 = COM2.  0 when the port
// is open and the radio side shows DSR; 1 otherwise (the port may still be
// open: close it in any case).
uint16_t com_open(int16_t speed, int16_t port);
void com_close();
// Sends the low byte once CTS is on; 1 on a time-out.
uint16_t com_send_1b(uint16_t byte);
// Sends a run of bytes (a frame) in one go once CTS is on; 1 on a time-out.
uint16_t com_send(const uint8_t* bytes, size_t count);
// 0 and the next received byte in *out, or 1 on a time-out.
uint16_t com_read_1b(uint8_t* out);
void com_rxd_clr();
// Stores the number of queued bytes; 1 on line errors or without DSR.
uint16_t com_len_stat(uint16_t* count);

// A byte on the line: start bit, 8 data bits, 2 stop bits.
constexpr int COM_BITS_PER_BYTE = 11;
// A transfer may take this many times its bytes' time on the wire, and the slack.
constexpr int TRANSFER_WIRE_TIMES = 4;
constexpr int TRANSFER_SLACK_MS = 10000;

// Bounds the open port's transfer from now, so that no peer can hold it for
// hours a byte at a time: every wait ends by the time `wire_bytes` would
// take TRANSFER_WIRE_TIMES over at the open rate, and TRANSFER_SLACK_MS.
// com_open lifts the bound.
void com_limit_transfer(size_t wire_bytes);
// The bound of the running transfer in ms (0 none), and the open rate in bit/s.
int com_transfer_limit_ms();
uint32_t com_bit_rate();

// The trace file for a port's device: each "%p" of the `trace` setting
// becomes the device's last name, with any character but letters, digits,
// "-", "_" and "." made "_", so one file per port never leaves the directory.
std::string trace_path(const std::string& setting, const std::string& device);
std::string port_file_name(const std::string& device);

// Why the last failed call failed; each com_open starts afresh.
enum class ComFault {
    NONE,
    CANNOT_OPEN,  // the port could not be had (com_fault_text says why)
    NO_DSR,
    NOT_SENT,   // no CTS, or the device took no byte, within the time-out
    NO_ANSWER,  // nothing came within the time-out
    TOO_LONG,   // the transfer outlasted its bound (com_limit_transfer)
    GONE,       // the line went away (com_fault_text says how)
};
ComFault com_fault();
// The device's own words for CANNOT_OPEN and GONE; else empty.
std::string com_fault_text();
// The device the port word stands for in this transfer ("auto" resolved).
const std::string& com_port_name();

// The device the ports go through; nullptr gives the system's own back.
void com_use_device(serial::SerialDevice* device);
// As at start-up: the port closed (and its trace), the system's device, the
// queue empty, no fault and no port name.
void com_reset();
