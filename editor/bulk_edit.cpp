#include "editor/bulk_edit.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "editor/channel_block.h"
#include "fleet/set_values.h"
#include "help/help_viewer.h"
#include "platform/console.h"
#include "platform/key_words.h"
#include "radio/channel_rules.h"
#include "radio/settings_block.h"
#include "screen/attributes.h"
#include "screen/entry_engine.h"
#include "screen/list_loop.h"
#include "screen/message_box.h"
#include "screen/toolkit.h"

namespace {

constexpr const char KEEP[] = "(keep)";
constexpr int BOX_LEFT = 19, BOX_RIGHT = 61, BOX_TOP = 6;
constexpr int LINE_COLUMN = 21, FIRST_ROW = BOX_TOP + 1;
constexpr int LINE_WIDTH = 39;
constexpr int VALUE_COLUMN = LINE_COLUMN + 21;

const char* const BULK_KEYS[4] = {"F1/Help           ", "F2/Apply (Enter)  ", "F3/               ",
                                  "F4/Cancel (Esc)   "};

enum class LineKind : uint8_t {
    CHOICE,
    CODE,
    TAG,
    TUNER_DATA
};

// The lines of the box, top to bottom: the fields of the table's columns
// that are changed by value, not by frequency or use.
struct BulkLine {
    ChannelFieldId field;
    const char* label;
    LineKind kind;
    int level;  // the access level that sees it
};

constexpr BulkLine LINES[] = {
    {FIELD_MODE, "Mode:", LineKind::CHOICE, 0},
    {FIELD_POWER, "Tx Power:", LineKind::CHOICE, 0},
    {FIELD_TUNERMODE, "Tuner Mode:", LineKind::CHOICE, 0},
    {FIELD_SCMB_ON, "Scrambler:", LineKind::CHOICE, 0},
    {FIELD_SCMB_CODE, "Scrambler Code:", LineKind::CODE, 0},
    {FIELD_SELCALL, "Sel Call:", LineKind::CHOICE, 0},
    {FIELD_CLKSFT, "Clock Shift:", LineKind::CHOICE, 0},
    {FIELD_TX_OFF, "Tx Off:", LineKind::CHOICE, 0},
    {FIELD_TUDATA, "Tuner Data:", LineKind::TUNER_DATA, 2},
    {FIELD_ALPHA_TAG, "Alpha Tag:", LineKind::TAG, 0},
};

// The names a choice line steps through: the cells, or off and on for a
// switch whose cell shows something else.
ValueNames choice_names(ChannelFieldId id) {
    const ChannelField& f = CHANNEL_FIELDS[id];
    if (f.cells.size() >= 2 && f.cells[0][0] != '\0') return f.cells;
    return ValueNames(SWITCH_CELLS);
}

std::string trimmed(const char* s) {
    std::string t = s;
    while (!t.empty() && t.back() == ' ') t.pop_back();
    return t;
}

// One line's state: a choice (-1 keeps) or a typed text (empty keeps).
struct LineValue {
    int choice = -1;
    std::string text;
};

struct BulkBox {
    std::vector<const BulkLine*> lines;
    std::vector<LineValue> values;
    std::vector<int> channels;  // the used ones
    int level = 0;
};

BulkBox* BOX = nullptr;  // for the list's draw callback

std::string shown_value(const BulkLine& line, const LineValue& v) {
    switch (line.kind) {
    case LineKind::CHOICE:
        return v.choice < 0 ? KEEP
                            : trimmed(choice_names(line.field)[static_cast<size_t>(v.choice)]);
    case LineKind::CODE: {
        if (v.choice < 0) return KEEP;
        char b[16];
        std::snprintf(b, sizeof b, "%02d", v.choice + 1);
        return b;
    }
    case LineKind::TAG:
    case LineKind::TUNER_DATA:
        return v.text.empty() ? KEEP : v.text;
    }
    return KEEP;
}

std::vector<BulkChange> changes_of(const BulkBox& box) {
    std::vector<BulkChange> out;
    for (size_t k = 0; k < box.lines.size(); ++k) {
        const BulkLine& line = *box.lines[k];
        const LineValue& v = box.values[k];
        if (line.kind == LineKind::CODE && v.choice >= 0)
            out.push_back({line.field, std::to_string(v.choice + 1)});
        else if (line.kind == LineKind::CHOICE && v.choice >= 0)
            out.push_back({line.field, shown_value(line, v)});
        else if (!v.text.empty())
            out.push_back({line.field, v.text});
    }
    return out;
}

// Until the field model's own rule for one record: the --set rule on a
// stand-in slot of the table.
std::string set_field(CH_REC& r, int index, const BulkChange& c, int level) {
    const CH_REC kept = CHDATA[index];
    CHDATA[index] = r;
    const std::vector<std::string> faults = apply_set_words(
        {std::to_string(index + 1) + "." + CHANNEL_FIELDS[c.field].name + "=" + c.word}, level);
    r = CHDATA[index];
    CHDATA[index] = kept;
    return faults.empty() ? "" : faults.front();
}

// How many of the channels the changes would change.
int changed_count(const BulkBox& box) {
    const std::vector<BulkChange> changes = changes_of(box);
    int n = 0;
    for (const int i : box.channels) {
        CH_REC r = CHDATA[i];
        for (const BulkChange& c : changes) set_field(r, i, c, box.level);
        if (std::memcmp(&r, &CHDATA[i], sizeof r) != 0) ++n;
    }
    return n;
}

void draw_count(const BulkBox& box) {
    char b[LINE_WIDTH + 1];
    const size_t total = box.channels.size();
    std::snprintf(b, sizeof b, " Enter changes %d of %zu channel%s", changed_count(box), total,
                  total == 1 ? "" : "s");
    con::textattr(ATTR_BOX_TITLE);
    dsp_fixed_text(LINE_COLUMN, FIRST_ROW + static_cast<int>(box.lines.size()) + 1, b, LINE_WIDTH);
}

void draw_line(const ListView&, int line, int entry, bool current) {
    const BulkBox& box = *BOX;
    const BulkLine& l = *box.lines[static_cast<size_t>(entry)];
    char b[LINE_WIDTH + 1];
    std::snprintf(b, sizeof b, " %-20.20s %-16.16s ", l.label,
                  shown_value(l, box.values[static_cast<size_t>(entry)]).c_str());
    con::textattr(current ? ATTR_FIELD : ATTR_BOX_TEXT);
    dsp_fixed_text(LINE_COLUMN, FIRST_ROW + line, b, LINE_WIDTH);
}

void step(const BulkLine& line, LineValue& v, bool forward) {
    const int count = line.kind == LineKind::CODE
                          ? SCMB_CODES
                          : static_cast<int>(choice_names(line.field).size());
    // (keep) stands before the first value and after the last.
    int c = v.choice + 1 + (forward ? 1 : -1);
    if (c < 0) c = count;
    if (c > count) c = 0;
    v.choice = c - 1;
}

int tag_filter(uint16_t k) { return tag_char_of(key::char_of(k)); }

void out_of_range(const char* what) {
    const std::string text = std::string("Out of range. ") + what + ".";
    check_box(text.c_str(), 0);
}

// A typed value on the line's row, opened by k; the value is kept only when
// it is good.
void typed_value(const BulkLine& line, LineValue& v, uint16_t k, int row) {
    const int y = FIRST_ROW + row;
    if (line.kind == LineKind::CODE) {
        DigitField field(VALUE_COLUMN, y, 2, 2, DigitField::DECIMAL);
        field.open(k);
        if (run_entry(field, "bulk_edit") != EntryEnd::ACCEPTED || field.typed() == 0) return;
        if (field.value() < 1 || field.value() > SCMB_CODES) return out_of_range("1 to 16");
        v.choice = field.value() - 1;
    } else if (line.kind == LineKind::TUNER_DATA) {
        DigitField field(VALUE_COLUMN, y, 5, 5, DigitField::HEX, '0');
        field.open(k);
        if (run_entry(field, "bulk_edit") != EntryEnd::ACCEPTED || field.typed() == 0) return;
        uint16_t tudata = 0;
        if (!tudata_of_text(field.digits_text(), tudata))
            return out_of_range("LLCCZ, C at most 3F, Z 0 or 1");
        v.text = field.digits_text();
    } else {
        TextField field(VALUE_COLUMN, y, TAG_LEN, TAG_LEN, tag_filter);
        field.attr = ATTR_FIELD;
        field.text = std::string(1, static_cast<char>(tag_filter(k)));
        field.cursor = field.text.size();
        if (run_entry(field, "bulk_edit") != EntryEnd::ACCEPTED) return;
        v.text = field.text;
    }
}

bool opens_typed_value(const BulkLine& line, uint16_t k) {
    const uint8_t c = key::char_of(k);
    switch (line.kind) {
    case LineKind::CODE:
        return c >= '0' && c <= '9';
    case LineKind::TUNER_DATA:
        return (c >= '0' && c <= '9') || (upper_case(c) >= 'A' && upper_case(c) <= 'F');
    case LineKind::TAG:
        return c != ' ' && tag_char_of(c) >= 0;
    case LineKind::CHOICE:
        return false;
    }
    return false;
}

// One key on the cursor's line.
void edit_line(BulkBox& box, int entry, int row, uint16_t k) {
    const BulkLine& line = *box.lines[static_cast<size_t>(entry)];
    LineValue& v = box.values[static_cast<size_t>(entry)];
    if (opens_typed_value(line, k)) {
        typed_value(line, v, k, row);
        return;
    }
    const bool back = k == key::BACKSPACE || (key::is_space(k) && shift_key_with(k));
    if (!back && !key::is_space(k)) return;
    if (line.kind == LineKind::CHOICE || line.kind == LineKind::CODE)
        step(line, v, !back);
    else if (back)
        v = LineValue{};  // a typed value goes back to (keep)
}

}  // namespace

int apply_bulk_changes(const std::vector<int>& channels, const std::vector<BulkChange>& changes,
                       int level) {
    int changed = 0;
    for (const int i : channels) {
        if (i < 0 || i >= CHANNEL_COUNT || CHDATA[i].empty != 0) continue;
        CH_REC r = CHDATA[i];
        for (const BulkChange& c : changes) set_field(r, i, c, level);
        if (std::memcmp(&r, &CHDATA[i], sizeof r) == 0) continue;
        CHDATA[i] = r;
        ++changed;
    }
    return changed;
}

void bulk_edit(int cursor_channel) {
    BulkBox box;
    box.level = EXTEND;
    for (const int i : marked_channels(cursor_channel))
        if (CHDATA[i].empty == 0) box.channels.push_back(i);
    if (box.channels.empty()) {
        check_box("No channel in use is marked.", 0);
        return;
    }
    for (const BulkLine& l : LINES)
        if (l.level <= box.level) box.lines.push_back(&l);
    box.values.resize(box.lines.size());
    BOX = &box;

    const int rows = static_cast<int>(box.lines.size());
    TEXT_SAVE* saved =
        open_titled_box(BOX_LEFT, BOX_TOP, BOX_RIGHT, FIRST_ROW + rows + 2, 22, " Bulk edit ");
    ListView list;
    list.left = BOX_LEFT + 1;
    list.right = BOX_RIGHT - 1;
    list.first_row = FIRST_ROW;
    list.rows = rows;
    list.count = rows;
    list.draw = draw_line;
    list_draw_page(list);
    draw_count(box);
    dsp_funckey(BULK_KEYS);
    bool apply = false;
    run_list(list, [&](uint16_t k) {
        switch (k) {
        case key::ESC:
        case key::F4:
            return ListStep::DONE;
        case key::ENTER:
        case key::F2:
            apply = true;
            return ListStep::DONE;
        case key::F1:
            dsp_help("bulk_edit");
            break;
        case key::LEFT:
        case key::RIGHT:
            return ListStep::GO_ON;
        default:
            edit_line(box, list_current(list), list.line, k);
            draw_count(box);
            break;
        }
        dsp_funckey(BULK_KEYS);
        return ListStep::GO_ON;
    });
    load_text(saved);
    BOX = nullptr;
    if (apply) apply_bulk_changes(box.channels, changes_of(box), box.level);
}
