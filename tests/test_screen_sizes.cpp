// The editor on terminals of other sizes than 80x25: the table takes the
// rows there are, boxes stand where they stand on 80x25, and a change of
// size while a box is open draws the screen as if it had opened there.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "editor/channel_screen.h"
#include "editor/channel_table.h"
#include "editor/main_loop.h"
#include "platform/console.h"
#include "platform/key_words.h"
#include "screen/list_view.h"
#include "screen/toolkit.h"
#include "test_support.h"

namespace {

// Runs the whole editor on a headless terminal of a chosen size and checks what it draws and where
// its cursor lands. A test hands a script to the fixture, which queues keys, resizes and check
// callbacks first and only then starts the program, so the callbacks run while the program works
// through the queue. Screens are captured as strings of character and attribute pairs and compared
// with the 80x25 screen, or with a screen opened directly at the new size. A script has to leave
// the editor back in the table, because the keys that quit the program are typed after it.
struct Size {
    int cols, rows;
};
// 80x25 first: the others are compared with it.
constexpr Size SIZES[] = {{80, 25}, {80, 24}, {80, 40}, {132, 50}};

// Pads with zeros to three digits, as the table prints its channel column: 7 gives "007".
std::string channel_number(int n) {
    char number[16];
    std::snprintf(number, sizeof number, "%03d", n);
    return number;
}

std::string size_name(Size s) { return std::to_string(s.cols) + "x" + std::to_string(s.rows); }

// Every row of the screen, each cell as its character and its attribute.
using Picture = std::vector<std::string>;

// Screen coordinates start at 1 and the vector at 0, so row y is p[y - 1]. Columns stop at
// SCREEN_COLS whatever the terminal's width, which keeps a picture from 132 columns comparable
// with one from 80.
Picture picture() {
    Picture p;
    for (int y = 1; y <= con::screen_rows(); ++y) {
        std::string r;
        for (int x = 1; x <= con::SCREEN_COLS; ++x) {
            const con::Cell c = con::cell_at(x, y);
            r += static_cast<char>(c.ch);
            r += static_cast<char>(c.attr);
        }
        p.push_back(r);
    }
    return p;
}

// The row as text, for a failure message.
std::string shown(const Picture& p, int y) {
    std::string t;
    // Steps by two to skip the attribute bytes, so screen column x ends up at index x - 1 of the
    // result.
    for (size_t i = 0; i < p[static_cast<size_t>(y - 1)].size(); i += 2)
        t += p[static_cast<size_t>(y - 1)][i];
    return t;
}

// The rows the 80x25 screen has above the table's bottom, and the key bar.
void expect_like_80x25(const Picture& got, const Picture& at_25, const std::string& what) {
    // A failed ASSERT leaves only this helper, not the calling test, but it does keep the loop
    // below from indexing past a short reference picture.
    ASSERT_EQ(at_25.size(), 25u);
    // Row 24 is left out because it differs by design: at 25 rows it is the table's bottom line,
    // on a taller screen it holds channel 17. The key bar is compared through back(), since it
    // sits on the last row at either height.
    for (int y = 1; y <= 23; ++y)
        EXPECT_EQ(got[static_cast<size_t>(y - 1)], at_25[static_cast<size_t>(y - 1)])
            << what << ", row " << y << ":\n  " << shown(got, y) << "\n  " << shown(at_25, y);
    EXPECT_EQ(got.back(), at_25.back()) << what << ", key bar: " << shown(got, int(got.size()));
}

// The frame's top line and nothing else: all a terminal of 24 rows leaves out.
void expect_only_frame_top(const Picture& p, const std::string& what) {
    // Builds the expected row in the same character and attribute order as picture(), so that a
    // wrong colour fails as well as a wrong character.
    std::string line;
    for (int x = 1; x <= con::SCREEN_COLS; ++x) {
        line += static_cast<char>(x == 1 ? 0xC9 : x == con::SCREEN_COLS ? 0xBB : 0xCD);
        line += static_cast<char>(ATTR_FRAME);
    }
    EXPECT_EQ(p[0], line) << what << ": row 1 holds " << shown(p, 1);
}

// One box of the editor and the keys that reach and leave it. The close keys must undo the open
// keys completely, cursor moves included, so that the run ends in the table.
struct Dialog {
    const char* name;
    std::vector<uint16_t> open;   // from the channel table
    std::vector<uint16_t> close;  // back to it
};

// The cast to an unsigned byte comes before the widening, so a character above 0x7F would not be
// sign-extended.
uint16_t letter(char c) { return key::word_for_char(static_cast<uint8_t>(c)); }

const std::vector<Dialog>& dialogs() {
    static const std::vector<Dialog> all = {
        {"the table", {}, {}},
        {"help", {key::F1}, {key::ESC}},
        {"help index", {key::F1, key::F1}, {key::ESC}},
        {"File menu", {key::F2}, {key::ESC}},
        {"Load selector", {key::F2, letter('l')}, {key::ESC}},
        {"new directory", {key::F2, letter('l'), key::F2}, {key::ESC, key::ESC}},
        {"Save selector", {key::F2, letter('s')}, {key::ESC}},
        {"print question", {key::F2, letter('p')}, {letter('n')}},
        {"quit question", {key::F2, letter('q')}, {letter('n')}},
        {"option list", {key::F3}, {key::ESC}},
        {"help over the option list", {key::F3, key::F1}, {key::ESC, key::ESC}},
        {"Transfer menu", {key::F4}, {key::ESC}},
        {"transfer window", {key::F4, letter('w')}, {key::ESC}},
        {"factory data", {key::F7}, {key::ESC}},
        {"temperature data", {key::F8}, {key::ESC}},
        {"hex dump", {key::F9}, {key::ESC}},
        {"go to", {key::CTRL_G}, {key::ESC}},
        {"find", {key::CTRL_F}, {key::ESC}},
        {"mark by condition", {key::CTRL_K}, {key::ESC}},
        {"bulk edit", {key::CTRL_E}, {key::ESC}},
        {"frequency entry", {key::RIGHT, letter('7')}, {key::ESC, key::LEFT}},
        {"alpha tag entry",
         {key::RIGHT, key::RIGHT, key::RIGHT, key::RIGHT, key::RIGHT, letter('A')},
         {key::ESC, key::LEFT, key::LEFT, key::LEFT, key::LEFT, key::LEFT}},
    };
    return all;
}

class ScreenSizeTest : public ProgramTest {
protected:
    // A run of the program at the access level of `code_` on a terminal of
    // `size`: `script` is given the keys after the title, and Quit ends the run.
    template <class Script>
    void run_at(Size size, Script script) {
        // A test may run the program many times, so each run starts from fresh terminal and
        // program state. The size is set before any key is queued, and the program therefore
        // starts on a terminal of that size.
        headless::start();
        reset_program_state();
        headless::resize(size.cols, size.rows);
        headless::key(key::ENTER);  // past the title
        // This only fills the queue. Its callbacks run inside run() below, before this function
        // returns, which is why scripts can capture their caller's locals by reference.
        script();
        headless::keys({key::F2, letter('q'), letter('y')});
        EXPECT_EQ(code_ ? run({code_}) : run(), 0) << size_name(size);
        // Keys or callbacks left over would mean the program ended before the script did, and that
        // some checks may not have run.
        EXPECT_EQ(headless::pending(), 0u) << size_name(size);
    }

    static void keys(const std::vector<uint16_t>& words) {
        for (uint16_t k : words) headless::key(k);
    }

    // What the screen shows with the dialog open, and back in the table.
    struct Pictures {
        Picture open, closed;
    };

    // The two callbacks are queued behind the keys they depend on, so the first sees the box open
    // and the second sees the table again. For the entry without keys both show the plain table.
    Pictures pictures_at(Size size, const Dialog& d) {
        Pictures p;
        run_at(size, [&] {
            keys(d.open);
            headless::at_wait([&] { p.open = picture(); });
            keys(d.close);
            headless::at_wait([&] { p.closed = picture(); });
        });
        return p;
    }

    // The access levels: normal, service, factory (the last stays set).
    static constexpr const char* LEVEL_CODES[] = {nullptr, "/s", "/4830"};
    // Null stands for a start without an argument. Tests that do not loop over the levels run with
    // this default, the last of LEVEL_CODES.
    const char* code_ = "/4830";
    std::string level() const { return code_ ? std::string(" with ") + code_ : ""; }
};

}  // namespace

TEST_F(ScreenSizeTest, TheTableTakesEveryRowTheFrameAndKeyBarLeave) {
    for (const char* code : LEVEL_CODES) {
        code_ = code;
        Picture at_25;
        for (const Size size : SIZES) {
            // A terminal of 24 rows still gets a 25-row screen, of which it shows all but the
            // first row.
            const int rows = std::max(size.rows, con::SCREEN_ROWS);
            // Nine rows are not channels: seven above the first channel, the table's bottom line
            // and the key bar. So 25 rows give 16 channels, 40 give 31 and 50 give 41.
            const int channels = rows - 9;
            Picture p;
            run_at(size, [&] { headless::at_wait([&] { p = picture(); }); });
            const std::string what = size_name(size) + level();
            ASSERT_EQ(p.size(), static_cast<size_t>(rows)) << what;
            for (int n = 1; n <= channels; ++n) {
                const std::string number = channel_number(n);
                // Index 2 is screen column 3, where the channel number starts.
                EXPECT_EQ(shown(p, TABLE_FIRST_SCREEN_ROW + n - 1).substr(2, 3), number) << what;
            }
            const std::string bottom = shown(p, TABLE_FIRST_SCREEN_ROW + channels);
            // The cast is needed because plain char may be signed, and 0xC8 would then compare as
            // a negative number.
            EXPECT_EQ(static_cast<uint8_t>(bottom[0]), 0xC8) << what << ": " << bottom;
            EXPECT_EQ(static_cast<uint8_t>(bottom[79]), 0xBC) << what;
            EXPECT_EQ(shown(p, rows).substr(1, 18), "F1/Help (H)       ") << what;
            EXPECT_EQ(con::first_shown_row(), size.rows < con::SCREEN_ROWS ? 2 : 1) << what;
            // SIZES must keep 80x25 first, or the other sizes would be compared with an empty
            // picture. The reference is taken anew for each level.
            if (size.rows == con::SCREEN_ROWS) at_25 = p;
            if (size.rows <= con::SCREEN_ROWS) {
                EXPECT_EQ(p, at_25) << what;
                expect_only_frame_top(p, what);
            } else {
                expect_like_80x25(p, at_25, what);
            }
        }
    }
}

TEST_F(ScreenSizeTest, AFiftyRowWindowShowsFortyOneChannels) {
    // 50 - 9 = 41 channels fill screen rows 8 to 48, so the bottom line is on row 49.
    run_at({80, 50}, [] {
        headless::at_wait([] {
            EXPECT_EQ(EDIT_CURSOR.rows, 41);
            EXPECT_EQ(text(3, 48, 3), "041");
            EXPECT_EQ(ch(1, 49), 0xC8);
        });
    });
}

TEST_F(ScreenSizeTest, EveryBoxStandsWhereItStandsOn80x25) {
    for (const char* code : LEVEL_CODES) {
        code_ = code;
        for (const Dialog& d : dialogs()) {
            const Pictures at_25 = pictures_at({80, 25}, d);
            ASSERT_EQ(at_25.open.size(), 25u) << d.name;
            // At the factory level every one of them opens.
            if (code_ == LEVEL_CODES[2] && !d.open.empty()) {
                // Guards against an empty success: if the keys opened nothing, the sizes would
                // still agree with each other. The level test compares pointers, which works
                // because code_ was assigned from LEVEL_CODES.
                EXPECT_NE(at_25.open, at_25.closed) << d.name << " did not open";
            }
            for (const Size size : SIZES) {
                if (size.rows == con::SCREEN_ROWS) continue;
                const std::string what = std::string(d.name) + " at " + size_name(size) + level();
                const Pictures p = pictures_at(size, d);
                if (size.rows < con::SCREEN_ROWS) {
                    EXPECT_EQ(p.open, at_25.open) << what;
                    expect_only_frame_top(p.open, what);
                } else {
                    expect_like_80x25(p.open, at_25.open, what);
                }
                expect_like_80x25(p.closed, at_25.closed, what + ", closed again");
            }
        }
    }
}

TEST_F(ScreenSizeTest, AResizeWithABoxOpenDrawsTheScreenAsIfItHadOpenedThere) {
    const std::pair<Size, Size> CHANGES[] = {
        {{80, 25}, {80, 40}}, {{80, 40}, {80, 25}}, {{80, 24}, {132, 50}}, {{132, 50}, {80, 24}}};
    for (const Dialog& d : dialogs()) {
        // Reference pictures keyed by row count alone. That is enough while no two targets in
        // CHANGES share their rows but differ in columns.
        std::map<int, Pictures> direct;
        for (const auto& change : CHANGES) {
            const Size to = change.second;
            if (!direct.count(to.rows)) direct[to.rows] = pictures_at(to, d);
        }
        for (const auto& change : CHANGES) {
            const Size from = change.first, to = change.second;
            const std::string what =
                std::string(d.name) + " from " + size_name(from) + " to " + size_name(to);
            Pictures p;
            run_at(from, [&] {
                keys(d.open);
                // The resize is queued between the open and the close keys, so the box is redrawn
                // at the new size and closing it must then uncover a table of that size.
                headless::resize_at_wait(to.cols, to.rows);
                headless::at_wait([&] { p.open = picture(); });
                keys(d.close);
                headless::at_wait([&] { p.closed = picture(); });
            });
            EXPECT_EQ(p.open, direct[to.rows].open) << what;
            EXPECT_EQ(p.closed, direct[to.rows].closed) << what << ", closed again";
        }
    }
}

TEST_F(ScreenSizeTest, TheCursorKeepsItsChannelWhenTheRowsChange) {
    struct Case {
        // top is the zero-based channel in the first table row and line the zero-based row below
        // it, so the channel number is top + line + 1. A resize may change both, but their sum
        // must stay.
        int from_rows, top, line, to_rows, new_top, new_line;
    };
    const Case CASES[] = {
        {40, 0, 25, 25, 10, 15},     // below the new last row: on it
        {40, 100, 5, 25, 100, 5},    // still on the table: where it was
        {25, 484, 10, 40, 469, 25},  // the last page stays the last page
        {25, 0, 15, 50, 0, 15},      // more rows below it
        {50, 459, 40, 24, 484, 15},  // channel 500 on the last row
    };
    for (const Case& c : CASES) {
        const std::string what = std::to_string(c.from_rows) + " to " + std::to_string(c.to_rows) +
                                 " rows, channel " + std::to_string(c.top + c.line + 1);
        run_at({80, c.from_rows}, [&] {
            // The cursor is set from a callback because statements placed directly in the script
            // would execute before the program starts.
            headless::at_wait([&] {
                // As the loop would show it, had the user moved there.
                EDIT_CURSOR.top = c.top;
                EDIT_CURSOR.line = c.line;
                list_draw_page(EDIT_CURSOR);
                dsp_cell(EDIT_CURSOR.col, c.line, c.top, 1);
            });
            headless::resize_at_wait(80, c.to_rows);
            headless::at_wait([&] {
                EXPECT_EQ(EDIT_CURSOR.top, c.new_top) << what;
                EXPECT_EQ(EDIT_CURSOR.line, c.new_line) << what;
                const int y = TABLE_FIRST_SCREEN_ROW + c.new_line;
                const std::string number = channel_number(c.top + c.line + 1);
                EXPECT_EQ(text(3, y, 3), number) << what;
                EXPECT_EQ(attr(3, y), ATTR_REVERSE) << what << ": the cursor cell";
                EXPECT_EQ(attr(8, y), ATTR_FIELD) << what << ": the cursor row";
            });
        });
    }
}

TEST_F(ScreenSizeTest, PageKeysMoveByTheRowsShown) {
    run_at({80, 50}, [] {
        // 41 rows: the last page starts at channel 460, twelve pages on.
        for (int page = 1; page <= 12; ++page) {
            headless::key(key::PGDN);
            // page is captured by value, as the callback runs after the loop has ended.
            headless::at_wait([page] {
                // The last page starts at 500 - 41 = 459. Page 11 gives 451, and page 12 would
                // give 492 but stops at 459.
                const int top = std::min(41 * page, 459);
                EXPECT_EQ(EDIT_CURSOR.top, top) << "PgDn " << page;
                const std::string number = channel_number(top + 1);
                EXPECT_EQ(text(3, TABLE_FIRST_SCREEN_ROW, 3), number) << "PgDn " << page;
            });
        }
        headless::at_wait([] { EXPECT_EQ(text(3, 48, 3), "500"); });
        headless::key(key::PGUP);
        headless::at_wait([] { EXPECT_EQ(EDIT_CURSOR.top, 418); });
        // Down on the last row scrolls by one: the new row comes in at the bottom.
        for (int i = 0; i < 41; ++i) headless::key(key::DOWN);
        headless::at_wait([] {
            EXPECT_EQ(EDIT_CURSOR.top, 419);
            EXPECT_EQ(EDIT_CURSOR.line, 40);
            EXPECT_EQ(text(3, 48, 3), "460");
            EXPECT_EQ(text(3, 47, 3), "459");
            EXPECT_EQ(ch(1, 49), 0xC8);
        });
    });
}

TEST_F(ScreenSizeTest, AFieldOpenInTheTableOutlivesAResize) {
    struct Case {
        int from_rows, top, line, to_rows, top_after, line_after;
    };
    const Case CASES[] = {
        {40, 0, 20, 50, 0, 20},     // the field's row stays on the table
        {40, 0, 20, 25, 5, 15},     // the table no longer has its row
        {25, 484, 5, 40, 469, 20},  // the last page fills the taller table after the entry
    };
    for (const Case& c : CASES) {
        const int channel = c.top + c.line;
        const std::string what = std::to_string(c.from_rows) + " to " + std::to_string(c.to_rows) +
                                 " rows, channel " + std::to_string(channel + 1);
        run_at({80, c.from_rows}, [&] {
            headless::at_wait([&] {
                // Gives the tested channel the contents of channel 1, so the entry does not depend
                // on what it held before.
                CHDATA[channel] = CHDATA[0];
                EDIT_CURSOR.top = c.top;
                EDIT_CURSOR.line = c.line;
                list_draw_page(EDIT_CURSOR);
            });
            headless::key(key::RIGHT);
            headless::text("14");
            // The size changes with "14" typed and the entry unfinished. The remaining digits come
            // afterwards and must continue the same field.
            headless::resize_at_wait(80, c.to_rows);
            headless::at_wait([&] {
                if (c.line >= c.to_rows - 9) return;
                // Uses the old line, not line_after: while the field is open its row stays put,
                // and the table moves only once the entry is finished.
                const int y = TABLE_FIRST_SCREEN_ROW + c.line;
                EXPECT_EQ(text(3, y, 13), channel_number(channel + 1) + "  14.     ") << what;
                EXPECT_EQ(attr(8, y), ATTR_FIELD) << what << ": the field";
            });
            headless::text("12345");
            headless::key(key::ENTER);
            headless::at_wait([&] {
                // 14.12345 is stored as an integer scaled by a million. The unary plus hands the
                // macro a plain value instead of a reference to the member.
                EXPECT_EQ(+CHDATA[channel].rxfreq, 14123450) << what;
                EXPECT_EQ(EDIT_CURSOR.top, c.top_after) << what;
                EXPECT_EQ(EDIT_CURSOR.line, c.line_after) << what;
                const int y = TABLE_FIRST_SCREEN_ROW + c.line_after;
                EXPECT_EQ(text(3, y, 13), channel_number(channel + 1) + "  14.12345") << what;
                EXPECT_EQ(attr(8, y), ATTR_REVERSE) << what << ": the cursor cell";
            });
            // Undoes the RIGHT above, so the run ends in the column where it began.
            headless::key(key::LEFT);
        });
    }
}
