// How the program ends: every signal whose default action ends it first gives
// back what the program holds (the terminal's settings and modes, an open
// serial line), on a stack of its own so a stack overflow can too.  Window
// changes arrive as a byte on a pipe that the input wait watches.
#pragma once

#include <cstddef>
#include <string>

#include "platform/write_all.h"

namespace term_signals {

// Puts the ending handlers in place (once) and ignores SIGPIPE and SIGXFSZ,
// so a write to a closed pipe or past the file size limit fails with its error.
void install_ending_handlers();
// `hook` runs in the handler of every ending signal, before the terminal is
// given back; it must be async-signal-safe.  Installs the handlers too.
void add_release_hook(void (*hook)());

// Notes the terminal settings of stdin and puts the handlers in place; false
// with a message when the settings cannot be read.
bool take_over(std::string& error);
// What a handler writes to stdout before it ends the program (terminfo padding dropped).
void add_reset_bytes(const char* bytes);
// From now on an ending or crashing signal gives the terminal back first.
void arm();
// The terminal is no longer the handlers' to give back; window-change and
// Ctrl-Z handling as found.  Nothing is written.
void give_back();
// The settings of stdin as found at take_over.
void restore_settings();

using fdio::write_all;

// Readable when the window changed.
int window_change_fd();
// True when the window changed since the last call.
bool take_window_change();

}  // namespace term_signals
