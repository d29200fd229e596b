/*
 * Prints the used channels by drawing each one on the table's first screen row and copying that
 * row to the print job, so paper and screen share one layout. Open and write failures both come
 * back as false.
 */
#include "editor/channel_printout.h"

#include "editor/channel_block.h"
#include "editor/channel_screen.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "program/channel_record.h"
#include "program/program_globals.h"
#include "settings/printout_lines.h"

bool print_chdata(const prn::Destination& dest) {
    prn::Job job;
    if (!job.open(dest, "cq47 channel data")) return false;
    const int64_t printed_at = clk::now_seconds();
    int page = 0;
    int lines = 0;
    auto page_header = [&] {
        print_file_header(job, printed_at, ++page);
        print_screen_row(job, TITLE_UPPER_SCREEN_ROW);
        print_screen_row(job, TITLE_LOWER_SCREEN_ROW);
        // The header counts as five lines of the page.
        lines = 5;
    };
    page_header();  // an empty table still prints its header
    for (int i = 0; i < CHANNEL_COUNT; ++i) {
        if (CHDATA[i].empty != 0) continue;
        // With channels marked, the marked ones are what is printed.
        if (has_marked_channels() && !in_marked_block(i)) continue;
        // A zero count means the last page was full; its successor's header waits until another
        // channel needs it.
        if (lines == 0) page_header();
        dsp_line(0, i);
        print_screen_row(job, TABLE_FIRST_SCREEN_ROW);
        if (++lines > PRINT_PAGE_LINES - 1) {
            job.write_text("\f");
            lines = 0;
        }
    }
    print_last_form_feed(job, lines);
    return job.close();
}
