/*
 * A table describes each option once: its name and argument, the action it starts, the actions it
 * goes with, its texts and the function that takes its words. The scan of the command line looks a
 * word up with find_command_option and calls that function, which stores into CommandLine, or sets
 * cmd.error and returns false. Whether a switch fits the action is checked from goes_with only
 * after the last word, so --json may stand before --dump. The error messages and the option list
 * of the help are built from the same table.
 */
#include "editor/command_options.h"

#include <cctype>
#include <cstring>

#include "fleet/set_values.h"
#include "platform/config_file.h"
#include "radio/channel_condition.h"

namespace {

// An empty set means no restriction: the check after the scan skips such an option, so --port is
// also accepted with no action at all.
constexpr ActionSet ANY_ACTION = 0;
constexpr size_t HELP_WIDTH = 79;
constexpr size_t HELP_INDENT = 23;

bool starts_action(const CommandOption& o) { return o.starts != FleetAction::NONE; }

// "a, b and c" of the actions the options start that set holds.
std::string action_list(ActionSet set, const char* last_joint);

// The option's words are not there or not of its form.
bool missing(CommandLine& cmd, const CommandOption& o) {
    cmd.error = std::string(o.name) + " needs " + o.needs;
    return false;
}

// Starts the option's action on file, at most one per command line. A null file, which value()
// returns when no usable word follows, is reported first; cmd.fleet is unchanged on either
// failure.
bool set_action(CommandLine& cmd, const CommandOption& o, const char* file) {
    if (!file) return missing(cmd, o);
    if (cmd.fleet.action != FleetAction::NONE) {
        ActionSet with_file = 0;
        for (const CommandOption& a : command_options())
            if (starts_action(a) && *a.argument) with_file |= action_bit(a.starts);
        cmd.error = std::string(o.name) + ": only one of " + action_list(with_file, " and ");
        return false;
    }
    cmd.fleet.action = o.starts;
    cmd.fleet.file = file;
    return true;
}

// Only noted here. The scan goes on, so a bad word after --help still sets cmd.error.
bool take_help(CommandLine& cmd, const CommandOption&, OptionWords&) {
    cmd.help = true;
    return true;
}

bool take_version(CommandLine& cmd, const CommandOption&, OptionWords&) {
    cmd.version = true;
    return true;
}

// Serves --json, --allow-empty and --strict, as the table entry holds the member to set. An entry
// that uses it must fill in flag, since applying a null member pointer is undefined.
bool take_flag(CommandLine& cmd, const CommandOption& o, OptionWords&) {
    cmd.fleet.*o.flag = true;
    return true;
}

bool take_file_action(CommandLine& cmd, const CommandOption& o, OptionWords& w) {
    return set_action(cmd, o, w.value());
}

// An action on two files: both must be there.
bool take_two_file_action(CommandLine& cmd, const CommandOption& o, OptionWords& w) {
    // Both words are read before the action is set, so a lone file name starts nothing. They are
    // stored in the order typed: --export-csv puts the data file in file, --import-csv puts it in
    // second_file.
    const char* first = w.value();
    const char* second = first ? w.value() : nullptr;
    if (!second) return missing(cmd, o);
    if (!set_action(cmd, o, first)) return false;
    cmd.fleet.second_file = second;
    return true;
}

// After --write-radio it asks for the read-back; else it names the file.
bool take_verify(CommandLine& cmd, const CommandOption& o, OptionWords& w) {
    const bool after_write = cmd.fleet.action == FleetAction::WRITE_RADIO;
    const char* next = w.peek();
    // In "--write-radio A --verify B", B is left to the scan, which refuses a data file beside an
    // action. With --verify first and another option next, only the read-back is noted; if no
    // action is started after that, the check after the scan refuses it.
    if (after_write || !next || next[0] == '-') {
        cmd.fleet.verify_after_write = true;
        return true;
    }
    return set_action(cmd, o, w.value());
}

bool take_ports(CommandLine& cmd, const CommandOption& o, OptionWords&) {
    if (cmd.fleet.action != FleetAction::NONE) {
        cmd.error = std::string(o.name) + " goes with no other action";
        return false;
    }
    cmd.fleet.action = o.starts;
    return true;
}

// --history, and the serial ID of one radio when a word follows.
bool take_history(CommandLine& cmd, const CommandOption& o, OptionWords& w) {
    if (!take_ports(cmd, o, w)) return false;
    const char* next = w.peek();
    if (!next || next[0] == '-') return true;
    // A word not beginning with "-" is taken as the ID, and a wrong one is an error. Upper-casing
    // comes before the check, so "00ab12cd" is stored as "00AB12CD". Without the cast to unsigned
    // char, std::toupper would be undefined for negative characters.
    std::string id = w.take();
    for (char& c : id) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (id.size() != 8 || id.find_first_not_of("0123456789ABCDEF") != std::string::npos) {
        cmd.error =
            std::string(o.name) + ": '" + escape_for_terminal(next, 40) + "' is no " + o.needs;
        return false;
    }
    cmd.fleet.serial_id = id;
    return true;
}

bool take_as_received(CommandLine& cmd, const CommandOption& o, OptionWords& w) {
    const char* v = w.value();
    // An empty word is refused because the scan reads an empty as_received as not given; take_port
    // refuses one for the same reason.
    if (!v || !*v) return missing(cmd, o);
    cmd.fleet.as_received = v;
    return true;
}

bool take_set(CommandLine& cmd, const CommandOption& o, OptionWords& w) {
    const char* v = w.value();
    // Only the "=" is checked here, not the name or the value. Words are appended, so repeated
    // --set options keep their order.
    if (!v || !std::strchr(v, '=')) return missing(cmd, o);
    cmd.fleet.set_words.push_back(v);
    return true;
}

// The scan adds NAME=VALUE words that stand after a later option to the same list. Finding none
// here is therefore no error yet; that is decided once all words are read.
bool take_edit(CommandLine& cmd, const CommandOption& o, OptionWords& w) {
    if (!set_action(cmd, o, w.value())) return false;
    // The NAME=VALUE words that follow belong to it.
    while (w.peek() && w.peek()[0] != '-' && std::strchr(w.peek(), '='))
        cmd.fleet.set_words.push_back(w.take());
    return true;
}

// The condition is read at once, so a bad one is bad use before any file is.
bool take_where(CommandLine& cmd, const CommandOption& o, OptionWords& w) {
    const char* v = w.value();
    if (!v) return missing(cmd, o);
    // The parsed condition only shows that the text is readable and is then dropped; the text is
    // what is kept. "--where USB --where 8-9" gives "USB 8-9".
    ChannelCondition condition;
    const std::string fault = parse_condition(v, condition);
    if (!fault.empty()) {
        cmd.error = std::string(o.name) + ": " + fault;
        return false;
    }
    // Two of them are both to be met, as the words of one are.
    cmd.fleet.where += (cmd.fleet.where.empty() ? "" : " ") + std::string(v);
    return true;
}

bool take_port(CommandLine& cmd, const CommandOption& o, OptionWords& w) {
    const char* v = w.value();
    if (!v || !*v) return missing(cmd, o);
    cmd.fleet.port = v;
    return true;
}

bool take_speed(CommandLine& cmd, const CommandOption& o, OptionWords& w) {
    const char* v = w.value();
    const std::string s = v ? v : "";
    if (s != "9600" && s != "2400") return missing(cmd, o);
    // Stored as the value RSSPEED takes, not as a line speed. apply_command_line passes on only 0
    // or more, so a negative number stands for none given.
    cmd.fleet.speed = s == "9600" ? 0 : 1;
    return true;
}

constexpr ActionSet WITH_JSON = action_bit(FleetAction::DUMP) | action_bit(FleetAction::DIFF) |
                                action_bit(FleetAction::PORTS) | action_bit(FleetAction::HISTORY);
constexpr ActionSet WITH_SET = action_bit(FleetAction::WRITE_RADIO) |
                               action_bit(FleetAction::VERIFY) | action_bit(FleetAction::EDIT);
constexpr ActionSet WITH_IMPORT_CSV = action_bit(FleetAction::IMPORT_CSV);

using A = FleetAction;
// The help lists the options in this order, and the scan marks the given ones by their index here.
// --verify is the one entry that both starts an action and has a goes_with; the scan lets it pass
// when its own action is the one running.
const CommandOption OPTIONS[] = {
    {"--help", "-h", "", A::NONE, ANY_ACTION, "", "this text", take_help},
    {"--version", nullptr, "", A::NONE, ANY_ACTION, "",
     "the version, and the help file the program reads (or where it looked for one)", take_version},
    {"--read-radio", nullptr, "FILE", A::READ_RADIO, ANY_ACTION, "a file name",
     "read the radio and save it as FILE", take_file_action},
    {"--write-radio", nullptr, "FILE", A::WRITE_RADIO, ANY_ACTION, "a file name",
     "write FILE to the radio (channels, options, tuner data); with --verify, read it back "
     "afterwards and compare",
     take_file_action},
    {"--verify", nullptr, "FILE", A::VERIFY, action_bit(A::WRITE_RADIO), "a file name",
     "read the radio and compare it with what a write of FILE sends, naming each differing "
     "channel field and setting",
     take_verify},
    {"--dump", nullptr, "FILE", A::DUMP, ANY_ACTION, "a file name",
     "the used channels as the table shows them and the settings by their labels; with --json "
     "every value by its --set name (numbers in Hz and seconds)",
     take_file_action},
    {"--diff", nullptr, "FILE FILE", A::DIFF, ANY_ACTION, "two file names",
     "each differing channel field and setting (--json too); exit code 0 when the files are "
     "equal, 1 when they differ",
     take_two_file_action},
    {"--json", nullptr, "", A::NONE, WITH_JSON, "",
     "JSON output of --dump, --diff, --ports and --history", take_flag, &FleetRequest::json},
    {"--export-csv", nullptr, "FILE CSV", A::EXPORT_CSV, ANY_ACTION,
     "a data file and a CSV file name", "the used channels in CHIRP's generic CSV format",
     take_two_file_action},
    {"--import-csv", nullptr, "CSV FILE", A::IMPORT_CSV, ANY_ACTION,
     "a CSV file and a data file name",
     "the channels of CSV into FILE (made when missing); nothing is written unless every line "
     "is good and one at least names a channel; a Comment word key=value with an unknown key "
     "is a warning",
     take_two_file_action},
    {"--allow-empty", nullptr, "", A::NONE, WITH_IMPORT_CSV, "",
     "with --import-csv: a CSV without channel lines blanks every channel", take_flag,
     &FleetRequest::allow_empty},
    {"--strict", nullptr, "", A::NONE, WITH_IMPORT_CSV, "",
     "with --import-csv: an unknown Comment key is an error", take_flag, &FleetRequest::strict},
    {"--import-json", nullptr, "JSON FILE", A::IMPORT_JSON, ANY_ACTION,
     "a JSON file (or -) and a data file name",
     "the values a --dump --json record names into FILE (made when missing; - reads stdin); "
     "a key left out keeps FILE's value, in a new FILE the start-up data; an unknown key or a "
     "value of the wrong type is refused",
     take_two_file_action},
    {"--set", nullptr, "NAME=VALUE", A::NONE, WITH_SET, "NAME=VALUE",
     "with --write-radio or --verify FILE: what is sent or compared has VALUE in NAME, the file "
     "stays; repeatable, applied in order as the editor applies each entry: a receive "
     "frequency alone makes the channel simplex",
     take_set},
    {"--edit", nullptr, "FILE NAME=VALUE...", A::EDIT, ANY_ACTION, "a file name",
     "sets each NAME in FILE, which is replaced whole once every value is good. A channel "
     "field is named after a channel (12.power), a range (20-40.power), a list "
     "(1,5,9-12.power) or all (all.power): a range, a list and all name the used channels "
     "among them, taken from FILE before any word is applied; one that names none is an error. A FILE not "
     "there yet is made from the start-up data",
     take_edit},
    {"--where", nullptr, "CONDITION", A::NONE, WITH_SET, "a condition",
     "with --set or --edit: only the channels that meet CONDITION, in the words of the "
     "editor's Ctrl+F and Ctrl+K (USB 8-9 HARB: MHz, a range of MHz, a mode, a power, a part "
     "of an alpha tag, all to be met)",
     take_where},
    {"--ports", nullptr, "", A::PORTS, ANY_ACTION, "",
     "the settings' COM1 and COM2 first (why one cannot be used), then every serial port here, "
     "who may open it and who holds it (--json too); exit code 0 when one can be used",
     take_ports},
    {"--history", nullptr, "[SERIAL_ID]", A::HISTORY, ANY_ACTION, "serial ID (eight hex digits)",
     "the transfer backups of every radio (or of one), newest first, each with what changed "
     "against that radio's backup before it (--json too); a write's backup is listed under the "
     "serial ID its data carry",
     take_history},
    {"--as-received", nullptr, "FILE", A::NONE, action_bit(A::HISTORY), "a file name",
     "with --history SERIAL_ID: the radio's earliest read into FILE", take_as_received},
    {"--port", nullptr, "COM1|COM2|auto|PATH", A::NONE, ANY_ACTION, "COM1, COM2 or a device path",
     "the port: COM1 and COM2 as in the settings file, auto the one USB adapter plugged in, PATH "
     "a device, or tcp:HOST:PORT a serial server in front of the radio",
     take_port},
    {"--speed", nullptr, "9600|2400", A::NONE, ANY_ACTION, "9600 or 2400", "the line speed",
     take_speed},
};

std::string action_list(ActionSet set, const char* last_joint) {
    std::string out;
    // Counts the names still to come, which picks the joint. With three names it is 2 after the
    // first, giving ", ", then 1, giving last_joint, then 0 and nothing. WITH_SET with " or "
    // reads "--write-radio, --verify FILE or --edit".
    size_t left = 0;
    for (const CommandOption& o : OPTIONS)
        if (starts_action(o) && (set & action_bit(o.starts))) ++left;
    for (const CommandOption& o : OPTIONS) {
        if (!starts_action(o) || !(set & action_bit(o.starts))) continue;
        out += o.name;
        // An option that is also a switch of another action is named with its file.
        if (o.goes_with != ANY_ACTION) out += std::string(" ") + o.argument;
        --left;
        if (left > 1) out += ", ";
        if (left == 1) out += last_joint;
    }
    return out;
}

}  // namespace

// text wrapped at the help's width, every line after the first indented.
std::string help_entry(const std::string& head, const std::string& text) {
    std::string out = head;
    size_t column = head.size();
    // A head of up to 21 characters is padded to column 23, and a longer one gets two blanks. "
    // --dump FILE" has 13 and gets 10 blanks; "  --export-csv FILE CSV" has 23, so its text starts
    // at column 25. The test also keeps the unsigned subtraction below from wrapping.
    if (column + 2 > HELP_INDENT) {
        out += "  ";
        column += 2;
    } else {
        out.append(HELP_INDENT - column, ' ');
        column = HELP_INDENT;
    }
    bool line_start = true;
    for (size_t p = 0; p < text.size();) {
        size_t end = text.find(' ', p);
        if (end == std::string::npos) end = text.size();
        const std::string word = text.substr(p, end - p);
        p = end + 1;
        // The 1 is the blank before the word, so a line may fill all 79 columns. The first word of
        // a line is not tested: one too long for the width is still put out, without an empty line
        // before it.
        if (!line_start && column + 1 + word.size() > HELP_WIDTH) {
            out += "\n" + std::string(HELP_INDENT, ' ');
            column = HELP_INDENT;
            line_start = true;
        }
        if (!line_start) {
            out += ' ';
            ++column;
        }
        out += word;
        column += word.size();
        line_start = false;
    }
    return out + "\n";
}

const char* OptionWords::value() {
    const char* next = peek();
    // A single "-" passes, as --import-json takes it for stdin. A word beginning with "--" is left
    // in place as the next option, so a file named --x has to be given as ./--x.
    if (!next || std::strncmp(next, "--", 2) == 0) return nullptr;
    return take();
}

std::span<const CommandOption> command_options() { return OPTIONS; }

// The whole word must match, so --port=COM1 is unknown. The pointer must lead into OPTIONS itself,
// not to a copy: the scan subtracts the table's start from it to get the option's index.
const CommandOption* find_command_option(const std::string& word) {
    for (const CommandOption& o : OPTIONS)
        if (word == o.name || (o.alias && word == o.alias)) return &o;
    return nullptr;
}

std::string go_with_message(const CommandOption& o) {
    // For --verify this gives "--verify needs a file name, or goes with --write-radio"; a plain
    // switch gives "--json goes with --dump, --diff, --ports or --history".
    if (starts_action(o))
        return std::string(o.name) + " needs " + o.needs + ", or goes with " +
               action_list(o.goes_with, " or ");
    return std::string(o.name) + " goes with " + action_list(o.goes_with, " or ");
}

std::string command_options_help() {
    std::string out;
    for (const CommandOption& o : OPTIONS) {
        std::string head = "  ";
        if (o.alias) head += std::string(o.alias) + ", ";
        head += o.name;
        if (*o.argument) head += std::string(" ") + o.argument;
        out += help_entry(head, o.help);
    }
    return out;
}

std::string usage_text(const std::string& program) {
    const std::string p = program;
    std::string out = "Usage: " + p + " [FILE] [/C1|/C2] [/CODE]\n";
    // These forms are written by hand, unlike the option list below, so a new action needs its
    // form added here too.
    for (const char* form : {
             "--read-radio FILE | --write-radio FILE [--verify] | --verify FILE",
             "--dump FILE [--json] | --diff FILE FILE [--json]",
             "--export-csv FILE CSV | --import-csv CSV FILE [--allow-empty] [--strict]",
             "--write-radio FILE [--where CONDITION] --set NAME=VALUE...",
             "--edit FILE [--where CONDITION] NAME=VALUE...",
             "--import-json JSON FILE",
             "--ports [--json]",
             "--history [SERIAL_ID] [--json] | --history SERIAL_ID --as-received FILE",
         })
        out += "       " + p + " " + form + "\n";
    out +=
        "QM-7300 CH Data Editor: edits the channels and settings of the radio,\n"
        "stores them in .q47 files and transfers them over a serial cable.\n"
        "  FILE      data file to load at start-up (a word after -- is always one;\n"
        "            one beginning with / needs a further / or a .: /home/me/a.q47)\n"
        "  /C1 /C2   serial port for transfers (devices set in the settings file)\n"
        "  /CODE     access code of the service or factory level; a / word that\n"
        "            matches nothing has no effect (an action below says so)\n";
    out += command_options_help();
    out +=
        "Exit codes of the actions: 0 done (verify, diff: no difference), 1 failed (the\n"
        "port, the radio, a file, a bad CSV line, or a difference), 2 bad use of the\n"
        "command line or a bad --set value.  A backup of a transfer that cannot be\n"
        "written is a warning on stderr: the exit code stays the transfer's.\n";
    out += "Names for --set and --edit:\n" + set_names_text();
    out +=
        "Settings: $CQ47_CONFIG, else $XDG_CONFIG_HOME/cq47/cq47.conf, else cq47.conf\n"
        "beside the program; its keys:\n";
    for (const ConfigKey& k : config_keys()) {
        std::string help = k.help;
        if (*k.default_value) help += std::string(" (default ") + k.default_value + ")";
        out += help_entry(std::string("  ") + k.name, help);
    }
    return out;
}
