#include "editor/undo_keys.h"

#include <algorithm>
#include <new>

#include "editor/channel_screen.h"
#include "editor/undo_history.h"
#include "platform/key_words.h"
#include "screen/list_view.h"

namespace {

void show_step(const UndoPlace& p, EditorCursor& cursor) {
    if (!p.done) return;
    if (p.channel >= 0) {
        // Off the page, the channel comes onto the cursor line where it can.
        if (p.channel < cursor.top || p.channel >= cursor.top + cursor.rows)
            cursor.top = std::clamp(p.channel - cursor.line, 0, list_max_top(cursor));
        cursor.line = p.channel - cursor.top;
        if (p.column >= 0 && p.column <= last_shown_column())
            cursor.col = static_cast<int16_t>(p.column);
    }
    list_draw_page(cursor);
    dsp_status();
}

}  // namespace

bool act_with_history(uint16_t k, EditorCursor& cursor, KeyAction act) {
    if (k == key::CTRL_Z || k == key::CTRL_Y) {
        show_step(k == key::CTRL_Z ? undo_step() : redo_step(), cursor);
        return false;
    }
    // Without memory for the history the edit still happens; the history,
    // which no longer leads to the data, is given up.
    bool marked = true;
    try {
        undo_mark();
    } catch (const std::bad_alloc&) {
        marked = false;
    }
    if (act(k)) return true;
    try {
        if (marked) undo_record(cursor.col);
    } catch (const std::bad_alloc&) {
        marked = false;
    }
    if (!marked) undo_clear();
    return false;
}
