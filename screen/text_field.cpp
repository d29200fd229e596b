#include "screen/entry_engine.h"

#include "platform/console.h"
#include "platform/key_words.h"
#include "screen/attributes.h"
#include "screen/toolkit.h"

int any_char(uint16_t key) {
    const uint8_t c = key::char_of(key);
    return c >= 0x20 ? c : -1;
}

TextField::TextField(int column, int row, size_t cells, size_t most, CharFilter accepts)
    : attr(ATTR_FIELD), x(column), y(row), width(cells), limit(most), filter(accepts) {}

void TextField::draw() const {
    cursor_disp(0);
    std::string shown = offset < text.size() ? text.substr(offset, width) : std::string();
    if (shown_as != nullptr) shown = shown_as(shown);
    con::window(1, 1, con::SCREEN_COLS, con::SCREEN_ROWS);
    con::textattr(attr);
    dsp_fixed_text(x, y, shown.c_str(), static_cast<int>(width));
    const size_t column = cursor >= offset ? cursor - offset : 0;
    con::gotoxy(x + static_cast<int>(column), y);
    cursor_disp(cursor_type());
}

bool TextField::back_space() {
    if (cursor > 0) text.erase(--cursor, 1);
    return true;
}

void TextField::type(char c) {
    if (!overwrite || cursor == text.size()) {
        if (text.size() >= limit) return;
        text.insert(cursor, 1, c);
    } else {
        text[cursor] = c;
    }
    ++cursor;
}

EntryEnd TextField::other_key(uint16_t k) {
    switch (k) {
    case key::LEFT:
        if (cursor > 0) --cursor;
        break;
    case key::RIGHT:
        if (cursor < text.size()) ++cursor;
        break;
    case key::DEL:
        if (cursor < text.size()) text.erase(cursor, 1);
        break;
    case key::INS:
        overwrite = !overwrite;
        break;
    default:
        if (const int c = filter(k); c >= 0) type(static_cast<char>(c));
        break;
    }
    return EntryEnd::OPEN;
}
