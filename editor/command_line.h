// The words after the program name: a data file, /C1 or /C2, an access
// code, and the long options of the command-line actions.
#pragma once

#include <string>
#include <vector>

#include "fleet/fleet_actions.h"

struct CommandLine {
    bool name_given = false;
    std::string name;  // the data file to load (the leftmost file word)
    bool help = false;
    bool version = false;
    FleetRequest fleet;  // a command-line action, with --port and --speed
    std::string error;   // set when the words cannot be used at all (exit 2)
    // The slash words, leftmost first, applied once the settings are read.
    std::string slash_words[8];
    int slash_count = 0;
};

// Sorts the words without touching the program's data: "--" ends the
// options; an option is only what the program knows; any other word
// beginning with "-" is an error.
CommandLine scan_command_line(int argc, const char* const* argv);
// Sets EDITNAME, EXTEND and RSCOMPORT (and RSSPEED and the COM1 device for
// --speed and a --port path) from the scanned words, the leftmost winning.
void apply_command_line(const CommandLine& cmd);
// For each slash word that is neither a port nor a code of the settings
// file, the line that says so ("/4830 opens no access level (...)").
std::vector<std::string> codes_opening_no_level(const CommandLine& cmd);
// Both, for a start-up whose settings are already read.
CommandLine parse_command_line(int argc, const char* const* argv);

// A word beginning with "/" that is taken as an option, not a file name.
bool is_slash_option(const char* word);
// Overwrites, in the program's own argument memory, every word that may be
// an access code, so other users see it in the process list only for the
// first instant.  Words after "--" are file names and stay.
void hide_access_codes(int argc, char** argv);
