// The channel list on the printer, page by page, as the table shows it.
#pragma once

#include "platform/printer.h"

// Prints every used channel, or the used ones marked when any are; draws on the first table row,
// which the caller redraws.  False when the destination could not be opened or a write failed.
bool print_chdata(const prn::Destination& dest);
