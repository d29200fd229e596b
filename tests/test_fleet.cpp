// The command-line actions against the simulated radio, the words of the
// command line, the transfer backups, the serial trace and the read's ends.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <utime.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "cli_run.h"
#include "clone_transfer_fixture.h"
#include "editor/command_line.h"
#include "fleet/image_compare.h"
#include "link/transfer_backup.h"
#include "program/byte_codes.h"
#include "radio/data_file.h"
#include "radio_screens/transfer_window.h"
#include "scratch_dir.h"

namespace fs = std::filesystem;

namespace {

// The editor binary with these words, in dir, its settings from `conf`.
CliResult run_cq47(const std::string& dir, const std::vector<std::string>& words,
                   const std::string& conf = "") {
    // The settings file is written anew for each run, so a run without conf gets an empty one, and
    // no setting or access code is carried over from the run before.
    const std::string conf_path = dir + "/test.conf";
    std::ofstream(conf_path) << conf;
    return run_cli(dir, words, conf_path, "/dev/null");
}

// A data file with these channels in use.
std::vector<uint8_t> image_with_channels(const std::vector<int>& used) {
    // CHDATA is a global that earlier calls may have filled, so all slots are blanked first and
    // the image holds just the channels listed. The numbers in used count from 0: 7 puts channel 8
    // in use.
    for (int i = 0; i < CHANNEL_COUNT; ++i) CHDATA[i] = blank_channel(i + 1);
    for (int i : used) {
        CHDATA[i].empty = 0;
        CHDATA[i].mode = 0;
        // In Hz, and different for each slot, so that swapped slots show: index 7 gives 7,007,000
        // and index 499 gives 7,499,000. Transmit equals receive, which makes the channel simplex.
        CHDATA[i].rxfreq = 7'000'000 + 1000 * i;
        CHDATA[i].txfreq = CHDATA[i].rxfreq;
        // The tag is eight bytes padded with spaces and has no terminating null, hence a copy of
        // exactly eight.
        std::memcpy(CHDATA[i].alpha_tag, "FLEET   ", 8);
    }
    std::vector<uint8_t> image(IMAGE_SIZE);
    build_image(image.data());
    return image;
}

// Adds a working directory to the simulated radio of CloneTransfer. The tests write data files
// there, run the real editor binary on them and then look at its exit code and stderr, at the
// frames or memory of the simulator, and at the files left behind.
class Fleet : public CloneTransfer {
protected:
    std::string dir;
    void SetUp() override {
        // Must come first: dir is built from state_dir, which belongs to the base fixture.
        CloneTransfer::SetUp();
        dir = state_dir + "/work";
        fs::create_directories(dir);
    }
    // Returns the full path for use in this process; the command line can take the bare name,
    // since the binary runs in dir. The check is an EXPECT because an ASSERT returns without a
    // value and does not compile in a function that returns one.
    std::string write_file(const std::string& name, const std::vector<uint8_t>& image) {
        const std::string path = dir + "/" + name;
        EXPECT_EQ(write_data_file(path.c_str(), image.data()), SaveResult::SAVED);
        return path;
    }
};

}  // namespace

// Takes one image through the whole loop: written with a read-back check, then read into a second
// file by another run and compared with the first. The simulator keeps running between the two
// runs, so the read returns what the write stored.
TEST_F(Fleet, WriteVerifyAndReadAgainstTheRadio) {
    start_radio();
    const std::vector<uint8_t> image = image_with_channels({0, 7, 499});
    write_file("fleet.q47", image);

    // Here --verify takes no file name: beside --write-radio it asks for a read-back that is
    // compared with the file just sent.
    CliResult w = run_cq47(dir, {"--write-radio", "fleet.q47", "--verify", "--port", sim.line()});
    EXPECT_EQ(w.code, 0) << w.err;
    EXPECT_NE(w.err.find(WRITE_DONE), std::string::npos) << w.err;
    EXPECT_NE(w.err.find("the radio holds fleet.q47"), std::string::npos) << w.err;
    // The write's frames, then the read-back.
    std::vector<std::string> frames = frames_of(sim);
    // Indexes 0, 7 and 499 include the first and the last slot. The verification adds a fresh
    // identification and one read to the frames of a plain write. The whole list is compared, so a
    // frame too many or out of order fails as well.
    std::vector<std::string> want = normal_write({0, 7, 499});
    want.push_back("IDENT 1000");
    want.push_back("READ 0000");
    EXPECT_EQ(frames, want);

    CliResult r = run_cq47(dir, {"--read-radio", "back.q47", "--port", sim.line()});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.err.find(READ_DONE), std::string::npos) << r.err;
    std::vector<uint8_t> back(IMAGE_SIZE);
    ASSERT_EQ(read_data_file((dir + "/back.q47").c_str(), back.data()), LoadResult::LOADED);
    // Limited to what a normal write sends: the factory area stays as the radio had it and may
    // differ from the file.
    EXPECT_TRUE(compare_images(image.data(), back.data(), CompareScope::NORMAL_WRITE).empty());

    // Not a terminal: plain progress lines.
    EXPECT_NE(r.err.find("cq47: read 100%\n"), std::string::npos) << r.err;
}

TEST_F(Fleet, VerifyNamesWhatTheRadioChanged) {
    const std::vector<uint8_t> image = image_with_channels({3, 4});
    write_file("fleet.q47", image);
    std::vector<uint8_t> memory = image;
    // One byte of channel 4's tag and one setting.
    memory[CHANNEL_AREA + SLOT_SIZE * 3 + SLOT_ALPHA_TAG] = 'X';
    // The simulator starts with a memory that differs from the file in the first tag byte of slot
    // 3. Slots count from 0, so this is channel 4, and exactly one difference is expected.
    start_radio({}, &memory);
    CliResult v = run_cq47(dir, {"--verify", "fleet.q47", "--port", sim.line()});
    EXPECT_EQ(v.code, 1) << v.err;
    // The file's value stands first and the radio's second, both in quotes so that the padding
    // spaces show.
    EXPECT_NE(v.err.find("channel 4 alpha tag: \"FLEET   \" / \"XLEET   \""), std::string::npos)
        << v.err;
    EXPECT_NE(v.err.find("1 difference\n"), std::string::npos) << v.err;
}

TEST_F(Fleet, CompareNamesChannelsAndSettings) {
    const std::vector<uint8_t> a = image_with_channels({0, 1});
    std::vector<uint8_t> b = a;
    // Slots count from 0 in the image and channels from 1 in the report: slot 1 is reported as
    // channel 2, slot 9 as channel 10.
    b[CHANNEL_AREA + SLOT_SIZE * 1 + SLOT_MARKER] = SLOT_EMPTY;  // channel 2 emptied
    b[CHANNEL_AREA + SLOT_SIZE * 0 + SLOT_MODE] = 3;             // channel 1 to AM
    b[CHANNEL_AREA + SLOT_SIZE * 9 + SLOT_ALPHA_TAG] = 'Z';      // empty slot: only in files
    // Tuner data lies outside the slots, two bytes to a channel, so channel 10 has offsets 18 and
    // 19 there, and this flips one bit of the second.
    b[TUNER_AREA + 2 * 9 + 1] ^= 1;                              // its tuner data: shown
    for (const ImageField& f : image_fields())
        if (std::string(f.name) == "TOTTIME") b[f.offset] ^= 0xFF;
    b[FACTORY_AREA] ^= 0xFF;  // HARDNOID, factory area
    const auto normal = compare_images(a.data(), b.data(), CompareScope::NORMAL_WRITE);
    std::vector<std::string> lines;
    for (const auto& d : normal)
        lines.push_back(d.channel ? std::to_string(d.channel) + " " + d.field : d.field);
    // Six places were changed and four are listed. The normal scope leaves out the factory byte
    // and the tag of the empty channel 10, but keeps that channel's tuner data. The emptied
    // channel 2 appears once, without its other fields.
    EXPECT_EQ(lines, (std::vector<std::string>{"1 mode", "2 in use", "10 tuner data", "TOTTIME"}));
    const auto whole = compare_images(a.data(), b.data(), CompareScope::WHOLE_IMAGE);
    // All six changes count here. The size is asserted because the checks below index the list,
    // and back() on an empty vector is undefined.
    ASSERT_EQ(whole.size(), 6u);
    EXPECT_EQ(whole.back().field, "HARDNOID");
    EXPECT_EQ(describe(normal[0]), "channel 1 mode: LSB / AM");
    // The first 31 characters end with the opening quote, which keeps the bytes of the tag itself
    // out of the check.
    EXPECT_EQ(describe(whole[2]).substr(0, 31), "channel 10 (empty) alpha tag: \"");
}

TEST_F(Fleet, FailuresGiveTheirMessageAndExitCode) {
    write_file("fleet.q47", image_with_channels({1}));
    std::ofstream(dir + "/short.q47") << "kt417m";
    struct Case {
        std::vector<std::string> sim_args;  // empty: no radio at all
        std::vector<std::string> words;     // "PORT" stands for the radio's line
        // 1 when the radio or a file fails, 2 when the command line itself is refused.
        int code;
        std::string message;
    } cases[] = {
        {{}, {"--read-radio", "x.q47", "--port", NO_PORT}, 1, LINE_ERROR},
        {{}, {"--write-radio", "fleet.q47", "--port", NO_PORT}, 1, "no such device"},
        {{"--fault", "wrong-model"}, {"--read-radio", "x.q47", "--port", "PORT"}, 1, WRONG_RADIO},
        {{"--fault", "erase-nak"},
         {"--write-radio", "fleet.q47", "--port", "PORT"},
         1,
         ERASE_ERROR},
        {{"--fault", "bad-marks"}, {"--verify", "fleet.q47", "--port", "PORT"}, 1, BAD_MARKS},
        {{"--fault", "cut-after=3"}, {"--read-radio", "x.q47", "--port", "PORT"}, 1, LINE_ERROR},
        {{}, {"--write-radio", "missing.q47", "--port", NO_PORT}, 1, "missing.q47: "},
        {{}, {"--write-radio", "short.q47", "--port", NO_PORT}, 1, "short.q47: "},
        {{"--fault", "endless"}, {"--read-radio", "x.q47", "--port", "PORT"}, 1, LINE_ERROR},
        {{}, {"--read-radio"}, 2, "--read-radio needs a file name"},
        {{}, {"--write-radio", "--verify"}, 2, "--write-radio needs a file name"},
        {{}, {"--verify"}, 2, "--verify needs a file name"},
        {{}, {"--speed", "4800", "--verify", "a"}, 2, "--speed needs 9600 or 2400"},
        {{}, {"--port"}, 2, "--port needs"},
        {{}, {"--read-radio", "a", "--verify", "b"}, 2, "only one of"},
        {{}, {"--read-radio", "a", "b.q47"}, 2, "does not go with a radio action"},
        {{}, {"--bogus"}, 2, "unknown option '--bogus'"},
        {{}, {"-x"}, 2, "unknown option '-x'"},
        {{}, {"--port=COM1"}, 2, "unknown option '--port=COM1'"},
    };
    for (const Case& c : cases) {
        // A new simulator object for each case, so that the fault of one cannot reach the next.
        // Cases without simulator arguments start none: they use NO_PORT or fail on their words.
        SimProcess radio;
        std::vector<std::string> words = c.words;
        if (!c.sim_args.empty()) {
            ASSERT_TRUE(radio.start(c.sim_args));
            for (std::string& w : words)
                if (w == "PORT") w = radio.line();
        }
        const CliResult r = run_cq47(dir, words);
        EXPECT_EQ(r.code, c.code) << c.words.front() << " " << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.words.front() << ": " << r.err;
        // A read that fails, even after some records have arrived as with cut-after=3, must leave
        // no file that could pass for a complete one.
        EXPECT_FALSE(fs::exists(dir + "/x.q47")) << r.err;
    }
}

// The file to be written is looked at first: a bad name costs no read of the
// radio, and is named before a missing input is.
TEST_F(Fleet, DestinationsAreCheckedBeforeTheRadioOrTheInput) {
    start_radio();
    fs::create_directories(dir + "/adir");
    write_file("fleet.q47", image_with_channels({1}));
    // The read cases name a port that works, and the conversions name an input that does not
    // exist. An error about the destination therefore shows that it was checked before either of
    // them.
    const struct {
        std::vector<std::string> words;
        const char* message;
    } cases[] = {
        {{"--read-radio", "no-such-dir/x.q47", "--port", sim.line()}, "no-such-dir/x.q47: "},
        {{"--read-radio", "adir", "--port", sim.line()}, "adir: "},
        {{"--read-radio", "fleet.q47/x", "--port", sim.line()}, "fleet.q47/x: "},
        {{"--import-csv", "missing.csv", "no-such-dir/x.q47"}, "no-such-dir/x.q47: "},
        {{"--export-csv", "missing.q47", "no-such-dir/x.csv"}, "no-such-dir/x.csv: "},
    };
    for (const auto& c : cases) {
        const CliResult r = run_cq47(dir, c.words);
        EXPECT_EQ(r.code, 1) << r.err;
        // With position 0, rfind can match only at the start, so the destination's error must be
        // the first thing on stderr.
        EXPECT_EQ(r.err.rfind(std::string("cq47: ") + c.message, 0), 0u) << r.err;
        EXPECT_EQ(r.err.find("missing"), std::string::npos) << r.err;
    }
    EXPECT_TRUE(frames_of(sim).empty());
}

// A bad --set value stops everything: nothing sent, nothing written; a good
// one changes what is sent (not the file), or with --edit the file.
TEST_F(Fleet, SetValuesChangeWhatIsSentOrTheEditedFile) {
    start_radio();
    const std::string file = write_file("fleet.q47", image_with_channels({1}));
    const std::string before = slurp(file);
    const struct {
        std::vector<std::string> words;
        int code;
        const char* message;
        // Cases that give no fourth value run with an empty settings file. Factory values are
        // tried under --write-radio both with the code opened and without it, and the refusal must
        // be the same.
        const char* conf = "";
    } bad[] = {
        // The normal write sends no factory area: a value there would never arrive.
        {{"--write-radio", "fleet.q47", "--set", "factory.rxgain=10", "/4830", "--port",
          sim.line()},
         2,
         "factory.rxgain=10: --write-radio sends no factory area; Write Factory in the editor",
         "factory_code=4830\n"},
        {{"--write-radio", "fleet.q47", "--set", "factory.rxgain=10", "--port", sim.line()},
         2,
         "factory.rxgain=10: --write-radio sends no factory area"},
        {{"--verify", "fleet.q47", "--set", "factory.rxgain=10", "/4830", "--port", sim.line()},
         2,
         "factory.rxgain=10: --verify compares no factory area; Write Factory",
         "factory_code=4830\n"},
        {{"--write-radio", "fleet.q47", "--set", "vox_gain=101", "--port", sim.line()},
         2,
         "vox_gain=101: allowed: Off .. 100"},
        {{"--write-radio", "fleet.q47", "--set", "2.mode=FM", "--port", sim.line()},
         2,
         "2.mode=FM: allowed: LSB, USB"},
        {{"--edit", "fleet.q47", "vox_gain=50", "nope=1"}, 2, "nope=1: unknown name"},
        {{"--edit", "fleet.q47"}, 2, "--edit needs NAME=VALUE words"},
        {{"--dump", "fleet.q47", "--set", "vox_gain=5"}, 2, "--set goes with"},
        {{"--set", "vox_gain"}, 2, "--set needs NAME=VALUE"},
        {{"--edit", "no-such-dir/x.q47", "vox_gain=5"}, 1, "no-such-dir/x.q47: "},
    };
    for (const auto& c : bad) {
        const CliResult r = run_cq47(dir, c.words, c.conf);
        EXPECT_EQ(r.code, c.code) << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
    EXPECT_TRUE(frames_of(sim).empty());
    EXPECT_TRUE(slurp(file) == before);

    // A receive frequency alone makes the channel simplex, as the editor does.
    const CliResult w = run_cq47(dir, {"--write-radio", "fleet.q47", "--set", "sel_call_id=0042",
                                       "--set", "2.alpha_tag=HARBOUR", "--set",
                                       "5.rx_frequency=7.15", "--verify", "--port", sim.line()});
    // The values from --set go into the image that is sent and also into the one the read-back is
    // compared with. Had the file on disk been used for the comparison, this run would report
    // differences.
    EXPECT_EQ(w.code, 0) << w.err;
    EXPECT_TRUE(slurp(file) == before);
    const std::vector<uint8_t> radio = sim.memory();
    // The call ID is stored one digit to a byte, as the digit's value and not its character: 0042
    // becomes 0, 0, 4, 2.
    EXPECT_EQ(std::vector<uint8_t>(radio.begin() + 0x3E81, radio.begin() + 0x3E85),
              (std::vector<uint8_t>{0, 0, 4, 2}));
    EXPECT_EQ(
        std::string(
            reinterpret_cast<const char*>(&radio[CHANNEL_AREA + SLOT_SIZE + SLOT_ALPHA_TAG]), 8),
        "HARBOUR ");
    const uint8_t* slot = &radio[CHANNEL_AREA + 4 * SLOT_SIZE];
    EXPECT_EQ(slot[SLOT_MARKER], SLOT_USED);
    // The image holds frequencies big-endian in steps of 10 Hz: 7.15 MHz is 7,150,000 Hz, stored
    // as 715000.
    EXPECT_EQ(get_be32(slot + SLOT_RXFREQ), 715000u);
    EXPECT_EQ(get_be32(slot + SLOT_TXFREQ), 715000u);

    // The same three values given to --edit must have the same effect as --set had on the way to
    // the radio, so the edited file is compared with the radio's memory.
    const CliResult e = run_cq47(dir, {"--edit", "fleet.q47", "sel_call_id=0042",
                                       "2.alpha_tag=HARBOUR", "5.rx_frequency=7.15"});
    EXPECT_EQ(e.code, 0) << e.err;
    std::vector<uint8_t> edited(IMAGE_SIZE);
    ASSERT_EQ(read_data_file(file.c_str(), edited.data()), LoadResult::LOADED);
    EXPECT_TRUE(compare_images(edited.data(), radio.data(), CompareScope::NORMAL_WRITE).empty());
}

// A code word that opens no level is named on stderr with the reason, and
// again where an action needs the level; the exit code stays the action's.
TEST_F(Fleet, CodeWordsThatOpenNoLevelAreNamed) {
    write_file("fleet.q47", image_with_channels({1}));
    const std::string no_factory =
        "cq47: /4830 opens no access level (the settings file sets no factory_code)\n";
    const struct {
        const char* conf;
        std::vector<std::string> words;
        // A dump goes on without the level and returns 0; the edit of a factory value cannot do
        // without it and returns 2.
        int code;
        std::string err;  // the whole of stderr
    } cases[] = {
        {"", {"--dump", "fleet.q47", "/4830"}, 0, no_factory},
        {"factory_code=1234\n",
         {"--dump", "fleet.q47", "/4830"},
         0,
         "cq47: /4830 opens no access level (it matches neither code)\n"},
        {"",
         {"--dump", "fleet.q47", "/q"},
         0,
         "cq47: /q opens no access level (the settings file sets no service_code)\n"},
        {"service_code=A\n",
         {"--dump", "fleet.q47", "/nope"},
         0,
         "cq47: /nope opens no access level (it matches neither code)\n"},
        {"factory_code=4830\n", {"--dump", "fleet.q47", "/4830"}, 0, ""},
        {"", {"--dump", "fleet.q47", "/C2"}, 0, ""},
        {"",
         {"--edit", "fleet.q47", "factory.rxgain=10", "/4830"},
         2,
         no_factory +
             "cq47: factory.rxgain=10: needs the factory access code; /4830 opens no access level "
             "(the settings file sets no factory_code)\n"
             "cq47: fleet.q47 not written\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.words.back() + " with " + c.conf);
        const CliResult r = run_cq47(dir, c.words, c.conf);
        EXPECT_EQ(r.code, c.code);
        // The whole of stderr is compared, so a code that does open its level, and a port word
        // such as /C2, must produce no message at all.
        EXPECT_EQ(r.err, c.err);
    }
}

TEST_F(Fleet, BackupsOfReadsAndWritesAndOldOnesPruned) {
    start_radio();
    write_file("fleet.q47", image_with_channels({2}));
    const std::string backups = state_dir + "/work/state/cq47/backups";
    fs::create_directories(backups);
    // An old backup, an old file of someone else, a backup of the last days.
    const std::string old_backup = backups + "/20200101-000000-read.q47";
    const std::string other = backups + "/notes.q47";
    // backup_stamp is given milliseconds: the time one day ago (86,400 s) is multiplied by 1000 in
    // 64 bits. With a limit of 30 days this backup is too young to be removed.
    const std::string fresh = backups + "/" +
                              backup_stamp((std::time(nullptr) - 86400) * int64_t{1000}) +
                              "-ttyUSB0-write.q47";
    const std::vector<uint8_t> kept_image = image_with_channels({1});
    for (const std::string& p : {old_backup, other, fresh})
        ASSERT_EQ(write_data_file(p.c_str(), kept_image.data()), SaveResult::SAVED);
    ASSERT_EQ(run_cq47(dir, {"--write-radio", "fleet.q47", "--port", sim.line()},
                       "keep_backups_days = 30\n")
                  .code,
              0);
    ASSERT_EQ(
        run_cq47(dir, {"--read-radio", "a.q47", "--port", sim.line()}, "keep_backups_days = 30\n")
            .code,
        0);
    std::vector<std::string> names = files_in(backups);
    // A backup is removed when its name has the backup form and the date in that name is past the
    // limit. The three files were created moments ago, so the age cannot come from the file time.
    // notes.q47 fails the first condition, the day-old backup the second.
    EXPECT_FALSE(fs::exists(old_backup));
    EXPECT_TRUE(fs::exists(other));
    EXPECT_TRUE(fs::exists(fresh));
    int reads = 0, writes = 0;
    for (const std::string& n : names) {
        BackupName parsed;
        if (!parse_backup_name(n, parsed) || backups + "/" + n == fresh) continue;
        ++(parsed.direction == BackupDirection::READ ? reads : writes);
    }
    EXPECT_EQ(reads, 1);
    EXPECT_EQ(writes, 1);
    // The backup of the read is the radio's image as a data file.
    for (const std::string& n : names) {
        if (n.find("-read.q47") == std::string::npos) continue;
        std::vector<uint8_t> kept(IMAGE_SIZE);
        EXPECT_EQ(read_data_file((backups + "/" + n).c_str(), kept.data()), LoadResult::LOADED);
    }

    // keep_backups_days = 0 keeps none.
    const size_t before = files_in(backups).size();
    ASSERT_EQ(
        run_cq47(dir, {"--read-radio", "a.q47", "--port", sim.line()}, "keep_backups_days = 0\n")
            .code,
        0);
    // An equal count shows that the read added no backup and that a limit of 0 does not clear
    // those already kept.
    EXPECT_EQ(files_in(backups).size(), before);
}

TEST_F(Fleet, ABackupThatCannotBeWrittenIsReportedAndTheTransferStands) {
    start_radio();
    // A file where the backup directory should be.
    fs::create_directories(dir + "/state/cq47");
    // A plain file under that name keeps the directory from being created, whatever rights the
    // test runs with, so the backup is sure to fail.
    std::ofstream(dir + "/state/cq47/backups") << "in the way";
    const CliResult r = run_cq47(dir, {"--read-radio", "a.q47", "--port", sim.line()});
    // The backup is extra to the transfer: when it fails there is a warning, while the exit code
    // and the file stay those of a successful read.
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.err.find("warning: No backup kept"), std::string::npos) << r.err;
    EXPECT_TRUE(fs::exists(dir + "/a.q47"));
}

TEST_F(Fleet, TraceShowsEveryFrameAndTheEnd) {
    start_radio();
    write_file("fleet.q47", image_with_channels({0, 1}));
    const std::string trace = dir + "/trace.txt";
    ASSERT_EQ(run_cq47(dir, {"--write-radio", "fleet.q47", "--port", sim.line()},
                       "trace = " + trace + "\n")
                  .code,
              0);
    std::istringstream in(slurp(trace));
    size_t frames = 0, acks = 0, ends = 0;
    for (std::string l; std::getline(in, l);) {
        // A full frame is 37 bytes, each as two hex digits with a space between bytes: 37 * 3 - 1
        // = 110 characters, plus 6 for the word sent and its two spaces. Measuring to the end of
        // the line leaves out sends of another length.
        if (l.find(" sent ") != std::string::npos && l.size() - l.find(" sent ") == 6 + 37 * 3 - 1)
            ++frames;
        // Looks at the end of the line, so it counts receptions of the single byte 59 and not a 59
        // within longer data. The size is tested first to keep the subtraction from wrapping below
        // zero.
        if (l.size() >= 8 && l.compare(l.size() - 8, 8, " recv 59") == 0) ++acks;
        if (l.size() >= 4 && l.compare(l.size() - 4, 4, " end") == 0) ++ends;
    }
    EXPECT_EQ(frames, frames_of(sim).size());
    EXPECT_EQ(acks, frames_of(sim).size() - 2);  // all but the identification and the end
    EXPECT_EQ(ends, 1u);

    // A radio that falls silent shows the time-out.
    sim.stop();
    // Takes the place of the simulator just stopped. sim.line() is asked again below, as the new
    // one may have another line.
    start_radio({"--fault", "silent-after=1"});
    run_cq47(dir, {"--read-radio", "a.q47", "--port", sim.line()}, "trace = " + trace + "\n");
    EXPECT_NE(slurp(trace).find("time-out: nothing received"), std::string::npos);
}

TEST_F(CloneTransfer, EndlessRadioEndsTheReadWithTheLineError) {
    use_channels({1});
    const EditorState before = EditorState::take();
    start_radio({"--fault", "endless", "--ack-wait", "100"});
    // The keys are queued ahead, since read_clone returns only when the transfer is over and finds
    // its answers in the queue.
    press_space_then_ok();
    EXPECT_EQ(read_clone(), 1);
    EXPECT_TRUE(shown({LINE_ERROR}));
    EXPECT_TRUE(port_open_at[0]);
    EXPECT_EQ(EditorState::take(), before);
    EXPECT_TRUE(line_released());
    // The 501st channel record was never taken.
    EXPECT_TRUE(sim.wait_for_log("NO-ACK 501"));
}

namespace {
// Stops a read after a given number of looks.
struct StoppingReport : ScreenTransferReport {
    int looks_left;
    explicit StoppingReport(int n) : looks_left(n) {}
    // Counts down before it compares: with n looks allowed, the first n return false and the next
    // returns true. With 0 the very first look cancels.
    bool cancel_requested() override { return --looks_left < 0; }
};
}  // namespace

TEST_F(CloneTransfer, ACancelledReadStopsAndTouchesNothing) {
    std::vector<uint8_t> image(IMAGE_SIZE, 0x11);
    // 0 stops the read at its first look; 5000 lets it run for a while, which the endless radio
    // makes possible.
    for (int looks : {0, 5000}) {
        sim.stop();
        start_radio({"--fault", "endless"});
        StoppingReport report(looks);
        forget_boxes();
        EXPECT_EQ(read_radio(report, image.data(), 0, 0), TransferResult::CANCELLED);
        // read_radio is called here without the editor's command around it, so the test closes the
        // port itself before it asks whether the line was released.
        com_close();
        EXPECT_TRUE(messages.empty());
        EXPECT_TRUE(line_released());
    }
    // The editor's report: Esc and F4 stop, other keys are dropped.
    ScreenTransferReport screen;
    for (uint16_t k : {key::ESC, key::F4}) {
        // An ordinary key is queued ahead of the stop key: one look must read past it, or the
        // cancel would wait behind it.
        kbd::push_key('x', 0);
        kbd::push_key(k, 0);
        EXPECT_TRUE(screen.cancel_requested());
    }
    kbd::push_key(key::word_for_char('q'), 0);
    EXPECT_FALSE(screen.cancel_requested());
    EXPECT_EQ(headless::pending(), 0u);
}

TEST(CommandLineWords, FileNamesOptionsAndErrors) {
    struct Case {
        std::vector<const char*> words;
        const char* name;  // nullptr: none
        int16_t port;
        bool help;
        const char* error;  // nullptr: none
    } cases[] = {
        {{"/home/me/radio.q47"}, "/home/me/radio.q47", 0, false, nullptr},
        {{"/C2", "/cdrom/x.q47"}, "/cdrom/x.q47", 1, false, nullptr},
        {{"/cdrom/x.q47"}, "/cdrom/x.q47", 0, false, nullptr},
        {{"//radio.q47"}, "//radio.q47", 0, false, nullptr},
        {{"/radio.q47"}, "/radio.q47", 0, false, nullptr},
        {{"/home", "/x", "/4830"}, nullptr, 0, false, nullptr},
        {{"/C2x.q47"}, "/C2x.q47", 0, false, nullptr},
        {{"/C2x", "/C3"}, nullptr, 1, false, nullptr},
        {{"--", "--help", "/C2"}, "--help", 0, false, nullptr},
        {{"--", "-h"}, "-h", 0, false, nullptr},
        {{"-h"}, nullptr, 0, true, nullptr},
        {{"a.q47", "--help"}, "a.q47", 0, true, nullptr},
        {{"--bogus"}, nullptr, 0, false, "unknown option '--bogus'"},
        {{"-"}, nullptr, 0, false, "unknown option '-'"},
        {{"--port", "COM2"}, nullptr, 1, false, nullptr},
        {{"/C2", "--port", "com1"}, nullptr, 0, false, nullptr},
        {{"/12.q47"}, "/12.q47", 0, false, nullptr},
    };
    for (const Case& c : cases) {
        // The parser writes its results to globals too, so these are put back before each case;
        // otherwise the port chosen by one case would show in the next.
        reset_config();
        RSCOMPORT = 0;
        std::vector<const char*> argv = {"cq47"};
        argv.insert(argv.end(), c.words.begin(), c.words.end());
        const CommandLine cmd = parse_command_line(static_cast<int>(argv.size()), argv.data());
        const std::string what = c.words.front();
        EXPECT_EQ(cmd.error, c.error ? c.error : "") << what;
        if (c.error) continue;
        EXPECT_EQ(cmd.name_given, c.name != nullptr) << what;
        if (c.name) {
            EXPECT_EQ(cmd.name, c.name) << what;
        }
        // Ports count from 0, so /C2 and COM2 give 1. Where --port com1 follows /C2, the later
        // word wins and gives 0.
        EXPECT_EQ(RSCOMPORT, c.port) << what;
        EXPECT_EQ(cmd.help, c.help) << what;
    }
    // A path for --port stands for COM1.
    reset_config();
    const char* argv[] = {"cq47", "--port", "/dev/ttyUSB3", "--speed", "2400"};
    RSSPEED = 0;
    parse_command_line(5, argv);
    EXPECT_EQ(CONFIG.com1, "/dev/ttyUSB3");
    EXPECT_EQ(RSSPEED, 1);
    RSSPEED = 0;
    reset_config();
}

TEST(CommandLineWords, AccessCodesAreOverwrittenInTheArgumentMemory) {
    // Arrays, not pointers to literals: the function overwrites the text in place, and writing to
    // a string literal is undefined.
    char w0[] = "cq47", w1[] = "/4830", w2[] = "/C2", w3[] = "/s", w4[] = "/home/a.q47",
         w5[] = "--read-radio", w6[] = "/x", w7[] = "--", w8[] = "/1234";
    char* argv[] = {w0, w1, w2, w3, w4, w5, w6, w7, w8, nullptr};
    hide_access_codes(9, argv);
    // The slash stays and each character after it is replaced, so the word keeps its length and
    // fits the same memory: /4830 becomes /xxxx, /s becomes /x.
    EXPECT_STREQ(w1, "/xxxx");
    EXPECT_STREQ(w2, "/C2");
    EXPECT_STREQ(w3, "/x");
    EXPECT_STREQ(w4, "/home/a.q47");
    EXPECT_STREQ(w6, "/x");     // a file name after --read-radio
    EXPECT_STREQ(w8, "/1234");  // after --: a file name

    // Whatever option stands before it, a code goes.
    char v0[] = "cq47", v1[] = "--write-radio", v2[] = "a.q47", v3[] = "--verify", v4[] = "/4830",
         v5[] = "--port", v6[] = "/1111", v7[] = "--dump", v8[] = "/b";
    char* words[] = {v0, v1, v2, v3, v4, v5, v6, v7, v8, nullptr};
    hide_access_codes(9, words);
    EXPECT_STREQ(v4, "/xxxx");
    // A word that looks like a code is hidden even where the option before it expects a port name.
    EXPECT_STREQ(v6, "/xxxx");
    EXPECT_STREQ(v8, "/x");
    EXPECT_STREQ(v2, "a.q47");
}

// The messages name the port as it was given, and the device it stands for.
TEST_F(Fleet, CausesNameThePortAsItWasGiven) {
    const std::string missing = dir + "/ttyUSB9";
    // The three paths differ just in their ending, so a message that mixes up com1, com2 and a
    // path given with --port fails.
    const struct {
        std::vector<std::string> words;
        std::string cause;
    } cases[] = {
        {{"--read-radio", "a.q47"}, "cq47: COM1 (" + missing + "): no such device"},
        {{"--read-radio", "a.q47", "--port", "COM2"},
         "cq47: COM2 (" + missing + "2): no such device"},
        {{"--read-radio", "a.q47", "--port", missing + "3"},
         "cq47: " + missing + "3: no such device"},
    };
    for (const auto& c : cases) {
        const CliResult r =
            run_cq47(dir, c.words, "com1 = " + missing + "\ncom2 = " + missing + "2\n");
        EXPECT_EQ(r.code, 1);
        EXPECT_NE(r.err.find(c.cause), std::string::npos) << r.err;
    }
}
