// Where printouts go and whether the printer there is ready.  The setting
// `printer` names the destination: `cups` (the default CUPS destination),
// `cups:NAME`, `device:PATH` (a raw printer device) or `file:PATH` (appended).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace prn {

enum class Kind {
    CUPS,
    DEVICE,
    FILE
};

struct Destination {
    Kind kind = Kind::CUPS;
    std::string name;  // CUPS queue (empty: the default one) or path
};

// False, with the reason in `error`, for a value none of the forms fits.
bool parse_destination(const std::string& text, Destination& out, std::string& error);

// Status in the bits of a PC printer port: the printer is ready when it is
// selected and reports neither time-out, I/O error nor paper out.
constexpr uint8_t STATUS_TIME_OUT = 0x01;
constexpr uint8_t STATUS_IO_ERROR = 0x08;
constexpr uint8_t STATUS_SELECTED = 0x10;
constexpr uint8_t STATUS_PAPER_OUT = 0x20;

// `cause`, when given, is set when the status has a cause beyond the port's
// bits to tell (the CUPS library missing).
uint8_t printer_status(const Destination& dest, std::string* cause = nullptr);
bool status_ready(uint8_t status);

// One printout section, sent as one job.  Text is written as a text-mode
// stream: every "\n" reaches the printer as carriage return and line feed.
class Job {
public:
    Job() = default;
    ~Job();
    Job(const Job&) = delete;
    Job& operator=(const Job&) = delete;

    // False when the destination cannot be opened; nothing is then sent.
    bool open(const Destination& dest, const char* title);
    void write_text(const char* text);
    void write_text(const char* text, size_t n);
    // Sends what is left; false when any part of the job failed.
    bool close();
    bool is_open() const { return open_; }

private:
    bool flush_raw();

    Destination dest_;
    std::string title_;
    std::string pending_;
    int fd_ = -1;
    bool open_ = false;
    bool failed_ = false;
};

}  // namespace prn
