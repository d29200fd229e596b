/*
 * Drives the hex dump screen with queued keys and compares the text and colours it draws with the
 * bytes of the global image CLONEBUFF. A test fills the image, queues keys and checks in the order
 * they are to happen, and only then calls data_dump(), which returns after a closing key. So the
 * last key queued has to be one that closes the dump, and the at_wait checks run inside
 * data_dump(), between the keys queued around them.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/key_words.h"
#include "radio/radio_image.h"
#include "radio_screens/hex_dump.h"
#include "test_support.h"

namespace {

class HexDumpTest : public HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        // The image is global and outlives a test, so it is zeroed on both sides of each one.
        std::memset(CLONEBUFF, 0, IMAGE_SIZE);
    }
    void TearDown() override {
        std::memset(CLONEBUFF, 0, IMAGE_SIZE);
        HeadlessTest::TearDown();
    }

    // The dump's line on screen row 7 + line, columns 12..69.
    static std::string line(int n) { return text(12, 7 + n, 58); }
    // The address the page shows at its top line.
    static std::string top_address() { return text(12, 7, 4); }
};

// How a line of the image must look, made from the bytes themselves.
std::string expected_line(size_t address) {
    // A full line takes 58 characters, the width line() reads: 5 for the address, 48 for the
    // bytes, 1 for the gap after byte 7 and 4 for the sum.
    char out[80];
    int n = std::snprintf(out, sizeof out, "%04X:", static_cast<unsigned>(address));
    uint8_t sum = 0;
    for (size_t k = 0; k < 16; ++k) {
        const uint8_t b = CLONEBUFF[address + k];
        sum = static_cast<uint8_t>(sum + b);
        n += std::snprintf(out + n, sizeof out - static_cast<size_t>(n),
                           k == 7 ? "%02X  " : "%02X ", b);
    }
    std::snprintf(out + n, sizeof out - static_cast<size_t>(n), "| %02X", sum);
    return out;
}

}  // namespace

TEST_F(HexDumpTest, OpensOnAnAllZeroImage) {
    const std::string zeros = "0000:00 00 00 00 00 00 00 00  00 00 00 00 00 00 00 00 | 00";
    headless::at_wait([&] {
        EXPECT_EQ(text(13, 5, 15), " DATA HEX DUMP ");
        EXPECT_EQ(attr(13, 5), 0x3B);
        EXPECT_EQ(text(12, 6, 58), "Addr +0 +1 +2 +3 +4 +5 +6 +7  +8 +9 +A +B +C +D +E +F |Sum");
        EXPECT_EQ(attr(12, 6), 0x30);
        EXPECT_EQ(text(48, 23, 18), " [\x18\x19] [PgUp/PgDn] ");
        EXPECT_EQ(line(0), zeros);
        EXPECT_EQ(line(15), "00F0" + zeros.substr(4));
        EXPECT_EQ(attr(12, 7), 0x30);
        EXPECT_EQ(attr(69, 22), 0x30);
        EXPECT_EQ(text(2, 25, 18), "F1/               ");
    });
    headless::key(key::ESC);
    data_dump();
}

TEST_F(HexDumpTest, LineFormatAndSum) {
    build_image(CLONEBUFF);
    // 0x40 pages of 0x100 bytes reach 0x4000, PgUp goes back to 0x3F00 and Down adds 0x10.
    for (int k = 0; k < 0x40; ++k) headless::key(key::PGDN);
    headless::keys({key::PGUP, key::DOWN});
    headless::at_wait([] {
        ASSERT_EQ(top_address(), "3F10");
        EXPECT_EQ(line(14), "3FF0:FF FF FF FF FF FF FF FF  FF FF FF FF FF FF A5 69 | 00");
        EXPECT_EQ(line(15), expected_line(0x4000));
    });
    headless::key(key::ESC);
    data_dump();
}

TEST_F(HexDumpTest, SumIsEightBits) {
    for (size_t i = 0; i < 256; ++i) CLONEBUFF[i] = static_cast<uint8_t>(i * 7);
    headless::at_wait(
        [] { EXPECT_EQ(line(1), "0010:70 77 7E 85 8C 93 9A A1  A8 AF B6 BD C4 CB D2 D9 | 48"); });
    headless::key(key::ESC);
    data_dump();
}

TEST_F(HexDumpTest, PagingLimits) {
    for (size_t i = 0; i < IMAGE_SIZE; ++i) CLONEBUFF[i] = static_cast<uint8_t>(i * 7);
    struct Step {
        uint16_t key;
        const char* top;
    };
    const Step steps[] = {
        {key::UP, "0000"}, {key::PGUP, "0000"}, {key::DOWN, "0010"}, {key::DOWN, "0020"},
        {key::UP, "0010"}, {key::PGDN, "0110"}, {key::PGUP, "0010"}, {key::PGUP, "0000"},
    };
    // The checks run after this loop has ended. They may hold s by reference because it names an
    // element of steps, which lives until the test returns; a copy made per round would be gone by
    // then.
    for (const Step& s : steps) {
        headless::key(s.key);
        headless::at_wait([&] {
            EXPECT_EQ(top_address(), s.top);
            unsigned top = 0;
            std::sscanf(s.top, "%X", &top);
            for (int n = 0; n < 16; ++n)
                EXPECT_EQ(line(n), expected_line(top + 16u * static_cast<unsigned>(n)))
                    << s.top << n;
        });
    }
    headless::key(key::ESC);
    data_dump();
}

TEST_F(HexDumpTest, EndOfTheImage) {
    build_image(CLONEBUFF);
    // Eight Downs reach 0x0080, PgUp goes back to the start.
    for (int k = 0; k < 8; ++k) headless::key(key::DOWN);
    headless::key(key::PGUP);
    headless::at_wait([] { EXPECT_EQ(top_address(), "0000"); });
    for (int k = 0; k < 0x44; ++k) headless::key(key::PGDN);
    headless::at_wait([] { EXPECT_EQ(top_address(), "4400"); });
    // Eight Downs give 0x4480. A whole page more would be 0x4580, so PgDn is cut short at 0x4510.
    for (int k = 0; k < 8; ++k) headless::key(key::DOWN);
    headless::key(key::PGDN);
    auto last_page = [] {
        EXPECT_EQ(top_address(), "4510");
        EXPECT_EQ(line(14), expected_line(0x45F0));
        // Byte 14 starts at 5 + 14 * 3 + 1 = 48, so these are the last two bytes of the line.
        EXPECT_EQ(line(14).substr(48, 5), "A5 69");
        // Nothing lies past the image: the last line is blank.
        EXPECT_EQ(line(15), std::string(58, ' '));
    };
    headless::at_wait(last_page);
    headless::key(key::DOWN);
    headless::at_wait(last_page);
    headless::key(key::PGDN);
    headless::at_wait(last_page);
    headless::key(key::UP);
    headless::at_wait([] {
        EXPECT_EQ(top_address(), "4500");
        EXPECT_EQ(line(15), expected_line(0x45F0));
    });
    headless::key(key::ESC);
    data_dump();
}

TEST_F(HexDumpTest, AnyOtherKeyClosesAndRestoresTheScreen) {
    const uint16_t closers[] = {key::F1,  key::F2,    key::F3,   key::F4,
                                key::ESC, key::ENTER, key::HOME, key::word_for_char('q')};
    for (uint16_t k : closers) {
        headless::start();
        con::textattr(0x17);
        con::clrscr();
        std::vector<std::string> before;
        for (int y = 1; y <= 25; ++y) before.push_back(row(y));
        // Down comes first, so the page has moved before the closing key arrives.
        headless::key(key::DOWN);
        headless::key(k);
        data_dump();
        // Nothing left over means that Down did not close the dump and that k was read.
        EXPECT_EQ(headless::pending(), 0u) << std::hex << k;
        for (int y = 1; y <= 24; ++y)
            EXPECT_EQ(row(y), before[static_cast<size_t>(y - 1)]) << std::hex << k << " row " << y;
    }
}
