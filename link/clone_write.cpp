/*
 * Writes an image into the radio in frames, where the erase and each block must be answered by ACK
 * before the next frame goes out. Both entry points take the same path: open the line, identify
 * the radio, erase, send blocks, send the end frame, keep a backup. write_radio sends the used
 * channels and then NORMAL_AREAS from the caller's image, while write_factory builds CLONEBUFF and
 * sends only the factory area. A Writer holds the image and the progress, and the first failure it
 * meets ends the write.
 */
#include "link/clone_write.h"

#include <cstdio>

#include "link/serial_driver.h"
#include "link/transfer_backup.h"
#include "radio/radio_image.h"
#include "radio/settings_block.h"

namespace {

constexpr char WRITE_ERROR_TEXT[] = "Flash Memorye Write Error!";
constexpr char ERASE_ERROR_TEXT[] = "Flash Memorye Erase Error!";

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
// The tuner area is one piece in the image but has two radio addresses, so it goes out as two
// halves.
constexpr size_t TUNER_HALF = TUNER_AREA_SIZE / 2;

// A stretch of the image and its place in the radio; frames counts blocks of CLONE_DATA_SIZE
// bytes.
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
// Counts a step for every slot, used or not, so it is the progress total and also an upper bound
// for the blocks on the line.
constexpr size_t NORMAL_STEPS =
    CHANNEL_SLOTS + (OPTION_AREA_SIZE + TUNER_AREA_SIZE) / CLONE_DATA_SIZE;

// The longest write of `frames` blocks on the line: identification, erase,
// the blocks, the end frame.
constexpr size_t write_wire_bytes(size_t frames) {
    // The erase and the blocks are answered, the end frame is not: 10 blocks make 11 answered
    // frames and one bare frame.
    return IDENT_WIRE_BYTES + (1 + frames) * ACKED_FRAME_WIRE_BYTES + CLONE_FRAME_SIZE;
}

// One write in progress: where its data come from and how far it is.
struct Writer {
    TransferReport& report;
    const uint8_t* image;
    // The default suits the normal write; write_factory passes its own number of frames.
    size_t total = NORMAL_STEPS;
    size_t steps = 0;

    void step() { report.advance(++steps, total); }

    // Reads the radio's one-byte answer; anything but ACK is a no, and
    // `cause` says what came instead.
    static bool acknowledged(std::string& cause) {
        uint8_t answer = 0;
        // A read that fails leaves answer at 0, so the flag is what tells silence from a received
        // zero byte.
        const bool answered = com_read_1b(&answer) == 0;
        if (answered && answer == ACK) return true;
        cause = answer_cause(answered, answer);
        return false;
    }

    // One write frame and its acknowledgement; reports the failure.
    int16_t write_block(uint16_t address, const uint8_t* data) {
        if (send_frame(report, CLONE_WRITE, address, data) != 0) return 1;
        if (std::string cause; !acknowledged(cause)) {
            char where[48];
            std::snprintf(where, sizeof where, "the block for address 0x%04X: ", address);
            report.fault(WRITE_ERROR_TEXT, where + cause);
            return 1;
        }
        return 0;
    }

    // areas travels in the argument that write_block uses for the address.
    int16_t erase_flash(uint16_t areas) {
        if (send_frame(report, CLONE_ERASE, areas, ZERO_BLOCK) != 0) return 1;
        if (std::string cause; !acknowledged(cause)) {
            report.fault(ERASE_ERROR_TEXT, "the erase: " + cause);
            return 1;
        }
        return 0;
    }

    // Frames of one area, each a step of progress.
    int16_t write_area(const AreaWrite& area) {
        for (size_t k = 0; k < area.frames; ++k) {
            // Image and radio advance together: k = 0 goes to area.address itself, k = 1 to
            // CLONE_DATA_SIZE bytes beyond it.
            const size_t offset = CLONE_DATA_SIZE * k;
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
            // An unused slot sends nothing, so the radio keeps there what the erase left. Its step
            // still counts: with 20 channels in use, 20 frames go out but 500 steps are reported.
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

}  // namespace

TransferResult write_radio(TransferReport& report, const uint8_t* image, int16_t speed,
                           int16_t port) {
    if (!open_clone_line(report, speed, port, write_wire_bytes(NORMAL_STEPS)))
        return TransferResult::NO_LINE;
    report.phase(TransferPhase::SENDING);
    // Drops bytes that came in before the dialogue starts, which would be read as answers.
    com_rxd_clr();
    Writer w{report, image};
    if (identify_radio(report) != 0) return TransferResult::FAILED;
    report.phase(TransferPhase::ERASING);
    // Has to precede the blocks. A failure after this point returns without putting the erased
    // contents back.
    if (w.erase_flash(ERASE_CHANNELS) != 0) return TransferResult::FAILED;
    if (w.write_channels() != 0) return TransferResult::FAILED;
    // No answer is awaited here, so DONE means that the end frame was sent, not that the radio
    // confirmed it.
    if (send_frame(report, CLONE_END, END_CHANNELS, ZERO_BLOCK) != 0) return TransferResult::FAILED;
    // Reached only after the end frame, so a broken write leaves no backup. Trouble with the
    // backup does not change the result.
    keep_backup(report, image, BackupDirection::WRITTEN);
    return TransferResult::DONE;
}

TransferResult write_factory(TransferReport& report) {
    if (!open_clone_line(report, RSSPEED, RSCOMPORT, write_wire_bytes(FACTORY_WRITE.frames)))
        return TransferResult::NO_LINE;
    report.phase(TransferPhase::SENDING);
    com_rxd_clr();
    // Overwrites CLONEBUFF once the line is open, so its former contents are lost even if the
    // identification then fails.
    build_image(CLONEBUFF);
    Writer w{report, CLONEBUFF, FACTORY_WRITE.frames};
    if (identify_radio(report) != 0) return TransferResult::FAILED;
    report.phase(TransferPhase::ERASING);
    if (w.erase_flash(ERASE_FACTORY) != 0) return TransferResult::FAILED;
    if (w.write_area(FACTORY_WRITE) != 0) return TransferResult::FAILED;
    if (send_frame(report, CLONE_END, END_FACTORY, ZERO_BLOCK) != 0) return TransferResult::FAILED;
    keep_backup(report, CLONEBUFF, BackupDirection::WRITTEN);
    return TransferResult::DONE;
}
