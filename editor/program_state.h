// Everything the program keeps from one call to the next, and the one reset
// that puts all of it back as it is before start-up, so that a run of the
// editor (or a test) begins from the same state every time.
//
// Under their own names, where they belong:
//   the radio's data     CHDATA, the settings block (EXTEND, RSSPEED,
//                        CPUVERSION and every option), CLONEBUFF, the change
//                        snapshots SNAPSHOT_BUFF and COMPARE_BUFF
//   names and paths      EDITNAME, TOP_TITLE, START_CD, CMDEXE_CD
//   the link             COM_ACTIVE, the receive queue RXD_*, DOT_COUNT
//   the screen           CURSOR_TYPE, the help tables HELPKEY_TABLE and
//                        HELPINDEX_TABLE (and whether the help file was too
//                        slow to read)
// and the state of this program's own that no description names:
//   CONFIG               the program's config file (platform/config_file.h)
//   the serial line      the device and the trace behind COM1 and COM2,
//                        the last fault and port name (link/serial_driver.cpp)
//   RADIO_SERIAL_ID      the serial ID of the radio read last (link/clone_read.h)
//   the help hook        how F1 below the help layer reaches the viewer
//                        (screen/help_hook.cpp)
//   EDIT_CURSOR          the channel table's place and rows, whether it is
//                        shown (editor/main_loop.h)
//   the screen painter   what lies under every box, and the boxes open, for
//                        a change of the terminal's rows (screen/relayout.h)
//   the undo history     its steps and its mark (editor/undo_history.cpp)
//   CHANNEL_BLOCK, COPIED_CHANNELS, FIND_TEXT, MARK_TEXT   the marked
//                        channels, the copied channels and the last texts
//                        looked for and marked by
//                        (editor/channel_block.h, editor/table_keys.h)
// The console and the keyboard are the platform's, started by their backend.
// Every writable object of the built library is checked against this list
// (tests/test_program_state.cpp), so a new one has to be placed.
#pragma once

void reset_program_state();
