/*
 * Writes an image into the radio, either the channel data with options and tuner data, or the
 * factory data. Both ways open the line, identify the radio, erase, send write frames, send an end
 * frame and then keep a backup; the first failure stops the sequence. Writer sends the erase and
 * write frames, waits for an ACK after each and counts the progress. write_radio works on any
 * report and image its caller hands in, while send_clone builds the image from the editor's data
 * and shows the transfer on the screen.
 */
#include "radio/clone_write.h"

#include <cstdio>
#include <string>

#include "radio/clone_read.h"
#include "radio/radio_image.h"
#include "radio/serial_driver.h"
#include "radio/settings_block.h"
#include "radio/transfer_backup.h"
#include "screen/message_box.h"

namespace {

constexpr char WRITE_ERROR_TEXT[] = "Flash Memorye Write Error!";
constexpr char ERASE_ERROR_TEXT[] = "Flash Memorye Erase Error!";
constexpr char FACTORY_QUESTION[] =
    "Write Factory: the radio's factory alignment data are erased and overwritten with the "
    "data of Serial ID %s. Overwrite?";
constexpr char FACTORY_QUESTION_NO_ID[] =
    "Write Factory: the radio's factory alignment data are erased and overwritten with data "
    "that carry no Serial ID. Overwrite?";
constexpr char OTHER_RADIO_QUESTION[] =
    "The radio read last has Serial ID %s, the data carry Serial ID %s. Overwrite its factory "
    "alignment data all the same?";
constexpr char FACTORY_DONE[] =
    "Factory data output complete. Factory alignment data has now been transferred. ";

// Erase and end parameters of the two kinds of write.
constexpr uint16_t ERASE_CHANNELS = 0x00C6;
constexpr uint16_t ERASE_FACTORY = 0x0008;
constexpr uint16_t END_CHANNELS = 0x0002;
constexpr uint16_t END_FACTORY = 0x0000;

// Radio addresses of the areas the writes fill.
constexpr uint16_t CHANNEL_ADDRESS = 0xC000;
constexpr uint16_t OPTION_ADDRESS = 0xFE80;
constexpr uint16_t TUNER_LOW_ADDRESS = 0x0400;
constexpr uint16_t TUNER_HIGH_ADDRESS = 0x0800;
constexpr uint16_t FACTORY_ADDRESS = 0x0C00;
// The tuner area is one piece in the image but goes to two separate radio addresses, half to each.
constexpr size_t TUNER_HALF = TUNER_AREA_SIZE / 2;

// A run of frames that is contiguous both in the image and in the radio. The frame counts come
// from whole divisions, so an area's size must be a multiple of CLONE_DATA_SIZE or its tail would
// not be sent.
struct AreaWrite {
    size_t image_offset;
    uint16_t address;
    size_t frames;
};

// After the channels, the normal write sends these, in this order.
constexpr AreaWrite NORMAL_AREAS[] = {
    {OPTION_AREA, OPTION_ADDRESS, OPTION_AREA_SIZE / CLONE_DATA_SIZE},
    {TUNER_AREA, TUNER_LOW_ADDRESS, TUNER_HALF / CLONE_DATA_SIZE},
    {TUNER_AREA + TUNER_HALF, TUNER_HIGH_ADDRESS, TUNER_HALF / CLONE_DATA_SIZE},
};
constexpr AreaWrite FACTORY_WRITE = {FACTORY_AREA, FACTORY_ADDRESS,
                                     FACTORY_AREA_SIZE / CLONE_DATA_SIZE};

constexpr size_t CHANNEL_SLOTS = CHANNEL_AREA_SIZE / SLOT_SIZE;
// One step for each channel slot, used or not, and one for each frame of the areas. It must agree
// with the calls of step() or the progress ends short of the total or beyond it.
constexpr size_t NORMAL_STEPS =
    CHANNEL_SLOTS + (OPTION_AREA_SIZE + TUNER_AREA_SIZE) / CLONE_DATA_SIZE;

// One write in progress: where its data come from and how far it is.
struct Writer {
    TransferReport& report;
    // Borrowed, not copied: the image must stay in place and unchanged until the write ends.
    const uint8_t* image;
    size_t total = NORMAL_STEPS;
    size_t steps = 0;

    void step() { report.advance(++steps, total); }

    // Reads the radio's one-byte answer; anything but ACK is a no.
    static bool acknowledged() {
        uint8_t answer = 0;
        // No answer at all and a wrong answer count the same.
        return com_read_1b(&answer) == 0 && answer == ACK;
    }

    // One write frame and its acknowledgement; reports the failure.
    int16_t write_block(uint16_t address, const uint8_t* data) {
        if (send_frame(report, CLONE_WRITE, address, data) != 0) return 1;
        if (!acknowledged()) {
            report.fault(WRITE_ERROR_TEXT);
            return 1;
        }
        return 0;
    }

    int16_t erase_flash(uint16_t areas) {
        // The erase frame carries the areas where a write frame has its address, and a block of
        // zeros as its data.
        if (send_frame(report, CLONE_ERASE, areas, ZERO_BLOCK) != 0) return 1;
        if (!acknowledged()) {
            report.fault(ERASE_ERROR_TEXT);
            return 1;
        }
        return 0;
    }

    // Frames of one area, each a step of progress.
    int16_t write_area(const AreaWrite& area) {
        for (size_t k = 0; k < area.frames; ++k) {
            const size_t offset = CLONE_DATA_SIZE * k;
            // Radio address and image position advance by the same offset: the frame at offset 0
            // of the lower tuner half goes to 0x0400, and each later one lies CLONE_DATA_SIZE
            // further on.
            if (write_block(static_cast<uint16_t>(area.address + offset),
                            image + area.image_offset + offset) != 0)
                return 1;
            report.keep_going();
            step();
        }
        return 0;
    }

    int16_t write_channels() {
        for (size_t i = 0; i < CHANNEL_SLOTS; ++i) {
            const uint8_t* slot = image + CHANNEL_AREA + SLOT_SIZE * i;
            // Unused slots are not sent, which relies on the erase that went before. They still
            // count as a step, as NORMAL_STEPS expects.
            if (slot[SLOT_MARKER] == SLOT_USED &&
                write_block(static_cast<uint16_t>(CHANNEL_ADDRESS + SLOT_SIZE * i), slot) != 0)
                return 1;
            report.keep_going();
            step();
        }
        for (const AreaWrite& area : NORMAL_AREAS) {
            if (write_area(area) != 0) return 1;
        }
        return 0;
    }
};

int16_t write_channel_data() {
    ScreenTransferReport report;
    build_image(CLONEBUFF);
    // Stays the result when begin() says no; write_radio is then not called and no success message
    // follows.
    TransferResult result = TransferResult::CANCELLED;
    if (report.begin(" Writing the channel data into radio ", "write_ch_data"))
        result = write_radio(report, CLONEBUFF, RSSPEED, RSCOMPORT);
    com_close();
    report.end();
    if (result == TransferResult::DONE)
        report.done("Data output complete. Channel data has now been transferred. ");
    return 0;
}

TransferResult transfer_factory(TransferReport& report) {
    if (!open_clone_line(report, RSSPEED, RSCOMPORT)) return TransferResult::NO_LINE;
    report.phase(TransferPhase::SENDING);
    com_rxd_clr();
    // The total is given here because the default counts the steps of the normal write.
    Writer w{report, CLONEBUFF, FACTORY_WRITE.frames};
    // Identification comes before the erase, so a radio that does not answer properly loses
    // nothing.
    if (identify_radio(report) != 0) return TransferResult::FAILED;
    report.phase(TransferPhase::ERASING);
    if (w.erase_flash(ERASE_FACTORY) != 0) return TransferResult::FAILED;
    if (w.write_area(FACTORY_WRITE) != 0) return TransferResult::FAILED;
    if (send_frame(report, CLONE_END, END_FACTORY, ZERO_BLOCK) != 0) return TransferResult::FAILED;
    keep_backup(report, CLONEBUFF, BackupDirection::WRITTEN);
    return TransferResult::DONE;
}

// The factory write erases the radio's alignment, so it asks first, naming
// the serial ID the data carry (the identification does not tell the
// radio's), and again when the radio read last is another one.
bool factory_write_wanted(const std::string& data_id) {
    char text[240];
    if (data_id.empty()) {
        std::snprintf(text, sizeof text, "%s", FACTORY_QUESTION_NO_ID);
    } else {
        std::snprintf(text, sizeof text, FACTORY_QUESTION, data_id.c_str());
    }
    if (check_box(text, 2) == 0) return false;
    // With no ID remembered there is nothing to compare, and one yes is enough. If the radio read
    // last was "A1" and the data carry "B2" or no ID, a second yes is needed.
    if (RADIO_SERIAL_ID[0] == '\0' || data_id == RADIO_SERIAL_ID) return true;
    std::snprintf(text, sizeof text, OTHER_RADIO_QUESTION, RADIO_SERIAL_ID,
                  data_id.empty() ? "none" : data_id.c_str());
    return check_box(text, 2) != 0;
}

int16_t write_factory_data() {
    build_image(CLONEBUFF);
    // Read from the same buffer that is sent, so the question names the ID that will really be
    // written.
    const std::string data_id = serial_id(CLONEBUFF);
    if (!factory_write_wanted(data_id)) return 0;
    ScreenTransferReport report;
    report.open(" Writing the factory data into radio ");
    const TransferResult result = transfer_factory(report);
    com_close();
    report.end();
    if (result != TransferResult::DONE) return 0;
    // The radio now carries the ID of these data, so writing them again asks only the first
    // question. After a failure the remembered ID stays as it was.
    std::snprintf(RADIO_SERIAL_ID, sizeof RADIO_SERIAL_ID, "%s", data_id.c_str());
    report.done(FACTORY_DONE);
    return 0;
}

}  // namespace

// Leaves the line open on success and failure alike; the caller closes it with com_close, as
// write_channel_data does.
TransferResult write_radio(TransferReport& report, const uint8_t* image, int16_t speed,
                           int16_t port) {
    if (!open_clone_line(report, speed, port)) return TransferResult::NO_LINE;
    report.phase(TransferPhase::SENDING);
    com_rxd_clr();
    Writer w{report, image};
    if (identify_radio(report) != 0) return TransferResult::FAILED;
    report.phase(TransferPhase::ERASING);
    // From here on a failure leaves the radio erased or partly written, since nothing is restored;
    // the write has to be repeated.
    if (w.erase_flash(ERASE_CHANNELS) != 0) return TransferResult::FAILED;
    if (w.write_channels() != 0) return TransferResult::FAILED;
    if (send_frame(report, CLONE_END, END_CHANNELS, ZERO_BLOCK) != 0) return TransferResult::FAILED;
    // Reached only once the end frame has gone out, so a broken-off write leaves no backup marked
    // as written. The outcome of the backup does not change the result.
    keep_backup(report, image, BackupDirection::WRITTEN);
    return TransferResult::DONE;
}

int16_t send_clone(int16_t factory) {
    // Both ways return 0 even when cancelled or failed; the outcome is told through the report
    // alone.
    return factory == 0 ? write_channel_data() : write_factory_data();
}
