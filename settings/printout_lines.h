// The lines both printouts are made of: the page header and screen rows
// copied to the printer as they are shown.
#pragma once

#include <cstdint>

#include "platform/printer.h"

constexpr int PRINT_PAGE_LINES = 66;

// Columns left..right of screen row `row` after `margin`, codes above 0x7F
// (frame lines) as blanks, then "\n".
void print_screen_row(prn::Job& job, int row, int left = 1, int right = 80,
                      const char* margin = "");
// The page header: the data file name as held, the date and time the
// printout was made (calendar seconds) and the page number, then two empty lines.
void print_file_header(prn::Job& job, int64_t printed_at, int page);
// Ends the printout: a form feed unless the last page was just ended by one.
void print_last_form_feed(prn::Job& job, int lines_on_page);
