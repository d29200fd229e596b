#include "fleet/fleet_actions.h"

#include <strings.h>
#include <cstring>
#include <vector>

#include "fleet/image_compare.h"
#include "fleet/stderr_report.h"
#include "platform/settings_file.h"
#include "platform/stream_terminal.h"
#include "radio/change_tracking.h"
#include "radio/clone_read.h"
#include "radio/clone_write.h"
#include "radio/data_file.h"
#include "radio/radio_image.h"
#include "radio/serial_driver.h"
#include "radio/settings_block.h"

const char FLEET_USAGE[] =
    "  --read-radio FILE    read the radio and save it as FILE\n"
    "  --write-radio FILE   write FILE to the radio (channels, options, tuner data);\n"
    "                       with --verify, read it back afterwards and compare\n"
    "  --verify FILE        read the radio and compare it with what a write of FILE\n"
    "                       sends, naming each differing channel field and setting\n"
    "  --port COM1|COM2|PATH  the port (COM1 and COM2 as in the settings file)\n"
    "  --speed 9600|2400    the line speed\n"
    "Exit codes of these actions: 0 done (verify: no difference), 1 failed (the\n"
    "port, the radio, a file, or a difference), 2 bad use of the command line.\n";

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
            SETTINGS.com1 = r.port;
            l.port = 0;
        }
    }
    l.path = l.port == 0 ? SETTINGS.com1 : SETTINGS.com2;
    return l;
}

bool stderr_bar() { return stderr_is_terminal(); }

// The file as the editor would load and then write it.
bool load_image(StderrReport& report, const std::string& file, std::vector<uint8_t>& image) {
    const LoadResult r = read_data_file(file.c_str(), CLONEBUFF);
    if (r != LoadResult::LOADED) {
        report.say(file + ": " + load_failure_text(r));
        return false;
    }
    unpack_image(CLONEBUFF, 1);
    image.assign(IMAGE_SIZE, 0);
    build_image(image.data());
    return true;
}

// A read or write that has closed the line again; false when it failed.
bool finished(StderrReport& report, TransferResult result, const Line& line) {
    com_close();
    report.end();
    if (result == TransferResult::NO_LINE)
        report.say(line.path +
                   ": the port cannot be had (no such device, not a serial line, in "
                   "use by another program, or no DSR from the radio)");
    return result == TransferResult::DONE;
}

// Reads the radio and names every difference from `expected`; the exit code.
int verify_against(const std::vector<uint8_t>& expected, const std::string& file,
                   const Line& line) {
    StderrReport report("verify", stderr_bar());
    report.begin("", "");
    std::vector<uint8_t> radio(IMAGE_SIZE);
    if (!finished(report, read_radio(report, radio.data(), line.speed, line.port), line))
        return FLEET_FAILED;
    const std::vector<ImageDifference> diffs =
        compare_images(expected.data(), radio.data(), CompareScope::NORMAL_WRITE);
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
    report.begin("", "");
    if (!finished(report, read_radio(report, CLONEBUFF, line.speed, line.port), line))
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
    std::vector<uint8_t> image;
    if (!load_image(report, r.file, image)) return FLEET_FAILED;
    report.begin("", "");
    if (!finished(report, write_radio(report, image.data(), line.speed, line.port), line))
        return FLEET_FAILED;
    report.done("Data output complete. Channel data has now been transferred. ");
    return r.verify_after_write ? verify_against(image, r.file, line) : FLEET_DONE;
}

}  // namespace

int port_number(const std::string& word) {
    if (strcasecmp(word.c_str(), "COM1") == 0) return 0;
    if (strcasecmp(word.c_str(), "COM2") == 0) return 1;
    return -1;
}

int run_fleet(const FleetRequest& r) {
    const Line line = line_of(r);
    set_chg_buff();
    switch (r.action) {
    case FleetAction::READ_RADIO:
        return read_to_file(r, line);
    case FleetAction::WRITE_RADIO:
        return write_from_file(r, line);
    case FleetAction::VERIFY: {
        StderrReport report("verify", stderr_bar());
        std::vector<uint8_t> image;
        if (!load_image(report, r.file, image)) return FLEET_FAILED;
        return verify_against(image, r.file, line);
    }
    case FleetAction::NONE:
        break;
    }
    return FLEET_BAD_USE;
}
