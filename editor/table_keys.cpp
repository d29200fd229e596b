#include "editor/table_keys.h"

#include <algorithm>
#include <cstdio>

#include "editor/channel_block.h"
#include "editor/channel_screen.h"
#include "editor/channel_table.h"
#include "platform/console.h"
#include "platform/key_words.h"
#include "screen/attributes.h"
#include "screen/entry_engine.h"
#include "screen/message_box.h"
#include "screen/toolkit.h"

std::string FIND_TEXT;

namespace {

// The small box the go-to and find fields stand in.
constexpr int BOX_LEFT = 20, BOX_TOP = 11, BOX_RIGHT = 60, BOX_BOTTOM = 13;
constexpr int TITLE_COLUMN = BOX_LEFT + 3, LABEL_COLUMN = BOX_LEFT + 2;
constexpr int FIELD_ROW = 12;
constexpr int FIELD_COLUMN = 45;
constexpr size_t FIND_CELLS = 12;
constexpr size_t FIND_LIMIT = 12;
constexpr int FREQ_DECIMALS = 5;  // 10 Hz steps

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

bool read_find_text() {
    TEXT_SAVE* saved =
        open_titled_box(BOX_LEFT, BOX_TOP, BOX_RIGHT, BOX_BOTTOM, TITLE_COLUMN, " Find ");
    con::textattr(ATTR_BOX_TEXT);
    con::gotoxy(LABEL_COLUMN, FIELD_ROW);
    con::cputs("MHz or alpha tag:");
    TextField field(FIELD_COLUMN - 5, FIELD_ROW, FIND_CELLS, FIND_LIMIT, any_char);
    field.text = FIND_TEXT;
    field.cursor = field.text.size();
    const EntryEnd end = run_entry(field, "edit_goto");
    load_text(saved);
    if (end != EntryEnd::ACCEPTED) return false;
    FIND_TEXT = field.text;
    return !FIND_TEXT.empty();
}

bool tag_holds(const CH_REC& c, const std::string& what) {
    const std::string tag(c.alpha_tag, sizeof c.alpha_tag);
    const auto same = [](char a, char b) {
        return upper_case(static_cast<uint8_t>(a)) == upper_case(static_cast<uint8_t>(b));
    };
    return std::search(tag.begin(), tag.end(), what.begin(), what.end(), same) != tag.end();
}

void copy_block(int cursor_channel, bool cut) {
    int low = 0, high = 0;
    marked_range(cursor_channel, low, high);
    COPIED_CHANNELS.assign(CHDATA + low, CHDATA + high + 1);
    if (cut)
        for (int i = low; i <= high; ++i) CHDATA[i] = blank_channel(i + 1);
    clear_marked_block();
}

}  // namespace

int32_t typed_frequency(const std::string& what) {
    int64_t hz = 0;
    int decimals = -1;  // -1 before the dot
    bool digits = false;
    for (char c : what) {
        if (c == '.' && decimals < 0) {
            decimals = 0;
        } else if (c >= '0' && c <= '9' && decimals < FREQ_DECIMALS) {
            hz = hz * 10 + (c - '0');
            digits = true;
            if (decimals >= 0) ++decimals;
            if (hz > 1000000000) return -1;
        } else {
            return -1;
        }
    }
    if (!digits) return -1;
    for (int d = std::max(decimals, 0); d < FREQ_DECIMALS; ++d) hz *= 10;
    return static_cast<int32_t>(hz * 10);
}

int find_channel(const std::string& what, int from) {
    const int32_t hz = typed_frequency(what);
    for (int n = 1; n <= CHANNEL_COUNT; ++n) {
        const int i = (from + n) % CHANNEL_COUNT;
        const CH_REC& c = CHDATA[i];
        if (c.empty != 0) continue;
        if (hz >= 0 ? c.rxfreq == hz || (c.tx_off == 0 && c.txfreq == hz) : tag_holds(c, what))
            return i;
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
    if (now == CHANNEL_BLOCK.last) return;
    CHANNEL_BLOCK.last = now;
    list_draw_page(cursor);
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
        if (!read_find_text()) return true;
        const int found = find_channel(FIND_TEXT, current);
        if (found < 0) {
            check_box("Not found.", 0);
            return true;
        }
        go_to_channel(cursor, found);
        return true;
    }
    case key::CTRL_B:
        if (CHANNEL_BLOCK.marking) {
            CHANNEL_BLOCK.last = static_cast<int16_t>(current);
            CHANNEL_BLOCK.marking = false;
        } else {
            CHANNEL_BLOCK.first = CHANNEL_BLOCK.last = static_cast<int16_t>(current);
            CHANNEL_BLOCK.marking = true;
        }
        list_draw_page(cursor);
        return true;
    case key::CTRL_C:
    case key::CTRL_X:
        copy_block(current, k == key::CTRL_X);
        list_draw_page(cursor);
        return true;
    case key::CTRL_V:
        if (paste_channels(current)) list_draw_page(cursor);
        return true;
    default:
        return false;
    }
}
