/*
 * Empties the radio data, link, screen and editor state one module after another, through the
 * owner's own reset where it has one and by direct assignment for plain globals.
 */
#include "editor/program_state.h"

#include <cstring>

#include "editor/channel_block.h"
#include "editor/channel_table.h"
#include "editor/main_loop.h"
#include "editor/table_keys.h"
#include "editor/undo_history.h"
#include "help/help_topics.h"
#include "help/help_viewer.h"
#include "link/clone_read.h"
#include "link/serial_driver.h"
#include "platform/config_file.h"
#include "program/program_globals.h"
#include "radio/change_tracking.h"
#include "radio/radio_image.h"
#include "radio/settings_block.h"
#include "radio_screens/transfer_window.h"
#include "screen/help_hook.h"
#include "screen/relayout.h"
#include "screen/toolkit.h"

void reset_program_state() {
    init_settings_block();
    init_chdata();
    std::memset(CLONEBUFF, 0, sizeof CLONEBUFF);
    clear_chg_buff();

    std::strcpy(EDITNAME, DEFAULT_FILE_NAME);
    // A zero first byte is enough to empty a C string; the bytes behind it stay.
    TOP_TITLE[0] = '\0';
    START_CD[0] = '\0';
    CMDEXE_CD[0] = '\0';
    PORT_GIVEN[0] = '\0';

    com_reset();
    RADIO_SERIAL_ID[0] = '\0';
    DOT_COUNT = 0;
    reset_config();

    CURSOR_TYPE = 1;
    set_screen_painter(nullptr);
    forget_open_saves();
    clear_help_tables();
    set_help_handler(dsp_help);

    reset_edit_cursor();
    // Steps hold only differences, so one recorded earlier would not fit the reset table.
    undo_clear();
    clear_marked_block();
    COPIED_CHANNELS.clear();
    FIND_TEXT.clear();
    MARK_TEXT.clear();
}
