// The console backend of a real terminal: the 80x25 screen shown through
// ncurses, keys decoded from what the terminal sends, and the terminal given
// back as it was found on every way out.
#pragma once

#include <string>

#include "platform/console_backend.h"

// Takes over the terminal on stdin/stdout; nullptr with a message in `error`
// when there is no terminal to take.
con::ConsoleBackend* start_terminal_console(std::string& error);
