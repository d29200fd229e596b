#include "settings/factory_editor.h"

#include <cstdio>
#include <cstring>

#include "platform/console.h"
#include "platform/key_words.h"
#include "radio/settings_block.h"
#include "screen/list_loop.h"
#include "screen/toolkit.h"
#include "settings/settings_editors.h"
#include "settings/settings_fields.h"
#include "settings/settings_frame.h"

namespace {

struct FactItem {
    const char* label;
    uint8_t* byte;  // null for the serial ID
};

// The six frequency segments of the transmit gain groups.
const char* const GAIN_SEGMENTS[6] = {"00-04", "04-06", "06-09", "09-13", "13-20", "20-30"};

const FactItem* fact_items() {
    static char gain_labels[4][6][24];
    static const FactItem* table = [] {
        static FactItem t[FACT_COUNT];
        int n = 0;
        t[n++] = {"Serial ID no:", nullptr};
        const FactItem fixed[] = {
            {"SQL Tight Data:", &SQLTITDATA}, {"SQL Level:", &SQLLVDATA},
            {"CW PTT Send:", &CWPTTSEND},     {"SSB Po Hi 00-10:", &SSBPOHI10},
            {"SSB Po Hi 10-20:", &SSBPOHI20}, {"SSB Po Hi 20-30:", &SSBPOHI30},
            {"SSB Po Lo 00-10:", &SSBPOLO10}, {"SSB Po Lo 10-20:", &SSBPOLO20},
            {"SSB Po Lo 20-30:", &SSBPOLO30}, {"AM Po Hi 00-10:", &AMPOHI10},
            {"AM Po Hi 10-20:", &AMPOHI20},   {"AM Po Hi 20-30:", &AMPOHI30},
            {"AM Po Lo 00-10:", &AMPOLO10},   {"AM Po Lo 10-20:", &AMPOLO20},
            {"AM Po Lo 20-30:", &AMPOLO30},   {"Reverse ALC:", &REVALC},
        };
        for (const FactItem& f : fixed) t[n++] = f;
        static const struct {
            const char* name;
            uint8_t* bytes[6];
        } GAINS[4] = {
            {"SSB Tx Ga Hi",
             {&SSBTXGHI04, &SSBTXGHI06, &SSBTXGHI09, &SSBTXGHI13, &SSBTXGHI20, &SSBTXGHI30}},
            {"SSB Tx Ga Lo",
             {&SSBTXGLO04, &SSBTXGLO06, &SSBTXGLO09, &SSBTXGLO13, &SSBTXGLO20, &SSBTXGLO30}},
            {"AM Tx Ga Hi",
             {&AMTXGHI04, &AMTXGHI06, &AMTXGHI09, &AMTXGHI13, &AMTXGHI20, &AMTXGHI30}},
            {"AM Tx Ga Lo",
             {&AMTXGLO04, &AMTXGLO06, &AMTXGLO09, &AMTXGLO13, &AMTXGLO20, &AMTXGLO30}},
        };
        for (int g = 0; g < 4; ++g)
            for (int s = 0; s < 6; ++s) {
                std::snprintf(gain_labels[g][s], sizeof gain_labels[g][s], "%s %s:", GAINS[g].name,
                              GAIN_SEGMENTS[s]);
                t[n++] = {gain_labels[g][s], GAINS[g].bytes[s]};
            }
        const FactItem last[] = {{"Over Heat1:", &OVERHEAT1},
                                 {"Over Heat2:", &OVERHEAT2},
                                 {"Hi SWR Check:", &HISWRCHK},
                                 {"Rx Gain:", &RXGAIN}};
        for (const FactItem& f : last) t[n++] = f;
        return t;
    }();
    return table;
}

const char* const FACT_KEYS[4] = {"F1/Help           ", "F2/Write Factory  ", "F3/               ",
                                  "F7/Return Editor  "};
constexpr int VALUE_COLUMN = 43;

void draw_line(const ListView& list, int line, int, bool current) {
    dsp_fact_line(line, list.top, current ? 1 : 0);
}

// A key on the line under the cursor: the serial ID at the factory level only.
void edit_item(int position, uint16_t k, int row) {
    const FactItem& item = fact_items()[position];
    if (item.byte == nullptr) {
        if (EXTEND >= 2) edit_idin(k, VALUE_COLUMN, row);
        return;
    }
    const int value = edit_bytein(k, VALUE_COLUMN, row);
    if (value >= 0) *item.byte = static_cast<uint8_t>(value);
}

}  // namespace

void dsp_fact_line(int line, int top, int mode) {
    if (line < 0 || line >= SETTINGS_LIST_ROWS || top < 0 || top + line >= FACT_COUNT) return;
    con::textattr(mode ? ATTR_FIELD : ATTR_BOX_TEXT);
    const FactItem& item = fact_items()[top + line];
    char text[64];
    int n = std::snprintf(text, sizeof text, " %-20.20s", item.label);
    if (item.byte == nullptr) {
        text[n++] = ' ';
        for (const char c : serial_id_text(HARDNOID)) text[n++] = c;
        std::memset(text + n, ' ', 9);
        n += 9;
    } else {
        char value[8];
        std::snprintf(value, sizeof value, "%03d", *item.byte);
        n += std::snprintf(text + n, sizeof text - static_cast<size_t>(n), " %-16.16s ", value);
    }
    dsp_fixed_text(21, SETTINGS_FIRST_ROW + line, std::string_view(text, static_cast<size_t>(n)),
                   n);
}

void dsp_fact_page(int top) {
    for (int line = 0; line < SETTINGS_LIST_ROWS; ++line) dsp_fact_line(line, top, 0);
}

void edit_fact_data() {
    TEXT_SAVE* saved = open_titled_box(19, 6, 61, 22, 22, " Edit factory data ");
    dsp_fact_page(0);
    dsp_funckey(FACT_KEYS);
    ListView list = settings_list(20, 60, FACT_COUNT, draw_line);
    run_list(list, [&](uint16_t k) {
        switch (k) {
        case key::LEFT:
        case key::RIGHT:
            return ListStep::GO_ON;
        case key::ESC:
        case key::F4:
        case key::F7:
            load_text(saved);
            return ListStep::DONE;
        default:
            if (list_takes(list, k)) return ListStep::PASS;
            if (!factory_key(k)) edit_item(list_current(list), k, SETTINGS_FIRST_ROW + list.line);
            dsp_funckey(FACT_KEYS);
            return ListStep::GO_ON;
        }
    });
}
