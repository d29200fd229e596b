// The command-line actions on data files: dump, diff, and the CHIRP CSV
// export and import, run as the real binary against small fixture files.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "cli_run.h"
#include "editor/program_state.h"
#include "fleet/image_compare.h"
#include "program/channel_record.h"
#include "radio/data_file.h"
#include "radio/settings_block.h"
#include "scratch_dir.h"

namespace fs = std::filesystem;

namespace {

// Gives each test a scratch directory in which the editor binary runs. A test sets CHDATA and the
// setting globals in this process, save packs them into a data file, and run starts the binary on
// it. Results come back as output text, as file bytes, or through unpack_image into the same
// globals.
class FleetFiles : public ::testing::Test {
protected:
    // Must stay above dir: members are initialised in the order of their declaration, and dir
    // takes its value from scratch.
    ScratchDir scratch{"cq47-fleet-files"};
    std::string dir = scratch.path();

    void SetUp() override {
        // With an empty dir, path() would give names directly under the root directory, so the
        // test stops here and writes nothing.
        ASSERT_FALSE(dir.empty());
        reset_program_state();
        // All slots are blanked, so a saved file has no channels in use but those the test sets.
        for (int i = 0; i < CHANNEL_COUNT; ++i) CHDATA[i] = blank_channel(i + 1);
    }

    std::string path(const std::string& name) const { return dir + "/" + name; }

    CliResult run(const std::vector<std::string>& words) const {
        // /dev/null reads as an empty settings file, so no access code is set and the user's own
        // settings play no part. The test that needs a code calls run_cli with a settings file of
        // its own.
        return run_cli(dir, words, "/dev/null");
    }

    // Saves CHDATA and the settings block as a data file.
    std::string save(const std::string& name) const {
        std::vector<uint8_t> image(IMAGE_SIZE);
        build_image(image.data());
        EXPECT_EQ(write_data_file(path(name).c_str(), image.data()), SaveResult::SAVED);
        return path(name);
    }

    void write_text(const std::string& name, const std::string& text) const {
        // The string is written by its length, so a null byte within it, as in one of the bad
        // records further down, reaches the file. A file already there is replaced, which lets a
        // loop use one name again and again.
        std::ofstream(path(name), std::ios::binary) << text;
    }

    // Python's JSON reader says whether the text is valid JSON.
    bool valid_json(const std::string& text) const {
        write_text("check.json", text);
        // The file name is passed as an argument and not put into the Python text, so the shell's
        // quoting is all it needs. json.load raises an exception on bad text, and that makes the
        // exit code non-zero.
        const std::string cmd =
            "/usr/bin/python3 -c 'import json,sys; json.load(open(sys.argv[1]))' " +
            quoted(path("check.json")) + " 2>/dev/null";
        return exit_code(std::system(cmd.c_str())) == 0;
    }
};

CH_REC channel(int number, int32_t rx, int32_t tx, uint8_t mode, const char* tag) {
    CH_REC r = blank_channel(number);
    r.empty = 0;
    r.rxfreq = rx;
    r.txfreq = tx;
    r.mode = mode;
    // The eight bytes are filled with spaces first and then overwritten by at most eight
    // characters: SHIP 2 gets two trailing spaces, a longer text is cut, and an empty one stays
    // all spaces.
    std::memset(r.alpha_tag, ' ', 8);
    std::memcpy(r.alpha_tag, tag, std::min<size_t>(8, std::strlen(tag)));
    return r;
}

// A plan that uses every field CHIRP has no column for.
void fill_plan() {
    // Channel n goes into slot n - 1. Each of these channels is rebuilt from a blank one, so
    // calling this again undoes the changes a test has made to them.
    CHDATA[0] = channel(1, 7055000, 7055000, 1, "MARINE");
    CHDATA[2] = channel(3, 8291000, 8294000, 0, "SHIP 2");
    CHDATA[2].power = 1;
    CHDATA[2].tunermode = 2;
    CHDATA[4] = channel(5, 4125000, 4125000, 3, "  CH-005");
    CHDATA[4].tx_off = 1;
    CHDATA[6] = channel(7, 14070000, 14070000, 4, "$%&()*+-");
    CHDATA[6].scmb_on = 1;
    // Stored from 0 but shown from 1: the dump gives this code as 16.
    CHDATA[6].scmb_code = 15;
    CHDATA[6].selcall = 1;
    CHDATA[6].clksft = 1;
    CHDATA[6].tudata = 0x3FFF & 0x3F12;
    CHDATA[6].spare = 9;
    // The last slot, with a receive frequency one 10 Hz step below 30 MHz, a split transmit
    // frequency of 3 MHz and a tag of eight spaces.
    CHDATA[499] = channel(500, 29999990, 3000000, 2, "");
    // The top bit, the six bits from bit 8 and the low byte are separate parts, and bit 14 stays
    // clear. The text form starts with the low byte: the diff test expects 0x3F12, the value of
    // channel 7, to read 123F0.
    CHDATA[499].tudata = 0x8000 | 0x0A00 | 0x55;
    // An empty slot keeps what it holds.
    CHDATA[9].rxfreq = 12345670;
}

}  // namespace

TEST_F(FleetFiles, DumpShowsTheTableAndTheSettingsAsTextAndJson) {
    fill_plan();
    // Replaces the last padding byte of SHIP 2 with one outside ASCII. The dump must turn it into
    // UTF-8, where it is the two bytes C3 BC.
    CHDATA[2].alpha_tag[7] = '\x81';  // a code-page byte from a file
    save("plan.q47");
    const CliResult text = run({"--dump", "plan.q47"});
    ASSERT_EQ(text.code, 0) << text.err;
    EXPECT_EQ(text.err, "");
    EXPECT_NE(
        text.out.find("Ch   Rx Freq.  Tx Freq.  Mode  Tx Pwr  Alpha Tag  Tun Mode  Scmb Code"),
        std::string::npos)
        << text.out;
    // Frequencies are shown in MHz with five decimals, which matches the 10 Hz step: 8,291,000 Hz
    // reads 08.29100.
    EXPECT_NE(text.out.find("003  08.29100  08.29400  LSB   Low     SHIP 2 \xC3\xBC   Off"),
              std::string::npos)
        << text.out;
    // With tx_off set, the table has these words in place of the transmit frequency and the JSON
    // has null, so the stored 4,125,000 Hz appears in neither.
    EXPECT_NE(text.out.find("005  04.12500  Tx off    AM    Hi        CH-005   Aut"),
              std::string::npos)
        << text.out;
    // Slot 10 holds a frequency but is marked empty. The table leaves it out, while the JSON below
    // lists it with in_use false.
    EXPECT_EQ(text.out.find("010  "), std::string::npos) << "an empty channel is not listed";
    EXPECT_NE(text.out.find("\nBeep:                On\n"), std::string::npos) << text.out;
    EXPECT_EQ(text.out.find("LnCnZ"), std::string::npos) << "tuner data only at factory level";

    const CliResult json = run({"--dump", "plan.q47", "--json"});
    ASSERT_EQ(json.code, 0) << json.err;
    EXPECT_TRUE(valid_json(json.out)) << json.out;
    // The JSON keeps the stored units where the table formats them: frequencies are whole numbers
    // of Hz. The scrambler code is the exception, given as 16 for the stored 15, as it is on
    // screen.
    for (const char* part :
         {"{\"format\": \"cq47-data\", \"version\": 1, \"level\": 0,",
          "\"7\": {\"in_use\": true, \"mode\": \"DATA\", \"rx_frequency\": 14070000, "
          "\"tx_frequency\": 14070000, \"alpha_tag\": \"$%&()*+-\", \"power\": \"Hi\", "
          "\"spare\": 9, \"selcall\": true, \"scrambler_on\": true, \"scrambler_code\": 16,",
          "\"5\": {\"in_use\": true, \"mode\": \"AM\", \"rx_frequency\": 4125000, "
          "\"tx_frequency\": null,",
          "\"10\": {\"in_use\": false, \"mode\": null,", "\"beep\": true", "\"vox_delay\": 0.5",
          "\"tot_timer\": 0", "\"sel_call_id\": \"0000\""})
        EXPECT_NE(json.out.find(part), std::string::npos) << part << "\n" << json.out;
    EXPECT_EQ(json.out.find("tuner_data"), std::string::npos) << "factory level only";
    EXPECT_EQ(json.out.find("\"factory\""), std::string::npos) << "factory level only";

    // Settings whose value bytes are control bytes and quotes still give valid JSON.
    for (uint8_t& b : SELCALID) b = static_cast<uint8_t>('"' - 0x30);
    // A digit is shown by adding 0x30 in eight bits, so 0xD0 wraps to 0x00. The loop above gives
    // the other digits 0x22 - 0x30 = 0xF2, which wraps back to the quote, 0x22. Both have to be
    // escaped in a JSON string.
    SELCALID[0] = 0xD0;  // shows as the byte 0x00
    save("odd.q47");
    const CliResult odd = run({"--dump", "odd.q47", "--json"});
    ASSERT_EQ(odd.code, 0) << odd.err;
    EXPECT_TRUE(valid_json(odd.out)) << odd.out;
}

TEST_F(FleetFiles, DiffNamesDifferencesAndSaysByItsExitCode) {
    fill_plan();
    // The globals are saved twice without a change between, so a.q47 and same.q47 are equal; b.q47
    // is saved after two changes.
    save("a.q47");
    save("same.q47");
    CHDATA[2].rxfreq = 8292000;
    CHDATA[6].selcall = 0;
    save("b.q47");

    const CliResult equal = run({"--diff", "a.q47", "same.q47"});
    EXPECT_EQ(equal.code, 0);
    // For equal files stdout stays empty and the remark goes to stderr, so a script can take
    // stdout as the list of differences.
    EXPECT_EQ(equal.out, "");
    EXPECT_NE(equal.err.find("a.q47 and same.q47 are equal"), std::string::npos) << equal.err;

    const CliResult differ = run({"--diff", "a.q47", "b.q47"});
    EXPECT_EQ(differ.code, 1);
    // Listed by channel, with the first file's value before the second's. The whole of stdout is
    // compared, so the summary must stay on stderr.
    EXPECT_EQ(differ.out,
              "channel 3 rx frequency: 8.29100 MHz / 8.29200 MHz\n"
              "channel 7 selcall: on / off\n");
    EXPECT_NE(differ.err.find("differ: 2 differences"), std::string::npos) << differ.err;

    const CliResult json = run({"--diff", "a.q47", "b.q47", "--json"});
    EXPECT_EQ(json.code, 1);
    EXPECT_TRUE(valid_json(json.out)) << json.out;
    // Channel fields by their --set names too, values as the dump gives them.
    EXPECT_NE(json.out.find("{\"channel\": 3, \"name\": \"3.rx_frequency\", \"field\": \"rx "
                            "frequency\", \"first\": \"8.29100 MHz\", \"second\": \"8.29200 MHz\", "
                            "\"first_value\": 8291000, \"second_value\": 8292000}"),
              std::string::npos)
        << json.out;
    EXPECT_NE(json.out.find("\"name\": \"7.selcall\", \"field\": \"selcall\", \"first\": \"on\", "
                            "\"second\": \"off\", \"first_value\": true, \"second_value\": false}"),
              std::string::npos)
        << json.out;
    // --json may also stand before the action. An equal pair still gives a complete record on
    // stdout here, where the text form prints nothing.
    const CliResult json_equal = run({"--json", "--diff", "a.q47", "same.q47"});
    EXPECT_EQ(json_equal.code, 0);
    EXPECT_EQ(json_equal.out, "{\"equal\": true, \"differences\": []}\n");
}

// The text names a value as the table does, and no two stored values by one
// text; every JSON entry, channel or setting, has the same keys.
TEST_F(FleetFiles, DiffTextsAreTheTablesAndEveryJsonEntryHasEveryKey) {
    fill_plan();
    save("a.q47");
    struct Case {
        // A plain function pointer is enough: the lambdas capture nothing, as CHDATA is global.
        void (*change)();
        const char* line;
    } cases[] = {
        {[] { CHDATA[0].power = 1; }, "channel 1 power: Hi / Low"},
        {[] { CHDATA[6].scmb_code = 4; }, "channel 7 scrambler code: 16 / 05"},
        {[] { CHDATA[2].tunermode = 0; }, "channel 3 tuner mode: Off / Aut"},
        {[] { CHDATA[4].tx_off = 0; }, "channel 5 tx off: on / off"},
        {[] { CHDATA[0].mode = 3; }, "channel 1 mode: USB / AM"},
        // Values no editor makes: as their numbers, never as another value's name.
        {[] { CHDATA[6].selcall = 5; }, "channel 7 selcall: on / 5"},
        {[] { CHDATA[0].mode = 9; }, "channel 1 mode: USB / 9"},
        {[] { CHDATA[6].tudata |= 0x4000; }, "channel 7 tuner data: 123F0 / 7F12"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // Brings the channels back to what a.q47 holds, so b.q47 differs from it by the one change
        // of this case and not by those of earlier cases.
        fill_plan();
        c.change();
        save("b.q47");
        const CliResult text = run({"--diff", "a.q47", "b.q47"});
        EXPECT_EQ(text.code, 1);
        // The whole output is compared, so a change that also showed up in a second field would
        // fail. Codes are shown one above their stored value: 15 and 4 give 16 / 05.
        EXPECT_EQ(text.out, std::string(c.line) + "\n");
    }
    fill_plan();
    CHDATA[0].power = 1;
    // Picks a value that is sure to differ from the present one: 5, or 6 if it is 5 already.
    VOXGAIN = static_cast<uint8_t>(VOXGAIN == 5 ? 6 : 5);
    save("b.q47");
    const CliResult json = run({"--diff", "a.q47", "b.q47", "--json"});
    ASSERT_EQ(json.code, 1) << json.err;
    EXPECT_TRUE(valid_json(json.out)) << json.out;
    size_t entries = 0;
    // Steps from entry to entry by their common opening text. An entry holds no nested object, so
    // the first closing brace marks its end.
    for (size_t at = json.out.find("{\"channel\""); at != std::string::npos;
         at = json.out.find("{\"channel\"", at + 1), ++entries) {
        const std::string entry = json.out.substr(at, json.out.find('}', at) - at);
        for (const char* key : {"\"name\": ", "\"field\": ", "\"first\": ", "\"second\": ",
                                "\"first_value\": ", "\"second_value\": "})
            EXPECT_NE(entry.find(key), std::string::npos) << key << " in " << entry;
    }
    // One channel field and one setting were changed. The count also shows that the loop did find
    // entries, as with none it would have checked nothing.
    EXPECT_EQ(entries, 2u) << json.out;
    EXPECT_NE(
        json.out.find("\"name\": \"1.power\", \"field\": \"power\", \"first\": \"Hi\", "
                      "\"second\": \"Low\", \"first_value\": \"Hi\", \"second_value\": \"Low\""),
        std::string::npos)
        << json.out;
    EXPECT_NE(json.out.find("\"name\": \"vox_gain\", \"field\": \"vox_gain\""), std::string::npos)
        << json.out;
}

TEST_F(FleetFiles, FailuresAndBadUseGiveTheirExitCodeAndMessage) {
    save("a.q47");
    write_text("short.q47", "kt417m");
    // A file whose check byte is right but whose image lacks its end marks.
    {
        // write_data_file stores the image it is given without looking for end marks, so this save
        // succeeds and the fault comes up when the binary loads the file.
        std::vector<uint8_t> image(IMAGE_SIZE, 0);
        ASSERT_EQ(write_data_file(path("nomarks.q47").c_str(), image.data()), SaveResult::SAVED);
    }
    struct Case {
        std::vector<std::string> words;
        // 1 when a file or a backup cannot be had, 2 when the words themselves do not fit
        // together.
        int code;
        const char* message;
    } cases[] = {
        {{"--dump", "missing.q47"}, 1, "missing.q47: "},
        {{"--dump", "short.q47"}, 1, "short.q47: "},
        {{"--dump", "nomarks.q47"}, 1, "nomarks.q47: the file holds no usable channel data"},
        {{"--diff", "a.q47", "missing.q47"}, 1, "missing.q47: "},
        {{"--export-csv", "nomarks.q47", "x.csv"}, 1, "nomarks.q47: "},
        {{"--export-csv", "a.q47", "nodir/x.csv"}, 1, "nodir/x.csv: "},
        {{"--import-csv", "missing.csv", "x.q47"}, 1, "missing.csv: cannot be read"},
        {{"--diff", "a.q47"}, 2, "--diff needs two file names"},
        {{"--export-csv", "a.q47"}, 2, "--export-csv needs a data file and a CSV file name"},
        {{"--dump"}, 2, "--dump needs a file name"},
        {{"--json", "--export-csv", "a.q47", "x.csv"},
         2,
         "--json goes with --dump, --diff, --ports or --history"},
        {{"--dump", "a.q47", "--diff", "a.q47", "a.q47"}, 2, "only one of"},
        {{"--history", "1A2B3C4"}, 2, "--history: '1A2B3C4' is no serial ID (eight hex digits)"},
        {{"--history", "--as-received", "x.q47"}, 2, "--as-received goes with --history SERIAL_ID"},
        {{"--history", "1A2B3C4D", "--as-received", "x.q47", "--json"},
         2,
         "--as-received does not go with --json"},
        {{"--history", "1A2B3C4D", "--as-received", "nodir/x.q47"}, 1, "nodir/x.q47: "},
        {{"--history", "1A2B3C4D", "--as-received", "x.q47"}, 1, "no backup of serial ID 1A2B3C4D"},
    };
    for (const Case& c : cases) {
        const CliResult r = run(c.words);
        EXPECT_EQ(r.code, c.code) << c.words[0] << " " << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.words[0] << ": " << r.err;
        // Cases that name an output in this directory use one of these two names. None may leave a
        // file behind, not even an empty one opened before the input was found bad.
        EXPECT_FALSE(fs::exists(path("x.csv")) || fs::exists(path("x.q47")));
    }
}

TEST_F(FleetFiles, ExportThenImportLeavesTheImageUnchanged) {
    fill_plan();
    RXRENGE = 1;  // the wide range, kept from the file the channels go into
    // Both frequencies, 0.6 and 1.8 MHz, lie below the normal limit of 3 MHz, so this channel
    // depends on both range settings being wide.
    CHDATA[11] = channel(12, 600000, 1800000, 3, "BCAST");
    TXRENGE = 1;
    // save returns the path, so this keeps the bytes of the file just written for the comparison
    // after the import.
    const std::string original = slurp(save("plan.q47"));
    fs::copy_file(path("plan.q47"), path("copy.q47"));
    ASSERT_EQ(run({"--export-csv", "plan.q47", "plan.csv"}).code, 0);
    // The CSV carries channels and no settings. The target is a copy of the same file, so its wide
    // ranges admit channel 12 and its settings should come through untouched.
    const CliResult in = run({"--import-csv", "plan.csv", "copy.q47"});
    ASSERT_EQ(in.code, 0) << in.err;
    EXPECT_EQ(in.err, "");
    // Bytes are compared, which is stricter than a diff. The diff in the message runs only when
    // the check fails, since gtest evaluates the streamed text in the failing branch.
    EXPECT_TRUE(slurp(path("copy.q47")) == original) << run({"--diff", "plan.q47", "copy.q47"}).out;

    // Into a new file: the same channels on the default settings.
    init_settings_block();
    // The settings have just gone back to their defaults. The wide ranges are set again because
    // expected.q47 is to take channel 12 in the import below.
    RXRENGE = 1;
    TXRENGE = 1;
    for (int i = 0; i < CHANNEL_COUNT; ++i)
        if (CHDATA[i].empty) CHDATA[i] = blank_channel(i + 1);
    const std::string expected = slurp(save("expected.q47"));
    // fresh.q47 does not exist, so the import falls back on the default settings with their normal
    // ranges. One channel outside them refuses the whole CSV, and no file is made.
    ASSERT_EQ(run({"--import-csv", "plan.csv", "fresh.q47"}).code, 1)
        << "the default ranges refuse channel 12";
    EXPECT_FALSE(fs::exists(path("fresh.q47")));
    // The same channels over other settings: only the channels are replaced.
    ASSERT_EQ(run({"--import-csv", "plan.csv", "expected.q47"}).code, 0);
    EXPECT_TRUE(slurp(path("expected.q47")) == expected);

    // Channels the CSV leaves out become blank.
    write_text("one.csv", "Location,Frequency\n3,8.291\n");
    ASSERT_EQ(run({"--import-csv", "one.csv", "copy.q47"}).code, 0);
    const CliResult after = run({"--dump", "copy.q47"});
    // The CSV had neither a Mode nor a Duplex column. The defaults show here: USB, and a transmit
    // frequency equal to the receive one.
    EXPECT_NE(after.out.find("003  08.29100  08.29100  USB"), std::string::npos) << after.out;
    EXPECT_EQ(after.out.find("001  "), std::string::npos) << after.out;
}

TEST_F(FleetFiles, BadCsvLinesAreReportedByNumberAndNothingIsWritten) {
    CHDATA[0] = channel(1, 7055000, 7055000, 1, "KEEP");
    const std::string before = slurp(save("target.q47"));
    // The header, then one line per case; blank lines count too.
    const std::string csv =
        "Mode,Frequency,Location,Name,Duplex,Offset,Comment\n"
        "USB,7.100000,2,GOOD,,0,\n"
        "USB,31.000000,3,HIGH,,0,\n"
        "USB,2.000000,4,LOW,,0,\n"
        "\n"
        "FM,7.100000,5,FM,,0,\n"
        "USB,7.100005,6,ODD,,0,\n"
        "USB,7.100000,501,PAST,,0,\n"
        "USB,7.100000,7,TOOLONGNAME,,0,\n"
        "USB,7.100000,8,BAD#,,0,\n"
        "USB,7.100000,9,TX,split,35.000000,\n"
        "USB,7.100000,10,DUP,dup,0,\n"
        "USB,7.100000,2,AGAIN,,0,\n"
        "USB,7.100000,11,PWR,,0,power=max\n"
        "USB,7.100000,12,CODE,,0,code=17\n"
        "USB,7.100000,13,TUNE,,0,tuner_data=00400\n"
        "USB,abc,14,NAN,,0,\n"
        "\"USB\",\"7.1\",\"15\",\"a,b\",,0,\n";
    // The header puts Mode first and Location third, so the import has to find its columns by name
    // and not by position. The last row is quoted, which lets its name contain a comma.
    write_text("bad.csv", csv);
    const CliResult r = run({"--import-csv", "bad.csv", "target.q47"});
    EXPECT_EQ(r.code, 1);
    // One run must report all of these: the import goes on after a bad row to check the rest and
    // refuses the file at the end.
    for (const char* line :
         {"line 3: Frequency 31.000000 MHz is outside the receive range 3.000000-30.000000 MHz",
          "line 4: Frequency 2.000000 MHz is outside", "line 6: Mode 'FM' is none of",
          "line 7: Frequency 7.100005 MHz is not in steps of 10 Hz", "line 8: Location '501'",
          "line 9: Name 'TOOLONGNAME' is longer than 8", "line 10: Name 'BAD#' holds a character",
          "line 11: transmit frequency 35.000000 MHz is outside", "line 12: Duplex 'dup'",
          "line 13: channel 2 is on line 2 already", "line 14: Comment power=max",
          "line 15: Comment code=17", "line 16: Comment tuner_data=00400",
          "line 17: Frequency 'abc'", "line 18: Name 'a,b' holds"})
        EXPECT_NE(r.err.find(std::string("bad.csv: ") + line), std::string::npos) << line << "\n"
                                                                                  << r.err;
    EXPECT_EQ(r.err.find("line 2:"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("target.q47 not written"), std::string::npos);
    EXPECT_TRUE(slurp(path("target.q47")) == before);

    // Without a Location column no row can be given its channel, so the fault is put on the header
    // and no file is made.
    write_text("nolocation.csv", "Name,Frequency\nA,7.1\n");
    const CliResult h = run({"--import-csv", "nolocation.csv", "new.q47"});
    EXPECT_EQ(h.code, 1);
    EXPECT_NE(h.err.find("line 1: no Location column"), std::string::npos) << h.err;
    EXPECT_FALSE(fs::exists(path("new.q47")));
}

// The record a dump writes is the file: imported into a new file it gives the
// same image (the diff says equal), for a default file, a full one and one
// with alignment data at the factory level; every dump meets the schema.
TEST_F(FleetFiles, JsonDumpImportsBackToTheSameFile) {
    const std::string conf = path("factory.conf");
    write_text("factory.conf", "factory_code = 4830\n");
    // The factory level needs both halves, the code in the settings file and the same word on the
    // command line, so the two are switched together.
    auto run_as = [&](std::vector<std::string> words, bool factory) {
        if (factory) words.push_back("/4830");
        return run_cli(dir, words, factory ? conf : "/dev/null");
    };
    save("default.q47");
    for (int i = 0; i < CHANNEL_COUNT; ++i) {
        // The frequencies spread over the normal range in 10 Hz steps: slot 0 receives on
        // 3,000,000 Hz and slot 499 on 29,941,010 Hz. The other fields repeat with different
        // periods, so that many combinations of their values occur.
        CH_REC r = channel(i + 1, 3'000'000 + 53'990 * i, 29'999'990 - 10 * i,
                           static_cast<uint8_t>(i % 5), i % 3 ? "FULL" : "  F-X");
        r.power = static_cast<uint8_t>(i % 2);
        r.tunermode = static_cast<uint8_t>(i % 3);
        r.scmb_on = static_cast<uint8_t>(i % 4 == 0);
        r.scmb_code = static_cast<uint8_t>(i % 16);
        r.selcall = static_cast<uint8_t>(i % 5 == 0);
        r.clksft = static_cast<uint8_t>(i % 7 == 0);
        // A dump gives null for the transmit frequency of such a channel, and the import fills it
        // from the receive one. The two are made equal here, or the file could not come back the
        // same.
        if (i % 11 == 0) {
            r.tx_off = 1;
            r.txfreq = r.rxfreq;
        }
        CHDATA[i] = r;
    }
    VOXGAIN = 77;
    TOTTIME = 20;
    SELCALID[3] = 9;
    TELCAL_MEMORIES[9][15] = 5;
    // Saved before the alignment data is set, because this file is dumped without the factory
    // level and that dump would leave such data out.
    save("full.q47");
    // Alignment data, temperature tables and the items beyond the first 43.
    for (int i = 0; i < CHANNEL_COUNT; ++i)
        CHDATA[i].tudata = static_cast<uint16_t>((i % 2) << 15 | (i % 64) << 8 | i % 256);
    RXGAIN = 100;
    OVERHEAT1 = 200;
    for (int k = 0; k < TEMP_POINTS; ++k) {
        // The first and the last row are filled, and both hold values below zero: this one starts
        // at -12 for k = 0. That checks that the sign survives the way through JSON.
        TEMP_ITEMS[0].table[k] = static_cast<int8_t>(k * 3 - 12);
        TEMP_ITEMS[TEMP_ROWS - 1].table[k] = static_cast<int8_t>(-k);
    }
    LCDTESTSW = 1;
    CLAROFF = -125;
    FUNC1SW = 3;
    PKTOFFW = -1230;
    save("factory.q47");

    const struct {
        const char* file;
        bool factory;
    } cases[] = {{"default.q47", false}, {"full.q47", false}, {"factory.q47", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const CliResult dump = run_as({"--dump", c.file, "--json"}, c.factory);
        ASSERT_EQ(dump.code, 0) << dump.err;
        write_text("dump.json", dump.out);
        // The dump is the first argument and the schema the second. The jsonschema module must be
        // installed for /usr/bin/python3; without it this check fails, and schema.err holds the
        // reason.
        const std::string check =
            "/usr/bin/python3 -c 'import json,sys,jsonschema; "
            "jsonschema.validate(json.load(open(sys.argv[1])), json.load(open(sys.argv[2])))' " +
            ::quoted(path("dump.json")) + " " +
            ::quoted(std::string(CQ47_SOURCE_DIR) + "/data/cq47-data.schema.json") + " 2>" +
            ::quoted(path("schema.err"));
        EXPECT_EQ(exit_code(std::system(check.c_str())), 0)
            << "python3-jsonschema: " << slurp(path("schema.err"));

        // Through a pipe, into a file that does not exist yet.
        fs::remove(path("back.q47"));
        const std::string code = c.factory ? " /4830" : "";
        // A pipe returns the exit code of its last command, here the import. Should the dump break
        // off, the import would meet incomplete JSON and fail in its place. CQ47_CONFIG stands
        // before each of the two commands, as it applies to that one alone, and the dash makes the
        // import read standard input.
        const std::string pipe =
            "cd " + ::quoted(dir) +
            " && CQ47_CONFIG=" + ::quoted(std::string(c.factory ? conf : "/dev/null")) + " " +
            ::quoted(CQ47_BINARY_DIR "/cq47") + " --dump " + c.file + " --json" + code +
            " | CQ47_CONFIG=" + ::quoted(std::string(c.factory ? conf : "/dev/null")) + " " +
            ::quoted(CQ47_BINARY_DIR "/cq47") + " --import-json - back.q47" + code + " 2>" +
            ::quoted(path("import.err"));
        ASSERT_EQ(exit_code(std::system(pipe.c_str())), 0) << slurp(path("import.err"));
        const CliResult diff = run({"--diff", c.file, "back.q47"});
        EXPECT_EQ(diff.code, 0) << diff.out;
        EXPECT_NE(diff.err.find("are equal"), std::string::npos) << diff.err;
    }
    // Into an existing file: what the record leaves out stays.
    write_text("part.json",
               "{\"format\": \"cq47-data\", \"version\": 1, \"options\": {\"vox_gain\": 5},"
               " \"channels\": {\"2\": {\"alpha_tag\": \"TWO\"}}}");
    // The import works on a copy, so that full.q47 remains for the comparison.
    fs::copy_file(path("full.q47"), path("part.q47"));
    ASSERT_EQ(run({"--import-json", "part.json", "part.q47"}).code, 0);
    const CliResult d = run({"--diff", "full.q47", "part.q47"});
    EXPECT_EQ(d.code, 1);
    EXPECT_NE(d.out.find("channel 2 alpha tag"), std::string::npos) << d.out;
    // Settings by their --set names, as the list shows them and, in JSON, as the dump gives them.
    EXPECT_NE(d.out.find("\nvox_gain: 077 / 005\n"), std::string::npos) << d.out;
    const CliResult dj = run({"--diff", "full.q47", "part.q47", "--json"});
    EXPECT_NE(dj.out.find("{\"channel\": null, \"name\": \"vox_gain\", \"field\": \"vox_gain\", "
                          "\"first\": \"077\", "
                          "\"second\": \"005\", \"first_value\": 77, \"second_value\": 5}"),
              std::string::npos)
        << dj.out;
    // Exactly two lines, the tag of channel 2 and vox_gain: nothing that the record leaves out has
    // changed.
    EXPECT_EQ(std::count(d.out.begin(), d.out.end(), '\n'), 2) << d.out;

    // Bad records: nothing written, the fault named.
    const struct {
        // A std::string and not a plain pointer, because one record contains a null byte and gives
        // its length, 23. As a C string it would end after cq47 and test something else.
        std::string json;
        const char* message;
    } bad[] = {
        {"", "no valid JSON at byte 1"},
        {std::string("{\"format\": \"cq47\0data\"}", 23), "no valid JSON at byte"},
        {"{\"format\": \"cq47-data\", \"version\": 1}\r\n{}", "no valid JSON at byte"},
        {std::string(5u << 20, ' '), "cannot be read (or is over 4 MiB)"},
        {"{\"format\": \"other\", \"version\": 1}",
         "not a record of format \"cq47-data\" version 1"},
        {"{\"format\": \"cq47-data\", \"version\": 1, \"options\": {\"vox_gain\": 101}}",
         "vox_gain=101: allowed: Off .. 100"},
        {"{\"format\": \"cq47-data\", \"version\": 1, \"channels\": {\"501\": {}}, \"x\": {}}",
         "unknown key \"x\""},
        {"{\"format\": \"cq47-data\", \"version\": 1, \"channels\": {\"3\": {\"mode\": \"FM\"}}}",
         "3.mode=FM: allowed: LSB"},
        {"{\"format\": \"cq47-data\", \"version\": 1, \"factory\": {\"rxgain\": 5}}",
         "factory.rxgain=5: needs the factory access code"},
        {"[[[[[[[[[[[[[[[[[[[[1]]]]]]]]]]]]]]]]]]]", "no valid JSON at byte"},
        {"{\"format\": \"cq47-data\", \"version\": 1,", "no valid JSON at byte"},
        // Each value of its field's type, each key one the record has.
        {R"({"format": "cq47-data", "version": 1, "channels": {"9": {"in_use": "no"}}})",
         R"(channels.9.in_use: expected true or false, got "no")"},
        {R"({"format": "cq47-data", "version": 1, "channels": {"9": {"in_use": 1}}})",
         "channels.9.in_use: expected true or false, got 1"},
        {R"({"format": "cq47-data", "version": 1, "channels": {"9": {"in_use": null}}})",
         "channels.9.in_use: expected true or false, got null"},
        {R"({"format": "cq47-data", "version": 1, "channels": {"9": {"tx_frequncy": 7000000}}})",
         "channels.9.tx_frequncy: unknown key (allowed: in_use, mode, rx_frequency"},
        {R"({"format": "cq47-data", "version": 1, "channels": {"9": {"rx_frequency": "7.1"}}})",
         R"(channels.9.rx_frequency: expected a whole number of Hz or null, got "7.1")"},
        {R"({"format": "cq47-data", "version": 1, "channels": {"9": {"rx_frequency": 7.1e6}}})",
         "channels.9.rx_frequency: expected a whole number of Hz or null, got 7.1e6"},
        {R"({"format": "cq47-data", "version": 1, "channels": {"9": {"selcall": "on"}}})",
         R"(channels.9.selcall: expected true or false or null, got "on")"},
        {R"({"format": "cq47-data", "version": 1, "channels": {"9": {"power": 1}}})",
         "channels.9.power: expected a string or null, got 1"},
        {R"({"format": "cq47-data", "version": 1, "channels": {"9": {"mode": ["LSB"]}}})",
         "channels.9.mode: expected a string or null, got an array"},
        {R"({"format": "cq47-data", "version": 1, "channels": {"09": {}}})",
         "channels.09: channel numbers are 1 to 500"},
        {R"({"format": "cq47-data", "version": 1, "channels": {"9": 5}})",
         "channels.9: expected an object, got 5"},
        {R"({"format": "cq47-data", "version": 1, "options": {"no_such_item": null}})",
         "options.no_such_item: unknown key"},
        {R"({"format": "cq47-data", "version": 1, "options": {"vox_gain": [5]}})",
         "options.vox_gain: expected a string, number or true/false, got an array"},
        {R"({"format": "cq47-data", "version": 1, "factory": {"no_such_byte": 5}})",
         "factory.no_such_byte: unknown key"},
        {R"({"format": "cq47-data", "version": 1, "level": "2"})",
         R"(level: expected 0, 1 or 2, got "2")"},
        {R"({"format": "cq47-data", "version": 1, "channels": []})",
         "channels: expected an object, got an array"},
        // Numbers JSON does not write.
        {R"({"format": "cq47-data", "version": 1, "options": {"vox_gain": 050}})", "bad.json: "},
        {R"({"format": "cq47-data", "version": 1, "options": {"vox_gain": .5}})", "bad.json: "},
        {R"({"format": "cq47-data", "version": 1, "options": {"vox_gain": 90.}})", "bad.json: "},
        // Values of the right type out of range: the --set word's fault.
        {R"({"format": "cq47-data", "version": 1, "channels": {"9": {"scrambler_code": 17}}})",
         "9.scrambler_code=17: allowed: 1..16"},
        {R"({"format": "cq47-data", "version": 1, "channels": {"9": {"tuner_data": "23211"}}})",
         "9.tuner_data=23211: needs the factory access code"},
        // A leading zero is no JSON number: the byte after the 0 is named.
        {"{\"format\": \"cq47-data\", \"version\": 1, \"options\": {\"vox_gain\": 050}}",
         "no valid JSON at byte 64"},
    };
    const std::string before = slurp(path("part.q47"));
    for (const auto& b : bad) {
        write_text("bad.json", b.json);
        const CliResult r = run({"--import-json", "bad.json", "part.q47"});
        // Bad content gives 1, as an unreadable file does. The text shown on failure is limited to
        // 80 characters, since one of the records is 5 MiB long.
        EXPECT_EQ(r.code, 1) << b.json.substr(0, 80);
        // Byte positions count from 1. In the record with 050, the opening text takes 62 bytes,
        // the 0 is the 63rd, and the 5 that may not follow it is the 64th.
        EXPECT_NE(r.err.find(b.message), std::string::npos) << b.json.substr(0, 80) << "\n"
                                                            << r.err;
        EXPECT_NE(r.err.find("part.q47 not written"), std::string::npos) << r.err;
        // Checked after each record, so a partial import cannot go unnoticed: the valid parts of a
        // refused record must not reach the file either.
        EXPECT_TRUE(slurp(path("part.q47")) == before) << b.json.substr(0, 80);
    }
    // A huge value is echoed cut, as the command line's other echoes are.
    for (const char* key : {"alpha_tag", "mode"}) {
        write_text("bad.json", std::string(R"({"format": "cq47-data", "version": 1, )") +
                                   R"("channels": {"9": {")" + key + R"(": ")" +
                                   std::string(100000, 'A') + "\"}}}");
        const CliResult r = run({"--import-json", "bad.json", "part.q47"});
        EXPECT_EQ(r.code, 1) << key;
        // The value is 100,000 characters long, so a message under 400 bytes shows that it was
        // cut. The tests of the reports below fix the exact length of the cut.
        EXPECT_LT(r.err.size(), 400u) << r.err.substr(0, 400);
        EXPECT_NE(r.err.find("part.q47 not written"), std::string::npos) << r.err.substr(0, 400);
    }
    // Source and target are the same file, which is refused as wrong use. The code tells the two
    // refusals apart: a data file read as JSON would fail with 1.
    const CliResult self = run({"--import-json", "part.q47", "part.q47"});
    EXPECT_EQ(self.code, 2) << self.err;
    EXPECT_TRUE(slurp(path("part.q47")) == before);
}

// Every fault of a record, whole, in the order the values are applied
// (options, factory, channels), each echo cut and its control bytes shown.
TEST_F(FleetFiles, AJsonImportsFaultsAreItsWholeReportInOrder) {
    const std::string head = R"({"format": "cq47-data", "version": 1, )";
    // The UTF-8 bytes of the ellipsis that marks a cut echo. Forty characters are kept before it,
    // and a control byte counts as one although it is shown as four. The name 4.alpha_tag with its
    // equals sign takes 12, so 28 letters follow; with one control byte after it, 27 do.
    const std::string cut = "\xe2\x80\xa6";
    const struct {
        std::string body;
        // A wrong key or channel number is found before the target is prepared, so those reports
        // lack the line about a new file. A wrong value is found when it is applied, which is
        // after that line.
        std::string err;
    } cases[] = {
        {R"("channels": {"4": {"scrambler_code": 17, "alpha_tag": ")" + std::string(60, 'A') +
             R"("}, "3": {"mode": "FM", "in_use": false}}, "options": {"vox_gain": 101, )"
             R"("beep": "x\u001b"}, "factory": {"rxgain": 5}})",
         "cq47: new.q47: a new file, made from the start-up data\n"
         "cq47: r.json: vox_gain=101: allowed: Off .. 100 (0..100 in steps of 1)\n"
         "cq47: r.json: beep=x\\x1b: allowed: Off, On\n"
         "cq47: r.json: factory.rxgain=5: needs the factory access code\n"
         "cq47: r.json: 4.scrambler_code=17: allowed: 1..16\n"
         "cq47: r.json: 4.alpha_tag=" +
             std::string(28, 'A') + cut +
             ": allowed: at most 8 of letters, digits and \" $%&()*+-/\"\n"
             "cq47: r.json: 3.mode=FM: allowed: LSB, USB, CW, AM, DATA|DIG\n"
             "cq47: new.q47 not written\n"},
        {R"("channels": {"7": {"alpha_\u0007tag_)" + std::string(50, 'b') + R"(": 1}}})",
         "cq47: r.json: channels.7.alpha_\\x07tag_" + std::string(29, 'b') + cut +
             ": unknown key (allowed: in_use, mode, rx_frequency, tx_frequency, alpha_tag, "
             "power, spare, selcall, scrambler_on, scrambler_code, tuner_mode, clock_shift, "
             "tx_off, tuner_data)\ncq47: new.q47 not written\n"},
        {R"("options": {"vox_\u001bgain_)" + std::string(50, 'c') + R"(": 1}})",
         "cq47: r.json: options.vox_\\x1bgain_" + std::string(30, 'c') + cut +
             ": unknown key (--help lists the option items)\ncq47: new.q47 not written\n"},
        {R"("channels": {"12345\t)" + std::string(50, 'd') + R"(": {}}})",
         "cq47: r.json: channels.12345\\x09" + std::string(34, 'd') + cut +
             ": channel numbers are 1 to 500\ncq47: new.q47 not written\n"},
        {R"("channels": {"8": {"alpha_tag": "\u0001)" + std::string(50, 'e') + R"("}}})",
         "cq47: new.q47: a new file, made from the start-up data\n"
         "cq47: r.json: 8.alpha_tag=\\x01" +
             std::string(27, 'e') + cut +
             ": allowed: at most 8 of letters, digits and \" $%&()*+-/\"\n"
             "cq47: new.q47 not written\n"},
    };
    for (const auto& c : cases) {
        write_text("r.json", head + c.body);
        const CliResult r = run({"--import-json", "r.json", "new.q47"});
        EXPECT_EQ(r.code, 1) << c.body.substr(0, 80);
        // The first record writes its channels before its options, yet the options are reported
        // first. Within the channels the order of the record holds: 4 comes before 3.
        EXPECT_EQ(r.err, c.err) << c.body.substr(0, 80);
        EXPECT_FALSE(fs::exists(path("new.q47")));
    }
}

// Channels below the normal ranges, dumped without the service code (the
// record then holds no range setting), come back into a new file as they
// were; a Tx-off channel's missing transmit frequency follows the receive one.
TEST_F(FleetFiles, ARecordWithoutItsRangesImportsItsWideChannels) {
    RXRENGE = 1;
    TXRENGE = 1;
    CHDATA[1] = channel(2, 1'000'000, 1'800'000, 1, "LOW");
    CHDATA[2] = channel(3, 600'000, 2'000'000, 1, "LOWOFF");
    // This channel is dumped with null for its transmit frequency, so the 2,000,000 does not
    // survive. The import derives a new one from the receive frequency, and for 600,000 that is
    // 1,800,000.
    CHDATA[2].tx_off = 1;
    save("wide.q47");
    const CliResult dump = run({"--dump", "wide.q47", "--json"});
    ASSERT_EQ(dump.code, 0) << dump.err;
    EXPECT_EQ(dump.out.find("rx_freq_range"), std::string::npos);
    write_text("wide.json", dump.out);
    // new.q47 starts with the normal ranges, and both channels lie below them. This import must
    // take them all the same, unlike the CSV import, which goes by the ranges of its target.
    const CliResult in = run({"--import-json", "wide.json", "new.q47"});
    ASSERT_EQ(in.code, 0) << in.err;
    const CliResult again = run({"--dump", "new.q47", "--json"});
    // The two dumps are compared as text, so a change in anything that is shown at this level
    // fails.
    EXPECT_EQ(again.out, dump.out);
    std::vector<uint8_t> image(IMAGE_SIZE);
    ASSERT_EQ(read_data_file(path("new.q47").c_str(), image.data()), LoadResult::LOADED);
    // Overwrites the globals, so from here on they hold the contents of new.q47 and not what the
    // test set above.
    unpack_image(image.data(), 0);
    EXPECT_EQ(RXRENGE, 0);  // the new file's own settings stay
    // Copies: the record is packed.
    const int32_t rx2 = CHDATA[1].rxfreq, rx3 = CHDATA[2].rxfreq, tx3 = CHDATA[2].txfreq;
    EXPECT_EQ(rx2, 1'000'000);
    EXPECT_EQ(rx3, 600'000);
    EXPECT_EQ(tx3, 1'800'000);
    EXPECT_EQ(CHDATA[2].tx_off, 1);
    // What a record leaves out takes the start-up data in a new file: channel 1 in use.
    write_text("part.json", R"({"format": "cq47-data", "version": 1, "channels": )"
                            R"({"2": {"rx_frequency": 7100000}}})");
    ASSERT_EQ(run({"--import-json", "part.json", "part.q47"}).code, 0);
    ASSERT_EQ(read_data_file(path("part.q47").c_str(), image.data()), LoadResult::LOADED);
    unpack_image(image.data(), 0);
    EXPECT_EQ(CHDATA[0].empty, 0);
    // Copied first, because EXPECT_EQ takes its arguments by reference and a field of a packed
    // record cannot be bound to one.
    const int32_t rx1 = CHDATA[0].rxfreq, tx2 = CHDATA[1].txfreq;
    EXPECT_EQ(rx1, 3'000'000);
    // The record gave channel 2 a receive frequency and nothing else, which is enough to put it in
    // use.
    EXPECT_EQ(CHDATA[1].empty, 0);
    EXPECT_EQ(tx2, 7'100'000);  // simplex
    EXPECT_EQ(CHDATA[2].empty, 1);
}

// A record states a channel whole: written in any order, the receive
// frequency (whose rule sets the transmit one) and the code (whose rule turns
// the scrambler on) go first, and what the record says of the others stays.
TEST_F(FleetFiles, AChannelsMembersTakeEffectWhateverTheirOrder) {
    std::string named_again;  // a field named again and again, the last one kept
    // Forty times the same key, with the values T0 to T39. The string is used twice in the third
    // order below, and T39 must be what remains.
    for (int k = 0; k < 40; ++k) named_again += R"("alpha_tag": "T)" + std::to_string(k) + R"(", )";
    // All three state the same values, so one set of checks serves them all. The fields that a
    // rule could overwrite stand before, after and among those that carry the rules.
    const std::string orders[] = {
        R"("tx_frequency": 5100000, "scrambler_on": false, )"
        R"("rx_frequency": 7200000, "scrambler_code": 4)",
        R"("scrambler_code": 4, "rx_frequency": 7200000, )"
        R"("scrambler_on": false, "tx_frequency": 5100000)",
        named_again + R"("scrambler_on": false, "scrambler_code": 4, "tx_frequency": 5100000, )" +
            named_again + R"("rx_frequency": 7200000)",
    };
    for (const std::string& members : orders) {
        SCOPED_TRACE(members);
        const std::string head = R"({"format": "cq47-data", "version": 1, "channels": {"9": {)";
        write_text("r.json", head + members + "}}}");
        // Each order must start from a new file, or the result of the one before could hide a
        // value that was not applied.
        fs::remove(path("n.q47"));
        const CliResult in = run({"--import-json", "r.json", "n.q47"});
        ASSERT_EQ(in.code, 0) << in.err;
        std::vector<uint8_t> image(IMAGE_SIZE);
        ASSERT_EQ(read_data_file(path("n.q47").c_str(), image.data()), LoadResult::LOADED);
        unpack_image(image.data(), 0);
        const int32_t rx = CHDATA[8].rxfreq, tx = CHDATA[8].txfreq;
        EXPECT_EQ(rx, 7'200'000);
        // Had the receive frequency been applied last, its rule would have set this to 7,200,000.
        EXPECT_EQ(tx, 5'100'000);
        // The code alone would turn the scrambler on, so this shows that the false in the record
        // was applied after it.
        EXPECT_EQ(CHDATA[8].scmb_on, 0);
        EXPECT_EQ(CHDATA[8].scmb_code, 3);  // shown 1..16, stored from 0
        EXPECT_EQ(CHDATA[8].empty, 0);
        // Picks out the third order by its length: the first two are under 100 characters and name
        // no tag.
        if (members.size() > 200) {
            EXPECT_EQ(std::string(CHDATA[8].alpha_tag, 8), "T39     ");
        }
    }
}

// A misspelt Comment key would drop a setting unseen: it is named with its
// line and the known keys; free words are the dealer's own.
TEST_F(FleetFiles, UnknownCommentKeysWarnOrWithStrictFail) {
    const std::string known =
        "(known keys: power, tuner, scrambler, code, selcall, clock_shift, tuner_data, spare, "
        "range)";
    struct Case {
        const char* comment;
        const char* warning;  // nullptr: nothing said
        // Three characters wide, as the table pads the column. It shows whether power=low was
        // taken, also when an unknown key stands beside it.
        const char* power;    // the channel's power after a plain import
    } cases[] = {
        {"powr=low", "line 2: warning: Comment powr=low: unknown key ", "Hi "},
        {"power=low colour=red", "line 2: warning: Comment colour=red: unknown key ", "Low"},
        {"=x", "line 2: warning: Comment =x: unknown key ", "Hi "},
        {"harbour master power low", nullptr, "Hi "},
        {"power=low", nullptr, "Low"},
        {"", nullptr, "Hi "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.comment);
        // The comment goes in without quotes, so the texts in the table must be free of commas.
        write_text("c.csv", std::string("Location,Frequency,Comment\n3,8.291,") + c.comment + "\n");
        // Files left by the case before would mislead the checks below on whether this case wrote
        // its own.
        fs::remove(path("plain.q47"));
        fs::remove(path("strict.q47"));
        const CliResult plain = run({"--import-csv", "c.csv", "plain.q47"});
        EXPECT_EQ(plain.code, 0) << plain.err;
        ASSERT_TRUE(fs::exists(path("plain.q47")));
        // The same CSV once more: what the plain import warns about and still writes, --strict
        // turns into an error that leaves no file.
        const CliResult strict = run({"--import-csv", "c.csv", "strict.q47", "--strict"});
        if (c.warning) {
            EXPECT_EQ(plain.err, std::string("cq47: c.csv: ") + c.warning + known + "\n");
            EXPECT_EQ(strict.code, 1);
            EXPECT_NE(strict.err.find("c.csv: line 2: Comment "), std::string::npos) << strict.err;
            EXPECT_NE(strict.err.find("strict.q47 not written"), std::string::npos);
            EXPECT_FALSE(fs::exists(path("strict.q47")));
        } else {
            EXPECT_EQ(plain.err, "");
            // Words without an equals sign are not keys, so even --strict accepts them.
            EXPECT_EQ(strict.code, 0) << strict.err;
        }
        const CliResult dump = run({"--dump", "plain.q47"});
        // The CSV has no Mode column, so the row shows the default USB. Searching for it with its
        // padding ties the power to its place in the row.
        EXPECT_NE(dump.out.find(std::string("USB   ") + c.power), std::string::npos) << dump.out;
    }
    // plain.q47 is still there from the last case, so code 2 comes from --strict, which does not
    // go with a dump.
    EXPECT_EQ(run({"--dump", "plain.q47", "--strict"}).code, 2);
}

// CHIRP itself, when it is installed: its CSV driver reads what we export,
// and what it saves we import.
TEST_F(FleetFiles, ChirpLoadsAnExportAndItsOwnCsvImports) {
    const std::string script = CQ47_SOURCE_DIR "/tests/chirp/chirp_csv.py";
    const std::string python = "/usr/bin/python3";
    // Tries to import the driver itself, so an installation that lacks this module counts as
    // absent too. The test is then skipped and not failed.
    if (exit_code(std::system(
            (python + " -c 'import chirp.drivers.generic_csv' 2>/dev/null").c_str())) != 0)
        GTEST_SKIP() << "CHIRP is not installed (Debian package chirp, for /usr/bin/python3)";
    fill_plan();
    save("plan.q47");
    ASSERT_EQ(run({"--export-csv", "plan.q47", "plan.csv"}).code, 0);
    // stdout is the result compared below; stderr goes to a file of its own, which is shown when
    // the script fails.
    const std::string load = python + " " + quoted(script) + " load " + quoted(path("plan.csv")) +
                             " >" + quoted(path("chirp.out")) + " 2>" + quoted(path("chirp.err"));
    ASSERT_EQ(exit_code(std::system(load.c_str())), 0) << slurp(path("chirp.err"));
    // The fields are number, name, receive frequency, duplex, offset and mode. With split, the
    // fifth field is the transmit frequency itself and not a shift from the receive one. The mode
    // that the dump calls DATA appears as DIG.
    EXPECT_EQ(slurp(path("chirp.out")),
              "1|MARINE|7055000||0|USB\n"
              "3|SHIP 2|8291000|split|8294000|LSB\n"
              "5|  CH-005|4125000|off|4125000|AM\n"
              "7|$%&()*+-|14070000||0|DIG\n"
              "500||29999990|split|3000000|CW\n");

    const std::string save_cmd = python + " " + quoted(script) + " save " +
                                 quoted(path("chirp.csv")) + " 2>" + quoted(path("chirp.err"));
    ASSERT_EQ(exit_code(std::system(save_cmd.c_str())), 0) << slurp(path("chirp.err"));
    const CliResult in = run({"--import-csv", "chirp.csv", "fromchirp.q47"});
    ASSERT_EQ(in.code, 0) << in.err << slurp(path("chirp.csv"));
    const CliResult dump = run({"--dump", "fromchirp.q47"});
    // Checks the import by the table of a dump, so the rows have the program's own terms, such as
    // Tx off and DATA.
    for (const char* line : {"001  04.12500  Tx off    USB   Hi      HARBOUR    Aut",
                             "002  08.29100  08.29400  LSB   Low     SHIP 2     Aut",
                             "003  14.30000  14.30000  CW    Hi      NET        Aut",
                             "010  10.14500  10.14500  DATA  Hi      PACTOR     Aut"})
        EXPECT_NE(dump.out.find(line), std::string::npos) << line << "\n" << dump.out;
}

// A name with no file behind it starts from the start-up data, as the editor
// does, and says so; a file that is there but cannot be used stays an error.
TEST_F(FleetFiles, EditAndImportJsonOntoANewNameStartFromTheStartUpData) {
    write_text("part.json",
               "{\"format\": \"cq47-data\", \"version\": 1, \"options\": {\"vox_gain\": 50}}");
    write_text("empty.json", " {\n}\n");
    // SetUp has blanked the channels, so the start-up data is rebuilt in full. Without
    // init_chdata, channel 1, which the start-up data has in use, would show as a difference in
    // the diffs below.
    init_settings_block();
    init_chdata();
    save("startup.q47");
    // A folder and a broken file under the names of targets: both exist, so neither may be taken
    // for a new name and replaced by start-up data.
    fs::create_directory(path("folder.q47"));
    write_text("short.q47", "kt417m");
    const struct {
        std::vector<std::string> words;
        const char* file;
        int code;
        std::string err;
    } cases[] = {
        {{"--edit", "new.q47", "vox_gain=50"},
         "new.q47",
         0,
         "cq47: new.q47: a new file, made from the start-up data\n"},
        {{"--import-json", "part.json", "new2.q47"},
         "new2.q47",
         0,
         "cq47: new2.q47: a new file, made from the start-up data\n"},
        {{"--import-json", "empty.json", "new3.q47"},
         "new3.q47",
         0,
         "cq47: new3.q47: a new file, made from the start-up data\n"},
        {{"--edit", "short.q47", "vox_gain=50"},
         "short.q47",
         1,
         "cq47: short.q47: Unable to use data in the appointed file.\n"},
        {{"--import-json", "part.json", "folder.q47"},
         "folder.q47",
         1,
         "cq47: folder.q47: Error in the file name. Unable to save.\n"},
    };
    for (const auto& c : cases) {
        const CliResult r = run(c.words);
        EXPECT_EQ(r.code, c.code) << c.words[0] << " " << c.file;
        EXPECT_EQ(r.err, c.err) << c.words[0] << " " << c.file;
        // The failed cases end here: their targets are a folder and a broken file, which a diff
        // could not read.
        if (c.code != 0) continue;
        // The start-up data with the one value changed, or none.
        const CliResult d = run({"--diff", "startup.q47", c.file});
        // new3.q47 comes from an empty record and must equal the start-up data. The other two
        // differ in the one value, from Off to 50, which is printed with three digits.
        EXPECT_EQ(d.out, std::string(c.file) == "new3.q47" ? "" : "vox_gain: Off / 050\n")
            << c.file;
    }
}
