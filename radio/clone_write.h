// Writing the editor's data into the radio, and the frame and identification
// exchange that the read from the radio uses too.
#pragma once

#include <cstddef>
#include <cstdint>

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

extern const uint8_t ZERO_BLOCK[CLONE_DATA_SIZE];
// Counts blocks towards the next progress dot; never reset between transfers.
extern uint16_t DOT_COUNT;
extern const char* const XFER_KEYS[4];

extern const char RS232C_ERROR_TEXT[];

// factory 0: the interactive channel write; nonzero: the factory area only,
// without a window.  Always 0.
int16_t send_clone(int16_t factory);
// Sends one frame; on a byte that cannot be sent shows the line error, 1.
int16_t send_frame(uint16_t command, uint16_t param, const uint8_t* data);
// A dot at the cursor for every tenth block.
void progress_dot();
// Asks the radio who it is and keeps its CPU version; shows the failure and
// returns 1 unless it is our model.
int16_t identify_radio();
struct TEXT_SAVE;
// Saves the screen under a transfer window, then draws the window with its
// title and port, its key bar, and output confined to its inside.
TEXT_SAVE* open_transfer_window(const char* title);
// Asks for the cable and waits: 0 for the space bar, 1 for Esc or F4; F1
// shows the help of help_key and waits again.
int16_t wait_transfer_start(const char* help_key);
