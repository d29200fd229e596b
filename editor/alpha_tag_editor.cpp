#include "editor/alpha_tag_editor.h"

#include <cstring>

#include "editor/channel_screen.h"
#include "editor/entry_field.h"
#include "editor/freq_entry.h"
#include "help/help_viewer.h"
#include "platform/console.h"
#include "platform/key_words.h"
#include "screen/toolkit.h"

namespace {

constexpr int TAG_LEN = 8;
constexpr int TAG_FIELD_X = 39;
constexpr const char TAG_SIGNS[] = " $%&()*+-/";

// The text being edited: up to eight characters, and the entry position.
struct TagLine {
    char text[TAG_LEN + 1] = {};
    int len = 0;
    int pos = 0;
    bool insert = true;

    void remove_at(int i) {
        std::memmove(text + i, text + i + 1, static_cast<size_t>(len - i));
        --len;
    }
    void put(char c) {
        if (insert) {
            if (len >= TAG_LEN) return;
            std::memmove(text + pos + 1, text + pos, static_cast<size_t>(len - pos + 1));
            ++len;
        } else if (pos == len) {
            if (len >= TAG_LEN) return;
            text[++len] = '\0';
        }
        text[pos++] = c;
    }
};

enum class TagEnd { ACCEPTED, CANCELLED };

TagEnd edit_tag_line(TagLine& line, int y) {
    for (;;) {
        const uint16_t k = entry_wait(line.text, TAG_LEN, TAG_FIELD_X, y, TAG_FIELD_X + line.pos,
                                      line.insert ? 1 : 2);
        switch (k) {
        case key::ESC:
        case key::F4: return TagEnd::CANCELLED;
        case key::ENTER: return TagEnd::ACCEPTED;
        case key::F1: dsp_help("edit_comment"); break;
        case key::BACKSPACE:
            if (line.pos > 0) line.remove_at(--line.pos);
            break;
        case key::DEL:
            if (line.pos < line.len) line.remove_at(line.pos);
            break;
        case key::LEFT:
            if (line.pos > 0) --line.pos;
            break;
        case key::RIGHT:
            if (line.pos < line.len) ++line.pos;
            break;
        case key::INS: line.insert = !line.insert; break;
        default:
            if (const int c = tag_char(k); c >= 0) line.put(static_cast<char>(c));
            break;
        }
    }
}

}  // namespace

int tag_char(uint16_t key) {
    const uint8_t c = key::char_of(key);
    if (is_decimal_digit(c)) return c;
    const uint8_t u = upper_case(c);
    if (u >= 'A' && u <= 'Z') return u;
    if (c != 0 && std::strchr(TAG_SIGNS, c)) return c;
    return -1;
}

void edit_comment(uint16_t key, int row, int top) {
    CH_REC* r = channel_at(row, top);
    const int c = tag_char(key);
    if (!r || (c < 0 && key != key::ENTER)) return;
    if (r->empty) {
        ch_enable(row, top);
        return;
    }
    dsp_funckey(ENTRY_KEYS);
    TagLine line;
    if (key == key::ENTER) {
        // A NUL from a file ends the text there, as the cell shows it.
        std::memcpy(line.text, r->alpha_tag, TAG_LEN);
        line.len = static_cast<int>(strnlen(line.text, TAG_LEN));
        line.pos = line.len;
    } else {
        line.text[0] = static_cast<char>(c);
        line.len = 1;
        line.pos = 1;
    }
    con::textattr(ATTR_FIELD);
    const TagEnd end = edit_tag_line(line, row + TABLE_FIRST_SCREEN_ROW);
    cursor_disp(0);
    if (end != TagEnd::ACCEPTED) return;
    char tag[TAG_LEN];
    std::memset(tag, ' ', TAG_LEN);
    std::memcpy(tag, line.text, static_cast<size_t>(line.len));
    std::memcpy(r->alpha_tag, tag, TAG_LEN);
}
