/*
 * Reads a radio's memory into an image: read_radio opens the line, identifies the radio, sends the
 * read frame and lets a Reader take two runs of records. Channel records carry their own slot
 * index and stop at an index past the last slot; the area records after them carry none and are
 * placed by their order. Each record must match its sum byte before it is used and acknowledged.
 * Only an image that passes check_image_marks is backed up and sets RADIO_SERIAL_ID.
 */
#include "link/clone_read.h"

#include <cstdio>
#include <cstring>

#include "link/clone_link.h"
#include "link/serial_driver.h"
#include "link/transfer_backup.h"
#include "program/byte_codes.h"
#include "program/program_globals.h"
#include "radio/change_tracking.h"
#include "radio/radio_image.h"
#include "radio/settings_block.h"

namespace {

constexpr uint16_t READ_PARAM = 0x0000;
// Two bytes of slot index, high byte first, then the slot and the sum byte.
constexpr size_t CHANNEL_RECORD_SIZE = 2 + SLOT_SIZE + 1;
constexpr size_t AREA_RECORD_SIZE = CLONE_DATA_SIZE + 1;
// An index this high ends the channel records.
constexpr uint16_t CHANNEL_INDEX_END = CHANNEL_AREA_SIZE / SLOT_SIZE;
// The header gives the limit as a plain 500; this keeps it equal to the number of slots.
static_assert(CHANNEL_RECORD_LIMIT == CHANNEL_INDEX_END);
// The records after the channels carry the image from the option area to its end.
constexpr size_t AREA_RECORDS = (IMAGE_SIZE - OPTION_AREA) / CLONE_DATA_SIZE;
// For the progress: every slot, the end of the channels, every area record.
constexpr size_t MOST_RECORDS = CHANNEL_RECORD_LIMIT + 1 + AREA_RECORDS;
// The longest read on the line: the records each with the PC's 0x59.
constexpr size_t READ_WIRE_BYTES = IDENT_WIRE_BYTES + CLONE_FRAME_SIZE +
                                   (CHANNEL_RECORD_LIMIT + 1) * (CHANNEL_RECORD_SIZE + 1) +
                                   AREA_RECORDS * (AREA_RECORD_SIZE + 1);

// RECORD also stands for a whole run of records taken, so callers go on only when they get it.
enum class Got {
    RECORD,
    CANCELLED,
    FAILED
};

struct Reader {
    TransferReport& report;
    uint8_t* image;
    size_t records = 0;
    size_t area_records = 0;

    // "record 3 (a channel record)" or "record 12 (image 0x3F00)", for the causes.
    std::string record_name(size_t size) const {
        char b[64];
        // The size alone tells the two kinds apart, so the record sizes must stay different.
        if (size == CHANNEL_RECORD_SIZE)
            std::snprintf(b, sizeof b, "record %zu (a channel record)", records + 1);
        else
            std::snprintf(b, sizeof b, "record %zu (image 0x%04zX)", records + 1,
                          OPTION_AREA + CLONE_DATA_SIZE * area_records);
        return b;
    }

    // Fills a record; FAILED on a time-out or a wrong sum (the line error is reported).
    Got read_record(uint8_t* record, size_t size) {
        size_t got = 0;
        while (got < size) {
            // Asked before each byte, so a cancel waits for one com_read_1b at most.
            if (report.cancel_requested()) return Got::CANCELLED;
            if (com_read_1b(&record[got]) != 0) break;
            ++got;
        }
        if (got < size) {
            report.fault(RS232C_ERROR_TEXT, record_name(size) + ": " + std::to_string(got) +
                                                " of its " + std::to_string(size) +
                                                " bytes came; " + line_cause());
            return Got::FAILED;
        }
        // There is no second try: a mismatch ends the read without an acknowledgement.
        if (const uint8_t sum = sum8(record, size - 1); sum != record[size - 1]) {
            char b[80];
            std::snprintf(b, sizeof b, ": its sum byte is 0x%02x, its bytes add up to 0x%02x",
                          record[size - 1], sum);
            report.fault(RS232C_ERROR_TEXT, record_name(size) + b);
            return Got::FAILED;
        }
        return Got::RECORD;
    }

    // Tells the radio the record arrived, and moves the progress on.
    bool accept_record() {
        if (com_send_1b(ACK) != 0) {
            report.fault(RS232C_ERROR_TEXT, line_cause());
            return false;
        }
        return true;
    }

    // Runs after the acknowledgement, so records + 1 in record_name is the record being read.
    void step(size_t total) {
        ++records;
        report.advance(records, total);
    }

    // Slots may come in any order. A repeated index overwrites the earlier slot but still counts
    // toward the limit.
    Got read_channel_records() {
        for (int count = 0;; ++count) {
            uint8_t record[CHANNEL_RECORD_SIZE];
            if (const Got g = read_record(record, sizeof record); g != Got::RECORD) return g;
            const uint16_t index = get_be16(record);
            // A radio that never ends its channels would be read for ever.
            if (index < CHANNEL_INDEX_END && count >= CHANNEL_RECORD_LIMIT) {
                report.fault(RS232C_ERROR_TEXT,
                             "the radio sent more than " + std::to_string(CHANNEL_RECORD_LIMIT) +
                                 " channel records without the end of the channels");
                return Got::FAILED;
            }
            // Also keeps the copy inside the channel area, since the end record's index points
            // past it.
            if (index < CHANNEL_INDEX_END)
                std::memcpy(image + CHANNEL_AREA + SLOT_SIZE * index, record + 2, SLOT_SIZE);
            if (!accept_record()) return Got::FAILED;
            step(MOST_RECORDS);
            if (report.cancel_requested()) return Got::CANCELLED;
            if (index >= CHANNEL_INDEX_END) return Got::RECORD;
        }
    }

    // Must follow read_channel_records, whose count goes into total: after 20 slots and the end
    // record, records is 21 and total becomes 21 + AREA_RECORDS.
    Got read_area_records() {
        // From here the count is known.
        const size_t total = records + AREA_RECORDS;
        for (size_t k = 0; k < AREA_RECORDS; ++k) {
            uint8_t record[AREA_RECORD_SIZE];
            if (const Got g = read_record(record, sizeof record); g != Got::RECORD) return g;
            std::memcpy(image + OPTION_AREA + CLONE_DATA_SIZE * k, record, CLONE_DATA_SIZE);
            ++area_records;
            if (!accept_record()) return Got::FAILED;
            // A cancel seen after the last record still gives CANCELLED, so the end marks go
            // unchecked and no backup is made.
            if (report.cancel_requested()) return Got::CANCELLED;
            step(total);
        }
        return Got::RECORD;
    }
};

TransferResult result_of(Got g) {
    return g == Got::CANCELLED ? TransferResult::CANCELLED : TransferResult::FAILED;
}

}  // namespace

char RADIO_SERIAL_ID[9] = "";

TransferResult read_radio(TransferReport& report, uint8_t* image, int16_t speed, int16_t port) {
    // Slots the radio does not send keep the erased value. The old image is lost from here on,
    // even when the line does not open.
    std::memset(image, ERASED, IMAGE_SIZE);
    if (!open_clone_line(report, speed, port, READ_WIRE_BYTES)) return TransferResult::NO_LINE;
    report.phase(TransferPhase::RECEIVING);
    // Bytes that arrived earlier would otherwise be taken for the radio's first answer.
    com_rxd_clr();
    if (identify_radio(report) != 0) return TransferResult::FAILED;
    if (send_frame(report, CLONE_READ, READ_PARAM, ZERO_BLOCK) != 0) return TransferResult::FAILED;
    Reader r{report, image};
    if (const Got g = r.read_channel_records(); g != Got::RECORD) return result_of(g);
    if (const Got g = r.read_area_records(); g != Got::RECORD) return result_of(g);
    if (check_image_marks(image) != 0) {
        report.fault(
            "Unable to use data in received data. Interrupting converion process of the "
            "channel data.",
            "the end marks of the received image are missing");
        return TransferResult::FAILED;
    }
    keep_backup(report, image, BackupDirection::READ);
    // Room for 8 characters and the terminator. An image without a serial ID empties the text; a
    // failed read leaves the previous one.
    std::snprintf(RADIO_SERIAL_ID, sizeof RADIO_SERIAL_ID, "%s", serial_id(image).c_str());
    return TransferResult::DONE;
}
