// A channel's cells as the channel table shows them, for the screen and for
// the text that describes a data file without one.
#pragma once

#include "program/channel_record.h"

struct ChannelTexts {
    char chno[4];       // "012"
    char rxfreq[9];     // "07.05500", "--.-----" when empty
    char txfreq[9];     // also "Tx off  "
    char mode[5];       // "LSB ", ... "DATA", "????" outside the list
    char power[4];      // "Hi ", "Low"
    char alpha_tag[9];  // 8 columns, right-aligned before a NUL in the tag
    char tunermode[4];  // "Aut", "On ", "Off"
    char scmbcode[4];   // "Off", "01 " .. "16 "
    char selcall[4];    // "off", "on "
    char clksft[4];
    char tudata[6];  // "LLCCZ" in hex; the table shows it at factory level only
};

// number: 1..500.  Any record content is safe.
ChannelTexts channel_texts(const CH_REC& r, int number);
