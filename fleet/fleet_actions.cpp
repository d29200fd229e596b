#include "fleet/fleet_actions.h"

#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "fleet/backup_history.h"
#include "fleet/channel_words.h"
#include "fleet/chirp_csv.h"
#include "fleet/image_compare.h"
#include "fleet/image_dump.h"
#include "fleet/json_format.h"
#include "fleet/json_value.h"
#include "fleet/named_differences.h"
#include "fleet/output_text.h"
#include "fleet/port_listing.h"
#include "fleet/set_values.h"
#include "fleet/stderr_report.h"
#include "link/clone_read.h"
#include "link/clone_write.h"
#include "link/port_label.h"
#include "link/serial_driver.h"
#include "link/transfer_backup.h"
#include "platform/config_file.h"
#include "platform/file_system.h"
#include "platform/stream_terminal.h"
#include "platform/terminal_signals.h"
#include "program/channel_record.h"
#include "program/program_globals.h"
#include "radio/change_tracking.h"
#include "radio/data_file.h"
#include "radio/radio_image.h"
#include "radio/settings_block.h"

namespace {

struct Line {
    int16_t port;
    int16_t speed;
    std::string path;
};

Line line_of(const FleetRequest& r) {
    Line l{RSCOMPORT == 1 ? int16_t{1} : int16_t{0},
           r.speed >= 0 ? static_cast<int16_t>(r.speed) : RSSPEED, ""};
    if (!r.port.empty()) {
        const int n = port_number(r.port);
        if (n >= 0) {
            l.port = static_cast<int16_t>(n);
        } else {
            // A path stands in for COM1 in this run only.
            CONFIG.com1 = r.port;
            std::snprintf(PORT_GIVEN, sizeof PORT_GIVEN, "%s", r.port.c_str());
            l.port = 0;
        }
    }
    l.path = l.port == 0 ? CONFIG.com1 : CONFIG.com2;
    return l;
}

bool stderr_bar() { return stderr_is_terminal(); }

// The file's channels and settings as the editor would load them.
bool load_records(StderrReport& report, const std::string& file) {
    const LoadResult r = read_data_file(file.c_str(), CLONEBUFF);
    if (r != LoadResult::LOADED) {
        report.say(file + ": " + load_failure_text(r));
        return false;
    }
    // Without its marks the image would not be taken, and defaults would stand for it.
    if (check_image_marks(CLONEBUFF) != 0) {
        report.say(file + ": the file holds no usable channel data (an end mark is missing)");
        return false;
    }
    unpack_image(CLONEBUFF, 1);
    return true;
}

// The file as the editor would load and then write it.
bool load_image(StderrReport& report, const std::string& file, std::vector<uint8_t>& image) {
    if (!load_records(report, file)) return false;
    image.assign(IMAGE_SIZE, 0);
    build_image(image.data());
    return true;
}

// The records of the file an action changes, as the editor would load
// them; one that is not there yet starts from the start-up data, as the
// editor starts.
bool load_or_start_records(StderrReport& report, const std::string& file) {
    if (fsys::kind_of(file.c_str()) != fsys::EntryKind::NONE) return load_records(report, file);
    // The settings are the start-up ones still: nothing was loaded before.
    init_chdata();
    report.say(file + ": a new file, made from the start-up data");
    return true;
}

// The same file as its image.
bool load_or_start(StderrReport& report, const std::string& file, std::vector<uint8_t>& image) {
    if (!load_or_start_records(report, file)) return false;
    image.assign(IMAGE_SIZE, 0);
    build_image(image.data());
    return true;
}

// The file an action will write, looked at before the radio or the input
// is read, so a mistyped name costs no transfer.
bool destination_ok(StderrReport& report, const std::string& file) {
    const fsys::ReplaceResult r = fsys::check_replaceable(file.c_str());
    if (r == fsys::ReplaceResult::REPLACED) return true;
    report.say(file + ": " + save_failure_text(save_result_of(r)));
    return false;
}

// The image saved as file, through the safe replace; the exit code.
int save_image(StderrReport& report, const std::string& file, const std::vector<uint8_t>& image) {
    const SaveResult saved = write_data_file(file.c_str(), image.data());
    if (saved == SaveResult::SAVED) return FLEET_DONE;
    report.say(file + ": " + save_failure_text(saved));
    return FLEET_FAILED;
}

// A fault of a level not reached, with the code words that were given and
// why they did not open it.
std::string with_code_notes(const std::string& fault, const FleetRequest& r) {
    if (fault.find(": needs the ") == std::string::npos) return fault;
    std::string s = fault;
    for (const std::string& note : r.code_notes) s += "; " + note;
    return s;
}

// The --set words applied to what load_image gave; image made afresh.
// False, each fault said, when any value is bad.
bool apply_sets(StderrReport& report, const FleetRequest& r, std::vector<uint8_t>& image) {
    if (r.set_words.empty()) return true;
    ChannelCondition where;
    // The command line has read the condition already; a bad one cannot reach here.
    const bool limited = !r.where.empty() && parse_condition(r.where, where).empty();
    std::vector<std::string> faults;
    const std::vector<std::string> words =
        expand_channel_words(r.set_words, limited ? &where : nullptr, r.where, faults);
    if (faults.empty()) faults = apply_set_words(words, EXTEND);
    for (const std::string& f : faults) report.say(with_code_notes(f, r));
    if (!faults.empty()) return false;
    build_image(image.data());
    return true;
}

// A value the write would not send would be reported as sent: false, each
// such word said, when there is one.
bool sends_every_value(StderrReport& report, const FleetRequest& r, const char* action) {
    const std::vector<std::string> left_out = words_a_write_leaves_out(r.set_words, action);
    for (const std::string& f : left_out) report.say(f);
    return left_out.empty();
}

// A read or write that has closed the line again; false when it failed.
bool finished(StderrReport& report, TransferResult result) {
    com_close();
    report.end();
    return result == TransferResult::DONE;
}

// stdout may be a full disk or a closed pipe: a cut output is no success.
int finish_output(StderrReport& report) {
    if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return FLEET_DONE;
    report.say(
        "standard output: cannot be written (a closed pipe, a full disk or the file size "
        "limit)");
    return FLEET_FAILED;
}

// Reads the radio and names every difference from `expected`; the exit code.
int verify_against(const std::vector<uint8_t>& expected, const std::string& file,
                   const Line& line) {
    StderrReport report("verify", stderr_bar());
    report.name_port(port_label(line.port));
    report.begin("", "");
    std::vector<uint8_t> radio(IMAGE_SIZE);
    if (!finished(report, read_radio(report, radio.data(), line.speed, line.port)))
        return FLEET_FAILED;
    std::vector<ImageDifference> diffs =
        compare_images(expected.data(), radio.data(), CompareScope::NORMAL_WRITE);
    name_setting_differences(diffs, expected.data(), radio.data());
    if (diffs.empty()) {
        report.say("the radio holds " + file);
        return FLEET_DONE;
    }
    report.say("the radio differs from " + file + " (file / radio):");
    for (const ImageDifference& d : diffs) report.say("  " + describe(d));
    report.say(std::to_string(diffs.size()) + (diffs.size() == 1 ? " difference" : " differences"));
    return FLEET_FAILED;
}

int read_to_file(const FleetRequest& r, const Line& line) {
    StderrReport report("read", stderr_bar());
    report.name_port(port_label(line.port));
    if (!destination_ok(report, r.file)) return FLEET_FAILED;
    report.begin("", "");
    if (!finished(report, read_radio(report, CLONEBUFF, line.speed, line.port)))
        return FLEET_FAILED;
    // Saved as the editor saves what it read.
    unpack_image(CLONEBUFF, 0);
    build_image(CLONEBUFF);
    const SaveResult saved = write_data_file(r.file.c_str(), CLONEBUFF);
    if (saved != SaveResult::SAVED) {
        report.say(r.file + ": " + save_failure_text(saved));
        return FLEET_FAILED;
    }
    report.done("Data input complete.  Channel data has now been transferred. ");
    return FLEET_DONE;
}

int write_from_file(const FleetRequest& r, const Line& line) {
    StderrReport report("write", stderr_bar());
    report.name_port(port_label(line.port));
    // A value the write would not send would be reported as sent.
    if (!sends_every_value(report, r, "--write-radio sends")) return FLEET_BAD_USE;
    std::vector<uint8_t> image;
    if (!load_image(report, r.file, image)) return FLEET_FAILED;
    if (!apply_sets(report, r, image)) return FLEET_BAD_USE;
    report.begin("", "");
    if (!finished(report, write_radio(report, image.data(), line.speed, line.port)))
        return FLEET_FAILED;
    report.done("Data output complete. Channel data has now been transferred. ");
    return r.verify_after_write ? verify_against(image, r.file, line) : FLEET_DONE;
}

int dump_file(const FleetRequest& r) {
    StderrReport report("dump", false);
    std::vector<uint8_t> image;
    if (!load_image(report, r.file, image)) return FLEET_FAILED;
    if (r.json)
        dump_json(stdout, EXTEND);
    else
        dump_text(stdout, EXTEND);
    return finish_output(report);
}

int diff_files(const FleetRequest& r) {
    StderrReport report("diff", false);
    std::vector<uint8_t> first, second;
    if (!load_image(report, r.file, first) || !load_image(report, r.second_file, second))
        return FLEET_FAILED;
    // Files hold the whole image, the factory area too.
    std::vector<ImageDifference> diffs =
        compare_images(first.data(), second.data(), CompareScope::WHOLE_IMAGE);
    const std::vector<JsonValues> values =
        name_setting_differences(diffs, first.data(), second.data());
    if (r.json) {
        std::printf("{\"equal\": %s, \"differences\": [", diffs.empty() ? "true" : "false");
        const char* sep = "\n";
        for (size_t k = 0; k < diffs.size(); ++k) {
            const ImageDifference& d = diffs[k];
            const std::string where = d.channel ? "\"channel\": " + std::to_string(d.channel) +
                                                      (d.empty_channel ? ", \"empty\": true" : "")
                                                : std::string("\"channel\": null");
            // Every entry has every key; null where a byte has no name or value.
            const JsonValues& v = values[k];
            const std::string name = v.name.empty() ? "null" : json_string(v.name);
            const std::string first_value = v.first.empty() ? "null" : v.first;
            const std::string second_value = v.second.empty() ? "null" : v.second;
            std::printf(
                "%s  {%s, \"name\": %s, \"field\": %s, \"first\": %s, \"second\": %s, "
                "\"first_value\": %s, \"second_value\": %s}",
                sep, where.c_str(), name.c_str(), json_string(d.field).c_str(),
                json_string(d.first).c_str(), json_string(d.second).c_str(), first_value.c_str(),
                second_value.c_str());
            sep = ",\n";
        }
        std::printf("%s]}\n", diffs.empty() ? "" : "\n");
    } else {
        for (const ImageDifference& d : diffs) std::printf("%s\n", describe(d).c_str());
    }
    if (finish_output(report) != FLEET_DONE) return FLEET_FAILED;
    if (diffs.empty()) {
        report.say(r.file + " and " + r.second_file + " are equal");
        return FLEET_DONE;
    }
    report.say(r.file + " and " + r.second_file + " differ: " + std::to_string(diffs.size()) +
               (diffs.size() == 1 ? " difference" : " differences"));
    return FLEET_FAILED;
}

int export_csv(const FleetRequest& r) {
    StderrReport report("export", false);
    if (!destination_ok(report, r.second_file)) return FLEET_FAILED;
    std::vector<uint8_t> image;
    if (!load_image(report, r.file, image)) return FLEET_FAILED;
    const std::string csv = chirp_csv_text();
    const fsys::ReplaceResult put = fsys::replace_file(
        r.second_file.c_str(), reinterpret_cast<const uint8_t*>(csv.data()), csv.size());
    if (put != fsys::ReplaceResult::REPLACED) {
        report.say(r.second_file + ": " + save_failure_text(save_result_of(put)));
        return FLEET_FAILED;
    }
    return FLEET_DONE;
}

int import_csv(const FleetRequest& r) {
    StderrReport report("import", false);
    if (!destination_ok(report, r.second_file)) return FLEET_FAILED;
    fsys::OpenResult opened;
    std::FILE* csv = fsys::open_plain_file(r.file.c_str(), opened);
    if (!csv) {
        report.say(r.file + (opened == fsys::OpenResult::NOT_PLAIN
                                 ? ": not a plain file (a device, pipe or socket)"
                                 : ": cannot be read"));
        return FLEET_FAILED;
    }
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> closer(csv, std::fclose);
    CsvReader reader([csv](char* buf, size_t n) -> long {
        const size_t got = std::fread(buf, 1, n, csv);
        return got == 0 && std::ferror(csv) ? -1 : static_cast<long>(got);
    });
    // The range settings and everything but the channels come from the file
    // the channels go into, when there is one.
    std::vector<uint8_t> image;
    if (fsys::kind_of(r.second_file.c_str()) != fsys::EntryKind::NONE) {
        if (!load_image(report, r.second_file, image)) return FLEET_FAILED;
    } else {
        for (int i = 0; i < CHANNEL_COUNT; ++i) CHDATA[i] = blank_channel(i + 1);
    }
    const CsvImport read = import_chirp_csv(reader, r.allow_empty, r.strict);
    for (const CsvProblem& p : read.warnings)
        report.say(r.file + ": line " + std::to_string(p.line) + ": warning: " + p.text);
    for (const CsvProblem& p : read.problems)
        report.say(r.file + ": line " + std::to_string(p.line) + ": " + p.text);
    if (read.more_problems > 0)
        report.say(r.file + ": " + std::to_string(read.more_problems) + " more bad lines");
    if (!read.problems.empty()) {
        report.say(r.second_file + " not written");
        return FLEET_FAILED;
    }
    image.assign(IMAGE_SIZE, 0);
    build_image(image.data());
    return save_image(report, r.second_file, image);
}

int edit_file(const FleetRequest& r) {
    StderrReport report("edit", false);
    if (!destination_ok(report, r.file)) return FLEET_FAILED;
    std::vector<uint8_t> image;
    if (!load_or_start(report, r.file, image)) return FLEET_FAILED;
    if (!apply_sets(report, r, image)) {
        report.say(r.file + " not written");
        return FLEET_BAD_USE;
    }
    return save_image(report, r.file, image);
}

// A record is small; more than this is no dump of ours.
constexpr size_t MAX_JSON_BYTES = 4u << 20;

bool read_json_input(const std::string& name, std::string& out) {
    fsys::OpenResult opened;
    std::FILE* f = name == "-" ? stdin : fsys::open_plain_file(name.c_str(), opened);
    if (!f) return false;
    // A file's size known, the text goes in one block; stdin grows it.
    if (f != stdin && std::fseek(f, 0, SEEK_END) == 0) {
        const long size = std::ftell(f);
        std::rewind(f);
        if (size > 0) out.reserve(std::min(static_cast<size_t>(size), MAX_JSON_BYTES) + 1);
    }
    char b[65536];
    size_t n;
    bool fits = true;
    while (fits && (n = std::fread(b, 1, sizeof b, f)) > 0) {
        out.append(b, n);
        fits = out.size() <= MAX_JSON_BYTES;
    }
    const bool ok = fits && !std::ferror(f);
    if (f != stdin) std::fclose(f);
    return ok;
}

int import_json(const FleetRequest& r) {
    StderrReport report("import", false);
    if (!destination_ok(report, r.second_file)) return FLEET_FAILED;
    const std::string source = r.file == "-" ? "stdin" : r.file;
    std::string json;
    if (!read_json_input(r.file, json)) {
        report.say(source + ": cannot be read (or is over 4 MiB)");
        report.say(r.second_file + " not written");
        return FLEET_FAILED;
    }
    std::string fault;
    // A record that names nothing changes nothing (and makes a new FILE).
    JsonValue root;
    bool states_ranges = false;
    JsonFieldMemo fields;
    const bool parsed = parse_json(json, root, fault);
    const bool names_nothing = parsed && root.kind == JsonValue::OBJECT && root.members.empty();
    if (!parsed || (!names_nothing && !check_json_record(root, states_ranges, fault, fields))) {
        report.say(source + ": " + fault);
        report.say(r.second_file + " not written");
        return FLEET_FAILED;
    }
    // What the record leaves out keeps FILE's value, or the start-up data;
    // the image is made once, of what the record leaves.
    if (!load_or_start_records(report, r.second_file)) return FLEET_FAILED;
    // A record dumped below the level of the range settings holds its
    // channels as the radio had them: they are kept, as a CSV line that
    // says range=wide is.
    const uint8_t rx_range = RXRENGE, tx_range = TXRENGE;
    if (!states_ranges) RXRENGE = TXRENGE = 1;
    const std::vector<std::string> faults =
        names_nothing ? std::vector<std::string>{} : apply_json_record(root, EXTEND, fields);
    if (!states_ranges) {
        RXRENGE = rx_range;
        TXRENGE = tx_range;
    }
    for (const std::string& f : faults) report.say(source + ": " + with_code_notes(f, r));
    if (!faults.empty()) {
        report.say(r.second_file + " not written");
        return FLEET_FAILED;
    }
    std::vector<uint8_t> image(IMAGE_SIZE, 0);
    build_image(image.data());
    return save_image(report, r.second_file, image);
}

int show_history(const FleetRequest& r) {
    StderrReport report("history", false);
    const std::string dir = backup_directory();
    if (dir.empty()) {
        report.say("no backup folder: neither XDG_STATE_HOME nor HOME is set");
        return FLEET_FAILED;
    }
    if (!r.as_received.empty() && !destination_ok(report, r.as_received)) return FLEET_FAILED;
    // No folder yet is a history with nothing in it.
    std::vector<HistoryEntry> entries;
    if (!fsys::is_missing(dir.c_str()) && !read_history(dir, r.serial_id, entries)) {
        report.say(dir + ": cannot be read");
        return FLEET_FAILED;
    }
    const bool none = std::none_of(entries.begin(), entries.end(),
                                   [](const HistoryEntry& e) { return e.problem.empty(); });
    if (!r.serial_id.empty() && none) {
        report.say("no backup of serial ID " + r.serial_id + " in " + dir);
        return FLEET_FAILED;
    }
    if (!r.as_received.empty()) {
        const HistoryEntry* first = earliest_read(entries);
        if (!first) {
            report.say("no read of serial ID " + r.serial_id + " in " + dir);
            return FLEET_FAILED;
        }
        std::vector<uint8_t> image(IMAGE_SIZE);
        if (read_data_file((dir + "/" + first->file).c_str(), image.data()) != LoadResult::LOADED) {
            report.say(first->file + ": changed while it was read");
            return FLEET_FAILED;
        }
        if (save_image(report, r.as_received, image) != FLEET_DONE) return FLEET_FAILED;
        report.say(r.as_received + ": serial ID " + r.serial_id + " as read on " +
                   history_time(first->name.stamp) + " (" + first->file + ")");
        return FLEET_DONE;
    }
    if (r.json)
        print_history_json(stdout, entries);
    else
        print_history_text(stdout, entries);
    return finish_output(report);
}

}  // namespace

int port_number(const std::string& word) {
    if (strcasecmp(word.c_str(), "COM1") == 0) return 0;
    if (strcasecmp(word.c_str(), "COM2") == 0) return 1;
    return -1;
}

int run_fleet(const FleetRequest& r) {
    // A closed pipe or the file size limit fails the write, which is then reported.
    term_signals::install_ending_handlers();
    const bool writes_second = r.action == FleetAction::EXPORT_CSV ||
                               r.action == FleetAction::IMPORT_CSV ||
                               r.action == FleetAction::IMPORT_JSON;
    if (writes_second && fsys::same_file(r.file.c_str(), r.second_file.c_str())) {
        StderrReport("", false).say(r.file + " and " + r.second_file +
                                    " are one file: an action never writes over its own input");
        return FLEET_BAD_USE;
    }
    for (const std::string& note : r.code_notes) StderrReport("", false).say(note);
    const Line line = line_of(r);
    set_chg_buff();
    switch (r.action) {
    case FleetAction::READ_RADIO:
        return read_to_file(r, line);
    case FleetAction::WRITE_RADIO:
        return write_from_file(r, line);
    case FleetAction::VERIFY: {
        StderrReport report("verify", stderr_bar());
        // What a write sends is compared: a value it leaves out never is.
        if (!sends_every_value(report, r, "--verify compares")) return FLEET_BAD_USE;
        std::vector<uint8_t> image;
        if (!load_image(report, r.file, image)) return FLEET_FAILED;
        if (!apply_sets(report, r, image)) return FLEET_BAD_USE;
        return verify_against(image, r.file, line);
    }
    case FleetAction::DUMP:
        return dump_file(r);
    case FleetAction::DIFF:
        return diff_files(r);
    case FleetAction::EXPORT_CSV:
        return export_csv(r);
    case FleetAction::IMPORT_CSV:
        return import_csv(r);
    case FleetAction::EDIT:
        return edit_file(r);
    case FleetAction::IMPORT_JSON:
        return import_json(r);
    case FleetAction::PORTS: {
        const int code = print_ports(stdout, serial::SystemRoots{},
                                     {{"COM1", CONFIG.com1}, {"COM2", CONFIG.com2}}, r.json);
        StderrReport report("ports", false);
        return finish_output(report) == FLEET_DONE ? code : FLEET_FAILED;
    }
    case FleetAction::HISTORY:
        return show_history(r);
    case FleetAction::NONE:
        break;
    }
    return FLEET_BAD_USE;
}
