#include "settings/printout_lines.h"

#include <cstring>

#include "platform/console.h"
#include "program/program_globals.h"

void print_screen_row(prn::Job& job, int row, int left, int right, const char* margin) {
    con::Cell cells[con::SCREEN_COLS];
    char line[con::SCREEN_COLS + 1];
    const int width = right - left + 1;
    if (width <= 0 || width > con::SCREEN_COLS || !con::gettext(left, row, right, row, cells))
        return;
    for (int i = 0; i < width; ++i)
        line[i] = cells[i].ch > 0x7F ? ' ' : static_cast<char>(cells[i].ch);
    line[width] = '\n';
    job.write_text(margin);
    job.write_text(line, static_cast<size_t>(width) + 1);
}

void print_file_header(prn::Job& job) {
    job.write_text("  File Name: ");
    job.write_text(EDITNAME, strnlen(EDITNAME, sizeof EDITNAME));
    job.write_text("\n\n\n");
}
