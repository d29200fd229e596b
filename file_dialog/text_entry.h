// The editing both fields of the file dialog share: insert and overwrite
// mode, a cursor inside the text, and a limit on its length.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

struct TextEntry {
    std::string text;
    size_t cursor = 0;
    bool overwrite = false;
    size_t limit = 0;
    const char* refused = "";  // characters the field does not take
};

// Acts on Left, Right, Backspace, Del, Ins and printable characters (low
// byte above 0x20); false for any other key, which the field handles itself.
bool edit_entry_key(TextEntry& entry, uint16_t key);

// Cursor shape of the field's mode: underline to insert, tall to overwrite.
int entry_cursor_type(const TextEntry& entry);
