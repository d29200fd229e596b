/*
 * Carries out the opening steps of a transfer with the radio: opening the port, sending frames and
 * checking the identification. Failures go to the TransferReport, and the caller learns of them
 * from the return value. line_cause words the driver's current fault, so it has to be asked before
 * another driver call can change it. The port must be open before send_frame or identify_radio is
 * used.
 */
#include "link/clone_link.h"

#include <cstdio>
#include <cstring>

#include "link/serial_driver.h"
#include "platform/config_file.h"
#include "program/byte_codes.h"
#include "radio/data_file.h"
#include "radio/settings_block.h"

const uint8_t ZERO_BLOCK[CLONE_DATA_SIZE] = {};
const char RS232C_ERROR_TEXT[] = "Error in RS232C line. Data transfer unabled.";

namespace {
constexpr uint16_t IDENT_PARAM = 0x1000;
constexpr int TIMEOUT_SECONDS = COM_TIMEOUT_MS / 1000;
}  // namespace

std::string line_cause() {
    // Causes that start with this escaped name let StderrReport::fault put the user's own port
    // name before it.
    const std::string port = escape_for_terminal(com_port_name());
    const std::string wait = std::to_string(TIMEOUT_SECONDS) + " seconds";
    switch (com_fault()) {
    case ComFault::NONE:
        return "";
    case ComFault::CANNOT_OPEN:
    case ComFault::GONE:
        return com_fault_text();
    case ComFault::NO_DSR:
        return port + ": no DSR from the radio: is it on, the cable seated?";
    case ComFault::NOT_SENT:
        return port + ": a byte could not be sent within " + wait +
               " (no CTS from the radio: is the cable seated?)";
    case ComFault::NO_ANSWER:
        return "the radio did not answer within " + wait +
               ": is it on, in clone mode, the cable seated?";
    case ComFault::TOO_LONG:
        return "the transfer passed " + std::to_string(com_transfer_limit_ms() / 1000) + " s, " +
               std::to_string(TRANSFER_WIRE_TIMES) + " times its wire time at " +
               std::to_string(com_bit_rate()) + " bit/s and " +
               std::to_string(TRANSFER_SLACK_MS / 1000) + " s more";
    }
    return "";
}

std::string answer_cause(bool answered, uint8_t answer) {
    // Without an answer the byte means nothing, so the driver's fault is given instead.
    if (!answered) return line_cause();
    char b[48];
    std::snprintf(b, sizeof b, "the radio answered 0x%02x, not 0x%02x", answer, ACK);
    return b;
}

bool open_clone_line(TransferReport& report, int16_t speed, int16_t port, size_t wire_bytes) {
    if (com_open(speed, port) == 0) {
        // Set once the port is open, so the time limit is in place before the first frame goes
        // out.
        com_limit_transfer(wire_bytes);
        return true;
    }
    report.fault(RS232C_ERROR_TEXT, line_cause());
    return false;
}

// Builds 37 bytes: command and parameter, high byte first, then 32 data bytes and a checksum. data
// must point to at least CLONE_DATA_SIZE readable bytes, even when the command has no use for
// them.
int16_t send_frame(TransferReport& report, uint16_t command, uint16_t param, const uint8_t* data) {
    uint8_t frame[CLONE_FRAME_SIZE];
    put_be16(frame, command);
    put_be16(frame + 2, param);
    std::memcpy(frame + 4, data, CLONE_DATA_SIZE);
    // Covers the 36 bytes before it, so it has to be computed last.
    frame[CLONE_FRAME_SIZE - 1] = sum8(frame, CLONE_FRAME_SIZE - 1);
    // A radio sends nothing unasked: bytes waiting now are no answer to this frame.
    com_rxd_clr();
    if (com_send(frame, sizeof frame) != 0) {
        report.fault(RS232C_ERROR_TEXT, line_cause());
        return 1;
    }
    return 0;
}

int16_t identify_radio(TransferReport& report) {
    if (send_frame(report, CLONE_IDENT, IDENT_PARAM, ZERO_BLOCK) != 0) return 1;
    // One more byte for the terminator the reply does not carry.
    char reply[IDENT_REPLY_SIZE + 1] = {};
    size_t got = 0;
    while (got < IDENT_REPLY_SIZE) {
        uint8_t b = 0;
        // The first failed read ends the loop; got then tells a silent radio from one that stopped
        // partway, which the report words differently.
        if (com_read_1b(&b) != 0) break;
        reply[got++] = static_cast<char>(b);
    }
    if (got < IDENT_REPLY_SIZE) {
        report.fault(RS232C_ERROR_TEXT, got == 0
                                            ? line_cause()
                                            : "the radio sent " + std::to_string(got) + " of the " +
                                                  std::to_string(IDENT_REPLY_SIZE) +
                                                  " bytes of its identification; " + line_cause());
        return 1;
    }
    // The first two bytes are the version, high byte first. It is stored before the model check,
    // so it changes even when the radio is then refused.
    CPUVERSION = get_be16(reinterpret_cast<const uint8_t*>(reply));
    // The comparison ends at the first zero byte, so a name shorter than its 14 bytes matches when
    // a zero follows it.
    if (std::strcmp(reply + 2, MODEL_ID) != 0) {
        // What the radio sent is shown as text, but can be any bytes.
        report.fault("Wrong Radio!", "the radio names itself \"" + escape_for_terminal(reply + 2) +
                                         "\", not \"" + MODEL_ID + "\"");
        return 1;
    }
    return 0;
}
