#include "settings/settings_printout.h"

#include "platform/clock.h"
#include "platform/console.h"
#include "radio/option_texts.h"
#include "radio/settings_block.h"
#include "screen/toolkit.h"
#include "settings/factory_editor.h"
#include "settings/option_list.h"
#include "settings/printout_lines.h"
#include "settings/settings_frame.h"
#include "settings/temperature_editor.h"

namespace {

using DrawLine = void (*)(int line, int top, int mode);
using DrawPage = void (*)(int top);

struct Section {
    const char* title;  // the job's name in the print queue
    int min_level;
    int left, right;              // the box, rows 6 to 22; its columns are read back
    int save_right, save_bottom;  // the editors' shadow area is saved too, though none is drawn
    const char* margin;
    int (*count)();
    DrawLine draw_line;
    DrawPage draw_page;
    void (*draw_headings)();  // column headings printed under each page header, or none
    int heading_row;
};

constexpr int BOX_TOP = 6;
constexpr int BOX_BOTTOM = 22;

const Section SECTIONS[] = {
    {"cq47 option settings", 0, 19, 61, 61, 22, "    ", [] { return option_item_count(EXTEND); },
     dsp_option_line, dsp_option_page, nullptr, 0},
    {"cq47 factory data", 1, 19, 61, 63, 23, "    ", [] { return FACT_COUNT; }, dsp_fact_line,
     dsp_fact_page, nullptr, 0},
    {"cq47 temperature data", 2, 10, 72, 74, 23, "     ", [] { return TEMP_ROWS; }, dsp_temp_line,
     dsp_temp_page, dsp_temp_headings, TEMP_HEADING_ROW},
};

bool print_section(const Section& s, const prn::Destination& dest) {
    TEXT_SAVE* saved = save_text(s.left, BOX_TOP, s.save_right, s.save_bottom);
    // Without the saved area the screen could not be given back: like a
    // missing work buffer, the section is left out without a word.
    if (saved == nullptr) return true;
    dsp_box(s.left, BOX_TOP, s.right, BOX_BOTTOM, 1, 0);
    s.draw_page(0);
    if (s.draw_headings) s.draw_headings();
    con::flush();

    prn::Job job;
    if (!job.open(dest, s.title)) {
        load_text(saved);
        return false;
    }
    const int64_t printed_at = clk::now_seconds();
    int page = 0;
    int lines = 0;
    const int count = s.count();
    for (int i = 0; i < count; ++i) {
        if (lines == 0) {
            print_file_header(job, printed_at, ++page);
            lines = 3;
            if (s.draw_headings) {
                print_screen_row(job, s.heading_row, s.left, s.right, s.margin);
                ++lines;
            }
        }
        s.draw_line(0, i, 0);
        print_screen_row(job, SETTINGS_FIRST_ROW, s.left, s.right, s.margin);
        if (++lines > PRINT_PAGE_LINES - 1) {
            job.write_text("\f");
            lines = 0;
        }
    }
    print_last_form_feed(job, lines);
    const bool ok = job.close();
    load_text(saved);
    return ok;
}

}  // namespace

bool print_common(const prn::Destination& dest) {
    for (const Section& s : SECTIONS) {
        if (EXTEND < s.min_level) continue;
        if (!print_section(s, dest)) return false;
    }
    return true;
}
