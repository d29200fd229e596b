/*
 * Drives the factory data editor with queued keys: a test fills the queue, calls edit_fact_data,
 * directly or through run_fact, and gets control back when a key leaves the editor. Screen checks
 * sit between the keys through at_wait; stored values are read from the globals afterwards. Keys
 * go either to the list or to an entry field open on one of its lines, so an Esc may only cancel
 * the field and a second one is needed to leave.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "clone_transfer_fixture.h"
#include "edit_script.h"
#include "platform/key_words.h"
#include "radio/change_tracking.h"
#include "radio/settings_block.h"
#include "settings/factory_editor.h"
#include "settings/settings_editors.h"
#include "test_support.h"

namespace {

void run_fact(const std::string& keys) { run_to_leave(edit_fact_data, keys); }

// Takes the low four bits of each HARDNOID byte as one hex digit, first byte first: 10, six zeros
// and 3 give A0000003.
std::string serial_id() {
    std::string s;
    for (uint8_t b : HARDNOID) s += "0123456789ABCDEF"[b & 15];
    return s;
}

using FactoryEditor = FactoryLevelTest;

}  // namespace

TEST_F(FactoryEditor, OpensWithTheSerialIdAndTheBytesInOrder) {
    HARDNOID[0] = 0xA;
    HARDNOID[7] = 3;
    headless::at_wait([] {
        EXPECT_EQ(text(22, 6, 19), " Edit factory data ");
        EXPECT_EQ(attr(22, 6), 0x3B);
        EXPECT_EQ(text(21, 7, 39), " Serial ID no:        A0000003         ");
        EXPECT_EQ(attr(21, 7), 0x1F);
        EXPECT_EQ(attr(59, 7), 0x1F);
        EXPECT_EQ(text(21, 8, 39), " SQL Tight Data:      050              ");
        EXPECT_EQ(attr(21, 8), 0x30);
        EXPECT_EQ(text(21, 21, 21), " AM Po Lo 10-20:     ");
        EXPECT_EQ(text(22, 25, 18), "F2/Write Factory  ");
        EXPECT_EQ(text(62, 25, 18), "F7/Return Editor  ");
    });
    headless::keys({key::PGDN, key::PGDN});  // top 30, not 45 - 15 + 15
    headless::at_wait([] {
        EXPECT_EQ(text(21, 7, 39), " AM Tx Ga Hi 04-06:   127              ");
        EXPECT_EQ(text(21, 8, 21), " AM Tx Ga Hi 06-09:  ");
        EXPECT_EQ(text(21, 12, 21), " AM Tx Ga Lo 00-04:  ");
        EXPECT_EQ(text(21, 17, 21), " AM Tx Ga Lo 20-30:  ");
        EXPECT_EQ(text(21, 21, 39), " Rx Gain:             127              ");
    });
    headless::key(key::ESC);
    edit_fact_data();
}

TEST_F(FactoryEditor, EntryExamples) {
    struct Case {
        int level;
        const char* script;  // run from position 0, then Esc
        int sqltitdata;      // the first byte line's value after
        const char* serial;
    };
    // A byte changes only on an accepted entry of at most 255: 1234 keeps its last three digits
    // and stores 234, while 300 leaves the 50. The serial ID is filled with zeros on the right, 1a
    // to 1A000000, and nine digits lose the first.
    const Case cases[] = {
        {2, "{DOWN}1234\r", 234, "00000000"},
        {2, "{DOWN}300\r", 50, "00000000"},  // above 255: nothing stored
        {2, "{DOWN}\r\r", 50, "00000000"},   // empty entry
        {2, "{DOWN}\r\b", 50, "00000000"},   // Backspace on an empty field ends it
        {2, "{DOWN}12\b\b\b", 50, "00000000"},
        {2, "{DOWN}12\b3\r", 13, "00000000"},
        {2, "{DOWN}a-x5\r", 5, "00000000"},   // only a digit opens the entry
        {2, "{DOWN}7{ESC}", 50, "00000000"},  // cancelled
        {2, "{DOWN}7{F4}", 50, "00000000"},
        {2, "{DOWN}0{F3}a+9\r", 9, "00000000"},  // others ignored in the field
        {2, "1a\r", 50, "1A000000"},
        {2, "\r12345678\r", 50, "12345678"},
        {2, "123456789\r", 50, "23456789"},
        {2, "g\r\r", 50, "00000000"},
        {2, "f{ESC}", 50, "00000000"},
        {1, "1a\r", 50, "00000000"},  // the serial ID is the factory's
        {1, "{DOWN}8\r", 8, "00000000"},
    };
    for (const Case& c : cases) {
        init_settings_block();
        EXTEND = static_cast<int16_t>(c.level);
        // The added Esc leaves the editor; a script that cancels its field brings its own. The
        // empty queue checked below shows that both were used.
        run_fact(std::string(c.script) + "{ESC}");
        EXPECT_EQ(SQLTITDATA, c.sqltitdata) << c.script;
        EXPECT_EQ(serial_id(), c.serial) << c.script;
        EXPECT_EQ(headless::pending(), 0u) << c.script;
    }
}

TEST_F(FactoryEditor, TheFieldShowsTheLastDigitsTypedAtTheValueColumn) {
    // The 1 opens the field and the 4 pushes it out. Of the two Escs below, the first cancels the
    // field and the second leaves the editor.
    headless::keys({key::DOWN, key::word_for_char('1'), key::word_for_char('2'),
                    key::word_for_char('3'), key::word_for_char('4')});
    headless::at_wait([] {
        EXPECT_EQ(text(43, 8, 3), "234");
        EXPECT_EQ(attr(43, 8), 0x1F);
        EXPECT_EQ(text(62, 25, 18), "F4/Cancel         ");
    });
    headless::key(key::ESC);
    headless::at_wait([] {
        EXPECT_EQ(text(21, 8, 39), " SQL Tight Data:      050              ");
        EXPECT_EQ(text(62, 25, 18), "F7/Return Editor  ");
    });
    headless::key(key::ESC);
    edit_fact_data();
}

TEST_F(FactoryEditor, OnlyEscF4AndF7Leave) {
    for (uint16_t leave : {key::ESC, key::F4, key::F7}) {
        headless::keys({key::F3, key::LEFT, key::RIGHT, leave});
        edit_fact_data();
        EXPECT_EQ(headless::pending(), 0u);
    }
}

TEST_F(FactoryEditor, TheListEndsAtRxGain) {
    // Sixteen Downs are more than the fourteen steps that fifteen rows can need, so the list has
    // to stop at its last line.
    run_fact(
        "{PGDN}{PGDN}{DOWN}{DOWN}{DOWN}{DOWN}{DOWN}{DOWN}{DOWN}{DOWN}{DOWN}{DOWN}{DOWN}"
        "{DOWN}{DOWN}{DOWN}{DOWN}{DOWN}9\r{ESC}");
    EXPECT_EQ(RXGAIN, 9);
}

TEST_F(FactoryEditor, LeavingKeepsTheChangeAndChangeTrackingSeesIt) {
    set_chg_buff();
    run_fact("{DOWN}{DOWN}{DOWN}77\r{F7}");
    EXPECT_EQ(CWPTTSEND, 77);
    EXPECT_EQ(check_chg_buff(), 1);
}

class FactoryEditorWrite : public CloneTransfer {};

TEST_F(FactoryEditorWrite, F2SendsTheFactoryBlockAsItIsNow) {
    EXTEND = 1;
    use_channels({4});
    start_radio();
    // Yes to the question, then Enter on the word that it is done.
    run_fact("{DOWN}{DOWN}42\r{F2}y\r{ESC}");
    ASSERT_TRUE(sim.wait_for_log("END"));
    EXPECT_EQ(SQLLVDATA, 42);
    std::vector<uint8_t> expected = fresh_radio();
    std::memcpy(expected.data() + FACTORY_AREA, CLONEBUFF + FACTORY_AREA, FACTORY_AREA_SIZE);
    EXPECT_EQ(sim.memory(), expected);
    // The expected bytes above come from CLONEBUFF itself, so that comparison alone would pass
    // with an outdated buffer. An image built afresh from the current settings, with the 42 in
    // them, must hold the same factory area.
    std::vector<uint8_t> image(IMAGE_SIZE);
    build_image(image.data());
    EXPECT_EQ(std::vector<uint8_t>(image.begin() + FACTORY_AREA,
                                   image.begin() + FACTORY_AREA + FACTORY_AREA_SIZE),
              std::vector<uint8_t>(expected.begin() + FACTORY_AREA,
                                   expected.begin() + FACTORY_AREA + FACTORY_AREA_SIZE));
}
