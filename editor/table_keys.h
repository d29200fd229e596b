// The channel table's keys for going to and finding channels, for marking
// them and for copying and changing the marked ones: Ctrl+Home, Ctrl+End,
// Ctrl+G, Ctrl+F, Ctrl+B, Ctrl+K, Esc, Ctrl+C, Ctrl+X, Ctrl+V and Ctrl+E.
#pragma once

#include <cstdint>
#include <string>

#include "editor/main_loop.h"

// Acts on k when it is one of these keys; false for any other key.
bool table_key(uint16_t k, EditorCursor& cursor);
// After any key of the table: while a block is being marked, the cursor's
// channel ends it.
void follow_marking(EditorCursor& cursor);

// Puts the cursor on channel index i, drawing the page as a page move does.
void go_to_channel(EditorCursor& cursor, int i);
// The next channel after `from` (wrapping round, `from` itself last) that
// meets the condition `what` (radio/channel_condition.h); -1 when none does
// or `what` is no condition.
int find_channel(const std::string& what, int from);
// Pastes the copied channels at channel index at, overwriting down to channel
// 500 at most; asks first when a used channel would be overwritten.  False
// when nothing was pasted.
bool paste_channels(int at);

// The last text searched for: Ctrl+F opens with it; and the last condition
// Ctrl+K marked by, which it opens with.
extern std::string FIND_TEXT;
extern std::string MARK_TEXT;
