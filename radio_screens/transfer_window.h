// The editor's side of a transfer: the window with its dots, the message
// boxes and the space bar that starts it.
#pragma once

#include <cstdint>
#include <string>

#include "link/transfer_report.h"

// Counts blocks towards the next progress dot; never reset between transfers.
extern uint16_t DOT_COUNT;
extern const char* const XFER_KEYS[4];

// A dot at the cursor for every tenth block.
void progress_dot();
// The window's port box: "[COM1:9600bps]", "[/dev/ttyUSB0:9600bps]", a long
// name cut at its start.
std::string port_box_text(const std::string& port, const char* speed);
struct TEXT_SAVE;
// Saves the screen under a transfer window, then draws the window with its
// title and port, its key bar, and output confined to its inside.
TEXT_SAVE* open_transfer_window(const char* title);
// Asks for the cable and waits: 0 for the space bar, 1 for Esc or F4; F1
// shows the help of help_key and waits again.
int16_t wait_transfer_start(const char* help_key);

class ScreenTransferReport : public TransferReport {
public:
    bool begin(const char* title, const char* help_key) override;
    // The window alone, for a transfer the user has already said yes to.
    void open(const char* title);
    void phase(TransferPhase phase) override;
    void advance(size_t done, size_t total) override;
    void keep_going() override;
    bool cancel_requested() override;
    // The cause goes on the window's free rows, under the message box.
    void fault(const char* text, const std::string& cause) override;
    bool confirm(const char* text) override;
    void end() override;
    void done(const char* text) override;
    // As a fault: the cause on the window's free rows, under the box.
    void warning(const char* text, const std::string& cause) override;

private:
    TEXT_SAVE* saved_ = nullptr;
};
