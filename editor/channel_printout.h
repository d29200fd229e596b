// The channel list on the printer, page by page, as the table shows it.
#pragma once

#include "platform/printer.h"

constexpr int PRINT_PAGE_LINES = 66;

// Prints every used channel; draws on the first table row, which the caller
// redraws.  False when the destination could not be opened or a write failed.
bool print_chdata(const prn::Destination& dest);

// One screen row as a printed line: 80 characters, codes above 0x7F as
// blanks, then "\n".
void print_screen_row(prn::Job& job, int row, int left = 1, int right = 80);
// The page header with the data file name and its two empty lines.
void print_file_header(prn::Job& job);
