/*
 * Checks the global channel table CHDATA through its start-up content, sort, insertion and
 * deletion. Each test resets the table with init_chdata, which leaves the first channel in use and
 * the rest empty, then edits records in place and runs one operation on them. Records are followed
 * by the tags they got at the reset and by distinctive frequencies, so the checks show where each
 * one moved.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "editor/channel_table.h"
#include "test_support.h"

using ChannelTableTest = HeadlessTest;

namespace {

std::string tag(const CH_REC& r) { return std::string(r.alpha_tag, 8); }

// Leaves the tag alone, so a moved record still tells which slot it came from.
void use(int index, int32_t rx) {
    CHDATA[index].empty = 0;
    CHDATA[index].rxfreq = rx;
}

}  // namespace

TEST_F(ChannelTableTest, StartUpContent) {
    init_chdata();
    EXPECT_EQ(CHDATA[0].empty, 0);
    EXPECT_EQ(tag(CHDATA[0]), "  CH-001");
    EXPECT_EQ(CHDATA[0].mode, 1);
    // The unary plus makes a plain value: EXPECT_EQ takes references, which cannot bind to a field
    // of a packed record.
    EXPECT_EQ(+CHDATA[0].rxfreq, 3000000);
    EXPECT_EQ(+CHDATA[0].txfreq, 3000000);
    for (int i = 1; i < CHANNEL_COUNT; ++i) ASSERT_EQ(CHDATA[i].empty, 1) << i;
    EXPECT_EQ(tag(CHDATA[499]), "  CH-500");
    const CH_REC b = blank_channel(7);
    EXPECT_EQ(tag(b), "  CH-007");
    EXPECT_EQ(b.power + b.spare + b.selcall + b.scmb_on + b.scmb_code + b.tunermode + b.clksft +
                  b.tx_off + b.tudata,
              0);
}

TEST_F(ChannelTableTest, SortPutsUsedChannelsFirstByFrequency) {
    init_chdata();
    CHDATA[0].empty = 1;
    use(4, 14000000);
    use(1, 7000000);
    CHDATA[9].rxfreq = 500000;  // empty with a low frequency
    ch_sort();
    EXPECT_EQ(+CHDATA[0].rxfreq, 7000000);
    EXPECT_EQ(+CHDATA[1].rxfreq, 14000000);
    EXPECT_EQ(CHDATA[0].empty, 0);
    EXPECT_EQ(CHDATA[1].empty, 0);
    EXPECT_EQ(CHDATA[2].empty, 1);
    EXPECT_EQ(+CHDATA[2].rxfreq, 500000);  // empties ordered by stored frequency
    for (int i = 2; i < CHANNEL_COUNT; ++i) ASSERT_EQ(CHDATA[i].empty, 1);
}

TEST_F(ChannelTableTest, SortKeyHasNoOverflowAtTheExtremes) {
    init_chdata();
    // INT32_MAX minus INT32_MIN does not fit 32 bits, so a comparison by subtraction would
    // misorder these two.
    use(0, INT32_MAX);
    use(1, INT32_MIN);
    use(2, 0);
    CHDATA[3].rxfreq = INT32_MIN;  // empty
    ch_sort();
    EXPECT_EQ(+CHDATA[0].rxfreq, INT32_MIN);
    EXPECT_EQ(+CHDATA[1].rxfreq, 0);
    EXPECT_EQ(+CHDATA[2].rxfreq, INT32_MAX);
    EXPECT_EQ(CHDATA[3].empty, 1);
    EXPECT_EQ(+CHDATA[3].rxfreq, INT32_MIN);
}

TEST_F(ChannelTableTest, InsertDuplicatesAndDropsTheLast) {
    init_chdata();
    use(498, 9000000);
    ch_insert(498);
    EXPECT_EQ(+CHDATA[499].rxfreq, 9000000);
    EXPECT_EQ(CHDATA[499].empty, 0);
    EXPECT_EQ(tag(CHDATA[499]), "  CH-499");
    init_chdata();
    ch_insert(0);
    EXPECT_EQ(CHDATA[1].empty, 0);
    EXPECT_EQ(tag(CHDATA[1]), "  CH-001");
    EXPECT_EQ(tag(CHDATA[2]), "  CH-002");
    EXPECT_EQ(tag(CHDATA[499]), "  CH-499");
    CH_REC before[CHANNEL_COUNT];
    std::memcpy(before, CHDATA, sizeof before);
    // Nothing lies below the last channel, so the table must stay the same byte for byte.
    ch_insert(499);
    EXPECT_EQ(std::memcmp(before, CHDATA, sizeof before), 0);
}

TEST_F(ChannelTableTest, DeleteMovesUpAndEmptiesTheLast) {
    init_chdata();
    use(499, 12000000);
    ch_delete(0);
    EXPECT_EQ(tag(CHDATA[0]), "  CH-002");
    EXPECT_EQ(+CHDATA[498].rxfreq, 12000000);
    EXPECT_EQ(CHDATA[498].empty, 0);
    EXPECT_EQ(CHDATA[499].empty, 1);
    EXPECT_EQ(+CHDATA[499].rxfreq, 12000000);  // a copy of what is now channel 499
    use(499, 5000000);
    ch_delete(499);
    EXPECT_EQ(CHDATA[499].empty, 1);
    EXPECT_EQ(+CHDATA[499].rxfreq, 5000000);
}
