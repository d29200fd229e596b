/*
 * Opens a small box over the selector, reads one name and creates that directory inside the
 * current one. make_dir saves the screen before it draws and puts it back last; between these
 * steps dsp_cur_path fills the upper row of the box and edit_dirname runs the entry in the lower
 * one.
 */
#include "file_dialog/make_dir.h"

#include <cstdio>
#include <cstring>

#include "file_dialog/paths.h"
#include "platform/console.h"
#include "platform/file_system.h"
#include "platform/key_words.h"
#include "screen/attributes.h"
#include "screen/entry_engine.h"
#include "screen/message_box.h"
#include "screen/toolkit.h"

namespace {

constexpr int BOX_LEFT = 21, BOX_TOP = 11, BOX_RIGHT = 61, BOX_BOTTOM = 15;
constexpr int PATH_COLUMN = 23, PATH_ROW = 12;
// With the 5 columns of "Path " the text takes 38 columns, 23 to 60, and so ends just inside the
// right edge at 61.
constexpr size_t PATH_WIDTH = 33;
constexpr int LABEL_COLUMN = 22, NAME_COLUMN = 33, NAME_ROW = 14;
// "/" separates the path; "\" and ":" would not make portable names.
constexpr const char REFUSED_IN_NAME[] = "/\\:";

// Code points from 0x80 on skip strchr, which compares as char: U+012F would narrow to 0x2F and be
// refused as "/".
bool dir_name_char(char32_t c) {
    return name_char(c) &&
           (c >= 0x80 || std::strchr(REFUSED_IN_NAME, static_cast<int>(c)) == nullptr);
}

void put_at(int x, int y, const std::string& text, uint8_t attr) {
    con::full_window();
    con::textattr(attr);
    dsp_fixed_text(x, y, printable(text).c_str(), static_cast<int>(text.size()));
}

}  // namespace

void dsp_cur_path() {
    std::string dir;
    if (!fsys::current_directory(dir)) dir.clear();
    if (dir.empty() || dir.back() != '/') dir += '/';
    put_at(PATH_COLUMN, PATH_ROW, "Path " + fit_path(shown_name(dir), PATH_WIDTH), ATTR_BOX_TEXT);
}

int16_t edit_dirname(const char* help_key, std::string& name, const char* label) {
    char shown_label[16];
    std::snprintf(shown_label, sizeof shown_label, "%-10.10s", label);
    put_at(LABEL_COLUMN, NAME_ROW, shown_label, ATTR_BOX_TITLE);
    TextField field(NAME_COLUMN, NAME_ROW, DIR_NAME_LIMIT, DIR_NAME_LIMIT, any_char);
    field.shown_as = printable;
    field.takes_unicode = dir_name_char;
    const bool made = run_entry(field, help_key) == EntryEnd::ACCEPTED;
    name = made ? field.text : std::string();
    con::textattr(ATTR_BOX_TEXT);
    return made ? 0 : 1;
}

void make_dir() {
    // The saved area reaches two columns and one row past the box, because the shadow is drawn
    // there too.
    TEXT_SAVE* under = save_text(BOX_LEFT, BOX_TOP, BOX_RIGHT + 2, BOX_BOTTOM + 1);
    dsp_funckey(ENTRY_KEYS);
    dsp_box(BOX_LEFT, BOX_TOP, BOX_RIGHT, BOX_BOTTOM, 1, 1);
    dsp_kage(BOX_LEFT, BOX_TOP, BOX_RIGHT + 2, BOX_BOTTOM + 1);
    dsp_cur_path();
    std::string name;
    // Enter on an empty field makes nothing and shows no message.
    if (edit_dirname("make_dir", name, " Dir Name") == 0 && !name.empty() &&
        !fsys::make_directory(name.c_str()))
        check_box("The appointed directory cannot be made.", 0);
    load_text(under);
}
