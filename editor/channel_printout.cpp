#include "editor/channel_printout.h"

#include <cstdio>

#include "editor/channel_screen.h"
#include "platform/console.h"
#include "program/channel_record.h"
#include "program/program_globals.h"

void print_screen_row(prn::Job& job, int row, int left, int right) {
    con::Cell cells[con::SCREEN_COLS];
    char line[con::SCREEN_COLS + 2];
    const int width = right - left + 1;
    if (width <= 0 || width > con::SCREEN_COLS || !con::gettext(left, row, right, row, cells))
        return;
    for (int i = 0; i < width; ++i)
        line[i] = cells[i].ch > 0x7F ? ' ' : static_cast<char>(cells[i].ch);
    line[width] = '\n';
    job.write_text(line, static_cast<size_t>(width) + 1);
}

void print_file_header(prn::Job& job) {
    job.write_text("  File Name: ");
    job.write_text(EDITNAME);
    job.write_text("\n\n\n");
}

bool print_chdata(const prn::Destination& dest) {
    prn::Job job;
    if (!job.open(dest, "cq47 channel data")) return false;
    int lines = 0;
    for (int i = 0; i < CHANNEL_COUNT; ++i) {
        if (lines == 0) {
            print_file_header(job);
            print_screen_row(job, 6);
            print_screen_row(job, 7);
            lines = 5;
        }
        if (CHDATA[i].empty != 0) continue;
        dsp_line(0, i);
        print_screen_row(job, TABLE_FIRST_SCREEN_ROW);
        if (++lines > PRINT_PAGE_LINES - 1) {
            job.write_text("\f");
            lines = 0;
        }
    }
    job.write_text("\f");
    return job.close();
}
