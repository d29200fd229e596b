#include "editor/command_line.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "platform/config_file.h"
#include "program/program_globals.h"
#include "radio/settings_block.h"

namespace {

// Bytes of a word that a message echoes.
constexpr size_t SHOWN_BYTES = 40;

bool is_port_word(const char* rest) {
    return (rest[0] == 'C' || rest[0] == 'c') && (rest[1] == '1' || rest[1] == '2');
}

// The option's value: the next word, unless there is none or it is an option itself.
const char* value_after(int& i, int argc, const char* const* argv) {
    if (i + 1 >= argc || std::strncmp(argv[i + 1], "--", 2) == 0) return nullptr;
    return argv[++i];
}

bool set_action(CommandLine& cmd, FleetAction action, const char* option, const char* file) {
    if (!file) {
        cmd.error = std::string(option) + " needs a file name";
        return false;
    }
    if (cmd.fleet.action != FleetAction::NONE) {
        cmd.error = std::string(option) +
                    ": only one of --read-radio, --write-radio, --verify FILE, --dump, --diff, "
                    "--export-csv, --import-csv, --import-json and --edit";
        return false;
    }
    cmd.fleet.action = action;
    cmd.fleet.file = file;
    return true;
}

// An action on two files: both must be there.
bool set_two_file_action(CommandLine& cmd, FleetAction action, const char* option, int& i, int argc,
                         const char* const* argv, const char* what) {
    const char* first = value_after(i, argc, argv);
    const char* second = first ? value_after(i, argc, argv) : nullptr;
    if (!second) {
        cmd.error = std::string(option) + " needs " + what;
        return false;
    }
    if (!set_action(cmd, action, option, first)) return false;
    cmd.fleet.second_file = second;
    return true;
}

// One long option at argv[i]; false with cmd.error set when it cannot be used.
bool take_option(CommandLine& cmd, int& i, int argc, const char* const* argv) {
    const std::string word = argv[i];
    if (word == "--help" || word == "-h") {
        cmd.help = true;
    } else if (word == "--version") {
        cmd.version = true;
    } else if (word == "--read-radio") {
        return set_action(cmd, FleetAction::READ_RADIO, "--read-radio", value_after(i, argc, argv));
    } else if (word == "--write-radio") {
        return set_action(cmd, FleetAction::WRITE_RADIO, "--write-radio",
                          value_after(i, argc, argv));
    } else if (word == "--verify") {
        // After --write-radio it asks for the read-back; else it names the file.
        const bool after_write = cmd.fleet.action == FleetAction::WRITE_RADIO;
        const bool has_file = i + 1 < argc && argv[i + 1][0] != '-';
        if (after_write || !has_file) {
            cmd.fleet.verify_after_write = true;
            return true;
        }
        return set_action(cmd, FleetAction::VERIFY, "--verify", value_after(i, argc, argv));
    } else if (word == "--dump") {
        return set_action(cmd, FleetAction::DUMP, "--dump", value_after(i, argc, argv));
    } else if (word == "--diff") {
        return set_two_file_action(cmd, FleetAction::DIFF, "--diff", i, argc, argv,
                                   "two file names");
    } else if (word == "--export-csv") {
        return set_two_file_action(cmd, FleetAction::EXPORT_CSV, "--export-csv", i, argc, argv,
                                   "a data file and a CSV file name");
    } else if (word == "--import-csv") {
        return set_two_file_action(cmd, FleetAction::IMPORT_CSV, "--import-csv", i, argc, argv,
                                   "a CSV file and a data file name");
    } else if (word == "--import-json") {
        return set_two_file_action(cmd, FleetAction::IMPORT_JSON, "--import-json", i, argc, argv,
                                   "a JSON file (or -) and a data file name");
    } else if (word == "--ports") {
        if (cmd.fleet.action != FleetAction::NONE) {
            cmd.error = "--ports goes with no other action";
            return false;
        }
        cmd.fleet.action = FleetAction::PORTS;
    } else if (word == "--history") {
        if (cmd.fleet.action != FleetAction::NONE) {
            cmd.error = "--history goes with no other action";
            return false;
        }
        cmd.fleet.action = FleetAction::HISTORY;
        if (i + 1 < argc && argv[i + 1][0] != '-') {
            std::string id = argv[++i];
            for (char& c : id) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            if (id.size() != 8 || id.find_first_not_of("0123456789ABCDEF") != std::string::npos) {
                cmd.error = "--history: '" + escape_for_terminal(argv[i], SHOWN_BYTES) +
                            "' is no serial ID (eight hex digits)";
                return false;
            }
            cmd.fleet.serial_id = id;
        }
    } else if (word == "--as-received") {
        const char* v = value_after(i, argc, argv);
        if (!v || !*v) {
            cmd.error = "--as-received needs a file name";
            return false;
        }
        cmd.fleet.as_received = v;
    } else if (word == "--json") {
        cmd.fleet.json = true;
    } else if (word == "--set") {
        const char* v = value_after(i, argc, argv);
        if (!v || !std::strchr(v, '=')) {
            cmd.error = "--set needs NAME=VALUE";
            return false;
        }
        cmd.fleet.set_words.push_back(v);
    } else if (word == "--edit") {
        if (!set_action(cmd, FleetAction::EDIT, "--edit", value_after(i, argc, argv))) return false;
        // The NAME=VALUE words that follow belong to it.
        while (i + 1 < argc && argv[i + 1][0] != '-' && std::strchr(argv[i + 1], '='))
            cmd.fleet.set_words.push_back(argv[++i]);
    } else if (word == "--strict") {
        cmd.fleet.strict = true;
    } else if (word == "--allow-empty") {
        cmd.fleet.allow_empty = true;
    } else if (word == "--port") {
        const char* v = value_after(i, argc, argv);
        if (!v || !*v) {
            cmd.error = "--port needs COM1, COM2 or a device path";
            return false;
        }
        cmd.fleet.port = v;
    } else if (word == "--speed") {
        const char* v = value_after(i, argc, argv);
        const std::string s = v ? v : "";
        if (s != "9600" && s != "2400") {
            cmd.error = "--speed needs 9600 or 2400";
            return false;
        }
        cmd.fleet.speed = s == "9600" ? 0 : 1;
    } else {
        cmd.error = "unknown option '" + escape_for_terminal(word, SHOWN_BYTES) + "'";
        return false;
    }
    return true;
}

}  // namespace

bool is_slash_option(const char* word) {
    // A further "/" or a "." makes it a path (/home/me/radio.q47, /radio.q47);
    // every other slash word is an option, and one that matches nothing does nothing.
    return word[0] == '/' && !std::strchr(word + 1, '/') && !std::strchr(word + 1, '.');
}

CommandLine scan_command_line(int argc, const char* const* argv) {
    CommandLine cmd;
    bool options_ended = false;
    for (int i = 1; i < argc; ++i) {
        const char* word = argv[i];
        if (!options_ended && std::strcmp(word, "--") == 0) {
            options_ended = true;
            continue;
        }
        if (!options_ended && word[0] == '-') {
            if (!take_option(cmd, i, argc, argv)) return cmd;
            continue;
        }
        if (!options_ended && is_slash_option(word)) {
            if (cmd.slash_count < static_cast<int>(std::size(cmd.slash_words)))
                cmd.slash_words[cmd.slash_count++] = word;
            continue;
        }
        // A cut path would name another file: refuse what does not fit.
        const size_t n = std::strlen(word);
        if (n >= PATH_BUF) {
            cmd.error = "file name too long (" + std::to_string(n) + " characters, at most " +
                        std::to_string(PATH_BUF - 1) + ")";
            return cmd;
        }
        if (!cmd.name_given) {
            cmd.name = word;
            cmd.name_given = true;
        }
    }
    const FleetAction a = cmd.fleet.action;
    if (cmd.fleet.verify_after_write && a != FleetAction::WRITE_RADIO)
        cmd.error = "--verify needs a file name, or goes with --write-radio";
    else if (cmd.fleet.json && a != FleetAction::DUMP && a != FleetAction::DIFF &&
             a != FleetAction::PORTS && a != FleetAction::HISTORY)
        cmd.error = "--json goes with --dump, --diff, --ports or --history";
    else if (!cmd.fleet.as_received.empty() &&
             (a != FleetAction::HISTORY || cmd.fleet.serial_id.empty()))
        cmd.error = "--as-received goes with --history SERIAL_ID";
    else if (!cmd.fleet.as_received.empty() && cmd.fleet.json)
        cmd.error = "--as-received does not go with --json";
    else if (!cmd.fleet.set_words.empty() && a != FleetAction::WRITE_RADIO &&
             a != FleetAction::VERIFY && a != FleetAction::EDIT)
        cmd.error = "--set goes with --write-radio, --verify FILE or --edit";
    else if (a == FleetAction::EDIT && cmd.fleet.set_words.empty())
        cmd.error = "--edit needs NAME=VALUE words after the file";
    else if (cmd.fleet.strict && a != FleetAction::IMPORT_CSV)
        cmd.error = "--strict goes with --import-csv";
    else if (cmd.fleet.allow_empty && a != FleetAction::IMPORT_CSV)
        cmd.error = "--allow-empty goes with --import-csv";
    else if (cmd.name_given && cmd.fleet.action != FleetAction::NONE)
        cmd.error = "'" + escape_for_terminal(cmd.name, SHOWN_BYTES) +
                    "': a data file to edit does not go with a radio action";
    return cmd;
}

void apply_command_line(const CommandLine& cmd) {
    if (cmd.name_given) std::memcpy(EDITNAME, cmd.name.c_str(), cmd.name.size() + 1);
    // From the last to the first, so the leftmost wins.
    for (int k = cmd.slash_count - 1; k >= 0; --k) {
        const char* rest = cmd.slash_words[k].c_str() + 1;
        if (!CONFIG.factory_code.empty() && CONFIG.factory_code == rest) EXTEND = 2;
        if (!CONFIG.service_code.empty() && CONFIG.service_code == rest) EXTEND = 1;
        if (is_port_word(rest)) RSCOMPORT = rest[1] == '1' ? 0 : 1;
    }
    if (!cmd.fleet.port.empty()) {
        const int n = port_number(cmd.fleet.port);
        if (n < 0) {
            CONFIG.com1 = cmd.fleet.port;
            std::snprintf(PORT_GIVEN, sizeof PORT_GIVEN, "%s", cmd.fleet.port.c_str());
        }
        RSCOMPORT = static_cast<int16_t>(n < 0 ? 0 : n);
    }
    if (cmd.fleet.speed >= 0) RSSPEED = static_cast<int16_t>(cmd.fleet.speed);
}

CommandLine parse_command_line(int argc, const char* const* argv) {
    CommandLine cmd = scan_command_line(argc, argv);
    if (cmd.error.empty()) apply_command_line(cmd);
    return cmd;
}

void hide_access_codes(int argc, char** argv) {
    // Every word of the code form goes, whatever stands before it: a file
    // name of that form loses only its readable copy in the process list.
    for (int i = 1; i < argc; ++i) {
        char* word = argv[i];
        if (std::strcmp(word, "--") == 0) return;
        // The port words carry no secret and stay readable.
        if (!is_slash_option(word) || is_port_word(word + 1)) continue;
        for (char* p = word + 1; *p; ++p) *p = 'x';
    }
}
