// The help, its index and both in turn, opened and left over every screen
// that has F1: every cell and attribute is as it was before F1.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/key_words.h"
#include "test_support.h"

namespace {

// One screen to test: how to start the program, the keys there and back, and a text that proves
// the keys led to the right place.
struct Screen {
    const char* name;
    std::vector<const char*> words;  // the command line
    std::vector<uint16_t> reach;     // from the channel table
    std::vector<uint16_t> leave;     // back to the channel table
    const char* shows;               // a text on the screen once reached
};

// The ways into the help and out of it again.
struct Visit {
    const char* name;
    std::vector<uint16_t> keys;
    std::vector<const char*> titles;  // the box title after each key but the last
};

uint16_t letter(char c) { return key::word_for_char(static_cast<uint8_t>(c)); }

using Cells = std::vector<con::Cell>;

// Cells are stored row by row from the top left, an order the comparison below relies on to turn
// an index back into a position.
Cells whole_screen() {
    Cells cells;
    for (int y = 1; y <= con::SCREEN_ROWS; ++y)
        for (int x = 1; x <= con::SCREEN_COLS; ++x)
            cells.push_back({headless::ch(x, y), headless::attr(x, y)});
    return cells;
}

class HelpRestoresTest : public ProgramTest {};

}  // namespace

// For each screen the whole session is queued first, checks between keys, and run() then plays it.
// Nothing in the loop body looks at the screen before that call.
TEST_F(HelpRestoresTest, EveryScreenComesBackCellForCell) {
    const Screen screens[] = {
        {"channel table", {}, {}, {}, "F3/Option(O)"},
        {"option list", {}, {key::F3}, {key::ESC}, "Edit option data"},
        {"factory data, service level", {"/s"}, {key::F7}, {key::ESC}, "Edit factory data"},
        {"factory data, factory level", {"/4830"}, {key::F7}, {key::ESC}, "Serial ID no:"},
        {"temperature data", {"/4830"}, {key::F8}, {key::ESC}, "Edit factory temp data"},
        {"file selector", {}, {key::F2, letter('l')}, {key::ESC}, "noname.q47"},
        {"path field", {}, {key::F2, letter('l'), key::TAB}, {key::ESC, key::ESC}, "F4/Cancel"},
        {"make directory", {}, {key::F2, letter('l'), key::F2}, {key::ESC, key::ESC}, "F4/Cancel"},
        {"transfer prompt", {}, {key::F4, letter('w')}, {key::ESC}, "space"},
        {"entry field", {}, {key::RIGHT, letter('1')}, {key::ESC, key::LEFT}, "F4/Cancel"},
        {"factory entry field", {"/s"}, {key::F7, key::DOWN, letter('1')}, {key::ESC, key::ESC},
         "F4/Cancel"},
        {"temperature entry field", {"/4830"}, {key::F8, letter('1')}, {key::ESC, key::ESC},
         "F4/Cancel"},
    };
    const Visit visits[] = {
        {"help", {key::F1, key::ESC}, {"[Help]"}},
        {"index", {key::F1, key::F1, key::ESC}, {"[Help]", "[Help Index]"}},
        {"both", {key::F1, key::F1, key::ENTER, key::ESC}, {"[Help]", "[Help Index]", "[Help]"}},
    };
    for (const Screen& s : screens) {
        SCOPED_TRACE(s.name);
        // The fixture sets up once for the test, so each further session has to reset the console
        // and the program by hand.
        headless::start();
        reset_program_state();
        // Static, so the callbacks can use it without a capture. It is filled anew before each
        // visit, while run() plays the queue.
        static Cells before;
        headless::key(key::ENTER);  // past the title
        for (uint16_t k : s.reach) headless::key(k);
        // Capturing s by reference is sound because the screens array outlives run().
        headless::at_wait([&s] {
            std::string all;
            for (int y = 1; y <= con::SCREEN_ROWS; ++y) all += headless::row(y) + "\n";
            EXPECT_NE(all.find(s.shows), std::string::npos) << all;
        });
        for (const Visit& v : visits) {
            headless::at_wait([] { before = whole_screen(); });
            for (size_t i = 0; i < v.keys.size(); ++i) {
                headless::key(v.keys[i]);
                // The last key leaves the help, so there is no box title to check after it.
                if (i < v.titles.size()) {
                    const std::string title = v.titles[i];
                    // The title is a local of this round and gone when the callback runs, so it is
                    // copied; v lives on in visits.
                    headless::at_wait([title, &v] {
                        EXPECT_EQ(text(12, 5, static_cast<int>(title.size())), title) << v.name;
                    });
                }
            }
            headless::at_wait([&v] {
                const Cells after = whole_screen();
                for (size_t i = 0; i < after.size(); ++i) {
                    // Console positions count from 1: index 0 is 1,1 and index SCREEN_COLS is 1,2.
                    const int x = static_cast<int>(i) % con::SCREEN_COLS + 1;
                    const int y = static_cast<int>(i) / con::SCREEN_COLS + 1;
                    EXPECT_EQ(after[i].ch, before[i].ch) << v.name << " at " << x << "," << y;
                    EXPECT_EQ(after[i].attr, before[i].attr) << v.name << " at " << x << "," << y;
                }
            });
        }
        for (uint16_t k : s.leave) headless::key(k);
        // Only if the leave keys really led back to the channel table does its key bar stand in
        // row 25, where the quit keys that follow are understood.
        headless::at_wait([] { EXPECT_EQ(text(2, 25, 18), "F1/Help (H)       "); });
        headless::keys({key::F2, letter('q'), letter('y')});
        EXPECT_EQ(run(s.words), 0);
    }
}
