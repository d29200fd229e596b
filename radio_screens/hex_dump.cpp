#include "radio_screens/hex_dump.h"

#include "platform/console.h"
#include "program/byte_codes.h"
#include "radio/radio_image.h"
#include "screen/attributes.h"
#include "screen/list_loop.h"
#include "screen/toolkit.h"

const char* const DUMP_KEYS[4] = {"F1/               ", "F2/               ", "F3/               ",
                                  "F4/               "};

namespace {

constexpr int DUMP_LEFT = 12;
constexpr int DUMP_RIGHT = 69;  // a line is 58 characters wide
constexpr int DUMP_FIRST_ROW = 7;
constexpr int DUMP_LINE_WIDTH = DUMP_RIGHT - DUMP_LEFT + 1;
constexpr int BYTES_PER_LINE = 16;
// Lines the dump scrolls through: its last page starts at DUMP_LAST_TOP.
constexpr int DUMP_LINE_COUNT = DUMP_LAST_TOP / BYTES_PER_LINE + DUMP_LINES;

// The list's entries are the dump's lines; the page top is an address.
void draw_dump_line(const ListView& dump, int line, int /*entry*/, bool /*current*/) {
    dump_row(line, static_cast<uint16_t>(dump.top * BYTES_PER_LINE));
}

}  // namespace

void dump_row(int line, uint16_t top) {
    const size_t address = static_cast<size_t>(top) + 16 * static_cast<size_t>(line);
    con::textattr(ATTR_BOX_TEXT);
    con::gotoxy(DUMP_LEFT, DUMP_FIRST_ROW + line);
    // Past the end of the image there is nothing to show.
    if (address + 16 > IMAGE_SIZE) {
        con::cprintf("%*s", DUMP_LINE_WIDTH, "");
        return;
    }
    con::cprintf("%04X:", static_cast<unsigned>(address));
    for (size_t k = 0; k < 16; ++k)
        con::cprintf(k == 7 ? "%02X  " : "%02X ", CLONEBUFF[address + k]);
    con::cprintf("| %02X", sum8(CLONEBUFF + address, 16));
}

void dump_page(uint16_t top) {
    for (int line = 0; line < DUMP_LINES; ++line) dump_row(line, top);
}

void data_dump() {
    constexpr int BOX_LEFT = DUMP_LEFT - 2, BOX_TOP = DUMP_FIRST_ROW - 2;
    constexpr int BOX_RIGHT = DUMP_RIGHT + 2, BOX_BOTTOM = DUMP_FIRST_ROW + DUMP_LINES;
    constexpr int KEYS_COLUMN = 48;  // the keys' note in the bottom line
    TEXT_SAVE* saved =
        open_titled_box(BOX_LEFT, BOX_TOP, BOX_RIGHT, BOX_BOTTOM, BOX_LEFT + 3, " DATA HEX DUMP ");
    dsp_funckey(DUMP_KEYS);
    con::textattr(ATTR_BOX_TITLE);
    con::gotoxy(KEYS_COLUMN, BOX_BOTTOM);
    con::cputs(" [\x18\x19] [PgUp/PgDn] ");
    con::textattr(ATTR_BOX_TEXT);
    con::gotoxy(DUMP_LEFT, DUMP_FIRST_ROW - 1);
    con::cputs("Addr +0 +1 +2 +3 +4 +5 +6 +7  +8 +9 +A +B +C +D +E +F |Sum");

    ListView dump;
    dump.left = DUMP_LEFT;
    dump.first_row = DUMP_FIRST_ROW;
    dump.right = DUMP_RIGHT;
    dump.rows = DUMP_LINES;
    dump.count = DUMP_LINE_COUNT;
    dump.has_cursor = false;
    dump.draw = draw_dump_line;
    dump.home_end = false;  // Home and End close the dump like any other key
    list_draw_page(dump);
    // The list's keys page; every other key closes it.
    run_list(dump,
             [&dump](uint16_t k) { return list_takes(dump, k) ? ListStep::PASS : ListStep::DONE; });
    load_text(saved);
}
