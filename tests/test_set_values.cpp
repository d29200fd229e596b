// NAME=VALUE words: every option item's lowest and highest value and a bad
// one, channel fields, names the program does not know, and the access
// level each item needs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fleet/set_values.h"
#include "program/channel_record.h"
#include "radio/channel_fields.h"
#include "radio/channel_rules.h"
#include "radio/option_texts.h"
#include "radio/settings_block.h"

namespace {

// Feeds NAME=VALUE words to apply_set_words and checks both the returned fault and what was
// stored. The fixture starts from fresh settings and blank channels; fault_of applies one word at
// an access level, and shown reads an option back the way the list displays it. Tables of cases
// drive the tests, and the words of one test act on the same settings and channels, so their order
// matters. A last test compares the names in the README with the option and channel field tables
// in both directions.
class SetValues : public ::testing::Test {
protected:
    void SetUp() override {
        init_settings_block();
        // Channel numbers start at 1 and the array at 0, so channel 3 of a word is CHDATA[2] in
        // the checks.
        for (int i = 0; i < CHANNEL_COUNT; ++i) CHDATA[i] = blank_channel(i + 1);
    }
    // The one fault of a word, "" when it was set.
    static std::string fault_of(const std::string& word, int level = 2) {
        // Level 2 is the default because it passes the factory items; 0 and 1 are given where a
        // refusal for want of an access code is the point.
        const std::vector<std::string> f = apply_set_words({word}, level);
        return f.empty() ? "" : f[0];
    }
    static std::string shown(const std::string& name) {
        return option_value_shown(option_item_named(name));
    }
};

// One row holds a word for each end of an item's range and one just outside it or of the wrong
// form. The words differ on purpose from what is shown, in letter case, in a missing unit or in
// leading zeros, as "2.5" and "2.5s" do.
struct ItemCase {
    const char* name;
    const char* low;  // the word's value, then what the list shows after it
    const char* low_shown;
    const char* high;
    const char* high_shown;
    const char* bad;
    const char* allowed;  // the start of what the refusal says is allowed
};

const ItemCase ITEM_CASES[] = {
    {"com_port", "COM Port1", "COM Port1", "2", "COM Port2", "3", "COM Port1, COM Port2"},
    {"sel_call_id", "0000", "0000", "9999", "9999", "12a4", "4 digits 0-9"},
    {"tel_call_format", "barrett", "BARRETT", "CODAN16", "CODAN16", "CODAN8",
     "BARRETT, CODAN12, CODAN16"},
    {"kill_system_id", "00000000", "00000000", "99999999", "99999999", "123", "8 digits 0-9"},
    {"kill_system_call", "Off", "Off", "on", "On", "2", "Off, On"},
    {"vox_gain", "Off", "Off", "100", "100", "101", "Off .. 100 (0..100 in steps of 1)"},
    {"vox_delay", "0.5", "0.5s", "2.5s", "2.5s", "3.0", "0.5s .. 2.5s (0.5..2.5 seconds"},
    {"cw_delay", "0.5s", "0.5s", "2.5", "2.5s", "0.7", "0.5s .. 2.5s"},
    {"tuner_unit", "off", "Off", "On", "On", "yes", "Off, On"},
    {"scrambler_unit", "Off", "Off", "on", "On", "1", "Off, On"},
    {"tot_timer", "0", "Off", "600", "10m00s", "45",
     "Off .. 10m00s (0..600 seconds in steps of 30)"},
    {"sel_call_pwr_save", "Off", "Off", "9s", "9s", "10", "Off .. 9s"},
    {"sel_call_preamble", "1.0", "01.0s", "10.0s", "10.0s", "0.5", "01.0s .. 10.0s"},
    {"sel_call_hold_time", "30", "00m30s", "10m00s", "10m00s", "0", "00m30s .. 10m00s"},
    {"sub_group_lock", "Off", "Off", "On", "On", "x", "Off, On"},
    {"group_lock", "Off", "Off", "On", "On", "", "Off, On"},
    {"all_call_lock", "Off", "Off", "On", "On", "2", "Off, On"},
    {"beep", "Off", "Off", "On", "On", "maybe", "Off, On"},
    {"noise_blanker", "Off", "Off", "On", "On", "O", "Off, On"},
    {"power_save_time", "Off", "Off", "5.0", "5.0s", "0.5", "Off .. 5.0s"},
    {"save_hold_time", "5.0s", "05.0s", "30", "30.0s", "30.5",
     "05.0s .. 30.0s (5..30 seconds in steps of 0.5)"},
    {"sp_select", "Internal", "Internal", "auto", "Auto", "External", "Internal, Auto"},
    {"volt_warning_1", "0", "000", "255", "255", "256", "0..255"},
    {"volt_warning_2", "000", "000", "255", "255", "-1", "0..255"},
    {"dtcxo_select", "No.1", "No.1", "4", "No.4", "5", "No.1 .. No.4"},
    {"cw_pitch", "400Hz", "400Hz", "1000", "1000Hz", "450", "400Hz .. 1000Hz"},
    {"data_mode_select", "RTTY-LSB", "RTTY-LSB", "pkt-usb", "PKT-USB", "AFSK",
     "RTTY-LSB, RTTY-USB, PKT-LSB, PKT-USB"},
    {"rtty_shift", "170Hz", "170Hz", "850Hz", "850Hz", "200Hz", "170Hz, 425Hz, 850Hz"},
    {"rtty_freq_display", "Mark", "Mark", "Carier", "Carier", "Space", "Mark, Carier"},
    {"pkt_freq_offset", "-3000", "-3000Hz", "+3000Hz", "+3000Hz", "15",
     "-3000..3000 in steps of 10"},
    {"pkt_tone_select", "1170Hz", "1170Hz", "2210Hz", "2210Hz", "1200Hz", "1170Hz, 1700Hz"},
    {"tx_freq_range", "3.0MHz-30MHz", "3.0MHz-30MHz", "1.8MHz-30MHz", "1.8MHz-30MHz", "1",
     "3.0MHz-30MHz, 1.8MHz-30MHz"},
    {"rx_freq_range", "3.0MHz-30MHz", "3.0MHz-30MHz", "0.5MHz-30MHz", "0.5MHz-30MHz", "wide",
     "3.0MHz-30MHz, 0.5MHz-30MHz"},
    {"lsb_carrier_offset", "-1500", "-1500Hz", "1500", "+1500Hz", "1510", "-1500..1500"},
    {"usb_carrier_offset", "-1500Hz", "-1500Hz", "+1500", "+1500Hz", "-1501", "-1500..1500"},
    {"clar_vol_offset", "-125", "-125", "+125", "+125", "126", "-125..125 in steps of 1"},
    {"function_sw1", "Off", "Off", "V/M", "V/M", "PA", "Off, Sel Call, Pow H/L, NB, Tuner"},
    {"function_sw2", "off", "Off", "Lamp2", "Lamp2", "Lamp3", "Off, Sel Call"},
    {"function_sw3", "Off", "Off", "sel call", "Sel Call", "9", "Off, Sel Call"},
    {"lcd_test_mode", "Off", "Off", "On", "On", "Test", "Off, On"},
};

}  // namespace

TEST_F(SetValues, EveryOptionItemTakesItsEndsAndRefusesABadValue) {
    // Copies the table so that the numbered memories can be added at run time.
    std::vector<ItemCase> cases(std::begin(ITEM_CASES), std::end(ITEM_CASES));
    for (int m = 1; m <= MEMORY_COUNT; ++m) {
        // The rows keep bare pointers into these strings, so the strings must stay put until the
        // loop below is done. A growing vector of strings would move them, and short ones carry
        // their characters inside the object. The sel_call names fill the first half and the
        // tel_call names the second.
        static std::string names[2 * MEMORY_COUNT];
        names[m - 1] = "sel_call_memory_" + std::to_string(m);
        names[MEMORY_COUNT + m - 1] = "tel_call_memory_" + std::to_string(m);
        cases.push_back(
            {names[m - 1].c_str(), "0000", "0000", "9999", "9999", "99999", "4 digits 0-9"});
        cases.push_back({names[MEMORY_COUNT + m - 1].c_str(), "0000000000000000",
                         "0000000000000000", "9999999999999999", "9999999999999999", "0-0",
                         "16 digits 0-9"});
    }
    // The items not settable from outside: the radio reports them.
    for (const char* name : {"sel_call_unit", "cpu_version", "serial_id"})
        EXPECT_EQ(fault_of(std::string(name) + "=0"),
                  std::string(name) + "=0: allowed: shown only: it cannot be set");

    int named = 0;
    // The comparison gives 0 or 1, so the sum is the number of items with a name; it has to reach
    // OPTION_COUNT.
    for (int item = 0; item < OPTION_COUNT; ++item) named += *option_name(item) != '\0';
    EXPECT_EQ(named, OPTION_COUNT);
    // The 3 are the items that are shown but not settable. An option added without a row in the
    // table makes the sums differ here.
    EXPECT_EQ(cases.size() + 3, static_cast<size_t>(OPTION_COUNT));
    for (const ItemCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string n = c.name;
        // Stops before `shown` is called, which would otherwise pass a negative index on for a
        // name that is not in the table.
        ASSERT_GE(option_item_named(n), 0);
        // The low end goes in first and the high end after it, so the second check proves a real
        // change and the value that must survive the bad word is known.
        EXPECT_EQ(fault_of(n + "=" + c.low), "");
        EXPECT_EQ(shown(n), c.low_shown);
        EXPECT_EQ(fault_of(n + "=" + c.high), "");
        EXPECT_EQ(shown(n), c.high_shown);
        const std::string bad = fault_of(n + "=" + c.bad);
        // Checks the beginning of the refusal only. For vox_gain=101 that is "vox_gain=101:
        // allowed: Off .. 100 (0..100 in steps of 1)". The row for group_lock has an empty bad
        // value, so a word that ends at the equals sign is refused too.
        EXPECT_EQ(bad.rfind(n + "=" + c.bad + ": allowed: " + c.allowed, 0), 0u) << bad;
        EXPECT_EQ(shown(n), c.high_shown) << "a refused value changes nothing";
    }
}

TEST_F(SetValues, ChannelFieldsUnknownNamesAndAccessLevels) {
    // The rows run from top to bottom on the same channels, and the checks after the loop read
    // what they leave. Refused rows stand after accepted ones for the same field, so a refusal
    // that still wrote something would show there. The number 4294967306 is 2^32 + 10, which would
    // shrink to 10 if it were cut to 32 bits.
    struct Case {
        const char* word;
        int level;
        const char* fault;  // "" when set
    } cases[] = {
        {"12.alpha_tag=harbour", 0, ""},
        {"12.alpha_tag=HARBOUR12", 0, "12.alpha_tag=HARBOUR12: allowed: at most 8 of letters"},
        {"12.alpha_tag=A#", 0, "12.alpha_tag=A#: allowed: at most 8"},
        {"3.rx_frequency=7.1", 0, ""},
        {"3.tx_frequency=7100010", 0, ""},
        {"3.rx_frequency=7.100005", 0, "3.rx_frequency=7.100005: allowed: 3.00000..30.00000 MHz"},
        {"3.rx_frequency=2.9", 0, "3.rx_frequency=2.9: allowed: 3.00000..30.00000 MHz"},
        {"3.tx_frequency=30.00001", 0, "3.tx_frequency=30.00001: allowed: 3.00000..30.00000"},
        {"3.mode=am", 0, ""},
        {"3.mode=FM", 0, "3.mode=FM: allowed: LSB, USB, CW, AM, DATA|DIG"},
        {"3.power=Low", 0, ""},
        {"3.power=max", 0, "3.power=max: allowed: Hi, Low"},
        {"3.tuner_mode=Off", 0, ""},
        {"3.scrambler_on=on", 0, ""},
        {"3.scrambler_code=16", 0, ""},
        {"3.scrambler_code=17", 0, "3.scrambler_code=17: allowed: 1..16"},
        {"3.selcall=on", 0, ""},
        {"3.clock_shift=sometimes", 0, "3.clock_shift=sometimes: allowed: off, on"},
        {"3.tx_off=on", 0, ""},
        {"3.spare=256", 0, "3.spare=256: allowed: 0..255"},
        {"3.tuner_data=12340", 1, "3.tuner_data=12340: needs the factory access code"},
        {"3.tuner_data=12340", 2, ""},
        {"3.tuner_data=12400", 2, "3.tuner_data=12400: allowed: the tuner data are LLCCZ"},
        {"4.in_use=yes", 0, ""},
        {"5.in_use=maybe", 0, "5.in_use=maybe: allowed: yes, no"},
        {"501.mode=LSB", 0, "501.mode=LSB: channel numbers are 1 to 500"},
        {"0.mode=LSB", 0, "0.mode=LSB: channel numbers are 1 to 500"},
        {"0.colour=red", 0, "0.colour=red: unknown name (--help lists the names)"},
        {"3.colour=red", 0, "3.colour=red: unknown name"},
        {"vox_gian=50", 0, "vox_gian=50: unknown name"},
        {"=5", 0, "=5: not NAME=VALUE"},
        {"lcd_test_mode=On", 0, "lcd_test_mode=On: needs the service or factory access code"},
        {"lcd_test_mode=On", 1, ""},
        {"vox_gain=50", 0, ""},
        // The dump's words are taken too, letter case aside.
        {"6.in_use=true", 0, ""},
        {"7.in_use=FALSE", 0, ""},
        {"6.mode=dig", 0, ""},
        {"6.mode=Data", 0, ""},
        {"6.power=LOW", 0, ""},
        {"6.selcall=true", 0, ""},
        {"6.scrambler_on=False", 0, ""},
        {"6.tuner_mode=AUT", 0, ""},
        // Words no field takes.
        {"6.rx_frequency=99999999999", 0, "6.rx_frequency=99999999999: allowed: 3.00000..30"},
        {"6.rx_frequency=4294967306", 0, "6.rx_frequency=4294967306: allowed: 3.00000..30"},
        {"6.rx_frequency=-7.1", 0, "6.rx_frequency=-7.1: allowed: 3.00000"},
        {"6.rx_frequency=", 0, "6.rx_frequency=: allowed: 3.00000"},
        {"6.rx_frequency=7,1", 0, "6.rx_frequency=7,1: allowed: 3.00000"},
        {"6.rx_frequency=7.1e6", 0, "6.rx_frequency=7.1e6: allowed: 3.00000"},
        {"6.tuner_data=2321", 2, "6.tuner_data=2321: allowed: the tuner data"},
        {"6.scrambler_code=05x", 0, "6.scrambler_code=05x: allowed: 1..16"},
        {"6.spare=-1", 0, "6.spare=-1: allowed: 0..255"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        const std::string f = fault_of(c.word, c.level);
        // An accepted word must give no fault at all, whereas a refusal is compared by its
        // beginning.
        if (*c.fault == '\0')
            EXPECT_EQ(f, "");
        else
            EXPECT_EQ(f.rfind(c.fault, 0), 0u) << f;
    }
    const CH_REC ch3 = CHDATA[2];
    // Copies: the record is packed.
    const int32_t rx = ch3.rxfreq, tx = ch3.txfreq;
    const uint16_t tu = ch3.tudata;
    EXPECT_EQ(ch3.empty, 0);  // a field set on an empty channel puts it in use
    // A number with a point is taken as MHz and one without as Hz: 7.1 becomes 7,100,000 and
    // 7100010 stays as it is. The later rows 7.100005, 2.9 and 30.00001 were refused and left both
    // frequencies alone.
    EXPECT_EQ(rx, 7'100'000);
    EXPECT_EQ(tx, 7'100'010);
    // Modes are stored by their place in the list LSB, USB, CW, AM, DATA, counted from 0, so "am"
    // is 3. The refused FM did not change it.
    EXPECT_EQ(ch3.mode, 3);
    // Hi is 0 and Low is 1.
    EXPECT_EQ(ch3.power, 1);
    // The code is stored one lower than it is written: 16 becomes 15.
    EXPECT_EQ(ch3.scmb_code, 15);
    uint16_t tudata = 0;
    // The stored form is worked out with the program's own conversion rather than written as a
    // number. The same word was refused at level 1 and taken at level 2, and 12400 was refused
    // after it.
    ASSERT_TRUE(tudata_of_text("12340", tudata));
    EXPECT_EQ(tu, tudata);
    // The tag is stored in capitals and filled with a blank to 8 characters. It is no terminated
    // string, hence the comparison by length.
    EXPECT_EQ(std::memcmp(CHDATA[11].alpha_tag, "HARBOUR ", 8), 0);
    EXPECT_EQ(CHDATA[3].empty, 0);
    // The one word for channel 5 was refused, so the channel stays blank; a bad value does not put
    // it in use.
    EXPECT_EQ(CHDATA[4].empty, 1);
    EXPECT_EQ(CHDATA[5].empty, 0);
    // Both "dig" and "Data" were given for this channel, and they are two names of the mode stored
    // as 4.
    EXPECT_EQ(CHDATA[5].mode, 4);
    EXPECT_EQ(CHDATA[5].power, 1);
    EXPECT_EQ(CHDATA[5].selcall, 1);
    EXPECT_EQ(CHDATA[6].empty, 1);
    // A long word is echoed cut, as the command line's other echoes are.
    const std::string huge = "6.alpha_tag=" + std::string(100000, 'A');
    // The word is over 100,000 characters long, so a fault below 120 shows that the echo was
    // shortened.
    EXPECT_LT(fault_of(huge).size(), 120u);
    // The range settings set before bound the frequencies after.
    EXPECT_NE(fault_of("3.rx_frequency=0.5"), "");
    // Words take effect in their order: 0.5 MHz is refused while the range starts at 3.0 MHz, and
    // the same word is taken once the range starts at 0.5 MHz.
    EXPECT_EQ(fault_of("rx_freq_range=0.5MHz-30MHz"), "");
    EXPECT_EQ(fault_of("3.rx_frequency=0.5"), "");
}

// The README's list of names is the tables' list: no name missing, none extra.
TEST(SetNames, TheReadmeListsTheNamesOfTheTables) {
    std::ifstream in(std::string(CQ47_SOURCE_DIR) + "/README.md");
    // The additional parentheses around the first argument keep the line from being read as the
    // declaration of a function.
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t start = text.find("<!-- set names -->");
    // Without the marker, taking the substring from `start` would throw, so the test ends here
    // with a plain failure.
    ASSERT_NE(start, std::string::npos);
    // The list runs from the marker to the next blank line. Where no blank line follows, the
    // length is far too large and substr stops at the end of the file.
    const std::string block = text.substr(start, text.find("\n\n", start) - start);
    std::vector<std::string> table;
    for (int item = 0; item < OPTION_COUNT; ++item) table.push_back(option_name(item));
    for (const ChannelField& f : CHANNEL_FIELDS) table.push_back(f.name);
    for (const std::string& n : table) {
        // "`sel_call_memory_1` ... `sel_call_memory_10`" stands for the run.
        const size_t us = n.rfind('_');
        // Only a digit right after the last underscore makes a name part of a run:
        // sel_call_memory_7 does, function_sw1 does not and has to be listed itself. The cast is
        // needed because isdigit is undefined for negative char values.
        const bool numbered =
            us != std::string::npos && std::isdigit(static_cast<unsigned char>(n[us + 1]));
        // A name counts as listed when it stands between backquotes, or when its run does; for
        // sel_call_memory_7 the text looked for is `sel_call_memory_1` followed by a blank and
        // three dots.
        const bool listed =
            block.find("`" + n + "`") != std::string::npos ||
            (numbered && block.find("`" + n.substr(0, us) + "_1` ...") != std::string::npos);
        EXPECT_TRUE(listed) << n;
    }
    // The other direction: what stands between two backquotes must be a name from the tables. The
    // backquotes are taken in pairs, so the block may not quote anything else in this way.
    for (size_t at = block.find('`'); at != std::string::npos; at = block.find('`', at + 1)) {
        const size_t end = block.find('`', at + 1);
        const std::string word = block.substr(at + 1, end - at - 1);
        EXPECT_NE(std::find(table.begin(), table.end(), word), table.end()) << word;
        // Moves on to the closing backquote, so that the loop's next search finds the following
        // opening one and not the text between two names.
        at = end;
    }
}
