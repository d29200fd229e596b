/*
 * Moves data between the editor and the radio by way of CLONEBUFF. A write builds the image from
 * the editor's data and then sends it; a read fills the buffer from the radio and unpacks it into
 * the editor only when the transfer is complete and the user gives up any unsaved changes. Each
 * transfer closes the port and then ends its report, which puts the screen back, before the
 * closing message appears.
 */
#include "radio_screens/clone_screens.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "link/clone_read.h"
#include "link/clone_write.h"
#include "link/serial_driver.h"
#include "link/transfer_backup.h"
#include "program/program_globals.h"
#include "radio/change_tracking.h"
#include "radio/radio_image.h"
#include "radio/settings_block.h"
#include "radio_screens/transfer_window.h"
#include "screen/message_box.h"

namespace {

int16_t write_channel_data() {
    ScreenTransferReport report;
    build_image(CLONEBUFF);
    TransferResult result = TransferResult::CANCELLED;
    // When the user cancels the wait, result keeps CANCELLED and write_radio is not called, but
    // the port and the window are still cleaned up below.
    if (report.begin(" Writing the channel data into radio ", "write_ch_data"))
        result = write_radio(report, CLONEBUFF, RSSPEED, RSCOMPORT);
    com_close();
    report.end();
    if (result == TransferResult::DONE)
        report.done("Data output complete. Channel data has now been transferred. ");
    return 0;
}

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
    // With no remembered ID there is no radio to compare with, and equal IDs need no second
    // question. If "A1" was read last and the data carry "B2", the next box names both.
    if (RADIO_SERIAL_ID[0] == '\0' || data_id == RADIO_SERIAL_ID) return true;
    std::snprintf(text, sizeof text, OTHER_RADIO_QUESTION, RADIO_SERIAL_ID,
                  data_id.empty() ? "none" : data_id.c_str());
    return check_box(text, 2) != 0;
}

int16_t write_factory_data() {
    build_image(CLONEBUFF);
    // Copied out before the transfer, so that the questions and the ID remembered afterwards speak
    // of the same data.
    const std::string data_id = serial_id(CLONEBUFF);
    if (!factory_write_wanted(data_id)) return 0;
    ScreenTransferReport report;
    report.open(" Writing the factory data into radio ");
    const TransferResult result = write_factory(report);
    com_close();
    report.end();
    if (result != TransferResult::DONE) return 0;
    // Only a complete write changes the remembered ID. Writing the same data again then passes
    // without the second question, and data without an ID clear it.
    std::snprintf(RADIO_SERIAL_ID, sizeof RADIO_SERIAL_ID, "%s", data_id.c_str());
    report.done(FACTORY_DONE);
    return 0;
}

}  // namespace

int16_t send_clone(int16_t factory) {
    return factory == 0 ? write_channel_data() : write_factory_data();
}

int16_t read_clone() {
    ScreenTransferReport report;
    // Bytes that the transfer does not deliver then read as ERASED, not as leftovers of an earlier
    // transfer or file.
    std::memset(CLONEBUFF, ERASED, IMAGE_SIZE);
    TransferResult result = TransferResult::CANCELLED;
    if (report.begin(" Reading the channel data from radio ", "read_ch_data")) {
        result = read_radio(report, CLONEBUFF, RSSPEED, RSCOMPORT);
        // Asked after the read, while the new data are in CLONEBUFF only: the editor's data stay
        // as they are until unpack_image, so declining here loses nothing.
        if (result == TransferResult::DONE && check_chg_buff() != 0 &&
            !report.confirm("Data under the current programming not saved. Executing load OK?"))
            result = TransferResult::DECLINED;
    }
    const bool taken = result == TransferResult::DONE;
    if (taken) {
        unpack_image(CLONEBUFF, 0);
        // Must follow the unpacking, so that the data just read, not the replaced ones, count as
        // unchanged.
        set_chg_buff();
        std::snprintf(EDITNAME, sizeof EDITNAME, "%s", DEFAULT_FILE_NAME);
    }
    com_close();
    report.end();
    if (!taken) return 1;
    report.done("Data input complete.  Channel data has now been transferred. ");
    return 0;
}
