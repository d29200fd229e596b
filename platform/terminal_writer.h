// Turns the virtual screen into the bytes a terminal needs: only the cells
// whose look changed, a colour code only where the colour shows, the
// cheapest cursor move, and no reset after an update.  The terminal's
// capabilities come in as ready strings, so this knows no terminfo.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/console.h"

namespace termout {

constexpr int COLS = con::SCREEN_COLS;
constexpr int ROWS = con::SCREEN_ROWS;  // until set_rows says otherwise

// How one PC attribute is shown; colours are terminal colour numbers, -1 the
// terminal's own (no colours at all).
struct Look {
    int16_t fg = -1, bg = -1;
    bool bold = false, reverse = false;
    bool blank = false;  // foreground and background the same: nothing to see
};

// How one character is shown.
struct Glyph {
    char bytes[8]{};
    uint8_t len = 0;
    bool acs = false;    // from the terminal's line drawing set
    bool blank = false;  // draws nothing but its background
};

// A capability with numbers in it filled in (terminfo's tiparm), padding dropped.
using FillCapability = std::string (*)(const std::string& capability, int a, int b);

// Empty strings are capabilities the terminal lacks.
struct Capabilities {
    std::string sgr0, bold, reverse, acs_on, acs_off, clear, clear_eol;
    std::string carriage_return, right1, left1, up1, down1, home;
    std::string fg[16], bg[8];
    // With numbers, filled in by `fill` when a move first needs them.
    std::string cup;                    // (y, x)
    std::string column, row;            // hpa (x), vpa (y)
    std::string right, left, up, down;  // by (n)
    std::string erase;                  // ech (n)
    FillCapability fill = nullptr;
    std::string cursor_hidden, cursor_normal, cursor_tall;
    bool background_erase = false;   // cleared cells take the current background
    bool last_cell_scrolls = false;  // writing the bottom right cell scrolls
    bool newline_returns = false;    // the tty sends a line feed as CR LF
};

// The strings of one capability with numbers, each filled in once, when first asked for.
class FilledTable {
public:
    void set_up(const std::string* capability, FillCapability fill, int size, int columns);
    // For index i: (i / columns, i % columns) when columns > 0, else (i).
    const std::string& at(int i) const;

private:
    const std::string* capability_ = nullptr;
    FillCapability fill_ = nullptr;
    int columns_ = 0;
    mutable std::vector<std::string> filled_;
    mutable std::vector<bool> done_;
};

// What the terminal writes with now.
struct Pen {
    bool known = false;
    int16_t fg = -1, bg = -1;
    bool bold = false, reverse = false, acs = false;
};

class TerminalWriter {
public:
    TerminalWriter() = default;
    // The filled tables point into the writer's own capabilities.
    TerminalWriter(const TerminalWriter&) = delete;
    TerminalWriter& operator=(const TerminalWriter&) = delete;

    void set_up(const Capabilities& caps, const Look* looks, const Glyph* glyphs);
    // The terminal shows `rows` rows of cells; what it shows is forgotten.
    void set_rows(int rows);
    // Appends what brings the terminal from what it shows to `cells`;
    // `full` clears it first.
    void frame(const con::Cell* cells, bool full, std::string& out);
    // Cursor at (x, y) from 0; visibility 0 hidden, 1 normal, 2 tall.
    void cursor(int x, int y, int visibility, std::string& out);
    // Something else wrote to the terminal: nothing it shows is known.
    void forget();
    // The terminal's own colours and attributes again.
    void plain(std::string& out);

private:
    bool blank(con::Cell c) const { return glyph_[c.ch].blank || look_[c.attr].blank; }
    bool same_look(con::Cell a, con::Cell b) const;
    void set_pen(std::string& out, const Look& l, bool for_blank, bool acs);
    void put_cell(std::string& out, con::Cell c);
    size_t cost_of_cells(const con::Cell* cells, int count) const;
    std::string move(int x, int y) const;
    std::string horizontal(int from, int to) const;
    void move_to(std::string& out, int x, int y);
    // The tables of moves whose size goes with the rows shown.
    void set_up_row_tables();
    void draw_row(const con::Cell* want, int y, bool every_cell, std::string& out);
    bool clear_screen(const con::Cell* cells, std::string& out);

    Capabilities caps_;
    FilledTable cup_, column_, row_, right_, left_, up_, down_, erase_;
    Look look_[256]{};
    Glyph glyph_[256]{};
    int rows_ = ROWS;
    std::vector<con::Cell> shown_ = std::vector<con::Cell>(COLS * ROWS);
    bool shown_valid_ = false;
    Pen pen_;
    bool at_known_ = false;
    int x_ = 0, y_ = 0;
    int visibility_ = -1;
};

}  // namespace termout
