#include "editor/command_line.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "editor/command_options.h"
#include "platform/config_file.h"
#include "program/program_globals.h"
#include "radio/settings_block.h"

namespace {

// Bytes of a word that a message echoes.
constexpr size_t SHOWN_BYTES = 40;

bool is_port_word(const char* rest) {
    return (rest[0] == 'C' || rest[0] == 'c') && (rest[1] == '1' || rest[1] == '2');
}

// The options given, each once, in the table's order.
using GivenOptions = std::vector<bool>;

// One long option at argv[i]; false with cmd.error set when it cannot be used.
bool take_option(CommandLine& cmd, GivenOptions& given, int& i, int argc, const char* const* argv) {
    const CommandOption* o = find_command_option(argv[i]);
    if (!o) {
        cmd.error = "unknown option '" + escape_for_terminal(argv[i], SHOWN_BYTES) + "'";
        return false;
    }
    given[static_cast<size_t>(o - command_options().data())] = true;
    OptionWords words{i, argc, argv};
    return o->take(cmd, *o, words);
}

// An option given without an action it goes with.
bool switches_go_with_the_action(CommandLine& cmd, const GivenOptions& given) {
    const std::span<const CommandOption> options = command_options();
    for (size_t k = 0; k < options.size(); ++k) {
        const CommandOption& o = options[k];
        if (!given[k] || o.goes_with == 0 || (o.goes_with & action_bit(cmd.fleet.action))) continue;
        // An option that starts an action of its own has started it.
        if (o.starts != FleetAction::NONE && cmd.fleet.action == o.starts) continue;
        cmd.error = go_with_message(o);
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
    GivenOptions given(command_options().size());
    bool options_ended = false;
    for (int i = 1; i < argc; ++i) {
        const char* word = argv[i];
        if (!options_ended && std::strcmp(word, "--") == 0) {
            options_ended = true;
            continue;
        }
        if (!options_ended && word[0] == '-') {
            if (!take_option(cmd, given, i, argc, argv)) return cmd;
            continue;
        }
        if (!options_ended && is_slash_option(word)) {
            if (cmd.slash_count < static_cast<int>(std::size(cmd.slash_words)))
                cmd.slash_words[cmd.slash_count++] = word;
            continue;
        }
        // --edit's NAME=VALUE words may also stand after its other options.
        if (!options_ended && cmd.fleet.action == FleetAction::EDIT && std::strchr(word, '=')) {
            cmd.fleet.set_words.push_back(word);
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
    if (!switches_go_with_the_action(cmd, given)) return cmd;
    if (!cmd.fleet.as_received.empty() && cmd.fleet.serial_id.empty())
        cmd.error = "--as-received goes with --history SERIAL_ID";
    else if (!cmd.fleet.as_received.empty() && cmd.fleet.json)
        cmd.error = "--as-received does not go with --json";
    else if (!cmd.fleet.where.empty() && cmd.fleet.set_words.empty())
        cmd.error = "--where goes with --set or --edit";
    else if (cmd.fleet.action == FleetAction::EDIT && cmd.fleet.set_words.empty())
        cmd.error = "--edit needs NAME=VALUE words after the file";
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

std::vector<std::string> codes_opening_no_level(const CommandLine& cmd) {
    std::vector<std::string> out;
    for (int k = 0; k < cmd.slash_count; ++k) {
        const std::string rest = cmd.slash_words[k].substr(1);
        if (is_port_word(rest.c_str()) || rest == CONFIG.factory_code || rest == CONFIG.service_code)
            continue;
        const char* why = "it matches neither code";
        if (valid_factory_code(rest) && CONFIG.factory_code.empty())
            why = "the settings file sets no factory_code";
        else if (valid_service_code(rest) && CONFIG.service_code.empty())
            why = "the settings file sets no service_code";
        out.push_back(escape_for_terminal(cmd.slash_words[k], SHOWN_BYTES) +
                      " opens no access level (" + why + ")");
    }
    return out;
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
