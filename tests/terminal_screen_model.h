// A terminal of our own for the tests and benches: it takes the bytes the
// program sends to xterm, screen or the Linux console and keeps the cells
// they leave, so output can be judged by what it shows, not by its bytes.
// It knows the sequences those terminals' terminfo entries use and no more.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace screen_model {

// A new cell is a blank in the terminal's own colours. Colours 0 to 7 are the basic ones and 8 to
// 15 the bright ones; the 38;5;n and 48;5;n forms store n as it comes.
struct Cell {
    std::string glyph = " ";  // UTF-8, or the line drawing letter when acs
    bool acs = false;
    int fg = -1, bg = -1;  // -1: the terminal's own
    bool bold = false, reverse = false;
    int writes = 0;  // times written since the last mark()
};

// What a viewer sees in a cell: a blank shows only its background.
inline bool looks_alike(const Cell& a, const Cell& b) {
    // A space in the line drawing set is not blank here, because there the same byte may stand for
    // a drawn shape.
    const bool blank_a = a.glyph == " " && !a.acs, blank_b = b.glyph == " " && !b.acs;
    if (blank_a != blank_b || a.bg != b.bg || a.reverse != b.reverse) return false;
    // Foreground and bold do not show on a blank, so two blanks that differ only in those are
    // alike; background and reverse were compared above.
    if (blank_a) return true;
    return a.glyph == b.glyph && a.acs == b.acs && a.fg == b.fg && a.bold == b.bold;
}

// Bytes go from feed() to take(), which sorts them by state_: plain text reaches put() through
// text(), and a finished control sequence reaches csi(). Both change the same grid, cursor and
// attributes. Cursor positions count from 0, while those in the sequences count from 1.
class Terminal {
public:
    Terminal(int cols, int rows, bool background_erase)
        : cols_(cols),
          rows_(rows),
          bce_(background_erase),
          cells_(static_cast<size_t>(cols * rows)) {}

    // Cells lie row after row: on 80 columns, x 5 and y 2 is cell 165. Nothing checks the range,
    // so x and y must be on the screen.
    const Cell& at(int x, int y) const { return cells_[static_cast<size_t>(y * cols_ + x)]; }
    int cols() const { return cols_; }
    int rows() const { return rows_; }
    int cursor_x() const { return x_; }
    int cursor_y() const { return y_; }
    bool cursor_shown() const { return cursor_shown_; }
    // Sequences it did not know, for a test to show.
    const std::vector<std::string>& unknown() const { return unknown_; }

    // Counts writes afresh from here.
    void mark() {
        for (Cell& c : cells_) c.writes = 0;
    }

    // The state stays between calls, so an escape sequence or a UTF-8 character may be split over
    // two of them.
    void feed(const std::string& bytes) {
        for (const char ch : bytes) take(static_cast<unsigned char>(ch));
    }

private:
    enum class State {
        TEXT,
        ESC,
        CSI,
        CHARSET,
        OSC,
        OSC_ESC
    };

    Cell& cell(int x, int y) { return cells_[static_cast<size_t>(y * cols_ + x)]; }

    Cell blank() const {
        Cell c;
        // With background erase a cleared cell takes the background in force now; without it the
        // cell goes back to the terminal's own. Foreground and bold are not carried over in either
        // case.
        if (bce_) {
            c.bg = bg_;
            c.reverse = false;
        }
        return c;
    }
    void erase(int x, int y, int n) {
        for (int i = 0; i < n && x + i < cols_; ++i) {
            Cell& c = cell(x + i, y);
            // Erasing counts as a write. The count is saved first because blank() brings a fresh
            // cell whose count is 0.
            const int w = c.writes + 1;
            c = blank();
            c.writes = w;
        }
    }
    // Moving the cursor also drops a pending wrap, so the next glyph lands where the cursor was
    // put and not on the following line.
    void clamp() {
        x_ = x_ < 0 ? 0 : (x_ >= cols_ ? cols_ - 1 : x_);
        y_ = y_ < 0 ? 0 : (y_ >= rows_ ? rows_ - 1 : y_);
        wrap_ = false;
    }
    void line_feed() {
        wrap_ = false;
        if (y_ + 1 < rows_) {
            ++y_;
            return;
        }
        // On the last row the whole screen moves up: the first row is dropped and a blank one
        // added, so the size of cells_ stays the same. Write counts travel with their cells, and
        // the new row starts at 0.
        cells_.erase(cells_.begin(), cells_.begin() + cols_);
        cells_.insert(cells_.end(), static_cast<size_t>(cols_), blank());
    }

    void put(const std::string& glyph) {
        // The wrap is put off until another glyph comes. On 80 columns the 80th glyph leaves x_ at
        // 79 with wrap_ set, and the 81st goes to column 0 of the next row. Filling the bottom
        // right cell therefore does not scroll by itself.
        if (wrap_) {
            x_ = 0;
            line_feed();
        }
        Cell& c = cell(x_, y_);
        c.glyph = glyph;
        c.acs = acs_;
        c.fg = fg_;
        c.bg = bg_;
        c.bold = bold_;
        c.reverse = reverse_;
        ++c.writes;
        if (x_ + 1 < cols_)
            ++x_;
        else
            wrap_ = true;
    }

    int param(size_t i, int fallback) const {
        // A parameter left out is stored as -1 and takes the fallback, as does one past the end; a
        // 0 that was sent stays 0.
        if (i >= params_.size() || params_[i] < 0) return fallback;
        return params_[i];
    }

    void sgr() {
        if (params_.empty()) params_.push_back(0);
        for (size_t i = 0; i < params_.size(); ++i) {
            // A parameter left out means 0 here, so ESC [ m resets colours and attributes.
            const int p = params_[i] < 0 ? 0 : params_[i];
            if (p == 0) {
                fg_ = bg_ = -1;
                bold_ = reverse_ = false;
            } else if (p == 1) {
                bold_ = true;
            } else if (p == 7) {
                reverse_ = true;
            } else if (p == 22) {
                bold_ = false;
            } else if (p == 27) {
                reverse_ = false;
            } else if (p >= 30 && p <= 37) {
                fg_ = p - 30;
            } else if (p == 39) {
                fg_ = -1;
            } else if (p >= 40 && p <= 47) {
                bg_ = p - 40;
            } else if (p == 49) {
                bg_ = -1;
            } else if (p >= 90 && p <= 97) {
                // Bright colours follow the eight basic ones: 94 gives 12.
                fg_ = p - 90 + 8;
            } else if (p >= 100 && p <= 107) {
                bg_ = p - 100 + 8;
            } else if ((p == 38 || p == 48) && param(i + 1, 0) == 5) {
                (p == 38 ? fg_ : bg_) = param(i + 2, 0);
                // Steps over the 5 and the colour number. Otherwise 38;5;1 would go on to read the
                // 1 as bold.
                i += 2;
            } else {
                unknown_.push_back("SGR " + std::to_string(p));
            }
        }
    }

    void csi(char final) {
        if (private_ == "?" && param(0, 0) == 25 && (final == 'h' || final == 'l'))
            cursor_shown_ = final == 'h';
        if (!private_.empty() || !intermediate_.empty()) return;  // modes, cursor style
        // A count left out or 0 moves by one.
        const int n = param(0, 1) < 1 ? 1 : param(0, 1);
        switch (final) {
        case 'H':
        case 'f':
            // From 1-based to 0-based: ESC [ 5;10 H gives row 4, column 9. A 0 gives -1, which
            // clamp() brings back to 0.
            y_ = param(0, 1) - 1;
            x_ = param(1, 1) - 1;
            break;
        case 'A':
            y_ -= n;
            break;
        case 'B':
            y_ += n;
            break;
        case 'C':
            x_ += n;
            break;
        case 'D':
            x_ -= n;
            break;
        case 'G':
        case '`':
            x_ = param(0, 1) - 1;
            break;
        case 'd':
            y_ = param(0, 1) - 1;
            break;
        case 'J':
            if (param(0, 0) == 2) {
                // The erasing cases return before clamp(), so the cursor and a pending wrap stay
                // as they were.
                for (int y = 0; y < rows_; ++y) erase(0, y, cols_);
            } else {
                erase(x_, y_, cols_ - x_);
                for (int y = y_ + 1; y < rows_; ++y) erase(0, y, cols_);
            }
            return;
        case 'K':
            erase(x_, y_, cols_ - x_);
            return;
        case 'X':
            erase(x_, y_, n);
            return;
        case 'm':
            sgr();
            return;
        // Accepted without effect, so they are not listed in unknown(). As margins are not kept, a
        // line feed scrolls the whole screen.
        case 'r':
        case 'l':
        case 'h':
        case 't':
            return;
        default:
            unknown_.push_back(std::string("CSI ") + final);
            return;
        }
        clamp();
    }

    void take(unsigned char b) {
        switch (state_) {
        case State::TEXT:
            return text(b);
        case State::ESC:
            state_ = State::TEXT;
            if (b == '[') {
                state_ = State::CSI;
                params_.clear();
                private_.clear();
                intermediate_.clear();
                // -1 means no digit yet, which tells a parameter left out from a 0.
                number_ = -1;
            } else if (b == '(' || b == ')') {
                charset_ = b == '(' ? 0 : 1;
                state_ = State::CHARSET;
            } else if (b == ']') {
                state_ = State::OSC;
            } else if (b == 'M') {
                --y_;
                clamp();
            } else if (b == 'E') {
                x_ = 0;
                line_feed();
            } else if (b != '7' && b != '8' && b != '=' && b != '>') {
                unknown_.push_back(std::string("ESC ") + static_cast<char>(b));
            }
            return;
        case State::CHARSET:
            (charset_ == 0 ? g0_acs_ : g1_acs_) = b == '0';
            acs_ = shifted_ ? g1_acs_ : g0_acs_;
            state_ = State::TEXT;
            return;
        case State::OSC:
            // The text of the sequence is dropped. It ends at BEL, or at ESC together with the one
            // byte after it.
            if (b == 0x07) state_ = State::TEXT;
            if (b == 0x1b) state_ = State::OSC_ESC;
            return;
        case State::OSC_ESC:
            state_ = State::TEXT;
            return;
        case State::CSI:
            if (b >= '0' && b <= '9') {
                // Digits build up from the left: 1 then 2 gives 12.
                number_ = (number_ < 0 ? 0 : number_ * 10) + (b - '0');
            } else if (b == ';') {
                params_.push_back(number_);
                number_ = -1;
            } else if (b == '?' || b == '>' || b == '=') {
                private_.push_back(static_cast<char>(b));
            } else if (b >= 0x20 && b <= 0x2F) {
                intermediate_.push_back(static_cast<char>(b));
            } else {
                // The last number has no semicolon after it, so the final byte stores it. With no
                // number at all this stores -1, so csi() gets at least one entry.
                params_.push_back(number_);
                state_ = State::TEXT;
                csi(static_cast<char>(b));
            }
            return;
        }
    }

    void text(unsigned char b) {
        // The bytes that continue a UTF-8 character are gathered first and put as one glyph, so
        // the character takes one cell and counts as one write.
        if (pending_ > 0) {
            utf8_.push_back(static_cast<char>(b));
            if (--pending_ == 0) put(utf8_);
            return;
        }
        switch (b) {
        case 0x1b:
            state_ = State::ESC;
            return;
        case '\r':
            x_ = 0;
            wrap_ = false;
            return;
        case '\n':
            // The column stays; only a carriage return goes back to column 0.
            line_feed();
            return;
        case '\b':
            if (x_ > 0) --x_;
            wrap_ = false;
            return;
        case 0x0e:
            acs_ = true;
            return;
        case 0x0f:
            acs_ = false;
            return;
        case 0x07:
            return;
        default:
            break;
        }
        if (b < 0x20 || b == 0x7f) {
            unknown_.push_back("control " + std::to_string(b));
            return;
        }
        if (b < 0x80) return put(std::string(1, static_cast<char>(b)));
        utf8_.assign(1, static_cast<char>(b));
        // The lead byte tells how many more are to come: E2 waits for two, so E2 94 80 makes one
        // glyph.
        pending_ = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : 1;
    }

    int cols_, rows_;
    bool bce_;
    std::vector<Cell> cells_;
    int x_ = 0, y_ = 0;
    // Set when the last column has been written and the cursor waits there for the next glyph.
    bool wrap_ = false;
    bool cursor_shown_ = true;
    int fg_ = -1, bg_ = -1;
    bool bold_ = false, reverse_ = false, acs_ = false;
    // The two character sets a shift picks from: the second is line drawing
    // until told otherwise, as on the Linux console.
    bool g0_acs_ = false, g1_acs_ = true, shifted_ = false;
    int charset_ = 0;
    State state_ = State::TEXT;
    std::vector<int> params_;
    std::string private_, intermediate_;
    int number_ = -1;
    std::string utf8_;
    int pending_ = 0;
    std::vector<std::string> unknown_;
};

}  // namespace screen_model
