/*
 * Pins down which edits of the program's globals count as a change. Each case resets the state,
 * takes a snapshot with set_chg_buff, edits one global and compares the answer of check_chg_buff.
 * The last test shows that checking leaves the snapshot as it was.
 */
#include <gtest/gtest.h>

#include <functional>

#include "editor/channel_table.h"
#include "radio/change_tracking.h"
#include "radio/settings_block.h"
#include "radio_test_data.h"

using namespace radio_test;

namespace {

class ChangeTrackingTest : public ::testing::Test {
protected:
    void SetUp() override { reset_program_state(); }
    void TearDown() override { reset_program_state(); }
};

}  // namespace

TEST_F(ChangeTrackingTest, WhatCountsAsAChange) {
    struct Case {
        const char* what;
        std::function<void()> edit;
        int16_t changed;
    };
    const Case cases[] = {
        {"nothing", [] {}, 0},
        {"COM port toggled", [] { RSCOMPORT = 1; }, 1},
        {"COM port high byte", [] { RSCOMPORT = 0x0100; }, 0},
        {"serial speed", [] { RSSPEED = 1; }, 0},
        {"access level", [] { EXTEND = 2; }, 0},
        {"CPU version", [] { CPUVERSION = 0x1234; }, 0},
        {"frequency below 10 Hz", [] { CHDATA[0].rxfreq += 5; }, 0},
        {"frequency by 10 Hz", [] { CHDATA[0].rxfreq += 10; }, 1},
        {"field of an empty channel", [] { CHDATA[300].alpha_tag[0] = 'X'; }, 1},
        {"tuner word of an empty channel", [] { CHDATA[499].tudata = 1; }, 1},
        {"channel made used", [] { CHDATA[1].empty = 0; }, 1},
        {"temperature entry", [] { TMPATGLO30[8] = -1; }, 1},
        {"packet offset below 10 Hz", [] { PKTOFFW = -2121; }, 0},
    };
    for (const Case& c : cases) {
        // Reset comes before the snapshot, so one case's edit can't show up in the next
        // comparison.
        reset_program_state();
        set_chg_buff();
        c.edit();
        EXPECT_EQ(check_chg_buff(), c.changed) << c.what;
    }
}

TEST_F(ChangeTrackingTest, SnapshotIsRetakenOnlyBySetChgBuff) {
    set_chg_buff();
    SELCALID[0] = 7;
    EXPECT_EQ(check_chg_buff(), 1);
    EXPECT_EQ(check_chg_buff(), 1);
    set_chg_buff();
    EXPECT_EQ(check_chg_buff(), 0);
    // The second snapshot holds 7, so 0 now counts as a change; the comparison is with the latest
    // snapshot, not with a start value.
    SELCALID[0] = 0;
    EXPECT_EQ(check_chg_buff(), 1);
}
