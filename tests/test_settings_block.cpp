/*
 * Checks the defaults that init_settings_block gives the global settings, which globals an image
 * carries, the order of the lookup tables and the text of a serial ID. The settings are shared
 * globals, so the fixture resets them around its tests. The image tests build an image, change a
 * global, then unpack the image and see which value won.
 */
#include <gtest/gtest.h>

#include <vector>

#include "radio/radio_image.h"
#include "radio/settings_block.h"
#include "radio_test_data.h"

using namespace radio_test;

namespace {

class SettingsBlockTest : public ::testing::Test {
protected:
    void SetUp() override { reset_program_state(); }
    void TearDown() override { reset_program_state(); }
};

}  // namespace

TEST_F(SettingsBlockTest, DefaultsThatAreNotPlainZero) {
    // The globals are disturbed first, EXTEND, RSSPEED and CPUVERSION by hand, so that a default
    // that is not written shows up.
    scramble_editor_data(5);
    EXTEND = 2;
    RSSPEED = 1;
    CPUVERSION = 0xBEEF;
    init_settings_block();
    struct Expect {
        const char* name;
        int value;
        int expected;
    };
    // The table copies the globals as they are now, so it must stay below init_settings_block.
    const Expect cases[] = {
        {"EXTEND", EXTEND, 0},
        {"RSSPEED", RSSPEED, 0},
        {"CPUVERSION", CPUVERSION, 0},
        {"SQLTITDATA", SQLTITDATA, 50},
        {"SQLLVDATA", SQLLVDATA, 100},
        {"REVALC", REVALC, 255},
        {"SSBTXGHI04", SSBTXGHI04, 127},
        {"AMTXGLO30", AMTXGLO30, 127},
        {"OVERHEAT1", OVERHEAT1, 255},
        {"OVERHEAT2", OVERHEAT2, 255},
        {"HISWRCHK", HISWRCHK, 255},
        {"RXGAIN", RXGAIN, 127},
        {"CWPITCH", CWPITCH, 6},
        {"PKTOFFW", PKTOFFW, -2120},
        {"PKTTONEB", PKTTONEB, 2},
        {"SELPRITM", SELPRITM, 8},
        {"SELHOLDTM", SELHOLDTM, 1},
        {"BEEPSEL", BEEPSEL, 1},
        {"NBSEL", NBSEL, 1},
        {"RSCOMPORT", RSCOMPORT, 0},
        {"TMPATGLO30[8]", TMPATGLO30[8], 0},
        {"TELCALMR9[15]", TELCALMR9[15], 0},
        {"HARDNOID[7]", HARDNOID[7], 0},
    };
    for (const Expect& e : cases) EXPECT_EQ(e.value, e.expected) << e.name;
}

TEST_F(SettingsBlockTest, EditorWordsSurviveAnImage) {
    scramble_editor_data(17);
    std::vector<uint8_t> image(IMAGE_SIZE);
    build_image(image.data());
    reset_program_state();
    // Set after the reset and before the unpacking: these values survive only if unpack_image
    // leaves the three words alone.
    EXTEND = 2;
    RSSPEED = 1;
    CPUVERSION = 0x0123;
    unpack_image(image.data(), 0);
    EXPECT_EQ(EXTEND, 2);
    EXPECT_EQ(RSSPEED, 1);
    EXPECT_EQ(CPUVERSION, 0x0123);
}

TEST_F(SettingsBlockTest, PortOfTheNextTransferComesFromTheImage) {
    RSCOMPORT = 1;
    std::vector<uint8_t> image(IMAGE_SIZE);
    build_image(image.data());
    // Cleared in between, so that the 1 can come only from the image.
    RSCOMPORT = 0;
    unpack_image(image.data(), 1);
    EXPECT_EQ(RSCOMPORT, 1);
}

TEST_F(SettingsBlockTest, TablesInTheirFixedOrder) {
    // These compare addresses, not contents: an entry must point at the named table itself.
    EXPECT_EQ(TEMP_ITEMS[0].table, TMPTCXO1);
    EXPECT_EQ(TEMP_ITEMS[4].table, TMPRXGAIN);
    EXPECT_EQ(TEMP_ITEMS[17].table, TMPREVALC10);
    EXPECT_EQ(TEMP_ITEMS[31].table, TMPATGLO30);
    EXPECT_EQ(SELCAL_MEMORIES[9], SELCALMR9);
    EXPECT_EQ(TELCAL_MEMORIES[0], TELCALMR0);
}

// The one text of a serial ID: the option list, the factory editor and the
// backup names all show it so.
TEST(SerialIdText, ADigitAByteAndAMarkForAnyOtherByte) {
    struct Case {
        uint8_t id[SERIAL_ID_DIGITS];
        const char* text;
    };
    // Bytes are values, not characters: 0x0F gives F, while 0x30, the ASCII code of '0', is above
    // 15 and gives a question mark.
    const Case cases[] = {
        {{0, 1, 2, 3, 4, 5, 6, 7}, "01234567"},
        {{8, 9, 10, 11, 12, 13, 14, 15}, "89ABCDEF"},
        {{0x10, 0, 0xFF, 0, 0x30, 0, 0, 0x0F}, "?0?0?00F"},
    };
    for (const Case& c : cases) EXPECT_EQ(serial_id_text(c.id), c.text);
}
