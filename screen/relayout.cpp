#include "screen/relayout.h"

#include <algorithm>
#include <vector>

#include "platform/console.h"
#include "screen/attributes.h"
#include "screen/toolkit.h"

namespace {

constexpr size_t OPEN_SAVES_MAX = 64;  // far more boxes than ever stand on one another

ScreenPainter g_painter = nullptr;
TEXT_SAVE* g_open[OPEN_SAVES_MAX];
size_t g_open_count = 0;

using Cells = std::vector<con::Cell>;

Cells whole_screen() {
    Cells cells(static_cast<size_t>(con::SCREEN_COLS * con::screen_rows()));
    con::gettext(1, 1, con::SCREEN_COLS, con::screen_rows(), cells.data());
    return cells;
}

const con::Cell& cell_of(const Cells& cells, int x, int y) {
    return cells[static_cast<size_t>((y - 1) * con::SCREEN_COLS + (x - 1))];
}

bool same(con::Cell a, con::Cell b) { return a.ch == b.ch && a.attr == b.attr; }

void paint() {
    if (g_painter != nullptr)
        g_painter();
    else
        dsp_blue_back();
}

// Where a row of the old screen stands on the new one: boxes keep their rows,
// the bottom row (the key bar) goes to the new bottom; 0 for a row that is gone.
int moved_row(int y, int old_rows, int rows) {
    if (y == old_rows) return rows;
    return y < rows ? y : 0;
}

// A cell drawn over `old_under`, put over `new_under`: a cell that only
// showed what lay under it shows the new one; a shadow shades the new character.
con::Cell over(con::Cell cell, con::Cell old_under, con::Cell new_under) {
    if (same(cell, old_under)) return new_under;
    if (cell.attr == ATTR_SHADOW && cell.ch == old_under.ch) return {new_under.ch, ATTR_SHADOW};
    return cell;
}

void follow_window(con::TextInfo& info, int old_rows, int rows) {
    if (info.wintop == 1 && info.winbottom == old_rows) info.winbottom = static_cast<uint8_t>(rows);
}

void move_save(TEXT_SAVE& save, const Cells& backdrop, const Cells& fresh, int old_rows, int rows) {
    follow_window(save.info, old_rows, rows);
    const int top = moved_row(save.top, old_rows, rows);
    const int bottom = moved_row(save.bottom, old_rows, rows);
    // Only a save whose rows all keep their order moves; boxes never reach the rows that go.
    if (top == 0 || bottom == 0 || bottom - top != save.bottom - save.top) return;
    const int width = save.right - save.left + 1;
    for (int dy = 0; dy <= save.bottom - save.top; ++dy)
        for (int dx = 0; dx < width; ++dx) {
            con::Cell& c = save.cells[dy * width + dx];
            const int x = save.left + dx;
            c = over(c, cell_of(backdrop, x, save.top + dy), cell_of(fresh, x, top + dy));
        }
    save.top = static_cast<uint8_t>(top);
    save.bottom = static_cast<uint8_t>(bottom);
}

}  // namespace

void set_screen_painter(ScreenPainter painter) {
    g_painter = painter;
    con::set_resize_hook(relayout_screen);
}
ScreenPainter screen_painter() { return g_painter; }

void note_open_save(TEXT_SAVE* save) {
    if (g_open_count < OPEN_SAVES_MAX) g_open[g_open_count++] = save;
}

void forget_open_save(TEXT_SAVE* save) {
    for (size_t i = g_open_count; i-- > 0;) {
        if (g_open[i] != save) continue;
        std::copy(g_open + i + 1, g_open + g_open_count, g_open + i);
        --g_open_count;
        return;
    }
}

void forget_open_saves() { g_open_count = 0; }

void relayout_screen(int rows) {
    const int old_rows = con::screen_rows();
    con::TextInfo info;
    con::gettextinfo(&info);
    const int16_t cursor_type = CURSOR_TYPE;

    const Cells shown = whole_screen();
    paint();
    const Cells backdrop = whole_screen();
    con::set_screen_rows(rows);
    rows = con::screen_rows();
    paint();
    const Cells fresh = whole_screen();

    for (int y = 1; y <= old_rows; ++y) {
        const int to = moved_row(y, old_rows, rows);
        if (to == 0) continue;
        for (int x = 1; x <= con::SCREEN_COLS; ++x) {
            const con::Cell s = cell_of(shown, x, y);
            const con::Cell b = cell_of(backdrop, x, y);
            if (same(s, b)) continue;
            const con::Cell c = over(s, b, cell_of(fresh, x, to));
            con::puttext(x, to, x, to, &c);
        }
    }
    for (size_t i = 0; i < g_open_count; ++i)
        move_save(*g_open[i], backdrop, fresh, old_rows, rows);

    follow_window(info, old_rows, rows);
    con::window(info.winleft, info.wintop, info.winright, info.winbottom);
    con::textattr(info.attribute);
    con::gotoxy(info.curx, info.cury);
    cursor_disp(cursor_type);
}
