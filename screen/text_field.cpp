/*
 * Holds the editing and drawing of a one-line entry field. With takes_unicode set, text is UTF-8,
 * otherwise one byte per character; cursor and offset count characters in both cases, while limit
 * counts bytes. Edits of UTF-8 text therefore turn character numbers into byte positions first.
 * Keys that reach other_key move the cursor or change the text, and the field stays open.
 */
#include "screen/entry_engine.h"

#include "platform/console.h"
#include "platform/cp437.h"
#include "platform/key_words.h"
#include "platform/keyboard.h"
#include "screen/attributes.h"
#include "screen/toolkit.h"

int any_char(uint16_t key) {
    // The unsigned byte keeps codes from 0x80 up positive; a negative result tells other_key that
    // the key is no character.
    const uint8_t c = key::char_of(key);
    return c >= 0x20 ? c : -1;
}

TextField::TextField(int column, int row, size_t cells, size_t most, CharFilter accepts)
    : attr(ATTR_FIELD), x(column), y(row), width(cells), limit(most), filter(accepts) {}

namespace {

// Byte index of character number index of a UTF-8 text (its size past the end).
size_t byte_of(const std::string& text, size_t index) {
    // In "aéb" character 2 starts at byte 3, since the é takes two bytes.
    size_t pos = 0;
    for (; index > 0 && pos < text.size(); --index) pos = cp437::utf8_next(text, pos);
    return pos;
}

// Erases character number index.
void erase_char(TextField& f, size_t index) {
    if (f.takes_unicode == nullptr) {
        f.text.erase(index, 1);
        return;
    }
    const size_t from = byte_of(f.text, index);
    f.text.erase(from, cp437::utf8_next(f.text, from) - from);
}

}  // namespace

size_t TextField::length() const {
    return takes_unicode != nullptr ? cp437::utf8_length(text) : text.size();
}

void TextField::draw() const {
    cursor_disp(0);
    // One byte per screen cell from here on, so offset and width can cut the string directly.
    const std::string cells = takes_unicode != nullptr ? cp437::from_utf8(text) : text;
    // substr throws when it starts past the end, hence the test.
    std::string shown = offset < cells.size() ? cells.substr(offset, width) : std::string();
    if (shown_as != nullptr) shown = shown_as(shown);
    con::full_window();
    con::textattr(attr);
    dsp_fixed_text(x, y, shown.c_str(), static_cast<int>(width));
    // A cursor left of the visible part is shown in the first column.
    const size_t column = cursor >= offset ? cursor - offset : 0;
    con::gotoxy(x + static_cast<int>(column), y);
    cursor_disp(cursor_type());
}

bool TextField::back_space() {
    // The cursor steps back first, so it already names the character to erase; at the start
    // nothing changes.
    if (cursor > 0) erase_char(*this, --cursor);
    return true;
}

void TextField::drop_last() {
    if (const size_t n = length(); n > 0) erase_char(*this, n - 1);
}

void TextField::erase_back_to(size_t from) {
    if (from >= cursor) return;
    // Both positions are worked out before the text changes, because byte_of counts from the start
    // of the text as it is.
    const size_t begin = takes_unicode != nullptr ? byte_of(text, from) : from;
    const size_t end = takes_unicode != nullptr ? byte_of(text, cursor) : cursor;
    text.erase(begin, end - begin);
    cursor = from;
}

void TextField::type(char c) {
    // At the end there is nothing to overwrite, so the character is added and the limit applies.
    // Replacing one leaves the size as it was and needs no test.
    if (!overwrite || cursor == text.size()) {
        if (text.size() >= limit) return;
        text.insert(cursor, 1, c);
    } else {
        text[cursor] = c;
    }
    ++cursor;
}

void TextField::type_unicode(char32_t c) {
    std::string bytes;
    cp437::append_utf8(bytes, c);
    const size_t at = byte_of(text, cursor);
    // A replacement can change the size in bytes: with "aé" (3 bytes) and limit 3, é over the a
    // would make 3 - 1 + 2 = 4 and is refused.
    const size_t replaced = overwrite && at < text.size() ? cp437::utf8_next(text, at) - at : 0;
    if (text.size() - replaced + bytes.size() > limit) return;
    text.replace(at, replaced, bytes);
    ++cursor;
}

EntryEnd TextField::other_key(uint16_t k) {
    switch (k) {
    case key::LEFT:
        if (cursor > 0) --cursor;
        break;
    case key::RIGHT:
        if (cursor < length()) ++cursor;
        break;
    case key::DEL:
        if (cursor < length()) erase_char(*this, cursor);
        break;
    case key::INS:
        overwrite = !overwrite;
        break;
    default:
        if (takes_unicode != nullptr) {
            if (const char32_t u = kbd::typed_char(k); u != 0 && takes_unicode(u)) type_unicode(u);
        } else if (const int c = filter(k); c >= 0) {
            type(static_cast<char>(c));
        }
        break;
    }
    return EntryEnd::OPEN;
}
