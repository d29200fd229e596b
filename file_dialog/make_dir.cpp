#include "file_dialog/make_dir.h"

#include <cstdio>

#include "file_dialog/path_field.h"
#include "file_dialog/paths.h"
#include "file_dialog/text_entry.h"
#include "help/help_viewer.h"
#include "platform/console.h"
#include "platform/file_system.h"
#include "platform/key_words.h"
#include "screen/attributes.h"
#include "screen/message_box.h"
#include "screen/toolkit.h"

namespace {

constexpr int BOX_LEFT = 21, BOX_TOP = 11, BOX_RIGHT = 61, BOX_BOTTOM = 15;
constexpr int PATH_COLUMN = 23, PATH_ROW = 12;
constexpr size_t PATH_WIDTH = 33;
constexpr int LABEL_COLUMN = 22, NAME_COLUMN = 33, NAME_ROW = 14;
// "/" separates the path; "\" and ":" would not make portable names.
constexpr const char REFUSED_IN_NAME[] = "/\\:";

void put_at(int x, int y, const std::string& text, uint8_t attr)
{
    con::window(1, 1, con::SCREEN_COLS, con::SCREEN_ROWS);
    con::textattr(attr);
    con::gotoxy(x, y);
    con::cputs(printable(text).c_str());
}

}  // namespace

void dsp_cur_path()
{
    std::string dir;
    if (!fsys::current_directory(dir))
        dir.clear();
    if (dir.empty() || dir.back() != '/')
        dir += '/';
    put_at(PATH_COLUMN, PATH_ROW, "Path " + fit_path(dir, PATH_WIDTH), ATTR_BOX_TEXT);
}

int16_t edit_dirname(const char* help_key, std::string& name, const char* label)
{
    TextEntry e;
    e.limit = DIR_NAME_LIMIT;
    e.refused = REFUSED_IN_NAME;
    char shown_label[16];
    std::snprintf(shown_label, sizeof shown_label, "%-10.10s", label);
    put_at(LABEL_COLUMN, NAME_ROW, shown_label, ATTR_BOX_TITLE);
    int16_t result = 1;
    for (bool open = true; open;) {
        cursor_disp(0);
        std::string shown = e.text;
        shown.resize(DIR_NAME_LIMIT, ' ');
        put_at(NAME_COLUMN, NAME_ROW, shown, ATTR_FIELD);
        con::gotoxy(NAME_COLUMN + static_cast<int>(e.cursor), NAME_ROW);
        cursor_disp(entry_cursor_type(e));
        const uint16_t k = wait_key();
        switch (k) {
        case key::ESC:
        case key::F4:
            open = false;
            break;
        case key::ENTER:
            result = 0;
            open = false;
            break;
        case key::F1:
            dsp_help(help_key);
            dsp_funckey(FIELD_KEYS);
            break;
        default:
            edit_entry_key(e, k);
            break;
        }
    }
    name = result == 0 ? e.text : std::string();
    con::textattr(ATTR_BOX_TEXT);
    cursor_disp(0);
    return result;
}

void make_dir()
{
    TEXT_SAVE* under = save_text(BOX_LEFT, BOX_TOP, BOX_RIGHT + 2, BOX_BOTTOM + 1);
    dsp_funckey(FIELD_KEYS);
    dsp_box(BOX_LEFT, BOX_TOP, BOX_RIGHT, BOX_BOTTOM, 1, 1);
    dsp_kage(BOX_LEFT, BOX_TOP, BOX_RIGHT + 2, BOX_BOTTOM + 1);
    dsp_cur_path();
    std::string name;
    if (edit_dirname("make_dir", name, " Dir Name") == 0 && !name.empty() &&
        !fsys::make_directory(name.c_str()))
        check_box("The appointed directory cannot be made.", 0);
    load_text(under);
}
