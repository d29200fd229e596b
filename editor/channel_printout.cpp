#include "editor/channel_printout.h"

#include "editor/channel_screen.h"
#include "platform/console.h"
#include "program/channel_record.h"
#include "program/program_globals.h"
#include "settings/printout_lines.h"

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
