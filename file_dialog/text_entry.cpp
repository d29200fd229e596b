/*
 * Applies one key to a text field's state, moving the cursor, deleting, switching mode or typing;
 * each step keeps the cursor between 0 and the text's length.
 */
#include "file_dialog/text_entry.h"

#include <cstring>

#include "platform/key_words.h"

namespace {

void type_char(TextEntry& e, char c)
{
    // At the end of the text overwrite mode has nothing to replace, so the character is inserted
    // and the limit applies; replacing never lengthens the text.
    if (!e.overwrite || e.cursor == e.text.size()) {
        if (e.text.size() >= e.limit)
            return;
        e.text.insert(e.cursor, 1, c);
    } else {
        e.text[e.cursor] = c;
    }
    ++e.cursor;
}

}  // namespace

bool edit_entry_key(TextEntry& e, uint16_t k)
{
    switch (k) {
    case key::LEFT:
        if (e.cursor > 0)
            --e.cursor;
        return true;
    case key::RIGHT:
        if (e.cursor < e.text.size())
            ++e.cursor;
        return true;
    case key::BACKSPACE:
        if (e.cursor > 0)
            e.text.erase(--e.cursor, 1);
        return true;
    case key::DEL:
        if (e.cursor < e.text.size())
            e.text.erase(e.cursor, 1);
        return true;
    case key::INS:
        e.overwrite = !e.overwrite;
        return true;
    default:
        break;
    }
    const uint8_t c = key::char_of(k);
    if (c <= 0x20)
        return false;
    // A refused character still counts as handled.
    if (std::strchr(e.refused, c) == nullptr)
        type_char(e, static_cast<char>(c));
    return true;
}

int entry_cursor_type(const TextEntry& e) { return e.overwrite ? 2 : 1; }
