/*
 * Shows the clone image as a scrolling hex table in a box over the current screen. data_dump keeps
 * the address of the top line and redraws either the whole page or, for one-line moves, the single
 * line that a screen shift uncovers. dump_row draws straight from CLONEBUFF, which nothing here
 * changes.
 */
#include "radio/hex_dump.h"

#include "platform/console.h"
#include "platform/key_words.h"
#include "radio/radio_image.h"
#include "screen/attributes.h"
#include "screen/toolkit.h"

const char* const DUMP_KEYS[4] = {
    "F1/               ", "F2/               ", "F3/               ", "F4/               "};

namespace {

constexpr int DUMP_LEFT = 12;
constexpr int DUMP_RIGHT = 69;  // a line is 58 characters wide
constexpr int DUMP_FIRST_ROW = 7;
constexpr int DUMP_LAST_ROW = DUMP_FIRST_ROW + DUMP_LINES - 1;
// Five characters of address, 16 * 3 + 1 of bytes and 4 of sum make the 58 columns, so a blank
// line covers a full one exactly.
constexpr int DUMP_LINE_WIDTH = DUMP_RIGHT - DUMP_LEFT + 1;
constexpr uint16_t DUMP_PAGE = 0x100;

}  // namespace

void dump_row(int line, uint16_t top)
{
    // Computed as size_t, so a top near 0xFFFF cannot wrap round to low addresses.
    const size_t address = static_cast<size_t>(top) + 16 * static_cast<size_t>(line);
    con::textattr(ATTR_BOX_TEXT);
    con::gotoxy(DUMP_LEFT, DUMP_FIRST_ROW + line);
    // Past the end of the image there is nothing to show.
    if (address + 16 > IMAGE_SIZE) {
        con::cprintf("%*s", DUMP_LINE_WIDTH, "");
        return;
    }
    con::cprintf("%04X:", static_cast<unsigned>(address));
    uint8_t sum = 0;
    for (size_t k = 0; k < 16; ++k) {
        const uint8_t value = CLONEBUFF[address + k];
        // The sum is kept modulo 256: FF and 02 give 01.
        sum = static_cast<uint8_t>(sum + value);
        con::cprintf(k == 7 ? "%02X  " : "%02X ", value);
    }
    con::cprintf("| %02X", sum);
}

void dump_page(uint16_t top)
{
    for (int line = 0; line < DUMP_LINES; ++line)
        dump_row(line, top);
}

void data_dump()
{
    // The saved area is the rectangle dsp_kage gets, two columns and a row beyond the box.
    TEXT_SAVE* saved = save_text(10, 5, 73, 24);
    dsp_box(10, 5, 71, 23, 1, 0);
    dsp_kage(10, 5, 73, 24);
    dsp_funckey(DUMP_KEYS);
    con::textattr(ATTR_BOX_TITLE);
    con::gotoxy(13, 5);
    con::cputs(" DATA HEX DUMP ");
    con::gotoxy(48, 23);
    con::cputs(" [\x18\x19] [PgUp/PgDn] ");
    con::textattr(ATTR_BOX_TEXT);
    con::gotoxy(DUMP_LEFT, 6);
    con::cputs("Addr +0 +1 +2 +3 +4 +5 +6 +7  +8 +9 +A +B +C +D +E +F |Sum");

    // Signed and wider than an address, so PgUp can go below zero before it is clamped: 0x40 -
    // 0x100 is -0xC0, then 0.
    int32_t top = 0;
    dump_page(static_cast<uint16_t>(top));
    for (;;) {
        discard_keys();
        const uint16_t k = wait_key();
        if (k == key::UP) {
            if (top >= 16) {
                top -= 16;
                con::movetext(DUMP_LEFT, DUMP_FIRST_ROW, DUMP_RIGHT, DUMP_LAST_ROW - 1, DUMP_LEFT,
                              DUMP_FIRST_ROW + 1);
                dump_row(0, static_cast<uint16_t>(top));
            }
        } else if (k == key::DOWN) {
            if (top <= DUMP_LAST_TOP - 16) {
                top += 16;
                con::movetext(DUMP_LEFT, DUMP_FIRST_ROW + 1, DUMP_RIGHT, DUMP_LAST_ROW, DUMP_LEFT,
                              DUMP_FIRST_ROW);
                dump_row(DUMP_LINES - 1, static_cast<uint16_t>(top));
            }
        } else if (k == key::PGUP) {
            top -= DUMP_PAGE;
            if (top < 0)
                top = 0;
            dump_page(static_cast<uint16_t>(top));
        } else if (k == key::PGDN) {
            top += DUMP_PAGE;
            if (top > DUMP_LAST_TOP)
                top = DUMP_LAST_TOP;
            dump_page(static_cast<uint16_t>(top));
        } else {
            // A key other than the four above ends the dump.
            break;
        }
    }
    load_text(saved);
}
