#include "editor/bulk_edit.h"

#include <cstdio>
#include <cstring>

#include "editor/channel_block.h"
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
// A line is " label(20) value(16) ": the value, and a typed one, stand here.
constexpr int VALUE_COLUMN = LINE_COLUMN + 22, VALUE_WIDTH = 16;

const char* const BULK_KEYS[4] = {"F1/Help           ", "F2/Apply (Enter)  ", "F3/               ",
                                  "F4/Cancel (Esc)   "};

// The lines of the box, top to bottom: the fields of the table's columns
// that are changed by value, not by frequency or use.  Each row of the
// field table says how its value is stepped or typed and who may change it.
struct BulkLine {
    ChannelFieldId field;
    const char* label;
};

constexpr BulkLine LINES[] = {
    {FIELD_MODE, "Mode:"},
    {FIELD_POWER, "Tx Power:"},
    {FIELD_TUNERMODE, "Tuner Mode:"},
    {FIELD_SCMB_ON, "Scrambler:"},
    {FIELD_SCMB_CODE, "Scrambler Code:"},
    {FIELD_SELCALL, "Sel Call:"},
    {FIELD_CLKSFT, "Clock Shift:"},
    {FIELD_TX_OFF, "Tx Off:"},
    {FIELD_TUDATA, "Tuner Data:"},
    {FIELD_ALPHA_TAG, "Alpha Tag:"},
};

const ChannelField& field_of(const BulkLine& line) { return CHANNEL_FIELDS[line.field]; }

bool stepped(const BulkLine& line) {
    const FieldKind k = field_of(line).kind;
    return k == FieldKind::NAMED || k == FieldKind::SWITCH || k == FieldKind::CODE;
}

// The names a stepped line goes through: the cells, off and on for a switch.
ValueNames choice_names(const BulkLine& line) {
    const ChannelField& f = field_of(line);
    return f.kind == FieldKind::SWITCH ? ValueNames(SWITCH_CELLS) : f.cells;
}

int choice_count(const BulkLine& line) {
    const ChannelField& f = field_of(line);
    return f.kind == FieldKind::CODE ? f.high - f.low + 1
                                     : static_cast<int>(choice_names(line).size());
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

// The value as the line shows it; a code as its cell does ("05").
std::string shown_value(const BulkLine& line, const LineValue& v) {
    if (!stepped(line)) return v.text.empty() ? KEEP : v.text;
    if (v.choice < 0) return KEEP;
    if (field_of(line).kind != FieldKind::CODE)
        return trimmed(choice_names(line)[static_cast<size_t>(v.choice)]);
    char b[16];
    std::snprintf(b, sizeof b, "%02d", field_of(line).low + v.choice);
    return b;
}

// The value as --set takes it.
std::string value_word(const BulkLine& line, const LineValue& v) {
    if (stepped(line) && field_of(line).kind == FieldKind::CODE)
        return std::to_string(field_of(line).low + v.choice);
    return shown_value(line, v);
}

bool changed(const BulkLine& line, const LineValue& v) {
    return stepped(line) ? v.choice >= 0 : !v.text.empty();
}

std::vector<BulkChange> changes_of(const BulkBox& box) {
    std::vector<BulkChange> out;
    for (size_t k = 0; k < box.lines.size(); ++k)
        if (changed(*box.lines[k], box.values[k]))
            out.push_back({box.lines[k]->field, value_word(*box.lines[k], box.values[k])});
    return out;
}

// The changes in order through the field rules; a value the box took is
// one they take, so none is refused here.
void apply_changes(CH_REC& r, const std::vector<BulkChange>& changes, int level) {
    for (const BulkChange& c : changes) set_field_word(r, c.field, c.word, level);
}

// How many of the channels the changes would change.
int changed_count(const BulkBox& box) {
    const std::vector<BulkChange> changes = changes_of(box);
    int n = 0;
    for (const int i : box.channels) {
        CH_REC r = CHDATA[i];
        apply_changes(r, changes, box.level);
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

void draw_line(const BulkBox& box, int line, int entry, bool current) {
    const BulkLine& l = *box.lines[static_cast<size_t>(entry)];
    char b[LINE_WIDTH + 1];
    std::snprintf(b, sizeof b, " %-20.20s %-16.16s ", l.label,
                  shown_value(l, box.values[static_cast<size_t>(entry)]).c_str());
    con::textattr(current ? ATTR_FIELD : ATTR_BOX_TEXT);
    dsp_fixed_text(LINE_COLUMN, FIRST_ROW + line, b, LINE_WIDTH);
}

void step(const BulkLine& line, LineValue& v, bool forward) {
    const int count = choice_count(line);
    // (keep) stands before the first value and after the last.
    int c = v.choice + 1 + (forward ? 1 : -1);
    if (c < 0) c = count;
    if (c > count) c = 0;
    v.choice = c - 1;
}

int tag_filter(uint16_t k) { return tag_char_of(key::char_of(k)); }

// A typed value on the line's row, opened by k; the value is kept only when
// the field's rule takes it.
void typed_value(const BulkLine& line, LineValue& v, uint16_t k, int row) {
    const ChannelField& f = field_of(line);
    const int y = FIRST_ROW + row;
    // A field narrower than "(keep)" would leave its end standing beside it.
    con::textattr(ATTR_FIELD);
    dsp_fixed_text(VALUE_COLUMN, y, "", VALUE_WIDTH);
    std::string typed;
    if (f.kind == FieldKind::TAG) {
        TextField field(VALUE_COLUMN, y, TAG_LEN, TAG_LEN, tag_filter);
        field.attr = ATTR_FIELD;
        field.text = std::string(1, static_cast<char>(tag_filter(k)));
        field.cursor = field.text.size();
        if (run_entry(field, "bulk_edit") != EntryEnd::ACCEPTED) return;
        typed = field.text;
    } else {
        const bool hex = f.kind == FieldKind::TUNER;
        const int digits = hex ? 5 : 2;
        DigitField field(VALUE_COLUMN, y, digits, digits,
                         hex ? DigitField::HEX : DigitField::DECIMAL, hex ? '0' : 0);
        field.open(k);
        if (run_entry(field, "bulk_edit") != EntryEnd::ACCEPTED || field.typed() == 0) return;
        typed = std::to_string(field.value());
        if (hex) typed = field.digits_text();
    }
    CH_REC probe = blank_channel(1);
    const std::string fault = set_field_word(probe, line.field, typed, FACTORY_LEVEL);
    if (!fault.empty()) {
        const std::string text = "Out of range. " + allowed_words(line.field) + ".";
        check_box(text.c_str(), 0);
        return;
    }
    if (stepped(line))
        v.choice = std::stoi(typed) - f.low;
    else
        v.text = typed;
}

bool opens_typed_value(const BulkLine& line, uint16_t k) {
    const uint8_t c = key::char_of(k);
    switch (field_of(line).kind) {
    case FieldKind::CODE:
        return c >= '0' && c <= '9';
    case FieldKind::TUNER:
        return (c >= '0' && c <= '9') || (upper_case(c) >= 'A' && upper_case(c) <= 'F');
    case FieldKind::TAG:
        return c != ' ' && tag_char_of(c) >= 0;
    default:
        return false;
    }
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
    if (stepped(line))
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
        apply_changes(r, changes, level);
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
        if (field_of(l).level <= box.level && field_of(l).editor_edits) box.lines.push_back(&l);
    box.values.resize(box.lines.size());

    const int rows = static_cast<int>(box.lines.size());
    TEXT_SAVE* saved =
        open_titled_box(BOX_LEFT, BOX_TOP, BOX_RIGHT, FIRST_ROW + rows + 2, 22, " Bulk edit ");
    ListView list;
    list.left = BOX_LEFT + 1;
    list.right = BOX_RIGHT - 1;
    list.first_row = FIRST_ROW;
    list.rows = rows;
    list.count = rows;
    list.draw = [&box](const ListView&, int line, int entry, bool current) {
        draw_line(box, line, entry, current);
    };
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
            if (list_takes(list, k)) return ListStep::PASS;
            edit_line(box, list_current(list), list.line, k);
            draw_count(box);
            break;
        }
        dsp_funckey(BULK_KEYS);
        return ListStep::GO_ON;
    });
    load_text(saved);
    if (apply) apply_bulk_changes(box.channels, changes_of(box), box.level);
}
