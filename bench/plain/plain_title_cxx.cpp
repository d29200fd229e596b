// The C yardstick once more, with the C++ runtime loaded and started as
// every C++ program has it.
#include <iostream>
#include <string>

extern "C" {
#include "plain_title.c"
}

// Makes the runtime's start-up part of the run, as in the program.
static const std::string RUNTIME_IN_USE = std::to_string(std::cout.good());
