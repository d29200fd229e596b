// The program's own settings: access codes, serial device paths, printer.
// `key = value` lines and `#` comments, from $CQ47_CONFIG, else
// $XDG_CONFIG_HOME/cq47/cq47.conf (~/.config/cq47/cq47.conf), else cq47.conf
// beside the program.
#pragma once

#include <string>

struct ProgramSettings {
    std::string factory_code;  // four digits, empty: factory level off
    std::string service_code;  // one letter, empty: service level off
    std::string com1 = "/dev/ttyS0";
    std::string com2 = "/dev/ttyS1";
    std::string printer;       // printer device or command target, empty: none
    int keep_backups_days = 365;  // 0: no backups of transfers
    std::string trace;         // file the serial trace is appended to, empty: none
    std::string source;        // the file read, empty when none was found
};

extern ProgramSettings SETTINGS;

// Reads the settings file; on an error fills `error` ("file:line: what") and
// returns false. A missing file is no error (defaults stay).
bool load_settings(const std::string& program_dir, std::string& error);
// Parses settings text; `name` is used in error messages.
bool parse_settings(const std::string& text, const std::string& name, ProgramSettings& out,
                    std::string& error);
// Back to the defaults.
void reset_settings();
