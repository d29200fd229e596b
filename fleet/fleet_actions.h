// The transfers a dealer runs from a shell, one radio per call, and the work
// on data files around them, without the editor's screen.  Messages and
// progress go to stderr; dumps and differences to stdout.
#pragma once

#include <string>
#include <vector>

enum class FleetAction {
    NONE,
    READ_RADIO,
    WRITE_RADIO,
    VERIFY,
    DUMP,
    DIFF,
    EXPORT_CSV,
    IMPORT_CSV,
    EDIT,
    IMPORT_JSON,
    PORTS,
    HISTORY
};

struct FleetRequest {
    FleetAction action = FleetAction::NONE;
    std::string file;
    std::string
        second_file;    // --diff's second file, the CSV of --export-csv, the FILE of --import-csv
    bool json = false;  // --dump, --diff, --ports and --history write JSON
    bool verify_after_write = false;
    bool strict = false;                 // --import-csv: an unknown Comment key is an error
    std::vector<std::string> set_words;  // --set and --edit's NAME=VALUE words, in order
    // --where: the condition the channels of a channel word must meet.
    std::string where;
    bool allow_empty = false;  // --import-csv may take a CSV without channel lines
    std::string serial_id;     // --history: only this radio's backups
    std::string as_received;   // --history SERIAL_ID: the file its earliest read goes to
    std::string port;          // "COM1", "COM2" or a device path; empty: the editor's port
    int speed = -1;            // 0 = 9600, 1 = 2400 bit/s; -1: the editor's speed
    // The code words given that open no access level, each as the line
    // that says why; said first, and again where an action needs a level.
    std::vector<std::string> code_notes;
};

// Exit codes of the actions.
constexpr int FLEET_DONE = 0;
constexpr int FLEET_FAILED = 1;
constexpr int FLEET_BAD_USE = 2;

// Runs the action with the settings already loaded; returns the exit code.
int run_fleet(const FleetRequest& request);
// The port word's number (0 COM1, 1 COM2), or -1 when it names a device path.
int port_number(const std::string& word);
