#include "file_dialog/path_field.h"

#include "file_dialog/paths.h"
#include "platform/console.h"
#include "platform/cp437.h"
#include "platform/key_words.h"
#include "platform/keyboard.h"
#include "screen/attributes.h"
#include "screen/entry_engine.h"
#include "screen/toolkit.h"

namespace {

constexpr int FIELD_COLUMN = 26;
constexpr int FIELD_ROW = 19;
constexpr size_t FIELD_WIDTH = 45;
// The window scrolls by SCROLL_STEP when the cursor comes nearer to its left
// edge than NEAR_LEFT or reaches FAR_RIGHT columns into it.
constexpr size_t SCROLL_STEP = 16;
constexpr size_t NEAR_LEFT = 4;
constexpr size_t FAR_RIGHT = 41;
// From the third step on the window stops at this offset, which still
// reaches the cursor at the end of a text of 79 characters; only a longer
// text moves it further.
constexpr size_t STEPS_BEFORE_STOP = 18;
constexpr size_t STOP_OFFSET = 34;
constexpr size_t STOP_REACH = STOP_OFFSET + FIELD_WIDTH;

size_t scroll_offset(size_t cursor, size_t offset) {
    while (cursor < offset + NEAR_LEFT) {
        if (offset < SCROLL_STEP) {
            offset = 0;
            break;
        }
        offset -= SCROLL_STEP;
    }
    while (cursor >= offset + FAR_RIGHT) {
        if (offset >= STEPS_BEFORE_STOP && cursor <= STOP_REACH) {
            offset = STOP_OFFSET;
            break;
        }
        offset += SCROLL_STEP;
    }
    return offset;
}

bool ends_word(char c) { return c == '/' || c == ' '; }

// The text field with Tab to leave, Home and End, and a window that follows the cursor.
class PathField : public TextField {
public:
    PathField() : TextField(FIELD_COLUMN, FIELD_ROW, FIELD_WIDTH, path_limit(), any_char) {
        shown_as = printable;
        takes_unicode = name_char;
    }

    // The opening key decides the text the field starts with.
    void open(uint16_t k) {
        if (k == key::BACKSPACE) {
            drop_last();
        } else if (const char32_t u = kbd::typed_char(k); u != 0 && name_char(u)) {
            text.clear();
            cursor = 0;
            type_unicode(u);
        }
        cursor = length();
        follow_cursor();
    }

    bool back_space() override {
        TextField::back_space();
        follow_cursor();
        return true;
    }

    EntryEnd other_key(uint16_t k) override {
        switch (k) {
        case key::TAB:
            return EntryEnd::LEFT;
        case key::HOME:
        case key::CTRL_A:
            cursor = 0;
            break;
        case key::END:
        case key::CTRL_E:
            cursor = length();
            break;
        case key::CTRL_U:
            erase_back_to(0);
            break;
        case key::CTRL_W:
            erase_back_to(word_start());
            break;
        default:
            TextField::other_key(k);
            break;
        }
        follow_cursor();
        return EntryEnd::OPEN;
    }

private:
    void follow_cursor() { offset = scroll_offset(cursor, offset); }

    // Where the word before the cursor begins: its separators after it go
    // with it, as a shell's Ctrl+W takes "dir/" whole.
    size_t word_start() const {
        const std::string before = cp437::from_utf8(text).substr(0, cursor);
        size_t i = before.size();
        while (i > 0 && ends_word(before[i - 1])) --i;
        while (i > 0 && !ends_word(before[i - 1])) --i;
        return i;
    }
};

}  // namespace

void dsp_path_field(const std::string& path) {
    con::full_window();
    con::textattr(ATTR_BOX_TEXT);
    dsp_fixed_text(FIELD_COLUMN, FIELD_ROW,
                   printable(fit_path(shown_name(path), FIELD_WIDTH)).c_str(),
                   static_cast<int>(FIELD_WIDTH));
}

int16_t edit_pathname(std::string& path, uint16_t opening_key, const char* default_name) {
    PathField field;
    field.text = path;
    if (default_name != nullptr) {
        PathParts parts = split_path(field.text);
        parts.name = default_name;
        field.text = merge_path(parts);
    }
    field.open(opening_key);
    const EntryEnd end = run_entry(field, "edit_pathname");
    if (end == EntryEnd::ACCEPTED) path = field.text;
    con::textattr(ATTR_BOX_TEXT);
    return end == EntryEnd::CANCELLED ? PATH_CANCELLED : PATH_LEFT;
}
