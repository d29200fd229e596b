// --set and --edit words that name a range, a list or all channels, and
// --where, run as the real binary on a small file: each exit code, each
// message and the file byte for byte.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "cli_run.h"
#include "editor/program_state.h"
#include "program/channel_record.h"
#include "radio/data_file.h"
#include "radio/radio_image.h"
#include "scratch_dir.h"

namespace fs = std::filesystem;

namespace {

// i is the index, one below the channel number. tag must have at least eight bytes, because memcpy
// reads eight whatever its length; hence the padded literals in plan(). Mode 1 is USB and 0 is
// LSB.
void use(int i, int32_t hz, uint8_t mode, const char* tag) {
    CH_REC& r = CHDATA[i];
    r = blank_channel(i + 1);
    r.empty = 0;
    r.rxfreq = r.txfreq = hz;
    r.mode = mode;
    std::memcpy(r.alpha_tag, tag, 8);
}

// plan.q47: channels 20, 21, 25 and 40 in use (USB on 8.2 MHz, HARB..;
// 25 LSB), 30 empty; 1, 5 and 10 in use (7 MHz USB), 500 in use.
void plan() {
    // Rewrites all channels, so what one case changed does not reach the next.
    for (int i = 0; i < CHANNEL_COUNT; ++i) CHDATA[i] = blank_channel(i + 1);
    use(0, 7'000'000, 1, "ONE     ");
    use(4, 7'010'000, 1, "FIVE    ");
    use(9, 7'020'000, 1, "TEN     ");
    use(19, 8'200'000, 1, "HARB20  ");
    use(20, 8'210'000, 1, "HARB21  ");
    use(24, 8'250'000, 0, "HARB25  ");
    use(29, 8'300'000, 1, "EMPTY30 ");
    // Channel 30 keeps USB and 8.3 MHz and loses only its place among the used ones. A range such
    // as 20-40 or the condition "USB 8-9" would therefore take it if emptiness were not checked.
    CHDATA[29].empty = 1;
    use(39, 8'400'000, 1, "HARB40  ");
    use(499, 29'000'000, 1, "LAST    ");
}

// Gives each test a folder of its own and resets the shared program state before and after it,
// because the tests build their files from global channel data.
class FleetRanges : public ::testing::Test {
protected:
    std::string dir;

    void SetUp() override {
        std::string name = scratch_template("cq47-fleet-ranges");
        // mkdtemp replaces the end of the template in place, so it needs a writable buffer, and
        // the folder's real name is known only afterwards.
        ASSERT_NE(mkdtemp(name.data()), nullptr);
        dir = name;
        reset_program_state();
    }
    void TearDown() override {
        reset_program_state();
        fs::remove_all(dir);
    }
    std::string path(const std::string& n) const { return dir + "/" + n; }
    // Writes the global channels as they stand at the call and returns the file's bytes read back.
    // The same helper makes a case's input and its expected result, so CHDATA must be set up
    // before each call.
    std::string save(const std::string& n) const {
        build_image(CLONEBUFF);
        EXPECT_EQ(write_data_file(path(n).c_str(), CLONEBUFF), SaveResult::SAVED);
        return slurp(path(n));
    }
    CliResult run(const std::vector<std::string>& words) const {
        return run_cli(dir, words, "/dev/null");
    }
};

}  // namespace

// Channels of a range that are not in use are passed over silently: 1,5,9-12 changes 1, 5 and 10.
// Conditions add up, both within one --where and across several: "USB 8-9" drops 25 for its mode
// and 500 for its 29 MHz, while harb together with lsb leaves only 25.
TEST_F(FleetRanges, RangesListsAndAllChangeTheUsedChannelsTheyName) {
    struct Case {
        std::vector<std::string> words;  // after --edit plan.q47
        std::vector<int> changed;        // channel numbers whose power goes Low
    };
    const Case cases[] = {
        {{"20-40.power=Low"}, {20, 21, 25, 40}},  // not the empty 30
        {{"1,5,9-12.power=low"}, {1, 5, 10}},
        {{"all.power=Low"}, {1, 5, 10, 20, 21, 25, 40, 500}},
        {{"--where", "USB 8-9", "all.power=Low"}, {20, 21, 40}},
        {{"--where", "harb", "--where", "lsb", "1-500.power=Low"}, {25}},
        {{"--where", "7.01", "1-10.power=Low"}, {5}},
        {{"--where", "USB", "5.power=Low"}, {5}},
        {{"500-500.power=Low"}, {500}},
        {{"40,20.power=Low"}, {20, 40}},
    };
    for (const Case& c : cases) {
        plan();
        const std::string before = save("plan.q47");
        // Power 1 is Low. The input was saved before this line, so only the expected file carries
        // the change.
        for (const int n : c.changed) CHDATA[n - 1].power = 1;
        const std::string want = save("want.q47");
        std::vector<std::string> words = {"--edit", "plan.q47"};
        words.insert(words.end(), c.words.begin(), c.words.end());
        const CliResult r = run(words);
        EXPECT_EQ(r.code, 0) << c.words[0] << r.err;
        EXPECT_EQ(r.err, "") << c.words[0];
        EXPECT_EQ(slurp(path("plan.q47")), want) << c.words[0];
        // Makes sure that the case asks for a real change; otherwise an edit that did nothing
        // would pass.
        EXPECT_NE(before, want);
    }
}

// Each channel takes the word by the rule of its own: a receive frequency
// makes each of them simplex, a scrambler code switches each scrambler on.
TEST_F(FleetRanges, EachChannelOfARangeGoesThroughTheRuleOfItsOwnWord) {
    // Both files start with the same bytes. No result is built by hand: editing each channel by
    // its own word is the reference for the range.
    plan();
    save("plan.q47");
    save("one.q47");
    const CliResult range =
        run({"--edit", "plan.q47", "20-21.rx_frequency=9.1", "20-21.scrambler_code=5"});
    EXPECT_EQ(range.code, 0) << range.err;
    const CliResult singles =
        run({"--edit", "one.q47", "20.rx_frequency=9.1", "21.rx_frequency=9.1",
             "20.scrambler_code=5", "21.scrambler_code=5"});
    EXPECT_EQ(singles.code, 0) << singles.err;
    EXPECT_EQ(slurp(path("plan.q47")), slurp(path("one.q47")));
}

// Every case must end with exit code 2 and an untouched file. Mostly the whole of stderr is
// compared, so an extra message fails as well.
TEST_F(FleetRanges, AFaultyRangeOrConditionIsBadUseAndWritesNothing) {
    struct Case {
        std::vector<std::string> words;
        const char* err;
    };
    // A bad range is reported once, but a bad value once for each channel: all.power=Lo complains
    // for 1, then 5, and so on. The --write-radio cases name a port that does not exist, yet
    // expect no word about it, so the words have to be checked before the port is opened.
    const Case cases[] = {
        {{"--edit", "plan.q47", "41-60.power=Low"},
         "cq47: 41-60.power=Low: names no used channel\ncq47: plan.q47 not written\n"},
        {{"--edit", "plan.q47", "30-30.power=Low"},
         "cq47: 30-30.power=Low: names no used channel\ncq47: plan.q47 not written\n"},
        {{"--edit", "plan.q47", "--where", "CW", "all.power=Low"},
         "cq47: all.power=Low: names no used channel that meets --where 'CW'\n"
         "cq47: plan.q47 not written\n"},
        {{"--edit", "plan.q47", "--where", "7.01", "25.power=Low"},
         "cq47: 25.power=Low: names no used channel that meets --where '7.01'\n"
         "cq47: plan.q47 not written\n"},
        {{"--edit", "plan.q47", "490-510.power=Low"},
         "cq47: 490-510.power=Low: channel numbers are 1 to 500\ncq47: plan.q47 not written\n"},
        {{"--edit", "plan.q47", "0-5.power=Low"},
         "cq47: 0-5.power=Low: channel numbers are 1 to 500\ncq47: plan.q47 not written\n"},
        {{"--edit", "plan.q47", "40-20.power=Low"},
         "cq47: 40-20.power=Low: the range's first channel is above its last\n"
         "cq47: plan.q47 not written\n"},
        {{"--edit", "plan.q47", "1,x.power=Low"},
         "cq47: 1,x.power=Low: not a channel number, a range (20-40), a list (1,5,9-12) or "
         "all\ncq47: plan.q47 not written\n"},
        {{"--edit", "plan.q47", "1-5.powr=Low"},
         "cq47: 1-5.powr=Low: unknown name (--help lists the names)\ncq47: plan.q47 not "
         "written\n"},
        {{"--edit", "plan.q47", "all.power=Lo"},
         "cq47: 1.power=Lo: allowed: Hi, Low\ncq47: 5.power=Lo: allowed: Hi, Low\n"},
        {{"--edit", "plan.q47", "--where", "#", "all.power=Low"},
         "cq47: --where: '#': not MHz (8.291), a range of MHz (8-9), a mode, a power or a part of "
         "an alpha tag\nTry 'cq47 --help'.\n"},
        {{"--edit", "plan.q47", "--where", "9-8", "all.power=Low"},
         "cq47: --where: '9-8': the range's first frequency is above its second\nTry 'cq47 "
         "--help'.\n"},
        {{"--dump", "plan.q47", "--where", "USB"},
         "cq47: --where goes with --write-radio, --verify FILE or --edit\nTry 'cq47 --help'.\n"},
        {{"--write-radio", "plan.q47", "--where", "USB", "--port", "/nonexistent"},
         "cq47: --where goes with --set or --edit\nTry 'cq47 --help'.\n"},
        {{"--write-radio", "plan.q47", "--set", "41-60.power=Low", "--port", "/nonexistent"},
         "cq47: 41-60.power=Low: names no used channel\n"},
    };
    for (const Case& c : cases) {
        plan();
        const std::string before = save("plan.q47");
        const CliResult r = run(c.words);
        // Each case has at least three words, which makes words[2] valid as its label.
        EXPECT_EQ(r.code, 2) << c.words[2];
        // For the bad value only the start is compared, since the table lists the first two
        // channels' messages and more follow.
        if (std::string(c.err).find("allowed") != std::string::npos)
            EXPECT_EQ(r.err.substr(0, std::strlen(c.err)), c.err) << c.words[2];
        else
            EXPECT_EQ(r.err, c.err) << c.words[2];
        EXPECT_EQ(slurp(path("plan.q47")), before) << c.words[2];
    }
}
