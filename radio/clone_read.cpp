/*
 * Reads the radio's memory over the serial line into CLONEBUFF and from there into the editor.
 * After the radio is identified and the read request sent, channel records arrive until one
 * carries an end index, followed by a fixed number of area records; each is checked, stored and
 * acknowledged before the next is read. The editor's data are replaced only when the image marks
 * are good and the user accepts losing unsaved changes, so a failed or declined read leaves them
 * as they were.
 */
#include "radio/clone_read.h"

#include <cstdio>
#include <cstring>

#include "program/program_globals.h"
#include "platform/console.h"
#include "radio/change_tracking.h"
#include "radio/clone_write.h"
#include "radio/radio_image.h"
#include "radio/serial_driver.h"
#include "radio/settings_block.h"
#include "screen/message_box.h"
#include "screen/toolkit.h"

namespace {

constexpr uint16_t READ_PARAM = 0x0000;
// Two index bytes, the slot and the sum byte.
constexpr size_t CHANNEL_RECORD_SIZE = 2 + SLOT_SIZE + 1;
constexpr size_t AREA_RECORD_SIZE = CLONE_DATA_SIZE + 1;
// An index this high ends the channel records.
constexpr uint16_t CHANNEL_INDEX_END = CHANNEL_AREA_SIZE / SLOT_SIZE;
// The records after the channels carry the image from the option area to its end.
constexpr size_t AREA_RECORDS = (IMAGE_SIZE - OPTION_AREA) / CLONE_DATA_SIZE;

// Fills a record; false on a time-out or a wrong sum (the line error is shown).
bool read_record(uint8_t* record, size_t size) {
    size_t got = 0;
    while (got < size && com_read_1b(&record[got]) == 0) ++got;
    uint8_t sum = 0;
    // The sum runs modulo 256 over all bytes but the last, index included: F0 and 20 give 10.
    // Writing i + 1 < got keeps the test right when nothing arrived.
    for (size_t i = 0; i + 1 < got; ++i) sum = static_cast<uint8_t>(sum + record[i]);
    if (got < size || sum != record[size - 1]) {
        check_box(RS232C_ERROR_TEXT, 0);
        return false;
    }
    return true;
}

// Tells the radio the record arrived, and moves the progress on.
bool accept_record() {
    if (com_send_1b(ACK) != 0) {
        check_box(RS232C_ERROR_TEXT, 0);
        return false;
    }
    return true;
}

bool read_channel_records() {
    for (;;) {
        uint8_t record[CHANNEL_RECORD_SIZE];
        if (!read_record(record, sizeof record)) return false;
        // The high byte comes first: 01 F3 is 499. The test below keeps the copy inside the
        // channel area, and the record that ends the loop is acknowledged too, but not stored.
        const uint16_t index = static_cast<uint16_t>(record[0] << 8 | record[1]);
        if (index < CHANNEL_INDEX_END)
            std::memcpy(CLONEBUFF + CHANNEL_AREA + SLOT_SIZE * index, record + 2, SLOT_SIZE);
        if (!accept_record()) return false;
        progress_dot();
        discard_keys();
        if (index >= CHANNEL_INDEX_END) return true;
    }
}

bool read_area_records() {
    for (size_t k = 0; k < AREA_RECORDS; ++k) {
        uint8_t record[AREA_RECORD_SIZE];
        if (!read_record(record, sizeof record)) return false;
        // These records carry no index, so their order of arrival alone decides where they go.
        std::memcpy(CLONEBUFF + OPTION_AREA + CLONE_DATA_SIZE * k, record, CLONE_DATA_SIZE);
        if (!accept_record()) return false;
        discard_keys();
        progress_dot();
    }
    return true;
}

// From the space bar to the image in CLONEBUFF and the user's yes.
bool receive_image() {
    if (com_open(RSSPEED, RSCOMPORT) != 0) {
        check_box(RS232C_ERROR_TEXT, 0);
        return false;
    }
    con::cputs(" Data being obtained.\r\n ");
    com_rxd_clr();
    if (identify_radio() != 0) return false;
    if (send_frame(CLONE_READ, READ_PARAM, ZERO_BLOCK) != 0) return false;
    if (!read_channel_records() || !read_area_records()) return false;
    // Comes before the question about unsaved data, so the user is not asked about an image that
    // cannot be used.
    if (check_image_marks(CLONEBUFF) != 0) {
        check_box("Unable to use data in received data. Interrupting converion process of the "
                  "channel data.",
                  0);
        return false;
    }
    if (check_chg_buff() != 0 &&
        check_box("Data under the current programming not saved. Executing load OK?", 2) != 1)
        return false;
    return true;
}

}  // namespace

int16_t read_clone() {
    TEXT_SAVE* saved = open_transfer_window(" Reading the channel data from radio ");
    // Slots for which the radio sends no record keep this fill.
    std::memset(CLONEBUFF, ERASED, IMAGE_SIZE);
    discard_keys();
    const bool taken = wait_transfer_start("read_ch_data") == 0 && receive_image();
    if (taken) {
        unpack_image(CLONEBUFF, 0);
        // Must follow unpack_image, because the snapshot is built from the editor's current data;
        // taken earlier, it would make the fresh data look changed.
        set_chg_buff();
        std::snprintf(EDITNAME, sizeof EDITNAME, "%s", DEFAULT_FILE_NAME);
    }
    // Success and failure both pass here, so the old screen is back before either return.
    com_close();
    load_text(saved);
    discard_keys();
    if (!taken) return 1;
    check_box("Data input complete.  Channel data has now been transferred. ", 0);
    return 0;
}
