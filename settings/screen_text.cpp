/*
 * Clips a text at the right screen edge and writes it as one block.
 */
#include "settings/screen_text.h"

#include "platform/console.h"

void put_cells(int x, int y, const char* text, int len) {
    con::Cell cells[con::SCREEN_COLS];
    if (len > con::SCREEN_COLS - x + 1) len = con::SCREEN_COLS - x + 1;
    // An x below 1 could leave len larger than cells, so it is refused before the loop.
    if (len <= 0 || x < 1 || y < 1 || y > con::SCREEN_ROWS) return;
    const uint8_t attr = static_cast<uint8_t>(con::current_attr());
    for (int i = 0; i < len; ++i) cells[i] = {static_cast<uint8_t>(text[i]), attr};
    con::puttext(x, y, x + len - 1, y, cells);
}
