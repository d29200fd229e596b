// The bytes the terminal writer sends for a frame, with xterm's sequences
// written out by hand.
#include <gtest/gtest.h>

#include <string>

#include "platform/terminal_writer.h"

namespace {

using termout::COLS;
using termout::ROWS;

// Builds a sequence with one parameter: csi(44, 'm') is "\x1b[44m".
std::string csi(int a, char f) { return "\x1b[" + std::to_string(a) + f; }

// xterm's moves, by the name the capability stands for.
std::string fill(const std::string& cap, int a, int b) {
    // Here a is the row and b the column, both counted from 0, while the terminal counts from 1:
    // row 3, column 10 becomes "\x1b[4;11H".
    if (cap == "cup") return "\x1b[" + std::to_string(a + 1) + ";" + std::to_string(b + 1) + "H";
    if (cap == "hpa") return csi(a + 1, 'G');
    // This one and ech take a count of cells, not a position, so nothing is added.
    if (cap == "cuf") return csi(a, 'C');
    if (cap == "ech") return csi(a, 'X');
    return "";
}

termout::Capabilities xterm_like(bool bce) {
    termout::Capabilities c;
    c.sgr0 = "\x1b[m";
    c.bold = "\x1b[1m";
    c.reverse = "\x1b[7m";
    c.clear = "\x1b[H\x1b[2J";
    c.clear_eol = "\x1b[K";
    c.carriage_return = "\r";
    c.left1 = "\b";
    c.cursor_hidden = "\x1b[?25l";
    c.cursor_normal = "\x1b[?25h";
    // Colours 0 to 7 give 30 to 37 and 8 to 15 give 90 to 97, so colour 15 is 82 + 15 = 97.
    for (int i = 0; i < 16; ++i) c.fg[i] = csi(i < 8 ? 30 + i : 82 + i, 'm');
    for (int i = 0; i < 8; ++i) c.bg[i] = csi(40 + i, 'm');
    // These four hold only names; the writer gets the real bytes by passing them to fill with
    // their numbers.
    c.cup = "cup";
    c.column = "hpa";
    c.right = "cuf";
    c.erase = "ech";
    c.fill = fill;
    c.background_erase = bce;
    return c;
}

// PC colours straight through as terminal colours: enough to read the bytes.
struct Writer {
    termout::TerminalWriter w;
    // Row by row, with x and y from 0: the cell at (x, y) is cells[y * COLS + x].
    con::Cell cells[COLS * ROWS];
    explicit Writer(bool bce = true) {
        termout::Look looks[256];
        termout::Glyph glyphs[256];
        for (int a = 0; a < 256; ++a)
            looks[a] = {static_cast<int16_t>(a & 0x0F), static_cast<int16_t>((a >> 4) & 7), false,
                        false, false};
        // Codes outside 0x20 to 0x7E show as '?', and only a space counts as blank.
        for (int c = 0; c < 256; ++c) {
            glyphs[c].bytes[0] = static_cast<char>(c >= 0x20 && c < 0x7F ? c : '?');
            glyphs[c].len = 1;
            glyphs[c].blank = c == ' ';
        }
        w.set_up(xterm_like(bce), looks, glyphs);
        fill(0, 0, COLS * ROWS, ' ', 0x17);
    }
    void fill(int x, int y, int n, char ch, uint8_t attr) {
        for (int i = 0; i < n; ++i) cells[y * COLS + x + i] = {static_cast<uint8_t>(ch), attr};
    }
    void text(int x, int y, const char* s, uint8_t attr) {
        for (int i = 0; s[i]; ++i) cells[y * COLS + x + i] = {static_cast<uint8_t>(s[i]), attr};
    }
    std::string frame(bool full = false) {
        std::string out;
        w.frame(cells, full, out);
        return out;
    }
};

TEST(TerminalWriter, OnlyChangedCellsAndNoResetAfterward) {
    Writer t;
    t.frame(true);
    EXPECT_EQ(t.frame(), "") << "an unchanged screen costs nothing";
    t.text(10, 3, "AB", 0x1F);
    // Attribute 0x1F has the background already set, 1, so only its foreground is sent.
    EXPECT_EQ(t.frame(), "\x1b[4;11H\x1b[97mAB");
    t.text(10, 3, "AB", 0x17);
    // The cursor stands just after the B, so two backspaces reach column 10 in 2 bytes, where
    // "\x1b[11G" would take 5.
    EXPECT_EQ(t.frame(), "\b\b\x1b[37mAB") << "the cheapest move, the background kept";
}

TEST(TerminalWriter, BlanksTakeWhateverForegroundIsSet) {
    Writer t;
    t.frame(true);
    // Fields in one colour, the blanks between them in another of the same background.
    t.text(2, 5, "ONE", 0x1F);
    // These two cells equal what is on screen, yet they are sent: two spaces are shorter than a
    // move over them.
    t.text(5, 5, "  ", 0x17);
    t.text(7, 5, "TWO", 0x1F);
    t.fill(10, 5, 3, ' ', 0x1A);
    t.text(13, 5, "X", 0x1F);
    EXPECT_EQ(t.frame(), "\x1b[6;3H\x1b[97mONE  TWO   X");
    // Only a blank's background shows: a foreground change alone sends nothing.
    t.fill(5, 5, 2, ' ', 0x1E);
    EXPECT_EQ(t.frame(), "");
    t.fill(5, 5, 2, ' ', 0x40);
    // From column 14 back to column 5, the 4 bytes of "\x1b[6G" beat nine backspaces. The new
    // foreground, 0, is not sent because the cells are blank.
    EXPECT_EQ(t.frame(), "\x1b[6G\x1b[44m  ");
}

TEST(TerminalWriter, LongBlankRunsAreErasedWhereTheTerminalPaintsBackgrounds) {
    struct Case {
        bool bce;
        const char* expected;
    };
    const Case cases[] = {
        {true, "\x1b[10;1H\x1b[44m\x1b[K"},
        {false, nullptr},
    };
    // With background erase, one erase to the end of the line colours all of row 9; without it
    // each of the COLS cells has to be written as a space.
    for (const Case& c : cases) {
        Writer t(c.bce);
        t.frame(true);
        t.fill(0, 9, COLS, ' ', 0x40);
        const std::string out = t.frame();
        if (c.expected)
            EXPECT_EQ(out, c.expected);
        else
            EXPECT_EQ(out, "\x1b[10;1H\x1b[44m" + std::string(COLS, ' '));
    }
}

TEST(TerminalWriter, ClearAndCursor) {
    Writer t;
    std::string out = t.frame(true);
    EXPECT_EQ(out, "\x1b[m\x1b[41m\x1b[H\x1b[2J") << "the clear paints the commonest background";
    t.w.forget();
    t.text(0, 0, "Q", 0x17);
    out = t.frame();
    // The clear leaves the cursor at the top left corner, so the Q needs no move before it.
    EXPECT_EQ(out, "\x1b[m\x1b[41m\x1b[H\x1b[2J\x1b[37mQ") << "after forget all is drawn again";
    out.clear();
    t.w.cursor(4, 2, 1, out);
    EXPECT_EQ(out, "\x1b[3;5H\x1b[?25h");
    out.clear();
    t.w.cursor(4, 2, 1, out);
    EXPECT_EQ(out, "");
    // Hiding sends no move, although the position differs too.
    t.w.cursor(0, 0, 0, out);
    EXPECT_EQ(out, "\x1b[?25l");
}

}  // namespace
