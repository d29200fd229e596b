/*
 * Draws the transfer window and answers a transfer's calls on the screen: dots for progress, boxes
 * for messages and questions, keys for cancelling. Opening the window saves the screen under it in
 * saved_; end puts that back and clears the pointer, which is how a later fault knows that no
 * window is up. Output is confined to the inside of the box, so texts and dots simply run on from
 * the cursor.
 */
#include "radio_screens/transfer_window.h"

#include <string>

#include "help/help_viewer.h"
#include "link/port_label.h"
#include "platform/config_file.h"
#include "platform/console.h"
#include "platform/key_words.h"
#include "radio/settings_block.h"
#include "screen/attributes.h"
#include "screen/message_box.h"
#include "screen/toolkit.h"

uint16_t DOT_COUNT = 0;
const char* const XFER_KEYS[4] = {"F1/Help", "F2/", "F3/", "F4/Cancel"};

namespace {

constexpr int BOX_LEFT = 6, BOX_TOP = 8, BOX_RIGHT = 75, BOX_BOTTOM = 20;
// The window's last two inside rows: below any message box, free of its text.
constexpr int CAUSE_TOP = BOX_BOTTOM - 2, CAUSE_ROWS = 2;
// 66 cells, columns 8 to 73, which leaves one blank cell inside each border.
constexpr int CAUSE_LEFT = BOX_LEFT + 2, CAUSE_WIDTH = BOX_RIGHT - BOX_LEFT - 3;

// "[COM1:9600bps]" stands at column 58; a longer port name reaches further
// left, up to the title.
constexpr int PORT_END = 72;
constexpr size_t PORT_ROOM = 25;

constexpr char CONNECT_TEXT[] =
    " Connect one end of the interface cable to the radio,\r\n"
    " Then press the space bar on PC.\r\n\r\n";

// The cause in the free rows, broken at blanks; what does not fit is cut.
void show_cause(const std::string& cause) {
    size_t at = 0;
    for (int row = 0; row < CAUSE_ROWS; ++row) {
        // at never passes the end of cause, so a used-up cause gives an empty line here.
        std::string line = cause.substr(at, CAUSE_WIDTH);
        at += line.size();
        if (at < cause.size() && row + 1 < CAUSE_ROWS) {
            const size_t blank = line.rfind(' ');
            if (blank != std::string::npos && blank > 0) {
                // Hands the characters after the blank to the next row and drops the blank itself.
                // With 66 characters and the last blank at index 60, at goes back by 5, from 66 to
                // 61.
                at -= line.size() - blank - 1;
                line.resize(blank);
            }
        }
        // A cut cause says so.
        if (row + 1 == CAUSE_ROWS && at < cause.size()) line.replace(line.size() - 3, 3, "...");
        dsp_fixed_text(CAUSE_LEFT, CAUSE_TOP + row, line.c_str(), CAUSE_WIDTH);
    }
}

}  // namespace

// The result is at most PORT_ROOM characters long. At 9600 the tail takes 9, so a name of more
// than 15 characters keeps its last 12 behind the dots: 1 + 3 + 12 + 9 = 25.
std::string port_box_text(const std::string& port, const char* speed) {
    const std::string tail = std::string(":") + speed + "bps]";
    std::string name = escape_for_terminal(port);
    // The device's own name is at the end of a long path: the start goes.
    if (name.size() + tail.size() + 1 > PORT_ROOM)
        name = "..." + name.substr(name.size() - (PORT_ROOM - tail.size() - 4));
    return "[" + name + tail;
}

void progress_dot() {
    // The count carries over between transfers, so the first dot of a transfer can come before its
    // tenth block.
    if (++DOT_COUNT >= 10) {
        con::cputs(".");
        DOT_COUNT = 0;
    }
}

TEXT_SAVE* open_transfer_window(const char* title) {
    // Two columns and one row more than the box, so that its shadow is taken away again too.
    TEXT_SAVE* saved = save_text(BOX_LEFT, BOX_TOP, BOX_RIGHT + 2, BOX_BOTTOM + 1);
    con::full_window();
    dsp_box(BOX_LEFT, BOX_TOP, BOX_RIGHT, BOX_BOTTOM, 1, 0);
    dsp_kage(BOX_LEFT, BOX_TOP, BOX_RIGHT + 2, BOX_BOTTOM + 1);
    con::textattr(ATTR_BOX_TITLE);
    con::gotoxy(9, BOX_TOP);
    con::cputs(title);
    const std::string port = port_box_text(port_label(RSCOMPORT), RSSPEED == 0 ? "9600" : "2400");
    con::gotoxy(PORT_END - static_cast<int>(port.size()), BOX_TOP);
    con::cputs(port.c_str());
    con::textattr(ATTR_BOX_TEXT);
    dsp_funckey(XFER_KEYS);
    // Comes last, because the box, title and port above are placed in screen coordinates; from
    // here on (1, 1) is the first cell inside the border.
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

bool ScreenTransferReport::begin(const char* title, const char* help_key) {
    // The window is up before the wait, so end must be called even when this returns false.
    saved_ = open_transfer_window(title);
    discard_keys();
    if (wait_transfer_start(help_key) != 0) return false;
    // Keys typed ahead with the space bar do not stop what it started.
    discard_keys();
    return true;
}

void ScreenTransferReport::open(const char* title) {
    saved_ = open_transfer_window(title);
    discard_keys();
}

// The two texts end with a line break and a blank, so the dots that follow start in the second
// column.
void ScreenTransferReport::phase(TransferPhase p) {
    switch (p) {
    case TransferPhase::SENDING:
        con::cputs(" Data being transmitted.\r\n ");
        break;
    case TransferPhase::RECEIVING:
        con::cputs(" Data being obtained.\r\n ");
        break;
    case TransferPhase::ERASING:
        con::cputs(".");
        break;
    }
}

void ScreenTransferReport::advance(size_t, size_t) { progress_dot(); }

// An Esc or F4 still waiting is dropped here and no longer counts as a request to cancel.
void ScreenTransferReport::keep_going() { discard_keys(); }

bool ScreenTransferReport::cancel_requested() {
    // Stops at Esc or F4, or when scan_key returns 0; other keys read on the way are lost.
    while (const uint16_t k = scan_key()) {
        if (k == key::ESC || k == key::F4) return true;
    }
    return false;
}

void ScreenTransferReport::fault(const char* text, const std::string& cause) {
    if (cause.empty()) {
        check_box(text, 0);
        return;
    }
    // Without a window the rows are lent and given back.
    TEXT_SAVE* lent =
        saved_ ? nullptr : save_text(BOX_LEFT, CAUSE_TOP, BOX_RIGHT, CAUSE_TOP + CAUSE_ROWS - 1);
    // A transfer may go on after a warning, so its text colour is kept and put back.
    const int attr = con::current_attr();
    con::textattr(ATTR_BOX_TEXT);
    show_cause(cause);
    con::textattr(attr);
    check_box(text, 0);
    if (lent) load_text(lent);
}

bool ScreenTransferReport::confirm(const char* text) { return check_box(text, 2) == 1; }

// Does no harm without a window or when called twice. Leftover keys are dropped so that they do
// not answer the next message box.
void ScreenTransferReport::end() {
    if (saved_) load_text(saved_);
    saved_ = nullptr;
    discard_keys();
}

void ScreenTransferReport::done(const char* text) { check_box(text, 0); }

void ScreenTransferReport::warning(const char* text, const std::string& cause) {
    fault(text, cause);
}
