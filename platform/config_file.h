// The program's config file (CONFIG): access codes, serial device paths, printer.
// `key = value` lines and `#` comments, from $CQ47_CONFIG, else
// $XDG_CONFIG_HOME/cq47/cq47.conf (~/.config/cq47/cq47.conf), else cq47.conf
// beside the program.  $CQ47_COM1 puts another device behind COM1 whatever
// the file says (`make run` puts the simulated radio there); $CQ47_PRINTER
// names the printer only when the file names none (`make run` prints to a
// file that way).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

// Refused before anything is parsed: a config file is a few lines.
constexpr size_t CONFIG_FILE_LIMIT = 64 * 1024;
constexpr size_t CONFIG_LINE_LIMIT = 4 * 1024;
constexpr char COM1_OVERRIDE_VARIABLE[] = "CQ47_COM1";
constexpr char PRINTER_FALLBACK_VARIABLE[] = "CQ47_PRINTER";

// Each key's value as its row in config_keys() sets it; a new one holds the defaults.
struct ProgramConfig {
    ProgramConfig();
    std::string factory_code;  // four digits, empty: factory level off
    std::string service_code;  // one letter, empty: service level off
    std::string com1;
    std::string com2;
    std::string printer;    // a checked destination (platform/printer.h), empty: cups
    int keep_backups_days;  // 0: no backups of transfers
    std::string trace;      // file the serial trace is appended to, empty: none
    std::string source;     // the file read, empty when none was found
};

// What a key's value may be; each kind has one check.
enum class ConfigType {
    FOUR_DIGITS,
    ONE_LETTER,
    DEVICE,
    PRINTER,
    DAYS,
    PATH
};

// One key of the settings file.  --help lists them; the man page, the README
// and the example file are checked against these rows.
struct ConfigKey {
    const char* name;
    ConfigType type;
    const char* default_value;                   // what an unset key holds, as the file writes it
    const char* help;                            // one line
    std::string ProgramConfig::*text = nullptr;  // where the value goes
    int ProgramConfig::*number = nullptr;        // or, for a number, here
};

std::span<const ConfigKey> config_keys();

extern ProgramConfig CONFIG;

// Reads the config file; on an error fills `error` ("file:line: what") and
// returns false. A missing file is no error (defaults stay); one named by
// $CQ47_CONFIG must exist (/dev/null is an empty file).
bool load_config(const std::string& program_dir, std::string& error);
// Parses config text; `name` is used in error messages.
bool parse_config(const std::string& text, const std::string& name, ProgramConfig& out,
                  std::string& error);
// Control bytes and broken UTF-8 as \xNN, so an echoed name cannot act on the
// terminal; past its first max_bytes a text is cut and ends in an ellipsis.
std::string escape_for_terminal(const std::string& s, size_t max_bytes = SIZE_MAX);
// The forms of the two access codes: four digits, one letter.
bool valid_factory_code(const std::string& v);
bool valid_service_code(const std::string& v);
// Back to the defaults.
void reset_config();
