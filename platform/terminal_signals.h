// The terminal given back on every way out: the settings found at start, the
// bytes that undo the program's modes, and the signal handlers that use them.
// Window changes arrive as a byte on a pipe that the input wait watches.
#pragma once

#include <cstddef>
#include <string>

#include "platform/write_all.h"

namespace term_signals {

// Notes the terminal settings of stdin and puts the handlers in place; false
// with a message when the settings cannot be read.
bool take_over(std::string& error);
// What a handler writes to stdout before it ends the program (terminfo padding dropped).
void add_reset_bytes(const char* bytes);
// From now on an ending or crashing signal gives the terminal back first.
void arm();
// Back to the settings found and the handlers found; nothing is written.
void give_back();
// The settings of stdin as found at take_over.
void restore_settings();

using fdio::write_all;

// Readable when the window changed.
int window_change_fd();
// True when the window changed since the last call.
bool take_window_change();

}  // namespace term_signals
