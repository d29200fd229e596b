// The program's long options, one row each: what --help prints, what the
// command line takes, which action an option starts or goes with.  The man
// page, the bash completion and the README are checked against these rows.
#pragma once

#include <span>
#include <string>

#include "editor/command_line.h"
#include "fleet/fleet_actions.h"

// The words after an option, taken one at a time.
struct OptionWords {
    int& at;
    int argc;
    const char* const* argv;
    // The next word, unless there is none or it is an option itself.
    const char* value();
    // The next word without taking it, nullptr at the end.
    const char* peek() const { return at + 1 < argc ? argv[at + 1] : nullptr; }
    const char* take() { return argv[++at]; }
};

struct CommandOption;
using TakeOption = bool (*)(CommandLine&, const CommandOption&, OptionWords&);

// A set of actions, as bits of FleetAction.
using ActionSet = unsigned;
constexpr ActionSet action_bit(FleetAction a) { return 1u << static_cast<unsigned>(a); }

struct CommandOption {
    const char* name;      // "--read-radio"
    const char* alias;     // "-h", or nullptr
    const char* argument;  // as --help writes it: "FILE", "CSV FILE", "9600|2400"; "" for none
    FleetAction starts;    // the action it starts, NONE when it starts none
    ActionSet goes_with;   // the actions it may be given with; 0: any
    const char* needs;     // what its message says is missing ("a file name")
    const char* help;      // one line; --help wraps it
    TakeOption take;
    bool FleetRequest::*flag = nullptr;  // the switch a plain flag sets
};

// Every long option, in the order --help lists them.
std::span<const CommandOption> command_options();
// The option named by word (its name or alias), nullptr when there is none.
const CommandOption* find_command_option(const std::string& word);
// The message of an option given without an action it goes with.
std::string go_with_message(const CommandOption& o);
// The option lines of --help, made from the rows.
std::string command_options_help();
// One entry of --help: head, then text wrapped beside it.
std::string help_entry(const std::string& head, const std::string& text);
// The whole of --help, the program named as it was called.
std::string usage_text(const std::string& program);
