#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "editor/channel_block.h"
#include "editor/main_loop.h"
#include "editor/program_state.h"
#include "editor/table_keys.h"
#include "editor/undo_history.h"
#include "fake_serial_device.h"
#include "help/help_topics.h"
#include "link/clone_read.h"
#include "link/serial_driver.h"
#include "platform/config_file.h"
#include "program/channel_record.h"
#include "program/program_globals.h"
#include "radio/radio_image.h"
#include "radio/settings_block.h"
#include "radio_screens/transfer_window.h"
#include "screen/relayout.h"
#include "screen/toolkit.h"
#include "test_help_support.h"

// Every piece of state a run leaves behind, then the one reset: all of it
// is as before start-up, so one call is all a fixture needs.
TEST_F(HelpTest, OneResetPutsBackEverythingARunLeaves) {
    const uint8_t voxgain = VOXGAIN;
    const CH_REC blank = CHDATA[3];
    install(crlf_lines({"%a x%Subject", "!a", "text"}));
    ASSERT_EQ(HELPKEY_COUNT, 1);
    FakeSerialDevice device;
    com_use_device(&device);
    ASSERT_EQ(com_open(0, 0), 0);
    RXD_COUNT = 3;
    undo_mark();
    CHDATA[3].empty = 0;
    ASSERT_TRUE(undo_record(1));
    EXTEND = 2;
    VOXGAIN = static_cast<uint8_t>(voxgain + 1);
    CLONEBUFF[100] = 0x5A;
    std::strcpy(EDITNAME, "other.q47");
    std::strcpy(TOP_TITLE, "title");
    DOT_COUNT = 7;
    cursor_disp(2);
    EDIT_CURSOR.top = 100;
    EDIT_CURSOR.line = 5;
    EDIT_CURSOR.col = 3;
    EDIT_CURSOR.shown = EDIT_CURSOR.marked = EDIT_CURSOR.editing = true;
    set_screen_painter(dsp_blue_back);
    CONFIG.com1 = "/dev/elsewhere";
    CONFIG.trace = "trace.txt";
    CHANNEL_BLOCK = {2, 5, true, ChannelSet().set(7)};
    COPIED_CHANNELS.resize(3);
    FIND_TEXT = "harbour";
    MARK_TEXT = "USB";
    std::strcpy(RADIO_SERIAL_ID, "0A1B2C3D");

    reset_program_state();

    EXPECT_EQ(EXTEND, 0);
    EXPECT_EQ(VOXGAIN, voxgain);
    EXPECT_EQ(std::memcmp(&CHDATA[3], &blank, sizeof blank), 0);
    EXPECT_EQ(CLONEBUFF[100], 0);
    EXPECT_STREQ(EDITNAME, "noname.q47");
    EXPECT_STREQ(TOP_TITLE, "");
    EXPECT_STREQ(CMDEXE_CD, "");
    EXPECT_EQ(COM_ACTIVE, 0);
    EXPECT_FALSE(device.is_open);
    EXPECT_EQ(RXD_COUNT, 0);
    EXPECT_EQ(DOT_COUNT, 0);
    EXPECT_EQ(CURSOR_TYPE, 1);
    EXPECT_EQ(HELPKEY_COUNT, 0);
    EXPECT_EQ(HELPINDEX_COUNT, 0);
    EXPECT_EQ(undo_count(), 0u);
    EXPECT_EQ(EDIT_CURSOR.top, 0);
    EXPECT_EQ(EDIT_CURSOR.line, 0);
    EXPECT_EQ(EDIT_CURSOR.col, 0);
    EXPECT_FALSE(EDIT_CURSOR.shown || EDIT_CURSOR.marked || EDIT_CURSOR.editing);
    EXPECT_EQ(screen_painter(), nullptr);
    EXPECT_EQ(CONFIG.com1, "/dev/ttyS0");
    EXPECT_EQ(CONFIG.trace, "");
    EXPECT_EQ(CHANNEL_BLOCK.first, -1);
    EXPECT_FALSE(CHANNEL_BLOCK.marking);
    EXPECT_TRUE(CHANNEL_BLOCK.chosen.none());
    EXPECT_TRUE(COPIED_CHANNELS.empty());
    EXPECT_EQ(FIND_TEXT, "");
    EXPECT_EQ(MARK_TEXT, "");
    EXPECT_STREQ(RADIO_SERIAL_ID, "");
}
