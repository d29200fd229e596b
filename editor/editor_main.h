// Start-up, the main key loop and the exit sequence.
#pragma once

#include <string>

// Puts a console backend in place; false with a message when none can be had.
using ConsoleStarter = bool (*)(std::string& error);

// The whole program; returns the process's exit code.
int editor_main(int argc, const char* const* argv, ConsoleStarter start_console);
