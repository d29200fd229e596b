// The radio's side of the clone protocol, with the faults a test can ask for.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "sim_line.h"
#include "sim_memory.h"

namespace sim {

struct Faults {
    bool wrong_model = false;  // another model name in the identification
    bool model_tail = false;   // the right name, but no zero byte after it
    int short_ident = -1;      // bytes of the identification sent (-1: all 16)
    bool erase_nak = false;    // the erase is answered with a NAK
    int write_nak = 0;         // this write frame (from 1) is answered with a NAK
    int bad_sum = 0;           // this record of a read (from 1) has a wrong sum
    int silent_after = -1;     // frames answered before the radio falls silent
    int cut_after = -1;        // records of a read sent before the radio falls silent
    bool bad_marks = false;    // a read sends the end marks damaged
    bool reverse = false;      // a read sends the channels last first
    bool duplicate = false;    // a read sends the first channel twice, stale data first
    bool end_ffff = false;     // the channel phase ends with index 0xFFFF
    bool endless = false;      // a read sends channel records for as long as they are taken
    int hang_up = -1;          // frames (in a read: records) before the line goes away
};

// Parses one "name" or "name=N" fault; false when unknown.
bool parse_fault(const std::string& text, Faults& faults);
// The fault names, for the usage text.
extern const char* const FAULT_HELP;

class Radio {
public:
    Radio(Line& line, Memory& memory, uint16_t cpu_version, const Faults& faults, FILE* log);
    // How long a read waits for the PC to accept a record before it gives up.
    void set_ack_wait(int ms) { ack_wait_ms_ = ms; }
    // The PC's end of the line, held open by the radio: its exclusive flag is
    // cleared whenever a session ends, so a PC killed mid-transfer leaves a
    // line that can be opened again.
    void set_pc_side(int fd) { pc_side_fd_ = fd; }
    // The radio's own end, closed with the PC's when the line goes away.
    void set_master(int fd) { master_fd_ = fd; }
    // The line went away (the hang-up fault): both ends are closed already.
    bool hung_up() const { return hung_up_; }
    // Answers frames until a stop.
    void run();

private:
    bool read_frame(uint8_t* frame);
    void handle(const uint8_t* frame);
    void identify();
    void send_records();
    void log_frame(const char* what, uint16_t param, const uint8_t* data);
    void ack(bool good);
    void end_session();
    void hang_up();

    Line& line_;
    Memory& memory_;
    uint16_t cpu_version_;
    Faults faults_;
    FILE* log_;
    int frames_ = 0;
    bool in_session_ = false;
    int writes_ = 0;
    int ack_wait_ms_ = 3000;
    int pc_side_fd_ = -1;
    int master_fd_ = -1;
    bool hung_up_ = false;
};

}  // namespace sim
