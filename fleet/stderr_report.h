// A transfer on the command line: its messages and progress on stderr, a
// bar redrawn in place on a terminal, a line every tenth otherwise.
#pragma once

#include <cstdio>
#include <string>

#include "link/transfer_report.h"

class StderrReport : public TransferReport {
public:
    // what: "read", "write", "verify" (names the progress); bar: redraw in place.
    StderrReport(const char* what, bool bar, std::FILE* out = stderr);
    bool begin(const char* title, const char* help_key) override;
    void phase(TransferPhase phase) override;
    void advance(size_t done, size_t total) override;
    void keep_going() override {}
    bool cancel_requested() override { return false; }
    // The text, then the cause on a line of its own.
    void fault(const char* text, const std::string& cause) override;
    bool confirm(const char* text) override;
    void end() override;
    void done(const char* text) override;
    void warning(const char* text, const std::string& cause) override;
    // A line of the command line's own.
    void say(const std::string& text);
    // The port as the user named it ("COM1"), put before the device a cause names.
    void name_port(const std::string& label) { port_ = label; }

private:
    void clear_bar();

    std::string what_;
    bool bar_;
    std::FILE* out_;
    std::string port_;
    int shown_ = -1;  // per cent last shown
    bool bar_up_ = false;
};
