/*
 * Edits a channel's alpha tag in its table cell. Enter opens the present text and a tag character
 * starts a new one; the record is written only once the entry is accepted. On an empty channel the
 * key goes no further than ch_enable.
 */
#include "editor/alpha_tag_editor.h"

#include <cstring>

#include "editor/channel_columns.h"
#include "editor/channel_screen.h"
#include "editor/entry_field.h"
#include "editor/freq_entry.h"
#include "platform/key_words.h"
#include "radio/channel_rules.h"
#include "screen/entry_engine.h"

namespace {

constexpr int TAG_FIELD_X = CHANNEL_COLUMNS[COLUMN_ALPHA_TAG].screen_col;

}  // namespace

int tag_char(uint16_t key) { return tag_char_of(key::char_of(key)); }

void edit_comment(uint16_t key, int row, int top) {
    CH_REC* r = channel_at(row, top);
    const int c = tag_char(key);
    if (!r || (c < 0 && key != key::ENTER)) return;
    if (r->empty) {
        ch_enable(row, top);
        return;
    }
    TextField line(TAG_FIELD_X, row + TABLE_FIRST_SCREEN_ROW, TAG_LEN, TAG_LEN, tag_char);
    if (key == key::ENTER) {
        // A NUL from a file ends the text there, as the cell shows it.
        line.text.assign(r->alpha_tag, strnlen(r->alpha_tag, TAG_LEN));
    } else {
        line.text.assign(1, static_cast<char>(c));
    }
    line.cursor = line.text.size();
    if (run_entry(line, "edit_comment") != EntryEnd::ACCEPTED) return;
    // The record holds TAG_LEN characters with no closing NUL, so a shorter text is filled with
    // spaces; the text must not exceed TAG_LEN.
    char tag[TAG_LEN];
    std::memset(tag, ' ', TAG_LEN);
    std::memcpy(tag, line.text.data(), line.text.size());
    std::memcpy(r->alpha_tag, tag, TAG_LEN);
}
