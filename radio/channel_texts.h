// A channel's cells as the channel table shows them, for the screen and for
// the text that describes a data file without one.
#pragma once

#include "program/channel_record.h"

struct ChannelTexts {
    char chno[4];       // "012"
    char rxfreq[9];     // "07.05500", "--.-----" when empty
    char txfreq[9];     // also the tx off text
    char mode[5];       // a name of the mode, "????" outside the list
    char power[4];
    char alpha_tag[9];  // 8 columns, right-aligned before a NUL in the tag
    char tunermode[4];
    char scmbcode[4];   // the code "01 " .. "16 " when on
    char selcall[4];
    char clksft[4];
    char tudata[6];  // "LLCCZ" in hex; the table shows it at factory level only
};

// number: 1..500.  Any record content is safe.
ChannelTexts channel_texts(const CH_REC& r, int number);
// The text of a column (a ChannelColumn) among t.
const char* column_text(const ChannelTexts& t, int column);
