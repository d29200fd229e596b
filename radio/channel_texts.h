// A channel's cells as the channel table shows them, for the screen and for
// the text that describes a data file without one.
#pragma once

#include "program/channel_record.h"
#include "radio/channel_fields.h"

struct ChannelTexts {
    char cells[COLUMN_COUNT][9];  // each its column's width; the tuner data at any level
};

// number: 1..500.  Any record content is safe.
ChannelTexts channel_texts(const CH_REC& r, int number);
// The text of a column (a ChannelColumn) among t.
const char* column_text(const ChannelTexts& t, int column);
