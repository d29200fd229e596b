/*
 * Asks before deleting an entry, takes directories and files down separate paths, and shows a
 * message when the deletion fails.
 */
#include "file_dialog/delete_entry.h"

#include <cstdio>
#include <string>

#include "file_dialog/file_list.h"
#include "file_dialog/paths.h"
#include "platform/file_system.h"
#include "screen/message_box.h"

void delete_entry(uint8_t attribute, const char* name) {
    const std::string shown = shown_name(name);
    char question[64];
    if (attribute & ATTR_DIRECTORY) {
        // The name is padded or cut to eight bytes, so the question fits its buffer whatever the
        // name's length.
        std::snprintf(question, sizeof question, "<%-8.8s>%s", shown.c_str(),
                      " Deleting directory. OK?");
        if (check_box(printable(question).c_str(), 2) != 0 && !fsys::remove_directory(name))
            check_box("The directory cannot be deleted.", 0);
        return;
    }
    std::snprintf(question, sizeof question, "%-12.12s %s", shown.c_str(), " Deleting file. OK?");
    // A read-only entry is asked about too, but goes straight to the message without a delete_file
    // call.
    if (check_box(printable(question).c_str(), 2) == 0) return;
    // A file the user may not write is kept, as a write-protected one would be.
    if ((attribute & ATTR_READ_ONLY) || !fsys::delete_file(name))
        check_box("Write protect on file or disk.", 0);
}
