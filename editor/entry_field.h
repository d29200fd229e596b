// What the column editors of the channel table share: the record under a
// table row, and the entry engine's character tests.
#pragma once

#include "editor/channel_table.h"
#include "screen/entry_engine.h"

// The record of table row `row` below `top`, or null when that is no channel.
CH_REC* channel_at(int row, int top);
