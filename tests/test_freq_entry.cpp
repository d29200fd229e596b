/*
 * Types scripted keys into the frequency columns of the channel screen and checks the channel
 * record, the entry field and the redrawn cell. Keys and at_wait checks are queued first, in the
 * order the editor will meet them, and the editor is called last; a queued check runs when the
 * editor waits for its next key and so sees the field in the middle of an entry. The tests share
 * the global CHDATA[INDEX] and set the fields they depend on. After an entry the key queue must be
 * empty, which shows that the editor took neither too few keys nor stopped early.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>

#include "edit_script.h"
#include "editor/channel_screen.h"
#include "editor/channel_table.h"
#include "editor/column_editors.h"
#include "editor/freq_entry.h"
#include "radio/settings_block.h"
#include "test_support.h"

namespace {

constexpr int ROW = 2;
constexpr int TOP = 5;
constexpr int INDEX = TOP + ROW;
constexpr int Y = ROW + 8;
constexpr int32_t MHZ = 1000000;

// Searches all 25 lines, so a test need not know where a message box is placed. Text broken over
// two lines is not found.
bool screen_has(const char* s) {
    for (int y = 1; y <= 25; ++y)
        if (headless::row(y).find(s) != std::string::npos) return true;
    return false;
}

// The frame and the page are drawn before each test because the editors redraw only parts of the
// screen, while the tests read cells from it.
class FreqEntryTest : public HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        dsp_frame();
        dsp_page(TOP);
    }
};

// One key sequence: the channel and range settings before it, the keys, and what must hold
// afterwards. Values under the "after" names are checked for cancelled and refused entries too,
// where they repeat the starting ones.
struct FreqCase {
    const char* name;
    int col;  // 1 receive, 2 transmit
    // 0 is the normal range and 1 the wide one. Receive starts at 3 MHz or 0.5 MHz, transmit at 3
    // MHz or 1.8 MHz; both end at 30 MHz inclusive, so 30.00001 is refused.
    uint8_t rxrange, txrange;
    uint8_t empty, tx_off;
    // Starting values in Hz, some outside any valid range, as a file may hold them: INT32_MIN or
    // 123456789.
    int32_t rx, tx;
    // \r is Enter and \b Backspace; braces name other keys. The first key goes to the editor as
    // its argument and opens the entry.
    const char* keys;
    // Null leaves the field unchecked.
    const char* field;  // the field while the last key is awaited, or null
    bool refused;       // the over-range message comes up
    uint8_t empty_after, tx_off_after;
    // A receive entry also sets the transmit frequency, raised to the lowest one allowed:
    // receiving on 1 MHz gives 1.8 MHz with the wide transmit range and 3 MHz with the normal one.
    // A transmit entry leaves the receive frequency alone.
    int32_t rx_after, tx_after;
    const char* cell;  // the column as the main loop redraws it
};

// Typed digits fill the tens of MHz first, so "2" means 20 MHz. A point after one digit moves it
// to the units and takes the tens from the old value: "7.1" gives 07.1 over 3 MHz but 17.1 over 14
// MHz. A leading point keeps both old MHz digits. The field holds seven digits in steps of 10 Hz;
// an eighth pushes out the first, so 12345678 becomes 23.45678, or 23456780 Hz.
const FreqCase FREQ_CASES[] = {
    // name, col, rxr, txr, empty, tx_off, rx, tx, keys, field, refused, empty', tx_off', rx', tx',
    // cell
    {"MHz point decimals", 1, 0, 0, 0, 0, 3 * MHZ, 3 * MHZ, "14.070\r", "14.070  ", false, 0, 0,
     14070000, 14070000, "14.07000"},
    {"tens from old below 10", 1, 0, 0, 0, 0, 3 * MHZ, 3 * MHZ, "7.1\r", "07.1    ", false, 0, 0,
     7100000, 7100000, "07.10000"},
    {"tens from old at 14", 1, 0, 0, 0, 0, 14 * MHZ, 14 * MHZ, "7.1\r", "17.1    ", false, 0, 0,
     17100000, 17100000, "17.10000"},
    {"point first keeps MHz", 1, 0, 0, 0, 0, 14500000, 14500000, ".2\r", "14.2    ", false, 0, 0,
     14200000, 14200000, "14.20000"},
    {"Enter then point keeps MHz", 1, 0, 0, 0, 0, 14 * MHZ, 14 * MHZ, "\r.5\r", "14.5    ", false,
     0, 0, 14500000, 14500000, "14.50000"},
    {"eight digits scroll", 1, 0, 0, 0, 0, 3 * MHZ, 3 * MHZ, "12345678\r", "23.45678", false, 0, 0,
     23456780, 23456780, "23.45678"},
    {"one digit is tens", 1, 0, 0, 0, 0, 3 * MHZ, 3 * MHZ, "2\r", "2 .     ", false, 0, 0, 20 * MHZ,
     20 * MHZ, "20.00000"},
    {"point after all digits", 1, 0, 0, 0, 0, 3 * MHZ, 3 * MHZ, "12345678.{ESC}", "78.     ", false,
     0, 0, 3 * MHZ, 3 * MHZ, "03.00000"},
    {"point after decimals", 1, 0, 0, 0, 0, 3 * MHZ, 3 * MHZ, "14.5.{ESC}", "45.     ", false, 0, 0,
     3 * MHZ, 3 * MHZ, "03.00000"},
    {"Backspace over point", 1, 0, 0, 0, 0, 3 * MHZ, 3 * MHZ, "145\b\b3\r", "13.     ", false, 0, 0,
     13 * MHZ, 13 * MHZ, "13.00000"},
    {"Enter Enter cancels", 1, 0, 0, 0, 0, 7 * MHZ, 7 * MHZ, "\r\r", "  .     ", false, 0, 0,
     7 * MHZ, 7 * MHZ, "07.00000"},
    {"Backspace first cancels", 1, 0, 0, 0, 0, 7 * MHZ, 7 * MHZ, "\r\b", "  .     ", false, 0, 0,
     7 * MHZ, 7 * MHZ, "07.00000"},
    {"Backspace to start cancels", 1, 0, 0, 0, 0, 7 * MHZ, 7 * MHZ, "14\b\b\b", "  .     ", false,
     0, 0, 7 * MHZ, 7 * MHZ, "07.00000"},
    {"Esc cancels", 1, 0, 0, 0, 0, 7 * MHZ, 7 * MHZ, "14.2{ESC}", nullptr, false, 0, 0, 7 * MHZ,
     7 * MHZ, "07.00000"},
    {"F4 cancels", 2, 0, 0, 0, 0, 7 * MHZ, 7 * MHZ, "14.2{F4}", nullptr, false, 0, 0, 7 * MHZ,
     7 * MHZ, "07.00000"},
    {"F1 then go on", 1, 0, 0, 0, 0, 3 * MHZ, 3 * MHZ, "1{F1}{ESC}4\r", "14.     ", false, 0, 0,
     14 * MHZ, 14 * MHZ, "14.00000"},
    {"other keys ignored", 1, 0, 0, 0, 0, 3 * MHZ, 3 * MHZ, "1x{LEFT}4\r", "14.     ", false, 0, 0,
     14 * MHZ, 14 * MHZ, "14.00000"},
    {"30 MHz accepted", 1, 0, 0, 0, 0, 3 * MHZ, 3 * MHZ, "30.\r", nullptr, false, 0, 0, 30 * MHZ,
     30 * MHZ, "30.00000"},
    {"30.00001 refused", 1, 1, 1, 0, 0, 7 * MHZ, 7 * MHZ, "30.00001\r", nullptr, true, 0, 0,
     7 * MHZ, 7 * MHZ, "07.00000"},
    {"rx 3 MHz accepted", 1, 0, 0, 0, 0, 7 * MHZ, 7 * MHZ, "3.\r", nullptr, false, 0, 0, 3 * MHZ,
     3 * MHZ, "03.00000"},
    {"rx 2.99999 refused", 1, 0, 1, 0, 0, 7 * MHZ, 7 * MHZ, "2.99999\r", nullptr, true, 0, 0,
     7 * MHZ, 7 * MHZ, "07.00000"},
    {"wide rx 0.5 accepted", 1, 1, 0, 0, 0, 7 * MHZ, 7 * MHZ, "0.5\r", nullptr, false, 0, 0, 500000,
     3 * MHZ, "00.50000"},
    {"wide rx 0.49999 refused", 1, 1, 1, 0, 0, 7 * MHZ, 7 * MHZ, "0.49999\r", nullptr, true, 0, 0,
     7 * MHZ, 7 * MHZ, "07.00000"},
    {"rx 1 wide tx", 1, 1, 1, 0, 0, 7 * MHZ, 7 * MHZ, "1.\r", nullptr, false, 0, 0, 1 * MHZ,
     1800000, "01.00000"},
    {"rx 1 normal tx", 1, 1, 0, 0, 0, 7 * MHZ, 7 * MHZ, "1.\r", nullptr, false, 0, 0, 1 * MHZ,
     3 * MHZ, "01.00000"},
    {"rx 2 wide tx", 1, 1, 1, 0, 0, 7 * MHZ, 7 * MHZ, "2.\r", nullptr, false, 0, 0, 2 * MHZ,
     2 * MHZ, "02.00000"},
    {"rx 2 normal tx", 1, 1, 0, 0, 0, 7 * MHZ, 7 * MHZ, "2.\r", nullptr, false, 0, 0, 2 * MHZ,
     3 * MHZ, "02.00000"},
    {"rx sets tx, keeps tx_off", 1, 0, 0, 0, 1, 7 * MHZ, 9 * MHZ, "14.\r", nullptr, false, 0, 1,
     14 * MHZ, 14 * MHZ, "14.00000"},
    {"rx on empty makes used", 1, 0, 0, 1, 0, 7 * MHZ, 7 * MHZ, "14.\r", nullptr, false, 0, 0,
     14 * MHZ, 14 * MHZ, "14.00000"},
    {"rx refused on empty", 1, 0, 0, 1, 0, 7 * MHZ, 7 * MHZ, "31.\r", nullptr, true, 1, 0, 7 * MHZ,
     7 * MHZ, "--.-----"},
    {"rx Space used to empty", 1, 0, 0, 0, 0, 7 * MHZ, 7 * MHZ, " ", nullptr, false, 1, 0, 7 * MHZ,
     7 * MHZ, "--.-----"},
    {"rx Space empty to used", 1, 0, 0, 1, 0, 7 * MHZ, 7 * MHZ, " ", nullptr, false, 0, 0, 7 * MHZ,
     7 * MHZ, "07.00000"},
    {"rx ignores a letter", 1, 0, 0, 0, 0, 7 * MHZ, 7 * MHZ, "x", nullptr, false, 0, 0, 7 * MHZ,
     7 * MHZ, "07.00000"},
    {"rx ignores Backspace", 1, 0, 0, 0, 0, 7 * MHZ, 7 * MHZ, "\b", nullptr, false, 0, 0, 7 * MHZ,
     7 * MHZ, "07.00000"},
    {"tx Space on empty", 2, 0, 0, 1, 1, 7 * MHZ, 7 * MHZ, " ", nullptr, false, 0, 1, 7 * MHZ,
     7 * MHZ, "Tx off  "},
    {"tx Space inhibits", 2, 0, 0, 0, 0, 7 * MHZ, 7 * MHZ, " ", nullptr, false, 0, 1, 7 * MHZ,
     7 * MHZ, "Tx off  "},
    {"tx Space allows", 2, 0, 0, 0, 1, 7 * MHZ, 7 * MHZ, " ", nullptr, false, 0, 0, 7 * MHZ,
     7 * MHZ, "07.00000"},
    {"tx entry clears tx off", 2, 0, 0, 0, 1, 7 * MHZ, 7 * MHZ, "14.\r", nullptr, false, 0, 0,
     7 * MHZ, 14 * MHZ, "14.00000"},
    {"tx entry on empty", 2, 0, 0, 1, 1, 7 * MHZ, 7 * MHZ, "14.\r", nullptr, false, 0, 0, 7 * MHZ,
     14 * MHZ, "14.00000"},
    {"tx wide 1.8 accepted", 2, 0, 1, 0, 0, 7 * MHZ, 7 * MHZ, "1.8\r", nullptr, false, 0, 0,
     7 * MHZ, 1800000, "01.80000"},
    {"tx wide 1.79999 refused", 2, 1, 1, 0, 0, 7 * MHZ, 7 * MHZ, "1.79999\r", nullptr, true, 0, 0,
     7 * MHZ, 7 * MHZ, "07.00000"},
    {"tx normal 3 accepted", 2, 0, 0, 0, 0, 7 * MHZ, 7 * MHZ, "3.\r", nullptr, false, 0, 0, 7 * MHZ,
     3 * MHZ, "03.00000"},
    {"tx normal 2.99999 refused", 2, 1, 0, 0, 0, 7 * MHZ, 7 * MHZ, "2.99999\r", nullptr, true, 0, 0,
     7 * MHZ, 7 * MHZ, "07.00000"},
    {"tx 30.00001 refused", 2, 0, 1, 0, 1, 7 * MHZ, 7 * MHZ, "30.00001\r", nullptr, true, 0, 1,
     7 * MHZ, 7 * MHZ, "Tx off  "},
    {"tx 30 accepted", 2, 0, 0, 0, 0, 7 * MHZ, 7 * MHZ, "30.00000\r", nullptr, false, 0, 0, 7 * MHZ,
     30 * MHZ, "30.00000"},
    // Values from a file: the MHz digits are those the old text has.
    {"old negative", 1, 1, 1, 0, 0, -1000, -1000, ".5\r", "00.5    ", false, 0, 0, 500000, 1800000,
     "00.50000"},
    {"old most negative", 1, 1, 1, 0, 0, INT32_MIN, 7 * MHZ, ".5\r", "02.5    ", false, 0, 0,
     2500000, 2500000, "02.50000"},
    {"old ten digits", 1, 0, 0, 0, 0, INT32_MAX, 7 * MHZ, "7.1\r", "27.1    ", false, 0, 0,
     27100000, 27100000, "27.10000"},
    {"old nine digits", 2, 0, 0, 0, 0, 7 * MHZ, 123456789, ".5\r", "12.5    ", false, 0, 0, 7 * MHZ,
     12500000, "12.50000"},
};

}  // namespace

// Runs each table row through the editor of its column, then checks the record, the cursor and the
// cell in turn.
TEST_F(FreqEntryTest, KeySequences) {
    for (const FreqCase& c : FREQ_CASES) {
        SCOPED_TRACE(c.name);
        // The ranges are global and decide what is refused, so each case sets both instead of
        // inheriting those of the case before.
        RXRENGE = c.rxrange;
        TXRENGE = c.txrange;
        CH_REC& r = CHDATA[INDEX];
        r = blank_channel(INDEX + 1);
        r.empty = c.empty;
        r.tx_off = c.tx_off;
        r.rxfreq = c.rx;
        r.txfreq = c.tx;
        const CH_REC before = r;
        // The left edge of the column: 8 for receive, 18 for transmit.
        const int x = c.col == 1 ? 8 : 18;
        // Called while the editor waits for its last key, when the typed text is still in the
        // field.
        auto shown = [&] {
            if (c.field) {
                EXPECT_EQ(headless::text_at(x, Y, 8), c.field);
            }
        };
        // The over-range message waits for a key of its own, so a refused case needs an extra
        // Enter after its script. If the message does not come up, that Enter stays in the queue
        // and the pending check below fails.
        auto message = [&] {
            if (!c.refused) return;
            headless::at_wait([] { EXPECT_TRUE(screen_has("The Freq. Over! max range.")); });
            headless::key(key::ENTER);
        };
        run_editor([&](uint16_t k) { (c.col == 1 ? edit_rxfreq : edit_txfreq)(k, ROW, TOP); },
                   c.keys, shown, message);
        EXPECT_EQ(headless::pending(), 0u);
        // The unary plus passes a promoted copy instead of a reference to the record's field, and
        // makes a one-byte field print as a number.
        EXPECT_EQ(+r.empty, c.empty_after);
        EXPECT_EQ(+r.tx_off, c.tx_off_after);
        EXPECT_EQ(+r.rxfreq, c.rx_after);
        EXPECT_EQ(+r.txfreq, c.tx_after);
        // Nothing else of the record moves.
        CH_REC other = r;
        // Puts the four fields checked above back to their old values, so the memcmp can demand
        // that all other bytes are unchanged.
        other.empty = before.empty;
        other.tx_off = before.tx_off;
        other.rxfreq = before.rxfreq;
        other.txfreq = before.txfreq;
        EXPECT_EQ(std::memcmp(&other, &before, sizeof other), 0);
        // Holds for accepted, cancelled and refused entries alike.
        EXPECT_EQ(con::cursor_shape(), con::CURSOR_HIDDEN);
        // The row is drawn anew before the cell is read, so the comparison sees the stored record
        // and not what the entry field left behind.
        dsp_row(ROW, TOP, 0);
        EXPECT_EQ(headless::text_at(x, Y, 8), c.cell);
    }
}

TEST_F(FreqEntryTest, FieldLooksAndKeyBar) {
    CHDATA[INDEX].empty = 0;
    // Queued first, so it runs at the editor's first wait, with the "1" passed as its argument
    // already in the field. The field covers columns 18 to 25: two MHz digits, the point at 20 and
    // five decimals. The cursor therefore stands at 19.
    headless::at_wait([] {
        EXPECT_EQ(headless::text_at(2, 25, 18), "F1/Help           ");
        EXPECT_EQ(headless::text_at(22, 25, 18), "F2/               ");
        EXPECT_EQ(headless::text_at(42, 25, 18), "F3/               ");
        EXPECT_EQ(headless::text_at(62, 25, 18), "F4/Cancel         ");
        EXPECT_EQ(headless::text_at(18, Y, 8), "1 .     ");
        for (int x = 18; x < 26; ++x) EXPECT_EQ(headless::attr(x, Y), 0x1F);
        EXPECT_EQ(con::cursor_shape(), con::CURSOR_UNDERLINE);
        EXPECT_EQ(con::wherex(), 19);
        EXPECT_EQ(con::wherey(), Y);
    });
    // The second digit fills column 19, and the cursor must skip the point at 20 and land on 21.
    headless::text("4");
    headless::at_wait([] { EXPECT_EQ(con::wherex(), 21); });  // straight over the point
    // Five decimals fill columns 21 to 25. The cursor then stays on 25 instead of leaving the
    // field.
    headless::text("12345");
    headless::at_wait([] { EXPECT_EQ(con::wherex(), 25); });  // all typed: on the last digit
    headless::key(key::ENTER);
    // Everything above was only queued; the checks and keys run inside this call. 1, 4 and 12345
    // make 14.12345 MHz, or 14123450 Hz.
    edit_txfreq(key::word_for_char('1'), ROW, TOP);
    EXPECT_EQ(+CHDATA[INDEX].txfreq, 14123450);
    EXPECT_EQ(con::cursor_shape(), con::CURSOR_HIDDEN);
}

// Calls the entry field without a column editor around it. It returns 0 and stores the new
// frequency, or returns 1 and leaves the old one when the entry is cancelled.
TEST_F(FreqEntryTest, EntryFieldAlone) {
    struct Case {
        int32_t old;
        uint16_t first;
        const char* rest;
        int result;
        int32_t after;
    };
    // The field itself knows no range: 99.99999 MHz is accepted here although the column editors
    // refuse anything above 30 MHz. In that case the first of eight nines is pushed out.
    const Case cases[] = {
        {14 * MHZ, key::word_for_char('.'), "25\r", 0, 14250000},
        {14 * MHZ, key::ENTER, "\r", 1, 14 * MHZ},
        {14 * MHZ, key::word_for_char('9'), "{ESC}", 1, 14 * MHZ},
        {0, key::word_for_char('9'), "9999999\r", 0, 99999990},  // the most seven digits can hold
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rest);
        for (const ScriptKey& k : parse_keys(c.rest)) headless::key(k.word, k.shift);
        // Passed by reference as the old value and overwritten only by a completed entry, so a
        // cancelled case must find it unchanged.
        int32_t f = c.old;
        EXPECT_EQ(edit_freqin("edit_rxfreq", f, 8, 8, c.first), c.result);
        EXPECT_EQ(f, c.after);
        EXPECT_EQ(headless::pending(), 0u);
    }
}

// Both helpers put a channel in use, but only ch_enable_tx also clears tx_off. With both flags
// set, ch_enable leaves 0 and 1, while ch_enable_tx leaves 0 and 0.
TEST_F(FreqEntryTest, EnableHelpers) {
    struct Case {
        void (*enable)(int, int);
        uint8_t empty, tx_off, empty_after, tx_off_after;
    };
    const Case cases[] = {
        {ch_enable, 1, 1, 0, 1},    {ch_enable, 0, 1, 0, 1},    {ch_enable_tx, 1, 1, 0, 0},
        {ch_enable_tx, 0, 1, 0, 0}, {ch_enable_tx, 1, 0, 0, 0}, {ch_enable_tx, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        CHDATA[INDEX].empty = c.empty;
        CHDATA[INDEX].tx_off = c.tx_off;
        // Takes the screen row and the top index like the editors, and must redraw the line
        // itself: the checks below read the screen without another dsp_row.
        c.enable(ROW, TOP);
        EXPECT_EQ(+CHDATA[INDEX].empty, c.empty_after);
        EXPECT_EQ(+CHDATA[INDEX].tx_off, c.tx_off_after);
        EXPECT_EQ(headless::text_at(3, Y, 3), "008");
        // The test sets no frequency, so 03.00000 is what the record already held; an empty
        // channel would show --.----- here.
        EXPECT_EQ(headless::text_at(8, Y, 8), "03.00000");  // the line is shown as used
    }
}
