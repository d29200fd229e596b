/*
 * Checks the conversion between the editor's global channel and settings data and the flat byte
 * image used for the radio and for files. A typical test fills the globals, calls build_image
 * through built() and compares bytes at fixed offsets, or resets the globals and looks at what
 * unpack_image brings back. The second argument of unpack_image selects a file load (1) or a radio
 * read (0), which treat empty channels differently. Both need intact end marks; without them the
 * globals stay as they were. Other tests walk the field tables for gaps, overlaps and order.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <set>
#include <vector>

#include "editor/channel_table.h"
#include "radio/channel_fields.h"
#include "radio/radio_image.h"
#include "radio/settings_block.h"
#include "radio_test_data.h"

using namespace radio_test;

namespace {

// The data under test is global, so it is reset on both sides of a test; otherwise scrambled
// values would reach the next one.
class RadioImageTest : public ::testing::Test {
protected:
    void SetUp() override { reset_program_state(); }
    void TearDown() override { reset_program_state(); }

    // The vector starts as zeros, so a 0xFF found in an unused place was written by build_image
    // itself.
    std::vector<uint8_t> built() {
        std::vector<uint8_t> image(IMAGE_SIZE);
        build_image(image.data());
        return image;
    }
};

// Writes the A5 69 pairs that unpack_image demands before it changes anything. An image made by
// hand needs this; those from built() already carry them.
void put_marks(uint8_t* image) {
    image[OPTION_END_MARK] = 0xA5;
    image[OPTION_END_MARK + 1] = 0x69;
    image[FACTORY_END_MARK] = 0xA5;
    image[FACTORY_END_MARK + 1] = 0x69;
}

}  // namespace

// Maps each image byte to the field that claims it, so a second claim shows as an overlap. The set
// of variable addresses catches one variable listed at two offsets, which the byte map would not
// show.
TEST_F(RadioImageTest, FieldTableCoversTheAreasWithoutOverlap) {
    std::vector<const char*> owner(IMAGE_SIZE, nullptr);
    std::set<const void*> fields;
    for (const ImageField& f : image_fields()) {
        EXPECT_TRUE(fields.insert(f.field).second) << f.name << " is listed twice";
        for (size_t k = 0; k < f.size; ++k) {
            const size_t at = f.offset + k;
            ASSERT_LT(at, IMAGE_SIZE) << f.name;
            EXPECT_EQ(owner[at], nullptr) << f.name << " overlaps " << owner[at] << " at " << at;
            owner[at] = f.name;
        }
    }
    // The option fields run 0x3E80..0x3F68 and the factory fields 0x4400..0x4568,
    // each without a gap; nothing else is theirs.
    for (size_t at = 0; at < IMAGE_SIZE; ++at) {
        // A gap inside the ranges fails just as a field outside them does. The inclusive ranges
        // hold 233 and 361 bytes.
        const bool expected = (at >= 0x3E80 && at <= 0x3F68) || (at >= 0x4400 && at <= 0x4568);
        EXPECT_EQ(owner[at] != nullptr, expected) << "offset " << std::hex << at;
    }
}

// Codings other than BYTES are cleared as two-byte variables whatever their size in the image:
// RSCOMPORT, for one, is an int16_t of which the image keeps a single byte.
TEST_F(RadioImageTest, EveryByteNoFieldCoversIsErased) {
    // All-zero data: every covered byte comes out as 0 (or a marker), never 0xFF.
    for (const ImageField& f : image_fields())
        std::memset(f.field, 0, f.coding == FieldCoding::BYTES ? f.size : 2);
    // Zero in the empty member marks each channel as in use, so the slots begin with 0xA5 and no
    // marker can be mistaken for erased filler.
    std::memset(static_cast<void*>(CHDATA), 0, sizeof CHDATA);
    std::vector<bool> covered(IMAGE_SIZE, false);
    for (const ImageField& f : image_fields())
        for (size_t k = 0; k < f.size; ++k) covered[f.offset + k] = true;
    // A channel owns bytes in two places: its 32-byte slot up to SLOT_UNUSED, and a two-byte tuner
    // word in a separate area. For i = 7 these start 224 and 14 bytes into their areas.
    for (size_t i = 0; i < 500; ++i) {
        for (size_t k = 0; k < SLOT_UNUSED; ++k) covered[CHANNEL_AREA + SLOT_SIZE * i + k] = true;
        covered[TUNER_AREA + 2 * i] = covered[TUNER_AREA + 2 * i + 1] = true;
    }
    for (size_t at : {OPTION_END_MARK, OPTION_END_MARK + 1, FACTORY_END_MARK, FACTORY_END_MARK + 1})
        covered[at] = true;

    const std::vector<uint8_t> image = built();
    for (size_t at = 0; at < IMAGE_SIZE; ++at) {
        if (covered[at])
            EXPECT_NE(image[at], 0xFF) << "offset " << std::hex << at;
        else
            EXPECT_EQ(image[at], 0xFF) << "offset " << std::hex << at;
    }
}

TEST_F(RadioImageTest, DefaultSettingsBytes) {
    struct Expect {
        size_t offset;
        uint8_t value;
    };
    // The bytes at 0x455B and 0x455C read together as FF2C, which is -212 in two's complement, or
    // -2120 Hz in steps of ten. 0x4569 lies just past the last factory field and stays erased,
    // while the 0xFF at 0x4417 is a real default.
    const Expect cases[] = {
        {0x4408, 0x32}, {0x4409, 0x64}, {0x4417, 0xFF}, {0x4433, 0x7F}, {0x4557, 0x06},
        {0x455B, 0xFF}, {0x455C, 0x2C}, {0x455D, 0x02}, {0x3F5F, 0x08}, {0x3F60, 0x01},
        {0x3F64, 0x01}, {0x3F65, 0x01}, {0x3FFE, 0xA5}, {0x3FFF, 0x69}, {0x45FE, 0xA5},
        {0x45FF, 0x69}, {0x3E80, 0x00}, {0x4434, 0x00}, {0x4553, 0x00}, {0x4569, 0xFF},
    };
    const std::vector<uint8_t> image = built();
    for (const Expect& e : cases)
        EXPECT_EQ(image[e.offset], e.value) << "offset " << std::hex << e.offset;
    for (size_t at = 0x4418; at <= 0x442F; ++at)
        EXPECT_EQ(image[at], 0x7F) << "offset " << std::hex << at;
    for (size_t at = 0x43E8; at <= 0x43FF; ++at)
        EXPECT_EQ(image[at], 0xFF) << "offset " << std::hex << at;
    // Channel 1 in use at 3 MHz USB, channel 2 empty.
    const uint8_t slot0[] = {0xA5, 0x01, 0x00, 0x04, 0x93, 0xE0, 0x00, 0x04, 0x93,
                             0xE0, ' ',  ' ',  'C',  'H',  '-',  '0',  '0',  '1'};
    // 000493E0 is 300000 steps of 10 Hz, hence 3 MHz. The comparison ends with the alpha tag,
    // after 18 bytes, so the flags are not looked at here.
    EXPECT_EQ(std::memcmp(image.data(), slot0, sizeof slot0), 0);
    EXPECT_EQ(image[SLOT_SIZE], SLOT_EMPTY);
}

// The flags all differ and the two frequencies lie one 10 Hz step apart, so exchanging two of them
// changes the slot. 7050000 Hz is stored as 705000, high byte first as 00 0A C1 E8, and 7050010 Hz
// as 705001, ending in E9. The tuner word goes to TUNER_AREA instead, at twice the channel index.
TEST_F(RadioImageTest, ChannelSlotLayout) {
    CH_REC r = blank_channel(8);
    r.empty = 0;
    r.mode = 4;
    r.rxfreq = 7050000;
    r.txfreq = 7050010;
    std::memcpy(r.alpha_tag, "HARBOUR ", 8);
    const uint8_t flags[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    r.power = flags[0], r.spare = flags[1], r.selcall = flags[2], r.scmb_on = flags[3];
    r.scmb_code = flags[4], r.tunermode = flags[5], r.clksft = flags[6], r.tx_off = flags[7];
    r.tudata = 0x8123;
    CHDATA[7] = r;

    const std::vector<uint8_t> image = built();
    const uint8_t* slot = image.data() + 7 * SLOT_SIZE;
    const uint8_t expect[SLOT_SIZE] = {0xA5, 0x04, 0x00, 0x0A, 0xC1, 0xE8, 0x00, 0x0A,
                                       0xC1, 0xE9, 'H',  'A',  'R',  'B',  'O',  'U',
                                       'R',  ' ',  1,    2,    3,    4,    5,    6,
                                       7,    8,    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    EXPECT_EQ(std::memcmp(slot, expect, SLOT_SIZE), 0);
    EXPECT_EQ(image[TUNER_AREA + 14], 0x81);
    EXPECT_EQ(image[TUNER_AREA + 15], 0x23);
}

TEST_F(RadioImageTest, RoundTripKeepsEverythingAboveTenHertz) {
    scramble_editor_data(4711);
    const std::vector<CH_REC> before = channels();
    const int16_t pktoffw = PKTOFFW, lsb = LSBCAROFF, usb = USBCAROFF, port = RSCOMPORT;
    const std::vector<uint8_t> image = built();

    // Without this reset, a field that unpack_image skipped would still hold its scrambled value
    // and pass.
    reset_program_state();
    unpack_image(image.data(), 1);
    for (int i = 0; i < 500; ++i) {
        CH_REC expect = before[static_cast<size_t>(i)];
        // Integer division drops the last digit towards zero, for negative values too: 7050009
        // gives 7050000 and -15 gives -10.
        expect.rxfreq = expect.rxfreq / 10 * 10;
        expect.txfreq = expect.txfreq / 10 * 10;
        EXPECT_EQ(std::memcmp(&CHDATA[i], &expect, sizeof expect), 0) << "channel " << i + 1;
    }
    EXPECT_EQ(PKTOFFW, pktoffw / 10 * 10);
    EXPECT_EQ(LSBCAROFF, lsb / 10 * 10);
    EXPECT_EQ(USBCAROFF, usb / 10 * 10);
    EXPECT_EQ(RSCOMPORT, port & 0xFF);
    // Every other setting is back byte for byte: the image built again agrees.
    EXPECT_EQ(built(), image);
}

TEST_F(RadioImageTest, WhatIsLostBelowTenHertz) {
    struct Case {
        int32_t freq;
        int32_t freq_after;
        int16_t offset;
        int16_t offset_after;
        int16_t port;
        int16_t port_after;
    };
    // INT32_MAX / 10 is 214748364, which comes back as 2147483640. Of the port only the low byte
    // returns, and unsigned: -1 becomes 255, and INT16_MIN, whose low byte is 0, becomes 0.
    const Case cases[] = {
        {7050009, 7050000, -2125, -2120, 1, 1},
        {-15, -10, 9, 0, 0x0101, 1},
        {9, 0, -9, 0, -1, 255},
        {INT32_MAX, 2147483640, INT16_MAX, 32760, 0x7FFF, 255},
        {INT32_MIN, -2147483640, INT16_MIN, -32760, INT16_MIN, 0},
    };
    for (const Case& c : cases) {
        reset_program_state();
        CHDATA[3].rxfreq = c.freq;
        CHDATA[3].txfreq = c.freq;
        PKTOFFW = LSBCAROFF = USBCAROFF = c.offset;
        RSCOMPORT = c.port;
        const std::vector<uint8_t> image = built();
        unpack_image(image.data(), 1);
        // Unary plus hands EXPECT_EQ a temporary copy of the value instead of a reference to the
        // record's member.
        EXPECT_EQ(+CHDATA[3].rxfreq, c.freq_after) << c.freq;
        EXPECT_EQ(+CHDATA[3].txfreq, c.freq_after) << c.freq;
        EXPECT_EQ(PKTOFFW, c.offset_after) << c.offset;
        EXPECT_EQ(LSBCAROFF, c.offset_after) << c.offset;
        EXPECT_EQ(USBCAROFF, c.offset_after) << c.offset;
        EXPECT_EQ(RSCOMPORT, c.port_after) << c.port;
    }
}

// Reading multiplies the stored count by ten and keeps the low 32 or 16 bits. 0x0CCCCCCD is
// 214748365, and ten times that is 2147483650, just past INT32_MAX, so it wraps to -2147483646.
// Ten times 0x80000000 is a multiple of 2^32 and gives 0. Among the 16-bit offsets, 0x0CCD gives
// 32770, read as -32766.
TEST_F(RadioImageTest, StoredValuesWrapAsTwosComplement) {
    struct Case {
        uint32_t tens;
        int32_t hz;
        uint16_t offset_tens;
        int16_t offset_hz;
    };
    const Case cases[] = {
        {0xFFFFFFFF, -10, 0xFF2C, -2120},        {0x80000000, 0, 0x8000, 0},
        {0x0CCCCCCC, 2147483640, 0x0CCC, 32760}, {0x0CCCCCCD, -2147483646, 0x0CCD, -32766},
        {0x7FFFFFFF, -10, 0x7FFF, -10},
    };
    for (const Case& c : cases) {
        // A built image supplies valid end marks, so only the bytes under test need patching, high
        // byte first.
        std::vector<uint8_t> image = built();
        uint8_t* slot = image.data();
        for (size_t k = 0; k < 4; ++k)
            slot[SLOT_RXFREQ + k] = slot[SLOT_TXFREQ + k] =
                static_cast<uint8_t>(c.tens >> (24 - 8 * k));
        for (size_t at : {size_t{0x455B}, size_t{0x4560}, size_t{0x4562}}) {
            image[at] = static_cast<uint8_t>(c.offset_tens >> 8);
            image[at + 1] = static_cast<uint8_t>(c.offset_tens & 0xFF);
        }
        unpack_image(image.data(), 1);
        EXPECT_EQ(+CHDATA[0].rxfreq, c.hz) << std::hex << c.tens;
        EXPECT_EQ(+CHDATA[0].txfreq, c.hz) << std::hex << c.tens;
        EXPECT_EQ(PKTOFFW, c.offset_hz) << std::hex << c.offset_tens;
        EXPECT_EQ(LSBCAROFF, c.offset_hz);
        EXPECT_EQ(USBCAROFF, c.offset_hz);
    }
}

TEST_F(RadioImageTest, RadioReadTurnsUnusedSlotsIntoBlankRecords) {
    // An erased radio with channels 3 and 500 programmed.
    std::vector<uint8_t> image(IMAGE_SIZE, 0xFF);
    // Without the marks unpack_image would refuse the erased image and the test would see only the
    // reset state.
    put_marks(image.data());
    for (size_t slot : {size_t{2}, size_t{499}}) {
        uint8_t* s = image.data() + SLOT_SIZE * slot;
        const uint8_t head[10] = {0xA5, 0x00, 0x00, 0x0A, 0xC1, 0xE8, 0x00, 0x0A, 0xC1, 0xE8};
        std::memcpy(s, head, sizeof head);
        std::memcpy(s + SLOT_ALPHA_TAG, "PORT    ", 8);
        std::memset(s + SLOT_FLAGS, 0, 8);
        image[TUNER_AREA + 2 * slot] = 0x12;
        image[TUNER_AREA + 2 * slot + 1] = 0x34;
    }
    // A stored but empty slot, whose contents a radio read does not keep.
    image[SLOT_SIZE * 5 + SLOT_MARKER] = 0x00;

    unpack_image(image.data(), 0);
    for (int i = 0; i < 500; ++i) {
        if (i == 2 || i == 499) {
            EXPECT_EQ(CHDATA[i].empty, 0);
            EXPECT_EQ(+CHDATA[i].rxfreq, 7050000);
            EXPECT_EQ(std::memcmp(CHDATA[i].alpha_tag, "PORT    ", 8), 0);
            EXPECT_EQ(+CHDATA[i].tudata, 0x1234);
            continue;
        }
        CH_REC expect = blank_channel(i + 1);
        // The tuner word is taken from the image even for an unused slot, and its two erased bytes
        // read as 0xFFFF.
        expect.tudata = 0xFFFF;
        EXPECT_EQ(std::memcmp(&CHDATA[i], &expect, sizeof expect), 0) << "channel " << i + 1;
    }
    EXPECT_EQ(std::memcmp(CHDATA[41].alpha_tag, "  CH-042", 8), 0);
    // The erased port byte is widened as unsigned, which gives 255 and not -1.
    EXPECT_EQ(RSCOMPORT, 255);
}

// The counterpart of the radio read: with 1 as second argument an empty channel keeps its tag and
// tuner word instead of becoming a blank record.
TEST_F(RadioImageTest, FileLoadKeepsEmptyChannelsAsStored) {
    scramble_editor_data(99);
    CHDATA[10].empty = 1;
    const CH_REC stored = CHDATA[10];
    const std::vector<uint8_t> image = built();
    reset_program_state();
    unpack_image(image.data(), 1);
    EXPECT_EQ(CHDATA[10].empty, 1);
    EXPECT_EQ(std::memcmp(CHDATA[10].alpha_tag, stored.alpha_tag, 8), 0);
    EXPECT_EQ(+CHDATA[10].tudata, +stored.tudata);
}

TEST_F(RadioImageTest, DamagedEndMarkChangesNothing) {
    scramble_editor_data(1);
    const std::vector<uint8_t> image = built();
    for (size_t at :
         {OPTION_END_MARK, OPTION_END_MARK + 1, FACTORY_END_MARK, FACTORY_END_MARK + 1}) {
        std::vector<uint8_t> damaged = image;
        damaged[at] ^= 0x01;
        EXPECT_EQ(check_image_marks(damaged.data()), 1) << at;
        // The image holds scrambled data while the globals are now in their reset state, so
        // accepting the damaged image in either mode would show as a change.
        reset_program_state();
        const std::vector<CH_REC> before = channels();
        const std::vector<uint8_t> settings = settings_bytes();
        unpack_image(damaged.data(), 0);
        unpack_image(damaged.data(), 1);
        EXPECT_TRUE(same_channels(before)) << at;
        EXPECT_EQ(settings_bytes(), settings) << at;
    }
    EXPECT_EQ(check_image_marks(image.data()), 0);
    const std::vector<uint8_t> zeros(IMAGE_SIZE, 0);
    EXPECT_EQ(check_image_marks(zeros.data()), 1);
}

// Each variable gets its own value, 0x10 to 0x31 over the 34 entries, so two fields exchanged
// within a group are noticed although the group still covers the same bytes. Last elements also
// pin the stride of a table: SELCALMR9[3] lies at 0x3E85 + 9 * 4 + 3 = 0x3EAC.
TEST_F(RadioImageTest, FieldsWhoseOrderInTheirGroupMatters) {
    struct Case {
        uint8_t* field;
        size_t offset;
    };
    const Case cases[] = {
        {&SELCALMR0[0], 0x3E85},
        {&SELCALMR9[3], 0x3EAC},
        {&TELCALFM, 0x3EAD},
        {&TELCALMR0[0], 0x3EAE},
        {&TELCALMR9[15], 0x3F4D},
        {&KILLSYSON, 0x3F4E},
        {&KILLSYSID[7], 0x3F56},
        {&VOXGAIN, 0x3F57},
        {&POHOLDTM, 0x3F67},
        {&SPSELECT, 0x3F68},
        {&CWPTTSEND, 0x440A},
        {&SSBPOHI10, 0x440B},
        {&SSBPOLO30, 0x4410},
        {&AMPOHI10, 0x4411},
        {&AMPOLO30, 0x4416},
        {&SSBTXGHI06, 0x4419},
        {&SSBTXGHI30, 0x441D},
        {&SSBTXGLO04, 0x441E},
        {&AMTXGHI09, 0x4426},
        {&AMTXGLO13, 0x442D},
        {&OVERHEAT2, 0x4431},
        {&HISWRCHK, 0x4432},
        {&TCXOSEL, 0x4556},
        {&TTYCDSPB, 0x455A},
        {&PKTTONEB, 0x455D},
        {&RXRENGE, 0x455F},
        {&FUNC1SW, 0x4565},
        {&FUNC3SW, 0x4567},
        {&LCDTESTSW, 0x4568},
        {reinterpret_cast<uint8_t*>(&TMPTCXO2[0]), 0x443D},
        {reinterpret_cast<uint8_t*>(&TMPRXGAIN[8]), 0x4460},
        {reinterpret_cast<uint8_t*>(&TMPREVALC10[0]), 0x44CD},
        {reinterpret_cast<uint8_t*>(&TMPATGLO30[0]), 0x454B},
        {reinterpret_cast<uint8_t*>(&CLAROFF), 0x4564},
    };
    uint8_t value = 0x10;
    for (const Case& c : cases) *c.field = value++;
    const std::vector<uint8_t> image = built();
    value = 0x10;
    for (const Case& c : cases)
        EXPECT_EQ(image[c.offset], value++) << "offset " << std::hex << c.offset;
}

// One index k walks the slot and the record together, so a field must have the same size in both.
TEST_F(RadioImageTest, SlotFieldTableCoversTheSlotAndTheRecord) {
    std::vector<const char*> slot_owner(SLOT_SIZE, nullptr);
    std::vector<const char*> member_owner(sizeof(CH_REC), nullptr);
    for (const ChannelField& f : CHANNEL_FIELDS) {
        if (f.slot_offset == NOT_IN_SLOT) continue;
        for (size_t k = 0; k < f.slot_size; ++k) {
            ASSERT_LT(f.slot_offset + k, SLOT_SIZE) << f.name;
            ASSERT_LT(f.member + k, sizeof(CH_REC)) << f.name;
            EXPECT_EQ(slot_owner[f.slot_offset + k], nullptr)
                << f.name << " overlaps " << slot_owner[f.slot_offset + k];
            EXPECT_EQ(member_owner[f.member + k], nullptr)
                << f.name << " reads " << member_owner[f.member + k];
            slot_owner[f.slot_offset + k] = member_owner[f.member + k] = f.name;
        }
    }
    // Everything up to the unused tail is a field; the record's tuner word is not in the slot.
    for (size_t at = 0; at < SLOT_SIZE; ++at)
        EXPECT_EQ(slot_owner[at] != nullptr, at < SLOT_UNUSED) << "slot byte " << at;
    // Each record byte before tudata must belong to a field, so padding or an unlisted member
    // there fails the test.
    for (size_t at = 0; at < sizeof(CH_REC); ++at)
        EXPECT_EQ(member_owner[at] != nullptr, at < offsetof(CH_REC, tudata))
            << "record byte " << at;
}

TEST_F(RadioImageTest, RepeatedGroupsFollowTheirTables) {
    // The function pointer gives the address of the group's variable number k. A null name_format
    // means that the name comes from TEMP_ITEMS.
    struct Group {
        const void* (*member)(size_t k);
        const char* name_format;  // with the member's number
        int first_number;
        size_t count;
        size_t first;
        size_t size;
    };
    const Group groups[] = {
        {[](size_t k) -> const void* { return TEMP_ITEMS[k].table; }, nullptr, 0, TEMP_ROWS, 0x4434,
         9},
        {[](size_t k) -> const void* { return SELCAL_MEMORIES[k]; }, "SELCALMR%zu", 0, MEMORY_COUNT,
         0x3E85, 4},
        {[](size_t k) -> const void* { return TELCAL_MEMORIES[k]; }, "TELCALMR%zu", 0, MEMORY_COUNT,
         0x3EAE, 16},
    };
    const std::span<const ImageField> fields = image_fields();
    for (const Group& g : groups) {
        for (size_t k = 0; k < g.count; ++k) {
            char name[24];
            if (g.name_format)
                std::snprintf(name, sizeof name, g.name_format, k);
            else
                std::snprintf(name, sizeof name, "%s", TEMP_ITEMS[k].name);
            const void* member = g.member(k);
            // The search goes by the variable's address, so offset, size and name are all still
            // open to be checked. TELCALMR2, for example, must lie at 0x3EAE + 2 * 16 = 0x3ECE.
            const auto f = std::find_if(fields.begin(), fields.end(),
                                        [&](const ImageField& x) { return x.field == member; });
            ASSERT_NE(f, fields.end()) << name;
            EXPECT_EQ(f->offset, g.first + k * g.size) << name;
            EXPECT_EQ(f->size, g.size) << name;
            EXPECT_STREQ(f->name, name);
        }
    }
    EXPECT_STREQ(TEMP_ITEMS[17].name, "TMPREVALC10");
    for (size_t i = 1; i < fields.size(); ++i)
        EXPECT_LT(fields[i - 1].offset, fields[i].offset)
            << fields[i].name << " out of image order";
}

// Running init_settings_block over scrambled data shows that it clears old values and does not
// merely set the listed ones. Only bytes of settings fields are compared, since the channels were
// scrambled too.
TEST_F(RadioImageTest, StartUpDefaultsAreZeroWhereNoneIsListed) {
    scramble_editor_data(23);
    init_settings_block();
    struct Expect {
        size_t first;
        size_t last;
        uint8_t value;
    };
    const Expect nonzero[] = {
        {0x3F5F, 0x3F5F, 8},   {0x3F60, 0x3F60, 1},    {0x3F64, 0x3F65, 1},
        {0x4408, 0x4408, 50},  {0x4409, 0x4409, 100},  {0x4417, 0x4417, 255},
        {0x4418, 0x442F, 127}, {0x4430, 0x4432, 255},  {0x4433, 0x4433, 127},
        {0x4557, 0x4557, 6},   {0x455B, 0x455B, 0xFF}, {0x455C, 0x455C, 0x2C},
        {0x455D, 0x455D, 2},
    };
    const std::vector<uint8_t> image = built();
    for (const ImageField& f : image_fields()) {
        for (size_t at = f.offset; at < f.offset + f.size; ++at) {
            uint8_t expected = 0;
            for (const Expect& e : nonzero)
                if (at >= e.first && at <= e.last) expected = e.value;
            EXPECT_EQ(image[at], expected) << f.name << " at " << std::hex << at;
        }
    }
}
