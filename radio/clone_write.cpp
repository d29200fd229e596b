#include "radio/clone_write.h"

#include <cstdio>
#include <cstring>

#include "help/help_viewer.h"
#include "platform/console.h"
#include "platform/key_words.h"
#include "radio/data_file.h"
#include "radio/radio_image.h"
#include "radio/serial_driver.h"
#include "radio/settings_block.h"
#include "screen/attributes.h"
#include "screen/message_box.h"
#include "screen/toolkit.h"

const uint8_t ZERO_BLOCK[CLONE_DATA_SIZE] = {};
uint16_t DOT_COUNT = 0;
const char* const XFER_KEYS[4] = {"F1/Help", "F2/", "F3/", "F4/Cancel"};

const char RS232C_ERROR_TEXT[] = "Error in RS232C line. Data transfer unabled.";

namespace {

constexpr char WRITE_ERROR_TEXT[] = "Flash Memorye Write Error!";
constexpr char ERASE_ERROR_TEXT[] = "Flash Memorye Erase Error!";

// Erase and end parameters of the two kinds of write.
constexpr uint16_t ERASE_CHANNELS = 0x00C6;
constexpr uint16_t ERASE_FACTORY = 0x0008;
constexpr uint16_t END_CHANNELS = 0x0002;
constexpr uint16_t END_FACTORY = 0x0000;
constexpr uint16_t IDENT_PARAM = 0x1000;

// Radio addresses of the areas the writes fill.
constexpr uint16_t CHANNEL_ADDRESS = 0xC000;
constexpr uint16_t OPTION_ADDRESS = 0xFE80;
constexpr uint16_t TUNER_LOW_ADDRESS = 0x0400;
constexpr uint16_t TUNER_HIGH_ADDRESS = 0x0800;
constexpr uint16_t FACTORY_ADDRESS = 0x0C00;
constexpr size_t TUNER_HALF = TUNER_AREA_SIZE / 2;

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

// Window of the transfer dialogs.
constexpr int BOX_LEFT = 6, BOX_TOP = 8, BOX_RIGHT = 75, BOX_BOTTOM = 20;

constexpr char CONNECT_TEXT[] =
    " Connect one end of the interface cable to the radio,\r\n"
    " Then press the space bar on PC.\r\n\r\n";

void put_be16(uint8_t* p, uint16_t v) {
    p[0] = static_cast<uint8_t>(v >> 8);
    p[1] = static_cast<uint8_t>(v & 0xFF);
}

// Reads the radio's one-byte answer; anything but ACK is a no.
bool acknowledged() {
    uint8_t answer = 0;
    return com_read_1b(&answer) == 0 && answer == ACK;
}

// One write frame and its acknowledgement; shows the failure.
int16_t write_block(uint16_t address, const uint8_t* data) {
    if (send_frame(CLONE_WRITE, address, data) != 0) return 1;
    if (!acknowledged()) {
        check_box(WRITE_ERROR_TEXT, 0);
        return 1;
    }
    return 0;
}

int16_t erase_flash(uint16_t areas) {
    if (send_frame(CLONE_ERASE, areas, ZERO_BLOCK) != 0) return 1;
    if (!acknowledged()) {
        check_box(ERASE_ERROR_TEXT, 0);
        return 1;
    }
    return 0;
}

// Frames of one area; dots only for the normal write.
int16_t write_area(const AreaWrite& area, bool dots) {
    for (size_t k = 0; k < area.frames; ++k) {
        const size_t step = CLONE_DATA_SIZE * k;
        if (write_block(static_cast<uint16_t>(area.address + step),
                        CLONEBUFF + area.image_offset + step) != 0)
            return 1;
        discard_keys();
        if (dots) progress_dot();
    }
    return 0;
}

int16_t write_channels() {
    for (size_t i = 0; i < CHANNEL_SLOTS; ++i) {
        const uint8_t* slot = CLONEBUFF + CHANNEL_AREA + SLOT_SIZE * i;
        if (slot[SLOT_MARKER] == SLOT_USED &&
            write_block(static_cast<uint16_t>(CHANNEL_ADDRESS + SLOT_SIZE * i), slot) != 0)
            return 1;
        discard_keys();
        progress_dot();
    }
    for (const AreaWrite& area : NORMAL_AREAS) {
        if (write_area(area, true) != 0) return 1;
    }
    return 0;
}

// The exchange after the space bar; 0 when the radio took everything.
int16_t transfer_channels() {
    if (com_open(RSSPEED, RSCOMPORT) != 0) {
        check_box(RS232C_ERROR_TEXT, 0);
        return 1;
    }
    con::cputs(" Data being transmitted.\r\n ");
    com_rxd_clr();
    if (identify_radio() != 0) return 1;
    con::cputs(".");
    if (erase_flash(ERASE_CHANNELS) != 0) return 1;
    if (write_channels() != 0) return 1;
    return send_frame(CLONE_END, END_CHANNELS, ZERO_BLOCK);
}

int16_t write_channel_data() {
    TEXT_SAVE* saved = open_transfer_window(" Writing the channel data into radio ");
    build_image(CLONEBUFF);
    discard_keys();
    const bool done = wait_transfer_start("write_ch_data") == 0 && transfer_channels() == 0;
    com_close();
    load_text(saved);
    discard_keys();
    if (done) check_box("Data output complete. Channel data has now been transferred. ", 0);
    return 0;
}

int16_t transfer_factory() {
    if (com_open(RSSPEED, RSCOMPORT) != 0) {
        check_box(RS232C_ERROR_TEXT, 0);
        return 1;
    }
    com_rxd_clr();
    build_image(CLONEBUFF);
    if (identify_radio() != 0) return 1;
    if (erase_flash(ERASE_FACTORY) != 0) return 1;
    if (write_area(FACTORY_WRITE, false) != 0) return 1;
    return send_frame(CLONE_END, END_FACTORY, ZERO_BLOCK);
}

}  // namespace

int16_t send_frame(uint16_t command, uint16_t param, const uint8_t* data) {
    uint8_t frame[CLONE_FRAME_SIZE];
    put_be16(frame, command);
    put_be16(frame + 2, param);
    std::memcpy(frame + 4, data, CLONE_DATA_SIZE);
    uint8_t sum = 0;
    for (size_t i = 0; i + 1 < CLONE_FRAME_SIZE; ++i) sum = static_cast<uint8_t>(sum + frame[i]);
    frame[CLONE_FRAME_SIZE - 1] = sum;
    for (uint8_t b : frame) {
        if (com_send_1b(b) != 0) {
            check_box(RS232C_ERROR_TEXT, 0);
            return 1;
        }
    }
    return 0;
}

void progress_dot() {
    if (++DOT_COUNT >= 10) {
        con::cputs(".");
        DOT_COUNT = 0;
    }
}

int16_t identify_radio() {
    if (send_frame(CLONE_IDENT, IDENT_PARAM, ZERO_BLOCK) != 0) return 1;
    // One more byte for the terminator the reply does not carry.
    char reply[IDENT_REPLY_SIZE + 1] = {};
    size_t got = 0;
    while (got < IDENT_REPLY_SIZE) {
        uint8_t b = 0;
        if (com_read_1b(&b) != 0) break;
        reply[got++] = static_cast<char>(b);
    }
    if (got < IDENT_REPLY_SIZE) {
        check_box(RS232C_ERROR_TEXT, 0);
        return 1;
    }
    CPUVERSION = static_cast<uint16_t>(static_cast<uint8_t>(reply[0]) << 8 |
                                       static_cast<uint8_t>(reply[1]));
    if (std::strcmp(reply + 2, MODEL_ID) != 0) {
        check_box("Wrong Radio!", 0);
        return 1;
    }
    return 0;
}

TEXT_SAVE* open_transfer_window(const char* title) {
    TEXT_SAVE* saved = save_text(BOX_LEFT, BOX_TOP, BOX_RIGHT + 2, BOX_BOTTOM + 1);
    con::window(1, 1, con::SCREEN_COLS, con::SCREEN_ROWS);
    dsp_box(BOX_LEFT, BOX_TOP, BOX_RIGHT, BOX_BOTTOM, 1, 0);
    dsp_kage(BOX_LEFT, BOX_TOP, BOX_RIGHT + 2, BOX_BOTTOM + 1);
    con::textattr(ATTR_BOX_TITLE);
    con::gotoxy(9, BOX_TOP);
    con::cputs(title);
    con::gotoxy(58, BOX_TOP);
    con::cprintf("[COM%d:%sbps]", RSCOMPORT + 1, RSSPEED == 0 ? "9600" : "2400");
    con::textattr(ATTR_BOX_TEXT);
    dsp_funckey(XFER_KEYS);
    con::window(BOX_LEFT + 1, BOX_TOP + 1, BOX_RIGHT - 1, BOX_BOTTOM - 1);
    con::gotoxy(1, 1);
    return saved;
}

int16_t wait_transfer_start(const char* help_key) {
    con::cputs(CONNECT_TEXT);
    for (;;) {
        const uint16_t k = wait_key();
        if (k == key::ESC || k == key::F4) return 1;
        if (k == key::F1) {
            dsp_help(help_key);
            continue;
        }
        if (key::char_of(k) == ' ') return 0;
    }
}

int16_t send_clone(int16_t factory) {
    if (factory == 0) return write_channel_data();
    transfer_factory();
    com_close();
    discard_keys();
    return 0;
}
