/*
 * Each frame is compared cell by cell with a remembered copy of the screen, and the differences
 * become bytes appended to the caller's string. The pen, the cursor position and its visibility
 * are remembered too, so what is already in effect is not sent again. This holds only while the
 * appended bytes reach the terminal in order; after foreign output, forget() makes the next frame
 * clear and redraw. Where several strings reach the same cell, their lengths decide.
 */
#include "platform/terminal_writer.h"

#include <cstring>

namespace termout {

namespace {

// The shorter of two ways; an empty `b` is no way.
void take_shorter(std::string& best, bool& have, const std::string& b, bool b_ok) {
    if (!b_ok) return;
    // On equal length the earlier candidate stays, so the order of the calls settles ties.
    if (!have || b.size() < best.size()) {
        best = b;
        have = true;
    }
}

}  // namespace

void FilledTable::set_up(const std::string* capability, FillCapability fill, int size,
                         int columns) {
    capability_ = capability;
    fill_ = fill;
    columns_ = columns;
    filled_.assign(static_cast<size_t>(size), std::string());
    done_.assign(static_cast<size_t>(size), false);
}

// An index out of range or a missing capability gives the empty string, which callers read as "no
// such way". With 80 columns, index 165 is filled with (2, 5), the row first as cup takes it.
const std::string& FilledTable::at(int i) const {
    static const std::string none;
    if (i < 0 || static_cast<size_t>(i) >= filled_.size() || capability_ == nullptr ||
        capability_->empty() || fill_ == nullptr)
        return none;
    const size_t k = static_cast<size_t>(i);
    // A separate flag, because a filled string may itself be empty and would otherwise be filled
    // again at each call.
    if (!done_[k]) {
        filled_[k] = columns_ > 0 ? fill_(*capability_, i / columns_, i % columns_)
                                  : fill_(*capability_, i, 0);
        done_[k] = true;
    }
    return filled_[k];
}

void TerminalWriter::set_up(const Capabilities& caps, const Look* looks, const Glyph* glyphs) {
    caps_ = caps;
    // The tables point into caps_, so they are set up after it is copied.
    column_.set_up(&caps_.column, caps_.fill, COLS, 0);
    // Counts go up to COLS, as when a whole row is erased, so index COLS needs its own entry.
    right_.set_up(&caps_.right, caps_.fill, COLS + 1, 0);
    left_.set_up(&caps_.left, caps_.fill, COLS + 1, 0);
    erase_.set_up(&caps_.erase, caps_.fill, COLS + 1, 0);
    set_up_row_tables();
    // Both arrays must hold 256 entries, one for each attribute or character byte.
    std::memcpy(static_cast<void*>(look_), looks, sizeof look_);
    std::memcpy(static_cast<void*>(glyph_), glyphs, sizeof glyph_);
    forget();
}

void TerminalWriter::set_rows(int rows) {
    rows_ = rows > 0 ? rows : 1;
    // The index of a cell is y * COLS + x here and in cup_, so both are resized together.
    shown_.assign(static_cast<size_t>(COLS * rows_), con::Cell{});
    set_up_row_tables();
    forget();
}

void TerminalWriter::set_up_row_tables() {
    cup_.set_up(&caps_.cup, caps_.fill, COLS * rows_, COLS);
    row_.set_up(&caps_.row, caps_.fill, rows_, 0);
    up_.set_up(&caps_.up, caps_.fill, rows_ + 1, 0);
    down_.set_up(&caps_.down, caps_.fill, rows_ + 1, 0);
}

void TerminalWriter::forget() {
    shown_valid_ = false;
    pen_ = Pen{};
    at_known_ = false;
    // No visibility asked for equals -1, so the next cursor() sends its string.
    visibility_ = -1;
}

bool TerminalWriter::same_look(con::Cell a, con::Cell b) const {
    if (a.ch == b.ch && a.attr == b.attr) return true;
    const Look& la = look_[a.attr];
    const Look& lb = look_[b.attr];
    const bool ba = blank(a), bb = blank(b);
    if (ba != bb || la.bg != lb.bg || la.reverse != lb.reverse) return false;
    // Two blanks with the same background look alike even if their characters, foregrounds or bold
    // differ.
    if (ba) return true;
    const Glyph& ga = glyph_[a.ch];
    const Glyph& gb = glyph_[b.ch];
    return la.fg == lb.fg && la.bold == lb.bold && ga.acs == gb.acs && ga.len == gb.len &&
           std::memcmp(ga.bytes, gb.bytes, ga.len) == 0;
}

namespace {

// Sets the pen for a cell of look `l`: a blank needs only its background.
void pen_for(const Capabilities& caps, std::string& out, Pen& p, const Look& l, bool for_blank,
             bool acs) {
    // Reverse and bold are switched off only through sgr0, which also drops the colours; the steps
    // below then send them again. Going from bold 15 on 1 to plain 7 on 1 sends sgr0, fg[7] and
    // bg[1]. Before a blank, bold may stay on, as it does not show.
    if (!p.known || (p.reverse && !l.reverse) || (!for_blank && p.bold && !l.bold)) {
        out += caps.sgr0;
        p = Pen{true, -1, -1, false, false, false};
    }
    if (l.reverse && !p.reverse) {
        out += caps.reverse;
        p.reverse = true;
    }
    if (!for_blank && l.bold && !p.bold) {
        out += caps.bold;
        p.bold = true;
    }
    if (!for_blank && l.fg >= 0 && l.fg < 16 && p.fg != l.fg) {
        out += caps.fg[l.fg];
        p.fg = l.fg;
    }
    if (l.bg >= 0 && l.bg < 8 && p.bg != l.bg) {
        out += caps.bg[l.bg];
        p.bg = l.bg;
    }
    if (!for_blank && acs != p.acs) {
        out += acs ? caps.acs_on : caps.acs_off;
        p.acs = acs;
    }
}

}  // namespace

void TerminalWriter::set_pen(std::string& out, const Look& l, bool for_blank, bool acs) {
    pen_for(caps_, out, pen_, l, for_blank, acs);
}

void TerminalWriter::put_cell(std::string& out, con::Cell c) {
    const Glyph& g = glyph_[c.ch];
    const bool b = blank(c);
    set_pen(out, look_[c.attr], b, !b && g.acs);
    if (b)
        out += ' ';
    else
        out.append(g.bytes, g.len);
    // At the last column the terminal waits to wrap: its position is its own.
    if (++x_ >= COLS) at_known_ = false;
}

size_t TerminalWriter::cost_of_cells(const con::Cell* cells, int count) const {
    // Works on a copy of the pen: this is an estimate, and nothing may count as sent. The spaces
    // only stand in for the glyph's length.
    Pen p = pen_;
    std::string out;
    for (int i = 0; i < count; ++i) {
        const Glyph& g = glyph_[cells[i].ch];
        const bool b = blank(cells[i]);
        pen_for(caps_, out, p, look_[cells[i].attr], b, !b && g.acs);
        out.append(b ? 1 : g.len, ' ');
    }
    return out.size();
}

// An empty result means either that from equals to or that there is no way; callers must tell the
// two apart.
std::string TerminalWriter::horizontal(int from, int to) const {
    std::string best;
    bool have = false;
    if (from == to) return best;
    take_shorter(best, have, column_.at(to), !column_.at(to).empty());
    const bool right = to > from;
    const int n = right ? to - from : from - to;
    const std::string& by_n = right ? right_.at(n) : left_.at(n);
    take_shorter(best, have, by_n, !by_n.empty());
    // Single steps can be shorter than a counted move.
    const std::string& one = right ? caps_.right1 : caps_.left1;
    if (!one.empty() && (!have || one.size() * static_cast<size_t>(n) < best.size())) {
        best.clear();
        for (int i = 0; i < n; ++i) best += one;
        have = true;
    }
    if (!right && !caps_.carriage_return.empty()) {
        // This recursion ends after one level: from column 0 the target is never to the left, so
        // the carriage return is not tried again.
        const std::string rest = horizontal(0, to);
        if (to == 0 || !rest.empty()) take_shorter(best, have, caps_.carriage_return + rest, true);
    }
    return best;
}

std::string TerminalWriter::move(int x, int y) const {
    std::string best;
    bool have = false;
    const std::string& cup = cup_.at(y * COLS + x);
    take_shorter(best, have, cup, !cup.empty());
    if (x == 0 && y == 0) take_shorter(best, have, caps_.home, !caps_.home.empty());
    // Relative moves need a known start; without one only the absolute strings can be used.
    if (!at_known_) return best;
    const std::string h = horizontal(x_, x);
    // An empty h is good only when the column already fits.
    const bool h_ok = x == x_ || !h.empty();
    if (y == y_) {
        take_shorter(best, have, h, h_ok);
        return best;
    }
    take_shorter(best, have, row_.at(y) + h, h_ok && !row_.at(y).empty());
    const bool down = y > y_;
    const int n = down ? y - y_ : y_ - y;
    const std::string& by_n = down ? down_.at(n) : up_.at(n);
    take_shorter(best, have, by_n + h, h_ok && !by_n.empty());
    // A line feed the tty sends as CR LF lands in the first column.
    const std::string& one = down ? caps_.down1 : caps_.up1;
    const bool lands_left = down && caps_.newline_returns && one == "\n";
    const std::string h_after = lands_left ? horizontal(0, x) : h;
    // For x == 0 an empty h_after is success: from (40, 3) to (0, 5) two line feeds are enough, 2
    // bytes.
    const bool after_ok = lands_left ? (x == 0 || !h_after.empty()) : h_ok;
    const size_t steps_size = one.size() * static_cast<size_t>(n) + h_after.size();
    if (!one.empty() && after_ok && (!have || steps_size < best.size())) {
        std::string steps;
        for (int i = 0; i < n; ++i) steps += one;
        take_shorter(best, have, steps + h_after, true);
    }
    return best;
}

void TerminalWriter::move_to(std::string& out, int x, int y) {
    if (at_known_ && x == x_ && y == y_) return;
    out += move(x, y);
    at_known_ = true;
    x_ = x;
    y_ = y;
}

void TerminalWriter::draw_row(const con::Cell* want, int y, bool every_cell, std::string& out) {
    con::Cell* have = shown_.data() + y * COLS;
    // A terminal that scrolls when its last cell is written never gets that cell.
    const int end = (caps_.last_cell_scrolls && y == rows_ - 1) ? COLS - 1 : COLS;
    int x = 0;
    while (x < end) {
        if (!every_cell && same_look(want[x], have[x])) {
            int next = x + 1;
            while (next < end && same_look(want[next], have[next])) ++next;
            // The rest of the row already matches, so the cursor is left where it is.
            if (next >= end) return;
            // Writing a short unchanged stretch again can be cheaper than a jump.
            if (at_known_ && x_ == x && y_ == y &&
                cost_of_cells(want + x, next - x) <= move(next, y).size()) {
                // Drawing these cells also carries the cursor to next. One unchanged letter in the
                // current pen costs 1 byte, where a jump may take several. shown_ needs no update,
                // since the look is the same.
                for (; x < next; ++x) put_cell(out, want[x]);
            }
            x = next;
            continue;
        }
        move_to(out, x, y);
        if (caps_.background_erase && blank(want[x])) {
            // The run may reach COLS even when end is one less: erasing fills the bottom right
            // cell without writing a character there.
            int run = x + 1;
            while (run < COLS && blank(want[run]) && same_look(want[run], want[x])) ++run;
            const int n = run - x;
            const std::string& ech = erase_.at(n);
            const bool to_eol = run == COLS && !caps_.clear_eol.empty();
            // Erasing does not advance the cursor, so ech must pay for the move past the run as
            // well. Clearing to the end of the line has nothing after it to reach.
            if (to_eol ||
                (!ech.empty() && ech.size() + move(run, y).size() < static_cast<size_t>(n))) {
                set_pen(out, look_[want[x].attr], true, false);
                out += to_eol ? caps_.clear_eol : ech;
                // Storing the first cell for the whole run is enough, as later comparisons go by
                // look.
                for (int i = x; i < run; ++i) have[i] = want[x];
                x = run;
                continue;
            }
        }
        put_cell(out, want[x]);
        have[x] = want[x];
        ++x;
    }
}

// Returns true when shown_ describes the cleared screen, so that draw_row can skip the cells
// already painted. Of equally common backgrounds the lowest attribute wins.
bool TerminalWriter::clear_screen(const con::Cell* cells, std::string& out) {
    // With background erase the clear paints the commonest background at once.
    int count[256]{};
    for (int i = 0; i < COLS * rows_; ++i)
        if (blank(cells[i])) ++count[cells[i].attr];
    int best = -1;
    for (int a = 0; a < 256; ++a)
        if (count[a] > 0 && (best < 0 || count[a] > count[best])) best = a;
    const bool painted = caps_.background_erase && best >= 0;
    if (painted)
        set_pen(out, look_[best], true, false);
    else
        plain(out);
    out += caps_.clear;
    if (painted)
        for (con::Cell& c : shown_) c = {' ', static_cast<uint8_t>(best)};
    at_known_ = true;
    x_ = y_ = 0;
    return painted;
}

void TerminalWriter::frame(const con::Cell* cells, bool full, std::string& out) {
    // Cleared without background erase, the terminal shows no cell the program has.
    const bool every_cell = (full || !shown_valid_) && !clear_screen(cells, out);
    shown_valid_ = true;
    for (int y = 0; y < rows_; ++y) draw_row(cells + y * COLS, y, every_cell, out);
}

void TerminalWriter::cursor(int x, int y, int visibility, std::string& out) {
    // A hidden cursor is not moved, since its place cannot be seen. A visible one moves even if
    // its visibility stays the same.
    if (visibility != 0) move_to(out, x, y);
    if (visibility == visibility_) return;
    // Without a string for the tall cursor, visibility 2 shows the normal one.
    out += visibility == 0 ? caps_.cursor_hidden
                           : (visibility == 2 && !caps_.cursor_tall.empty() ? caps_.cursor_tall
                                                                            : caps_.cursor_normal);
    visibility_ = visibility;
}

void TerminalWriter::plain(std::string& out) {
    out += caps_.sgr0;
    // The colours count as unset after sgr0, so the next coloured cell sends its own again.
    pen_ = Pen{true, -1, -1, false, false, false};
}

}  // namespace termout
