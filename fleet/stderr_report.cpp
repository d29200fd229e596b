/*
 * Turns the progress and messages of a transfer into text on a C stream. In bar mode advance
 * redraws one line after a carriage return and leaves it unfinished, so say, which the messages go
 * through, first ends that line with clear_bar. shown_ carries the last percentage from call to
 * call and holds back repeats.
 */
#include "fleet/stderr_report.h"

#include "link/serial_driver.h"
#include "platform/config_file.h"

namespace {
// Must not exceed the length of the '#' literal in advance, because a precision can cut a string
// but not lengthen it.
constexpr int BAR_WIDTH = 40;
}  // namespace

StderrReport::StderrReport(const char* what, bool bar, std::FILE* out)
    : what_(what), bar_(bar), out_(out) {}

bool StderrReport::begin(const char*, const char*) {
    shown_ = -1;
    return true;
}

void StderrReport::phase(TransferPhase) {}

void StderrReport::advance(size_t done, size_t total) {
    if (total == 0) return;
    const int per_cent = static_cast<int>(done >= total ? 100 : done * 100 / total);
    if (bar_) {
        if (per_cent == shown_) return;
        // At 75 per cent filled is 30: the precision takes 30 '#' and the empty string is padded
        // to the other 10 columns.
        const int filled = per_cent * BAR_WIDTH / 100;
        std::fprintf(out_, "\r%s [%.*s%*s] %3d%%", what_.c_str(), filled,
                     "########################################", BAR_WIDTH - filled, "", per_cent);
        std::fflush(out_);
        bar_up_ = true;
    } else {
        // The shown_ >= 0 test is needed because -1 / 10 is 0, which would swallow the first line
        // below 10 per cent.
        if (per_cent / 10 == shown_ / 10 && shown_ >= 0) return;
        std::fprintf(out_, "cq47: %s %d%%\n", what_.c_str(), per_cent / 10 * 10);
    }
    shown_ = per_cent;
}

void StderrReport::clear_bar() {
    if (!bar_up_) return;
    std::fputc('\n', out_);
    bar_up_ = false;
}

void StderrReport::say(const std::string& text) {
    clear_bar();
    // File names and values come from outside: nothing reaches the terminal raw.
    std::fprintf(out_, "cq47: %s\n", escape_for_terminal(text).c_str());
    std::fflush(out_);
}

void StderrReport::fault(const char* text, const std::string& cause) {
    say(text);
    if (cause.empty()) return;
    // "COM1 (/dev/ttyS0): no DSR ...": the name the user gave, then what it stands for.
    const std::string device = escape_for_terminal(com_port_name());
    // line_cause starts some causes with the escaped device name, so the escaped form is compared
    // here.
    if (!port_.empty() && !device.empty() && port_ != com_port_name() &&
        cause.compare(0, device.size(), device) == 0)
        say(port_ + " (" + device + ")" + cause.substr(device.size()));
    else
        say(cause);
}

bool StderrReport::confirm(const char* text) {
    // Nobody to ask: the command line takes no risk it was not told to take.
    say(std::string(text) + " (no)");
    return false;
}

void StderrReport::end() {
    clear_bar();
    shown_ = -1;
}

void StderrReport::done(const char* text) { say(text); }

void StderrReport::warning(const char* text, const std::string& cause) {
    say(std::string("warning: ") + text);
    if (!cause.empty()) say(cause);
}
