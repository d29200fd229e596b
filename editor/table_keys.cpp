/*
 * Turns the table's keys into cursor moves, searches, marks and changes of CHDATA. table_key reads
 * the cursor's channel once, and that index is what finding, marking, copying and pasting start
 * from. Typed text passes through a small box that is closed again before its result is used.
 * Channel indexes count from 0, the numbers the user types from 1. Changes go straight into
 * CHDATA, and no undo step is made here.
 */
#include "editor/table_keys.h"

#include "radio/frequency_text.h"

#include <algorithm>
#include <cstdio>

#include "editor/bulk_edit.h"
#include "editor/channel_block.h"
#include "editor/channel_screen.h"
#include "editor/channel_table.h"
#include "platform/console.h"
#include "platform/key_words.h"
#include "radio/channel_condition.h"
#include "screen/attributes.h"
#include "screen/entry_engine.h"
#include "screen/message_box.h"
#include "screen/toolkit.h"

std::string FIND_TEXT;
std::string MARK_TEXT;

namespace {

// The small box the go-to and find fields stand in.
constexpr int BOX_LEFT = 20, BOX_TOP = 11, BOX_RIGHT = 60, BOX_BOTTOM = 13;
constexpr int TITLE_COLUMN = BOX_LEFT + 3, LABEL_COLUMN = BOX_LEFT + 2;
constexpr int FIELD_ROW = 12;
constexpr int FIELD_COLUMN = 45;
constexpr size_t FIND_CELLS = 14;
constexpr size_t FIND_LIMIT = 60;

// Gives -1 for a cancelled or empty entry. The range is checked by the caller, so a typed 0 gets
// the range message while a cancel stays silent.
int read_channel_number() {
    TEXT_SAVE* saved =
        open_titled_box(BOX_LEFT, BOX_TOP, BOX_RIGHT, BOX_BOTTOM, TITLE_COLUMN, " Go to ");
    con::textattr(ATTR_BOX_TEXT);
    con::gotoxy(LABEL_COLUMN, FIELD_ROW);
    con::cputs("Channel number (1-500):");
    DigitField field(FIELD_COLUMN, FIELD_ROW, 3, 3, DigitField::DECIMAL);
    field.open(key::ENTER);
    const EntryEnd end = run_entry(field, "edit_goto");
    load_text(saved);
    if (end != EntryEnd::ACCEPTED || field.typed() == 0) return -1;
    return field.value();
}

// The records are kept in the order marked_channels gives, without their places, so scattered
// channels paste as one run: indexes 3, 7 and 9 pasted at 20 fill 20, 21 and 22.
void copy_block(int cursor_channel, bool cut) {
    const std::vector<int> chosen = marked_channels(cursor_channel);
    COPIED_CHANNELS.clear();
    for (const int i : chosen) COPIED_CHANNELS.push_back(CHDATA[i]);
    if (cut)
        for (const int i : chosen) CHDATA[i] = blank_channel(i + 1);
    clear_marked_block();
}

// The condition typed into a box titled title, kept in text; false when
// none was given or it is not good (which is said).
bool read_condition(const char* title, std::string& text, ChannelCondition& condition) {
    TEXT_SAVE* saved =
        open_titled_box(BOX_LEFT, BOX_TOP, BOX_RIGHT, BOX_BOTTOM, TITLE_COLUMN, title);
    con::textattr(ATTR_BOX_TEXT);
    con::gotoxy(LABEL_COLUMN, FIELD_ROW);
    con::cputs("MHz, mode, power, tag:");
    TextField field(FIELD_COLUMN, FIELD_ROW, FIND_CELLS, FIND_LIMIT, any_char);
    field.text = text;
    field.cursor = field.text.size();
    const EntryEnd end = run_entry(field, "edit_goto");
    load_text(saved);
    if (end != EntryEnd::ACCEPTED || field.text.empty()) return false;
    // Kept before it is parsed, so a faulty condition comes back for correction the next time the
    // box opens.
    text = field.text;
    const std::string fault = parse_condition(text, condition);
    if (fault.empty()) return true;
    check_box(fault.c_str(), 0);
    return false;
}

// Ctrl+K: every used channel that meets the condition marked.
void mark_by_condition(EditorCursor& cursor) {
    ChannelCondition condition;
    if (!read_condition(" Mark ", MARK_TEXT, condition)) return;
    ChannelSet set;
    for (int i = 0; i < CHANNEL_COUNT; ++i)
        if (meets_condition(CHDATA[i], condition)) set.set(static_cast<size_t>(i));
    // The old marks are still untouched here, so a condition that nothing meets leaves them
    // standing.
    if (set.none()) {
        check_box("Not found.", 0);
        return;
    }
    mark_channel_set(set);
    list_draw_page(cursor);
    dsp_status();
}

}  // namespace

// Running n from 1 to CHANNEL_COUNT visits from itself last: with 500 channels and from 498 the
// order is 499, 0, 1 and so on up to 498.
int find_channel(const std::string& what, int from) {
    ChannelCondition condition;
    if (!parse_condition(what, condition).empty()) return -1;
    for (int n = 1; n <= CHANNEL_COUNT; ++n) {
        const int i = (from + n) % CHANNEL_COUNT;
        if (meets_condition(CHDATA[i], condition)) return i;
    }
    return -1;
}

void go_to_channel(EditorCursor& cursor, int i) {
    const bool on_page = i >= cursor.top && i < cursor.top + cursor.rows;
    const int top = on_page ? cursor.top : std::clamp(i - cursor.line, 0, list_max_top(cursor));
    list_show(cursor, top, i - top);
}

bool paste_channels(int at) {
    if (COPIED_CHANNELS.empty() || at < 0 || at >= CHANNEL_COUNT) return false;
    // What would run past the last channel is cut off: ten copied records at index 495 of 500
    // paste five.
    const int n = std::min<int>(static_cast<int>(COPIED_CHANNELS.size()), CHANNEL_COUNT - at);
    const bool overwrites =
        std::any_of(CHDATA + at, CHDATA + at + n, [](const CH_REC& c) { return c.empty == 0; });
    if (overwrites && check_box("Paste overwrites channels in use. OK?", 2) == 0) return false;
    std::copy(COPIED_CHANNELS.begin(), COPIED_CHANNELS.begin() + n, CHDATA + at);
    return true;
}

void follow_marking(EditorCursor& cursor) {
    if (!CHANNEL_BLOCK.marking) return;
    const int16_t now = static_cast<int16_t>(list_current(cursor));
    // Without a move the marked range is the same, so the redraw is spared.
    if (now == CHANNEL_BLOCK.last) return;
    CHANNEL_BLOCK.last = now;
    list_draw_page(cursor);
    dsp_status();
}

bool table_key(uint16_t k, EditorCursor& cursor) {
    const int current = list_current(cursor);
    switch (k) {
    case key::CTRL_HOME:
        list_show(cursor, 0, 0);
        return true;
    case key::CTRL_END:
        list_end(cursor);
        return true;
    case key::CTRL_G: {
        const int number = read_channel_number();
        if (number < 0) return true;
        if (number < 1 || number > CHANNEL_COUNT) {
            check_box("Channel numbers are 1 to 500.", 0);
            return true;
        }
        go_to_channel(cursor, number - 1);
        return true;
    }
    case key::CTRL_F: {
        ChannelCondition condition;
        if (!read_condition(" Find ", FIND_TEXT, condition)) return true;
        const int found = find_channel(FIND_TEXT, current);
        if (found < 0) {
            check_box("Not found.", 0);
            return true;
        }
        go_to_channel(cursor, found);
        return true;
    }
    case key::CTRL_B:
        // The first press sets both ends, the second fixes the last one. last is smaller than
        // first when the cursor moved up in between.
        if (CHANNEL_BLOCK.marking) {
            CHANNEL_BLOCK.last = static_cast<int16_t>(current);
            CHANNEL_BLOCK.marking = false;
        } else {
            clear_marked_block();
            CHANNEL_BLOCK.first = CHANNEL_BLOCK.last = static_cast<int16_t>(current);
            CHANNEL_BLOCK.marking = true;
        }
        list_draw_page(cursor);
        dsp_status();
        return true;
    case key::CTRL_K:
        mark_by_condition(cursor);
        return true;
    case key::CTRL_E:
        bulk_edit(current);
        list_draw_page(cursor);
        dsp_status();
        return true;
    case key::ESC:
        // With nothing marked, Esc is passed back as not handled, so the caller can act on it.
        if (!has_marked_channels()) return false;
        clear_marked_block();
        list_draw_page(cursor);
        dsp_status();
        return true;
    case key::CTRL_C:
    case key::CTRL_X:
        copy_block(current, k == key::CTRL_X);
        list_draw_page(cursor);
        dsp_status();
        return true;
    case key::CTRL_V:
        if (paste_channels(current)) list_draw_page(cursor);
        return true;
    default:
        return false;
    }
}
