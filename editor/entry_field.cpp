#include "editor/entry_field.h"

#include <cstring>

#include "platform/console.h"
#include "screen/toolkit.h"

const char* const ENTRY_KEYS[4] = {"F1/Help           ", "F2/               ",
                                   "F3/               ", "F4/Cancel         "};

uint16_t entry_wait(const char* text, int width, int x, int y, int cursor_x, int shape) {
    cursor_disp(0);
    // Written as cells, so that bytes a loaded file put into a tag are shown, not obeyed.
    con::Cell cells[con::SCREEN_COLS];
    const uint8_t attr = static_cast<uint8_t>(con::current_attr());
    const size_t n = strnlen(text, static_cast<size_t>(width));
    for (int i = 0; i < width; ++i)
        cells[i] = {static_cast<uint8_t>(static_cast<size_t>(i) < n ? text[i] : ' '), attr};
    con::puttext(x, y, x + width - 1, y, cells);
    con::gotoxy(cursor_x, y);
    cursor_disp(shape);
    return wait_key();
}

CH_REC* channel_at(int row, int top) {
    const int i = top + row;
    if (row < 0 || top < 0 || i >= CHANNEL_COUNT) return nullptr;
    return &CHDATA[i];
}
