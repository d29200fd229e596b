// The frame and identification exchange both clone directions use.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "link/transfer_report.h"

// Frame commands from the PC; the radio answers each in its own way.
constexpr uint16_t CLONE_IDENT = 0;
constexpr uint16_t CLONE_READ = 1;
constexpr uint16_t CLONE_ERASE = 2;
constexpr uint16_t CLONE_WRITE = 3;
constexpr uint16_t CLONE_END = 4;

constexpr size_t CLONE_DATA_SIZE = 32;
constexpr size_t CLONE_FRAME_SIZE = 2 + 2 + CLONE_DATA_SIZE + 1;
constexpr size_t IDENT_REPLY_SIZE = 16;
// The radio's yes to a frame, and the PC's to a record.
constexpr uint8_t ACK = 0x59;

// Bytes on the line for the identification, and for a frame with its answer.
constexpr size_t IDENT_WIRE_BYTES = CLONE_FRAME_SIZE + IDENT_REPLY_SIZE;
constexpr size_t ACKED_FRAME_WIRE_BYTES = CLONE_FRAME_SIZE + 1;

extern const uint8_t ZERO_BLOCK[CLONE_DATA_SIZE];
extern const char RS232C_ERROR_TEXT[];

// Why the serial driver's last call failed, for the user; empty when it did not.
std::string line_cause();
// The radio's one-byte answer for a cause: "answered 0x4e, not 0x59" or the line's cause.
std::string answer_cause(bool answered, uint8_t answer);

// Opens the port for a transfer of at most `wire_bytes` both ways, which
// bounds its time; reports the line error when it cannot be had.  Close it
// with com_close() in any case.
bool open_clone_line(TransferReport& report, int16_t speed, int16_t port, size_t wire_bytes);
// Sends one frame in one go, after throwing away what came before it: only
// what comes after a frame can answer it.  When it cannot be sent reports
// the line error, 1.
int16_t send_frame(TransferReport& report, uint16_t command, uint16_t param, const uint8_t* data);
// Asks the radio who it is and keeps its CPU version; reports the failure
// and returns 1 unless it is our model.
int16_t identify_radio(TransferReport& report);
