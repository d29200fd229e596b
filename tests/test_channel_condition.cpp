// The condition words of the find box, the mark by condition and --where,
// against a small table of channels.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "program/channel_record.h"
#include "radio/channel_condition.h"

namespace {

CH_REC channel(int number, int32_t rx, int32_t tx, uint8_t mode, uint8_t power, const char* tag) {
    CH_REC r = blank_channel(number);
    r.empty = 0;
    r.rxfreq = rx;
    r.txfreq = tx;
    r.mode = mode;
    r.power = power;
    std::memcpy(r.alpha_tag, tag, 8);
    return r;
}

constexpr uint8_t LSB = 0, USB = 1, CW = 2, DATA = 4, HI = 0, LOW = 1;

// 1 8.291 USB HARB01; 2 8.5 LSB Low HARB02; 3 9 USB tagged 4830; 4 receiving
// on 12, sending on 8.291; 5 sending on 8.291 but Tx off; 6 empty on 8.291;
// 7 7 MHz CW Low tagged LOW; 8 a stored 1214752192 Hz (what 99999 MHz
// overflowed to); 9 DATA on 29.99999 MHz.
std::vector<CH_REC> fixture() {
    std::vector<CH_REC> t = {
        channel(1, 8'291'000, 8'291'000, USB, HI, "HARB01  "),
        channel(2, 8'500'000, 8'500'000, LSB, LOW, "HARB02  "),
        channel(3, 9'000'000, 9'000'000, USB, HI, "4830    "),
        channel(4, 12'000'000, 8'291'000, USB, HI, "SPLIT   "),
        channel(5, 14'000'000, 8'291'000, USB, HI, "TXOFF   "),
        channel(6, 8'291'000, 8'291'000, USB, HI, "EMPTY   "),
        channel(7, 7'000'000, 7'000'000, CW, LOW, "LOW     "),
        channel(8, 1'214'752'192, 3'000'000, USB, HI, "  CH-008"),
        channel(9, 29'999'990, 29'999'990, DATA, HI, "PKT     "),
    };
    t[4].tx_off = 1;
    t[5].empty = 1;
    return t;
}

std::string met(const std::string& text) {
    ChannelCondition c;
    const std::string fault = parse_condition(text, c);
    if (!fault.empty()) return "fault: " + fault;
    std::string out;
    const std::vector<CH_REC> t = fixture();
    for (size_t i = 0; i < t.size(); ++i)
        if (meets_condition(t[i], c)) out += (out.empty() ? "" : " ") + std::to_string(i + 1);
    return out;
}

}  // namespace

TEST(ChannelCondition, WordsChooseTheChannelsThatMeetThemAll) {
    struct Case {
        const char* condition;
        const char* channels;
    };
    const Case cases[] = {
        {"8.291", "1 4"},  // receive or transmit; not while Tx off, never empty
        {"08.29100", "1 4"},   {"8.2910", "1 4"},       {"8-9", "1 2 3 4"},  // both ends included
        {"8.4-8.6", "2"},      {"29.99999", "9"},       {"30", "3"},  // no channel on 30 MHz, but
                                                                      // 4830 holds it
        {"USB", "1 3 4 5 8"},  {"usb", "1 3 4 5 8"},    {"DATA", "9"},      {"dig", "9"},
        {"Low", "2 7"},        {"hi cw", ""},           {"HARB", "1 2"},    {"harb0", "1 2"},
        {"USB 8-9 HARB", "1"}, {"  usb   harb  ", "1"}, {"\"LOW\"", "7"},  // in quotes a tag, not
                                                                           // the power
        {"\"  CH-0\"", "8"},   {"4830", "3"},  // digits: a frequency, and a part of a tag
        {"99999", ""},                         // no frequency that large, and no tag holds it
        {"67108871", ""},                      // not 7 MHz
        {"4830 USB", "3"},     {"NOWHERE", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(met(c.condition), c.channels) << c.condition;
}

TEST(ChannelCondition, WordsThatAreNoneAreRefusedByName) {
    struct Case {
        const char* condition;
        const char* fault;
    };
    const Case cases[] = {
        {"", "fault: no condition given"},
        {"   ", "fault: no condition given"},
        {"HARB#",
         "fault: 'HARB#': not MHz (8.291), a range of MHz (8-9), a mode, a power or a "
         "part of an alpha tag"},
        {"8.2.9",
         "fault: '8.2.9': not MHz (8.291), a range of MHz (8-9), a mode, a power or a "
         "part of an alpha tag"},
        {"9-8", "fault: '9-8': the range's first frequency is above its second"},
        {"USB \"HARB", "fault: a quote is not closed"},
        {"\"A.B\"", "fault: \"A.B\": not a part of an alpha tag"},
        {"\x1b[2J",
         "fault: '?[2J': not MHz (8.291), a range of MHz (8-9), a mode, a power or a "
         "part of an alpha tag"},
    };
    for (const Case& c : cases) EXPECT_EQ(met(c.condition), c.fault) << c.condition;
}
