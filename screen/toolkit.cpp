/*
 * Draws boxes, shadows, the key bar and fixed-width text, saves and restores parts of the screen,
 * and reads keys. save_text and load_text stand round every box: the first keeps the cells,
 * window, attribute and cursor and enters the save in the list that relayout_screen works through,
 * the second undoes this and frees it. Many of the drawing functions hide the cursor through
 * cursor_disp, which records its state in CURSOR_TYPE. Key reading rests on scan_key, where 0
 * means that no key is waiting.
 */
#include "screen/toolkit.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

#include "platform/key_words.h"
#include "platform/keyboard.h"
#include "screen/attributes.h"
#include "screen/relayout.h"

// The type last set by cursor_disp: 0 hidden, 1 underline, 2 tall.
int16_t CURSOR_TYPE = 1;

const char* const BLANK_KEYS[4] = {"F1/               ", "F2/               ", "F3/               ",
                                   "F4/               "};

namespace {

// The order is that of the columns in BOX_CHARS; the two must change together.
enum BoxChar {
    TOP_LEFT,
    TOP_EDGE,
    TOP_RIGHT,
    LEFT_EDGE,
    RIGHT_EDGE,
    SEP_LEFT,
    SEP_MIDDLE,
    SEP_RIGHT,
    UNDER_SEP_LEFT,
    UNDER_SEP_RIGHT,
    BOTTOM_LEFT,
    BOTTOM_EDGE,
    BOTTOM_RIGHT,
};

// Frame characters, single line and double line.
constexpr uint8_t BOX_CHARS[2][13] = {
    {0xDA, 0xC4, 0xBF, 0xB3, 0xB3, 0xC3, 0xC4, 0xB4, 0xB3, 0xB3, 0xC0, 0xC4, 0xD9},
    {0xC9, 0xCD, 0xBB, 0xBA, 0xBA, 0xC3, 0xC4, 0xB4, 0xB3, 0xB3, 0xC8, 0xCD, 0xBC},
};

struct Rect {
    int left, top, right, bottom;
};

// Corners may come in either order; the result has left <= right and top <= bottom, which the
// width and row arithmetic of the callers needs.
Rect box_normalize(int left, int top, int right, int bottom) {
    if (left > right) std::swap(left, right);
    if (top > bottom) std::swap(top, bottom);
    // Every edge onto the screen: a rectangle wholly off it keeps its nearest cells.
    const int rows = con::screen_rows();
    return {std::clamp(left, 1, con::SCREEN_COLS), std::clamp(top, 1, rows),
            std::clamp(right, 1, con::SCREEN_COLS), std::clamp(bottom, 1, rows)};
}

// The edges must lie on the screen, as the row is built in a buffer of SCREEN_COLS cells. In a row
// one cell wide the first character wins over the last.
void box_row(int left, int right, int y, uint8_t first, uint8_t middle, uint8_t last,
             uint8_t attr) {
    con::Cell cells[con::SCREEN_COLS];
    const int w = right - left + 1;
    for (int i = 0; i < w; ++i) cells[i] = {middle, attr};
    cells[0].ch = first;
    if (w > 1) cells[w - 1].ch = last;
    con::puttext(left, y, right, y, cells);
}

void set_cursor_shape(int type) {
    static constexpr uint16_t SHAPES[3] = {con::CURSOR_HIDDEN, con::CURSOR_UNDERLINE,
                                           con::CURSOR_TALL};
    // The type is an index without a check here; cursor_disp has brought it into 0 to 2.
    con::set_cursor_shape(SHAPES[type]);
}

}  // namespace

int key_bar_row() { return con::screen_rows(); }

void dsp_blue_back() {
    con::Cell row[con::SCREEN_COLS];
    for (con::Cell& c : row) c = {' ', ATTR_SCREEN};
    for (int y = 1; y <= con::screen_rows(); ++y) con::puttext(1, y, con::SCREEN_COLS, y, row);
}

void dsp_kage(int left, int top, int right, int bottom) {
    auto shade = [](int x, int y) {
        if (x < 1 || y < 1 || x > con::SCREEN_COLS || y > con::screen_rows()) return;
        // The character stays and only its attribute changes, so what lies under the shadow can
        // still be read.
        con::Cell c = con::cell_at(x, y);
        c.attr = ATTR_SHADOW;
        con::puttext(x, y, x, y, &c);
    };
    // The shadow is the bottom row from two columns in and the two right columns from one row
    // down: for 4, 7, 78, 16 that is row 16 from column 6, and columns 77 and 78 on rows 8 to 15.
    for (int x = left + 2; x <= right; ++x) shade(x, bottom);
    for (int y = top + 1; y < bottom; ++y) {
        shade(right - 1, y);
        shade(right, y);
    }
}

// Leaves the cursor hidden, the full window set and ATTR_BOX_TEXT as the attribute, so text can be
// written straight after it.
void dsp_box(int left, int top, int right, int bottom, int type, int separator) {
    cursor_disp(0);
    const Rect r = box_normalize(left, top, right, bottom);
    con::full_window();
    const uint8_t attr = type == 1 ? ATTR_BOX_BRIGHT : type == 2 ? ATTR_MESSAGE_PANEL : ATTR_FRAME;
    // Only type 2 has the double frame; unknown types draw like type 0.
    const uint8_t* f = BOX_CHARS[type == 2 ? 1 : 0];
    box_row(r.left, r.right, r.top, f[TOP_LEFT], f[TOP_EDGE], f[TOP_RIGHT], attr);
    // A separator takes two rows above the bottom edge: in a box from row 1 to 10 the plain rows
    // are 2 to 7, the separator is 8 and the line under it 9.
    const int last_plain = separator ? r.bottom - 3 : r.bottom - 1;
    for (int y = r.top + 1; y <= last_plain; ++y)
        box_row(r.left, r.right, y, f[LEFT_EDGE], ' ', f[RIGHT_EDGE], attr);
    if (separator) {
        // In a box too low for all its parts, these tests keep the top edge from being drawn over.
        if (r.bottom - 2 > r.top)
            box_row(r.left, r.right, r.bottom - 2, f[SEP_LEFT], f[SEP_MIDDLE], f[SEP_RIGHT], attr);
        if (r.bottom - 1 > r.top)
            box_row(r.left, r.right, r.bottom - 1, f[UNDER_SEP_LEFT], ' ', f[UNDER_SEP_RIGHT],
                    attr);
    }
    if (r.bottom > r.top)
        box_row(r.left, r.right, r.bottom, f[BOTTOM_LEFT], f[BOTTOM_EDGE], f[BOTTOM_RIGHT], attr);
    con::textattr(ATTR_BOX_TEXT);
}

// The caller owns the result and gives it to load_text, which also accepts the nullptr returned
// when memory runs out.
TEXT_SAVE* save_text(int left, int top, int right, int bottom) {
    Rect r = box_normalize(left, top, right, bottom);
    if (r.left > 1) --r.left;
    if (r.right < con::SCREEN_COLS) ++r.right;
    // At most SCREEN_ROWS rows are kept, even on a taller terminal.
    r.bottom = std::min(r.bottom, r.top + con::SCREEN_ROWS - 1);
    auto* save = new (std::nothrow) TEXT_SAVE;
    if (!save) return nullptr;
    save->left = static_cast<uint8_t>(r.left);
    save->top = static_cast<uint8_t>(r.top);
    save->right = static_cast<uint8_t>(r.right);
    save->bottom = static_cast<uint8_t>(r.bottom);
    // The cursor type and the window must be noted before cursor_disp and full_window below change
    // them.
    save->cursor_type = CURSOR_TYPE;
    con::gettextinfo(&save->info);
    cursor_disp(0);
    con::gettext(r.left, r.top, r.right, r.bottom, save->cells);
    con::full_window();
    // From here until load_text, a change of the terminal's rows may rewrite the saved cells and
    // move their rows.
    note_open_save(save);
    return save;
}

TEXT_SAVE* open_titled_box(int left, int top, int right, int bottom, int title_x,
                           const char* title) {
    // The area includes the shadow, which reaches two columns and one row past the box.
    TEXT_SAVE* saved = save_text(left, top, right + 2, bottom + 1);
    dsp_box(left, top, right, bottom, 1, 0);
    dsp_kage(left, top, right + 2, bottom + 1);
    con::textattr(ATTR_BOX_TITLE);
    con::gotoxy(title_x, top);
    con::cputs(title);
    return saved;
}

void load_text(TEXT_SAVE* save) {
    if (!save) return;
    // The save must leave the list before it is freed, or relayout_screen would write to freed
    // memory.
    forget_open_save(save);
    con::puttext(save->left, save->top, save->right, save->bottom, save->cells);
    // The cursor position counts from the window's corner, so the window is set before gotoxy.
    con::window(save->info.winleft, save->info.wintop, save->info.winright, save->info.winbottom);
    con::textattr(save->info.attribute);
    con::gotoxy(save->info.curx, save->info.cury);
    cursor_disp(save->cursor_type);
    delete save;
}

void cursor_disp(int type) {
    if (type < 0 || type > 2) type = 0;
    CURSOR_TYPE = static_cast<int16_t>(type);
    set_cursor_shape(type);
}

void dsp_funckey(const char* const labels[4]) {
    // Each label between two blue gaps.
    constexpr int SLOT = con::SCREEN_COLS / 4;
    // 80 columns make four slots of 20, each with a label of 18.
    constexpr int LABEL = SLOT - 2;
    cursor_disp(0);
    con::Cell row[con::SCREEN_COLS];
    for (int k = 0; k < 4; ++k) {
        con::Cell* cell = row + SLOT * k;
        cell[0] = {' ', ATTR_SCREEN};
        cell[SLOT - 1] = {' ', ATTR_SCREEN};
        // Labels shorter than 18 characters are filled with blanks.
        char label[LABEL + 1];
        std::memset(label, ' ', LABEL);
        label[LABEL] = '\0';
        if (labels[k]) {
            // A longer label is cut at LABEL characters; a null one leaves its slot blank.
            const size_t n = strnlen(labels[k], LABEL);
            std::memcpy(label, labels[k], n);
        }
        for (int i = 0; i < LABEL; ++i) {
            // A single character in parentheses is highlighted: in "F1/(H)elp" that is the H at
            // index 4. The bounds on i keep both neighbours inside the label.
            const bool hot = i > 0 && i < LABEL - 1 && label[i - 1] == '(' && label[i + 1] == ')';
            cell[1 + i] = {static_cast<uint8_t>(label[i]), hot ? ATTR_BOX_TITLE : ATTR_BOX_BRIGHT};
        }
    }
    con::puttext(1, key_bar_row(), con::SCREEN_COLS, key_bar_row(), row);
}

void dsp_fixed_text(int x, int y, const char* text, int width) {
    // A null text counts as empty and blanks the whole field; strnlen reads no further than width,
    // so a longer text needs no end within it.
    const size_t n = text != nullptr && width > 0 ? strnlen(text, static_cast<size_t>(width)) : 0;
    dsp_fixed_text(x, y, std::string_view(text, n), width);
}

void dsp_fixed_text(int x, int y, std::string_view text, int width) {
    if (x < 1 || y < 1 || y > con::screen_rows()) return;
    // Cut at the right edge: from column 75 a width of 10 becomes 6.
    width = std::min(width, con::SCREEN_COLS - x + 1);
    if (width <= 0) return;
    con::Cell cells[con::SCREEN_COLS];
    // The text takes the attribute in force, so the caller sets it beforehand.
    const uint8_t attr = static_cast<uint8_t>(con::current_attr());
    for (int i = 0; i < width; ++i) {
        const size_t at = static_cast<size_t>(i);
        cells[i] = {static_cast<uint8_t>(at < text.size() ? text[at] : ' '), attr};
    }
    con::puttext(x, y, x + width - 1, y, cells);
}

uint16_t scan_key() { return kbd::key_waiting() ? kbd::read_key() : 0; }

int shift_key() { return (kbd::shift_flags() & (key::RIGHT_SHIFT | key::LEFT_SHIFT)) ? 1 : 0; }

// Ctrl+Space counts as shifted whatever the shift keys say.
int shift_key_with(uint16_t key) { return key == key::CTRL_SPACE ? 1 : shift_key(); }

int altshift_key() { return (kbd::shift_flags() & key::ALT) ? 1 : 0; }

void discard_keys() {
    while (scan_key() != 0) {
    }
}

uint16_t wait_key() {
    for (;;) {
        // Looks before it waits, so a key already typed is returned at once; if the wait ends
        // without a key, the loop waits again.
        if (uint16_t k = scan_key()) return k;
        kbd::idle_wait(-1);
    }
}
