// The words after the program name: a data file, /C1 or /C2, an access code.
#pragma once

#include <string>

struct CommandLine {
    bool name_given = false;
    std::string error;  // set when a word cannot be used at all
};

// Applies the words from the last to the first, so the leftmost wins.
// Sets EDITNAME, EXTEND and RSCOMPORT.
CommandLine parse_command_line(int argc, const char* const* argv);
