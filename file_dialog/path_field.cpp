#include "file_dialog/path_field.h"

#include "file_dialog/paths.h"
#include "file_dialog/text_entry.h"
#include "help/help_viewer.h"
#include "platform/console.h"
#include "platform/key_words.h"
#include "screen/attributes.h"
#include "screen/toolkit.h"

const char* const FIELD_KEYS[4] = {"F1/Help           ", "F2/               ",
                                   "F3/               ", "F4/Cancel         "};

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

size_t scroll_offset(size_t cursor, size_t offset)
{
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

void put_field(const std::string& shown, uint8_t attr)
{
    con::window(1, 1, con::SCREEN_COLS, con::SCREEN_ROWS);
    con::textattr(attr);
    con::gotoxy(FIELD_COLUMN, FIELD_ROW);
    con::cputs(printable(shown).c_str());
}

void draw_entry(const TextEntry& e, size_t offset)
{
    cursor_disp(0);
    std::string shown = e.text.substr(offset, FIELD_WIDTH);
    shown.resize(FIELD_WIDTH, ' ');
    put_field(shown, ATTR_FIELD);
    con::gotoxy(FIELD_COLUMN + static_cast<int>(e.cursor - offset), FIELD_ROW);
    cursor_disp(entry_cursor_type(e));
}

// The opening key decides the text the field starts with.
void open_with(TextEntry& e, uint16_t k)
{
    if (k == key::BACKSPACE) {
        if (!e.text.empty())
            e.text.pop_back();
    } else if (key::char_of(k) > 0x20) {
        e.text.assign(1, static_cast<char>(key::char_of(k)));
    }
    e.cursor = e.text.size();
}

}  // namespace

void dsp_path_field(const std::string& path) { put_field(fit_path(path, FIELD_WIDTH), ATTR_BOX_TEXT); }

int16_t edit_pathname(std::string& path, uint16_t opening_key, const char* default_name)
{
    TextEntry e;
    e.text = path;
    e.limit = path_limit();
    if (default_name != nullptr) {
        PathParts parts = split_path(e.text);
        parts.name = default_name;
        e.text = merge_path(parts);
    }
    open_with(e, opening_key);
    dsp_funckey(FIELD_KEYS);
    size_t offset = 0;
    int16_t result = PATH_CANCELLED;
    for (bool open = true; open;) {
        offset = scroll_offset(e.cursor, offset);
        draw_entry(e, offset);
        const uint16_t k = wait_key();
        switch (k) {
        case key::ESC:
        case key::F4:
            open = false;
            break;
        case key::TAB:
            result = PATH_LEFT;
            open = false;
            break;
        case key::ENTER:
            path = e.text;
            result = PATH_LEFT;
            open = false;
            break;
        case key::F1:
            dsp_help("edit_pathname");
            dsp_funckey(FIELD_KEYS);
            break;
        case key::HOME:
            e.cursor = 0;
            break;
        case key::END:
            e.cursor = e.text.size();
            break;
        default:
            edit_entry_key(e, k);
            break;
        }
    }
    con::textattr(ATTR_BOX_TEXT);
    cursor_disp(0);
    return result;
}
