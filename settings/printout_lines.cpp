/*
 * Builds printer text from the screen: rows are read back from the console as cells, so a line
 * must be drawn before it can be printed.
 */
#include "settings/printout_lines.h"

#include <cstdio>
#include <cstring>

#include "platform/console.h"
#include "platform/file_system.h"
#include "program/program_globals.h"

void print_screen_row(prn::Job& job, int row, int left, int right, const char* margin) {
    con::Cell cells[con::SCREEN_COLS];
    char line[con::SCREEN_COLS + 1];
    const int width = right - left + 1;
    // The width is checked before gettext fills cells, which holds one screen row at most.
    if (width <= 0 || width > con::SCREEN_COLS || !con::gettext(left, row, right, row, cells))
        return;
    for (int i = 0; i < width; ++i)
        line[i] = cells[i].ch > 0x7F ? ' ' : static_cast<char>(cells[i].ch);
    // The newline takes the place of a terminator, so the length is passed: 80 columns give 81
    // bytes.
    line[width] = '\n';
    job.write_text(margin);
    job.write_text(line, static_cast<size_t>(width) + 1);
}

void print_file_header(prn::Job& job, int64_t printed_at, int page) {
    job.write_text("  File Name: ");
    job.write_text(EDITNAME, strnlen(EDITNAME, sizeof EDITNAME));
    const fsys::LocalTime t = fsys::local_time(static_cast<std::time_t>(printed_at));
    char stamp[64];
    // The three newlines end the header line and add two empty ones, so a header takes 3 lines of
    // the page.
    std::snprintf(stamp, sizeof stamp, "    %04d-%02d-%02d %02d:%02d    Page %d\n\n\n", t.year,
                  t.month, t.day, t.hour, t.minute, page);
    job.write_text(stamp);
}

void print_last_form_feed(prn::Job& job, int lines_on_page) {
    if (lines_on_page != 0) job.write_text("\f");
}
