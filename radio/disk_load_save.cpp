#include "radio/disk_load_save.h"

#include "editor/editor_globals.h"
#include "radio/change_tracking.h"
#include "radio/data_file.h"
#include "radio/radio_image.h"
#include "screen/message_box.h"

// Until the file selector is in, only the start-up load of the name given on
// the command line is offered.
int16_t disk_load(int16_t first)
{
    if (first == 0)
        return 1;
    const LoadResult result = read_data_file(EDITNAME, CLONEBUFF);
    if (result != LoadResult::LOADED) {
        check_box(load_failure_text(result), 0);
        return 1;
    }
    unpack_image(CLONEBUFF, 1);
    set_chg_buff();
    return 0;
}

void disk_save()
{
}
