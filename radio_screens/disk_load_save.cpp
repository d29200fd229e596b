/*
 * Runs the file selector in a loop for loading and for saving, with CLONEBUFF between the data
 * file and the editor. A failed read or write shows its message and goes back to the selector;
 * cancelling the selector leaves the editor's data alone. EDITNAME changes only after a load or
 * save has succeeded, so a failed attempt does not rename the data.
 */
#include "radio_screens/disk_load_save.h"

#include <cstdio>
#include <string>

#include "file_dialog/file_select.h"
#include "file_dialog/paths.h"
#include "platform/file_system.h"
#include "program/program_globals.h"
#include "radio/change_tracking.h"
#include "radio/data_file.h"
#include "radio/radio_image.h"
#include "radio_screens/transfer_window.h"
#include "screen/message_box.h"
#include "screen/toolkit.h"

namespace {

// The selector box and its shadow.
constexpr int AREA_LEFT = 10, AREA_TOP = 7, AREA_RIGHT = 73, AREA_BOTTOM = 21;

constexpr int16_t LOAD_MODE = 0;
constexpr int16_t SAVE_MODE = 1;

// The files of the current file's kind in its directory: "*" and its
// extension, or "*.".
void load_pattern(char* path) {
    const PathParts parts = split_path(path);
    std::snprintf(path, PATH_BUF, "%s*%s", parts.dir.c_str(),
                  parts.ext.empty() ? "." : parts.ext.c_str());
}

void copy_name(char* dest, const char* path) { std::snprintf(dest, PATH_BUF, "%s", path); }

}  // namespace

int16_t disk_load(int16_t first) {
    dsp_funckey(XFER_KEYS);
    TEXT_SAVE* under = save_text(AREA_LEFT, AREA_TOP, AREA_RIGHT, AREA_BOTTOM);
    char path[PATH_BUF];
    copy_name(path, EDITNAME);
    // At start-up the first pass takes the name exactly as given.
    bool keep_name = first != 0;
    int16_t result = 1;
    for (;;) {
        // After a failed load path still names the file just tried; this turns it back into a
        // pattern for the same directory.
        if (!keep_name) load_pattern(path);
        keep_name = false;
        if (file_select(" Load CH Data", path, LOAD_MODE) != FILE_CHOSEN) break;
        const LoadResult read = read_data_file(path, CLONEBUFF);
        if (read != LoadResult::LOADED) {
            check_box(load_failure_text(read), 0);
            continue;
        }
        // Asked only once the file has been read without an error. A refusal leaves with result
        // still 1 and the editor unchanged, though CLONEBUFF already holds the file's data.
        if (check_chg_buff() != 0 &&
            check_box("Data under the current programming not saved. Executing load OK?", 2) == 0)
            break;
        unpack_image(CLONEBUFF, 1);
        copy_name(EDITNAME, path);
        set_chg_buff();
        result = 0;
        break;
    }
    load_text(under);
    return result;
}

void disk_save() {
    dsp_funckey(XFER_KEYS);
    TEXT_SAVE* under = save_text(AREA_LEFT, AREA_TOP, AREA_RIGHT, AREA_BOTTOM);
    char path[PATH_BUF];
    copy_name(path, EDITNAME);
    // Here path is not turned into a pattern, so after a refused overwrite or a failed write the
    // selector starts from the name just chosen.
    while (file_select(" Save CH Data", path, SAVE_MODE) == FILE_CHOSEN) {
        // The old file stays until the new one is complete: the writer replaces it.
        if (fsys::kind_of(path) == fsys::EntryKind::FILE &&
            check_box("The same file name already exists. Overwrite?", 1) == 0)
            continue;
        build_image(CLONEBUFF);
        const SaveResult written = write_data_file(path, CLONEBUFF);
        if (written != SaveResult::SAVED) {
            check_box(save_failure_text(written), 0);
            continue;
        }
        copy_name(EDITNAME, path);
        set_chg_buff();
        break;
    }
    load_text(under);
}
