/*
 * Plays the radio in a request and answer protocol: run() collects fixed-size frames, and handle()
 * checks their sum, logs them and carries out the command on the Memory. Single-byte answers and
 * the identification go straight out, while a read becomes an exchange of its own in
 * send_records(), where each record waits for the PC's ACK. The chosen faults bend these answers
 * at set points, counted in frames, writes or records. A session starts with the first byte of a
 * frame and ends with an end command, a pause, a refused record or a hang-up.
 */
#include "sim_radio.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace sim {
namespace {

// Frame: 2 bytes command, 2 parameter, 32 data, 1 sum. A channel record is 2 bytes index, 32 data
// and 1 sum; an area record has no index, hence 33.
constexpr size_t FRAME_SIZE = 37;
constexpr size_t IDENT_SIZE = 16;
constexpr size_t CHANNEL_RECORD = 35;
constexpr size_t AREA_RECORD = 33;
constexpr uint8_t ACK = 0x59;
constexpr uint8_t NAK = 0x4E;
constexpr uint8_t IN_USE = 0xA5;
constexpr uint16_t CHANNELS = 500;
// The 500 channels of 32 bytes end at 16000 = 0x3E80, where this area starts. Its 60 blocks add
// 1920 bytes and reach 17920, exactly the end of the memory.
constexpr size_t AREA_START = 0x3E80;
constexpr size_t AREA_RECORDS = 60;
constexpr size_t OPTION_MARK = 0x3FFE;
constexpr size_t FACTORY_MARK = 0x45FE;

enum Command : uint16_t {
    IDENT = 0,
    READ = 1,
    ERASE = 2,
    WRITE = 3,
    END = 4
};

// A frame that stops halfway is dropped after this pause.
constexpr int FRAME_GAP_MS = 500;
// A line quiet this long between frames has no session on it.
constexpr int IDLE_SESSION_MS = 1000;

// The sum is kept modulo 256, so 0xFF + 0x02 gives 0x01.
uint8_t sum8(const uint8_t* p, size_t n) {
    uint32_t s = 0;
    for (size_t i = 0; i < n; ++i) s += p[i];
    return static_cast<uint8_t>(s);
}

uint16_t be16(const uint8_t* p) { return static_cast<uint16_t>(p[0] << 8 | p[1]); }

using Record = std::vector<uint8_t>;

// The index goes out high byte first and is covered by the sum: channel 257 starts with 01 01.
Record channel_record(uint16_t index, const uint8_t* slot) {
    Record r(CHANNEL_RECORD);
    r[0] = static_cast<uint8_t>(index >> 8);
    r[1] = static_cast<uint8_t>(index);
    std::memcpy(&r[2], slot, BLOCK);
    r[34] = sum8(r.data(), 34);
    return r;
}

Record area_record(const uint8_t* block) {
    Record r(AREA_RECORD);
    std::memcpy(r.data(), block, BLOCK);
    r[32] = sum8(r.data(), 32);
    return r;
}

}  // namespace

const char* const FAULT_HELP =
    "  wrong-model     identification names another model\n"
    "  model-tail      identification has no zero byte after the model\n"
    "  short-ident=N   only N bytes of the identification\n"
    "  erase-nak       erase answered with a NAK\n"
    "  write-nak=N     the Nth write frame answered with a NAK\n"
    "  bad-sum=N       the Nth record of a read has a wrong sum\n"
    "  silent-after=N  no answer to any frame after the Nth\n"
    "  cut-after=N     a read stops after N records\n"
    "  bad-marks       a read sends damaged end marks\n"
    "  reverse         a read sends the channels last first\n"
    "  duplicate       a read sends the first channel twice, stale data first\n"
    "  end-ffff        a read ends the channels with index 0xFFFF\n"
    "  endless         a read sends channel records for as long as they are taken\n"
    "  hang-up=N       the line goes away after N frames (a read: N records) as an\n"
    "                  adapter pulled out: the pseudo-terminal closes and the radio ends\n";

// n stays -1 when there is no "=", and negative values are refused, so n >= 0 tells whether a
// number was given. Each fault insists on its own form: "reverse=1" and a bare "bad-sum" both
// fail.
bool parse_fault(const std::string& text, Faults& f) {
    std::string name = text;
    int n = -1;
    size_t eq = text.find('=');
    if (eq != std::string::npos) {
        name = text.substr(0, eq);
        char* end = nullptr;
        long v = std::strtol(text.c_str() + eq + 1, &end, 0);
        if (*end != '\0' || v < 0 || v > 100000) return false;
        n = static_cast<int>(v);
    }
    bool number = n >= 0;
    // The assignment is also the result: it sets the flag and returns true.
    if (name == "wrong-model" && !number) return f.wrong_model = true;
    if (name == "model-tail" && !number) return f.model_tail = true;
    if (name == "erase-nak" && !number) return f.erase_nak = true;
    if (name == "bad-marks" && !number) return f.bad_marks = true;
    if (name == "reverse" && !number) return f.reverse = true;
    if (name == "duplicate" && !number) return f.duplicate = true;
    if (name == "end-ffff" && !number) return f.end_ffff = true;
    if (name == "endless" && !number) return f.endless = true;
    if (!number) return false;
    // Must stay below the full 16 bytes; 0 is allowed and sends no identification at all.
    if (name == "short-ident" && n < static_cast<int>(IDENT_SIZE))
        f.short_ident = n;
    else if (name == "write-nak" && n > 0)
        f.write_nak = n;
    else if (name == "bad-sum" && n > 0)
        f.bad_sum = n;
    else if (name == "silent-after")
        f.silent_after = n;
    else if (name == "cut-after")
        f.cut_after = n;
    else if (name == "hang-up")
        f.hang_up = n;
    else
        return false;
    return true;
}

Radio::Radio(Line& line, Memory& memory, uint16_t cpu_version, const Faults& faults, FILE* log)
    : line_(line), memory_(memory), cpu_version_(cpu_version), faults_(faults), log_(log) {}

// read_frame() gives up after a quiet second, so the loop comes round to look at STOP even on an
// idle line.
void Radio::run() {
    uint8_t frame[FRAME_SIZE];
    while (!STOP) {
        if (read_frame(frame)) handle(frame);
    }
}

// STOP is set because line_ still holds the number of the closed descriptor; with it set, fill()
// returns before touching that number. The descriptors become -1 so that end_session() leaves them
// alone, and hung_up_ tells main not to close them again.
void Radio::hang_up() {
    if (log_) std::fprintf(log_, "HANG-UP\n"), std::fflush(log_);
    // With every descriptor of the master gone, the PC's end reads and writes EIO.
    if (master_fd_ >= 0) close(master_fd_);
    if (pc_side_fd_ >= 0) close(pc_side_fd_);
    master_fd_ = pc_side_fd_ = -1;
    hung_up_ = true;
    STOP = 1;
}

void Radio::end_session() {
    // Only a session that began ends: an idle line's time-out must not take
    // the flag from a program that has just opened the line.
    if (!in_session_) return;
    in_session_ = false;
    // The exclusive flag belongs to the terminal, not to the descriptor that set it, so the radio
    // can clear it through its own one.
    if (pc_side_fd_ >= 0) ioctl(pc_side_fd_, TIOCNXCL);
}

// Frames carry no start mark, so a pause is what puts the two sides back in step: after a gap of
// 500 ms the bytes so far are dropped and the next byte counts as the start of a new frame.
bool Radio::read_frame(uint8_t* frame) {
    int b = line_.read_byte(IDLE_SESSION_MS);
    if (b == NO_BYTE) {
        end_session();
        return false;
    }
    frame[0] = static_cast<uint8_t>(b);
    in_session_ = true;
    for (size_t i = 1; i < FRAME_SIZE; ++i) {
        b = line_.read_byte(FRAME_GAP_MS);
        if (b == NO_BYTE) {
            // i is the number of bytes that did arrive.
            if (log_ && !STOP) std::fprintf(log_, "PARTIAL %zu\n", i);
            end_session();
            return false;
        }
        frame[i] = static_cast<uint8_t>(b);
    }
    return true;
}

void Radio::log_frame(const char* what, uint16_t param, const uint8_t* data) {
    if (!log_) return;
    std::fprintf(log_, "%s %04x", what, param);
    if (data) {
        std::fputc(' ', log_);
        for (size_t i = 0; i < BLOCK; ++i) std::fprintf(log_, "%02x", data[i]);
    }
    std::fputc('\n', log_);
    std::fflush(log_);
}

void Radio::ack(bool good) {
    uint8_t b = good ? ACK : NAK;
    line_.send(&b, 1);
}

void Radio::handle(const uint8_t* frame) {
    // Frames with a wrong sum count too, which matters for the N of silent-after and hang-up.
    ++frames_;
    uint16_t command = be16(frame);
    uint16_t param = be16(frame + 2);
    const uint8_t* data = frame + 4;
    // No NAK here: a damaged frame is only logged, and the PC has to notice the silence.
    if (sum8(frame, FRAME_SIZE - 1) != frame[FRAME_SIZE - 1]) {
        log_frame("BADSUM", command, nullptr);
        return;
    }
    static const char* const NAMES[] = {"IDENT", "READ", "ERASE", "WRITE", "END"};
    log_frame(command <= END ? NAMES[command] : "UNKNOWN", param,
              command == WRITE ? data : nullptr);
    // Stands after the logging and before the command: with silent-after=2 the third frame still
    // appears in the log but is neither carried out nor answered.
    if (faults_.silent_after >= 0 && frames_ > faults_.silent_after) return;
    // The frame after the Nth meets no radio: the PC waits for its answer.
    if (faults_.hang_up >= 0 && frames_ > faults_.hang_up) return hang_up();
    switch (command) {
    case IDENT:
        identify();
        break;
    case READ:
        send_records();
        break;
    case ERASE:
        // The sectors are erased even when the fault makes the answer a NAK.
        memory_.erase(param);
        ack(!faults_.erase_nak);
        break;
    case WRITE: {
        ++writes_;
        // The block is stored before the answer is chosen, so write-nak=3 refuses a block that is
        // in memory all the same. writes_ runs on through all sessions, so the fault strikes once
        // per run. A NAK also answers an address outside the flash.
        bool ok = memory_.program(param, data);
        ack(ok && writes_ != faults_.write_nak);
        break;
    }
    case END:
        end_session();
        break;
    default:
        break;  // the end frame and unknown commands get no answer
    }
}

void Radio::identify() {
    uint8_t reply[IDENT_SIZE] = {static_cast<uint8_t>(cpu_version_ >> 8),
                                 static_cast<uint8_t>(cpu_version_),
                                 'k',
                                 't',
                                 '4',
                                 '1',
                                 '7',
                                 'm',
                                 0,
                                 0x30,
                                 0x31,
                                 0x2E,
                                 0x30,
                                 0x35,
                                 0x00,
                                 0x00};
    // Changes one character in the middle of the name; the length and the zero byte after it stay
    // right.
    if (faults_.wrong_model) reply[6] = '6';
    if (faults_.model_tail) reply[8] = 'x';
    size_t n = faults_.short_ident >= 0 ? static_cast<size_t>(faults_.short_ident) : IDENT_SIZE;
    line_.send(reply, n);
}

// Builds the whole list first and then sends it record by record. A read without faults has one
// record per used channel, one that closes the channels and 60 for the area: with 3 channels in
// use, 64 in all.
void Radio::send_records() {
    const auto& mem = memory_.bytes();
    std::vector<uint16_t> used;
    for (uint16_t i = 0; i < CHANNELS; ++i) {
        if (mem[i * BLOCK] == IN_USE) used.push_back(i);
    }
    if (faults_.reverse) std::reverse(used.begin(), used.end());

    if (faults_.endless) {
        uint8_t slot[BLOCK];
        std::memset(slot, ERASED, BLOCK);
        slot[0] = IN_USE;
        // Leaves only when something other than an ACK, or nothing, comes back. The index wraps
        // from 499 to 0, so each record names a possible channel.
        for (size_t n = 0;; ++n) {
            Record r = channel_record(static_cast<uint16_t>(n % CHANNELS), slot);
            line_.send(r.data(), r.size());
            int b = line_.read_byte(ack_wait_ms_);
            if (b == ACK) continue;
            if (log_) std::fprintf(log_, "NO-ACK %zu\n", n + 1), std::fflush(log_);
            if (b != NO_BYTE) line_.unread(static_cast<uint8_t>(b));
            return;
        }
    }

    std::vector<Record> records;
    // The stale copy differs only in bytes 10 to 17 and carries a valid sum, so nothing but its
    // order tells it from the real record that follows. After "reverse", the first channel is the
    // one with the highest index.
    if (faults_.duplicate && !used.empty()) {
        uint8_t stale[BLOCK];
        std::memcpy(stale, &mem[used.front() * BLOCK], BLOCK);
        for (size_t k = 10; k < 18; ++k) stale[k] = '#';
        records.push_back(channel_record(used.front(), stale));
    }
    for (uint16_t i : used) records.push_back(channel_record(i, &mem[i * BLOCK]));
    uint8_t filler[BLOCK];
    std::memset(filler, ERASED, BLOCK);
    // Index 500 is one past the last channel and tells the PC that the records after this one are
    // area records, 33 bytes long.
    records.push_back(channel_record(faults_.end_ffff ? 0xFFFF : CHANNELS, filler));

    // Works on a copy, so damaged marks go out on the line but never reach the memory or its image
    // file. The sums are made afterwards and fit the damaged bytes.
    uint8_t area[AREA_RECORDS * BLOCK];
    std::memcpy(area, &mem[AREA_START], sizeof area);
    if (faults_.bad_marks) {
        area[OPTION_MARK - AREA_START] = 0x00;
        area[FACTORY_MARK + 1 - AREA_START] = 0x00;
    }
    for (size_t k = 0; k < AREA_RECORDS; ++k) records.push_back(area_record(area + k * BLOCK));

    for (size_t n = 0; n < records.size(); ++n) {
        // Tested before sending: with cut-after=2, n = 0 and 1 go out and n = 2 returns, leaving
        // the PC waiting. If both limits are reached together, the cut wins over the hang-up.
        if (faults_.cut_after >= 0 && n >= static_cast<size_t>(faults_.cut_after)) return;
        if (faults_.hang_up >= 0 && n >= static_cast<size_t>(faults_.hang_up)) return hang_up();
        Record& r = records[n];
        // n counts from 0 and the fault from 1, so the default 0 matches no record. Adding 1 makes
        // the sum wrong whatever its value, as 0xFF wraps to 0x00.
        if (static_cast<int>(n + 1) == faults_.bad_sum)
            r.back() = static_cast<uint8_t>(r.back() + 1);
        line_.send(r.data(), r.size());
        int b = line_.read_byte(ack_wait_ms_);
        if (b == ACK) continue;
        if (log_) std::fprintf(log_, "NO-ACK %zu\n", n + 1), std::fflush(log_);
        // Whatever came instead may be the start of the PC's next frame.
        if (b != NO_BYTE) line_.unread(static_cast<uint8_t>(b));
        end_session();
        return;
    }
    // The session stays open here; the end command or the idle time-out closes it.
    if (log_) std::fprintf(log_, "READ-DONE %zu\n", records.size()), std::fflush(log_);
}

}  // namespace sim
