// The transfer backups: names that say what each one is and never collide,
// pruning that takes only whole old ones, and the history read from them.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>

#include "cli_run.h"
#include "doubles/manual_clock.h"
#include "fleet/image_compare.h"
#include "fleet/set_values.h"
#include "link/transfer_backup.h"
#include "platform/config_file.h"
#include "program/channel_record.h"
#include "radio/data_file.h"
#include "radio/radio_image.h"
#include "radio/settings_block.h"
#include "scratch_dir.h"
#include "sim_process.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace {

// What a transfer tells its user, kept.
struct NoteReport : TransferReport {
    std::vector<std::string> warnings;  // text, then cause
    bool begin(const char*, const char*) override { return true; }
    void phase(TransferPhase) override {}
    void advance(size_t, size_t) override {}
    void keep_going() override {}
    bool cancel_requested() override { return false; }
    void fault(const char*, const std::string&) override {}
    bool confirm(const char*) override { return false; }
    void end() override {}
    void done(const char*) override {}
    void warning(const char* text, const std::string& cause) override {
        warnings.push_back(text);
        warnings.push_back(cause);
    }
};

// An image with channel 1 tagged `tag` and the serial ID `serial` (8 hex
// digits, or "" for none); more --set words when given.
std::vector<uint8_t> radio_image(const std::string& tag, const std::string& serial,
                                 const std::vector<std::string>& sets = {}) {
    // Works through the global editor data, so each call replaces what was there. Starting from
    // fresh settings and blank channels keeps the values of an earlier call out, and two images
    // differ only by tag, serial ID and sets.
    init_settings_block();
    for (int i = 0; i < CHANNEL_COUNT; ++i) CHDATA[i] = blank_channel(i + 1);
    CHDATA[0].empty = 0;
    CHDATA[0].rxfreq = CHDATA[0].txfreq = 7'100'000;
    // Eight bytes are copied whatever the length of the tag, so spaces are added first: "R0" is
    // stored with six spaces after it, and a longer tag is cut at eight.
    std::memcpy(CHDATA[0].alpha_tag, (tag + "        ").data(), 8);
    // An empty result means that each word was accepted, so a misspelt setting in a test shows up
    // here.
    EXPECT_TRUE(apply_set_words(sets, 2).empty());
    std::vector<uint8_t> image(IMAGE_SIZE);
    build_image(image.data());
    // The serial ID goes straight into the finished image, one hex digit to a byte: "1A2B" is
    // stored as 1, 10, 2, 11. With "" the bytes stay as build_image() left them.
    for (size_t k = 0; k < serial.size() && k < 8; ++k)
        image[FACTORY_AREA + k] = static_cast<uint8_t>(std::stoi(serial.substr(k, 1), nullptr, 16));
    return image;
}

std::vector<uint8_t> image_of_file(const std::string& path) {
    std::vector<uint8_t> image(IMAGE_SIZE);
    // EXPECT and not ASSERT, since a fatal assertion can only be used in a function returning
    // void.
    EXPECT_EQ(read_data_file(path.c_str(), image.data()), LoadResult::LOADED) << path;
    return image;
}

// Tests that call the backup code directly and tests that run the program both find the folder
// through the environment set here, which child processes inherit.
class Backups : public HeadlessTest {
protected:
    std::string dir;      // the test's own
    std::string backups;  // where XDG_STATE_HOME=dir/state puts them
    void SetUp() override {
        HeadlessTest::SetUp();
        std::string tmpl = (fs::temp_directory_path() / "cq47-backups-XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir = tmpl;
        backups = dir + "/state/cq47/backups";
        setenv("XDG_STATE_HOME", (dir + "/state").c_str(), 1);
        // The expected names and times are written in UTC; tzset() makes the C library take up the
        // new zone at once.
        setenv("TZ", "UTC", 1);
        tzset();
    }
    void TearDown() override {
        // Done here and not at the end of the one test that starts it, so a test that stops
        // halfway does not leave the clock standing still for the next.
        manual_clock::stop();
        unsetenv("XDG_STATE_HOME");
        unsetenv("TZ");
        tzset();
        std::error_code ignored;
        // The form with an error code does not throw, so trouble in removing the tree cannot end
        // the teardown before the base class has its turn.
        fs::remove_all(dir, ignored);
        HeadlessTest::TearDown();
    }
    // Makes a real data file under a name chosen by the test, so the stamp in the name need not
    // agree with when the file was written. The folder is made on first use.
    void put(const std::string& name, const std::vector<uint8_t>& image) {
        fs::create_directories(backups);
        ASSERT_EQ(write_data_file((backups + "/" + name).c_str(), image.data()), SaveResult::SAVED);
    }
    CliResult cq47(const std::vector<std::string>& words, const std::string& conf = "") {
        const std::string conf_path = dir + "/test.conf";
        // The stream is a temporary, closed at the end of the statement, so the file is complete
        // before the program starts. It is written anew on each call and empty unless conf is
        // given.
        std::ofstream(conf_path) << conf;
        return run_cli(dir, words, conf_path);
    }
};

}  // namespace

TEST_F(Backups, NamesSayWhenWhatWhereAndWhich) {
    struct Case {
        int64_t ms;
        BackupDirection direction;
        const char* port;
        int cpu;
        std::string serial;
        const char* name;
    } cases[] = {
        {0, BackupDirection::READ, "ttyUSB0", 0x0102, "",
         "19700101-000000.000-ttyUSB0-cpu0102-read"},
        {86'400'000 + 3'661'123, BackupDirection::WRITTEN, "pts_3", -1, "AB12345F",
         "19700102-010101.123-pts_3-AB12345F-write"},
        {999, BackupDirection::READ, "tcp_host_4000", 0xBEEF, "00000000",
         "19700101-000000.999-tcp_host_4000-cpuBEEF-read"},
    };
    // The second time is one day plus 3,661,123 ms, which is 1 h 1 min 1.123 s, hence
    // 19700102-010101.123. The third case has eight zeros as its serial ID: they are not used, and
    // the CPU version identifies the radio instead.
    for (const Case& c : cases) {
        std::vector<uint8_t> image(IMAGE_SIZE, ERASED);
        for (size_t k = 0; k < c.serial.size(); ++k)
            image[FACTORY_AREA + k] =
                static_cast<uint8_t>(std::stoi(c.serial.substr(k, 1), nullptr, 16));
        EXPECT_EQ(backup_name(c.ms, c.direction, c.port, c.cpu, image.data()), c.name);
    }
    // Bytes no digit can be are never part of a path.
    std::vector<uint8_t> image(IMAGE_SIZE, ERASED);
    std::memcpy(&image[FACTORY_AREA], "../../x ", 8);
    // With no usable serial ID and -1 for the CPU version, both parts drop out and only stamp,
    // port and direction are left.
    EXPECT_EQ(backup_name(0, BackupDirection::READ, "p", -1, image.data()),
              "19700101-000000.000-p-read");
    // A hyphen separates the parts of a name, so none may be left inside the port. Colons and
    // hyphens become underscores, and of a path only the last component is used.
    EXPECT_EQ(backup_port_name("tcp:host:4000"), "tcp_host_4000");
    EXPECT_EQ(backup_port_name(dir + "/no-such-port"), "no_such_port");
}

TEST_F(Backups, NamesReadBackAndForeignOnesAreTold) {
    // The defaults let a foreign name be listed with just its text and false. They are also what
    // parsing gives for parts that are absent: -1 for the CPU version and 1 for the sequence.
    struct Case {
        const char* name;
        bool ours;
        const char* stamp = "";
        const char* port = "";
        const char* serial = "";
        int cpu = -1, sequence = 1;
        BackupDirection direction = BackupDirection::READ;
    } cases[] = {
        {"20261226-031546.123-ttyUSB0-1A2B3C4D-cpu0102-read.q47", true, "20261226-031546.123",
         "ttyUSB0", "1A2B3C4D", 0x0102, 1, BackupDirection::READ},
        {"20261226-031546.123-pts_3-write-12.q47", true, "20261226-031546.123", "pts_3", "", -1, 12,
         BackupDirection::WRITTEN},
        // The names of before.
        {"20261226-031546-write-1A2B3C4D.q47", true, "20261226-031546.000", "", "1A2B3C4D", -1, 1,
         BackupDirection::WRITTEN},
        {"20261226-031546-read-3.q47", true, "20261226-031546.000", "", "", -1, 3,
         BackupDirection::READ},
        {"notes.q47", false},
        {"20261226-031546.123-ttyUSB0-copy.q47", false},
        {"20261226-031546.123-ttyUSB0-read.q47.bak", false},
        {"20261226-031546.123-ttyUSB0-read-1.q47", false},
        {"20261226-031546.123-ttyUSB0-read-02.q47", false},
        {"20261226-031546.123-ttyUSB0-read-2-3.q47", false},
        {"20261226-031546.12-ttyUSB0-read.q47", false},
        {"20261226-031546.123--read.q47", false},
        {"20261226-031546.123-ttyUSB0-1A2B3C4D.q47", false},
    };
    // A sequence number is valid from 2 up, without leading zeros and only once, as 1 is the name
    // without a number. Also refused are a two-digit fraction, an empty port, a missing direction
    // and anything after the extension. The older form has no milliseconds and reads back with
    // .000.
    for (const Case& c : cases) {
        BackupName n;
        ASSERT_EQ(parse_backup_name(c.name, n), c.ours) << c.name;
        // For a refused name only the result is checked, not what was left in n.
        if (!c.ours) continue;
        EXPECT_EQ(n.stamp, c.stamp) << c.name;
        EXPECT_EQ(n.port, c.port) << c.name;
        EXPECT_EQ(n.serial, c.serial) << c.name;
        EXPECT_EQ(n.cpu_version, c.cpu) << c.name;
        EXPECT_EQ(n.sequence, c.sequence) << c.name;
        EXPECT_EQ(n.direction, c.direction) << c.name;
    }
}

TEST_F(Backups, ProcessesInOneMillisecondEachKeepTheirOwn) {
    // A clock that stands still: every process takes the same name first.
    manual_clock::start();
    constexpr size_t PROCESSES = 8;
    std::vector<std::vector<uint8_t>> images;
    // The images are made before the fork. They share a serial ID, so the names compete, but each
    // has its own tag, which later shows whose data a file holds.
    for (size_t k = 0; k < PROCESSES; ++k)
        images.push_back(radio_image("RADIO " + std::to_string(k), "1A2B3C4D"));
    std::vector<pid_t> children;
    // Each child gets a copy of whatever is still buffered and could write it a second time.
    std::fflush(nullptr);
    for (size_t k = 0; k < PROCESSES; ++k) {
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            NoteReport report;
            keep_backup(report, images[k].data(), BackupDirection::READ);
            // A failed check in the child would not reach the parent's test result, so the exit
            // code carries it. _exit() skips the exit handlers and static destructors the child
            // inherited from the test program.
            _exit(report.warnings.empty() ? 0 : 1);
        }
        children.push_back(pid);
    }
    for (pid_t pid : children) {
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        EXPECT_EQ(exit_code(status), 0);
    }
    const std::vector<std::string> names = files_in(backups);
    // Fewer files would mean that one process replaced another's backup; more would mean something
    // was left behind in the folder.
    ASSERT_EQ(names.size(), PROCESSES);
    std::vector<bool> seen(PROCESSES);
    for (const std::string& n : names) {
        BackupName parsed;
        EXPECT_TRUE(parse_backup_name(n, parsed)) << n;
        EXPECT_EQ(parsed.serial, "1A2B3C4D");
        const std::vector<uint8_t> kept = image_of_file(backups + "/" + n);
        // The number of files alone would not show one image kept twice and another lost, so each
        // file is matched with the image it holds.
        for (size_t k = 0; k < PROCESSES; ++k)
            if (kept == images[k]) seen[k] = true;
    }
    EXPECT_EQ(static_cast<size_t>(std::count(seen.begin(), seen.end(), true)), PROCESSES);
}

TEST_F(Backups, ABackupThatCannotBeWrittenIsAWarning) {
    fs::create_directories(dir + "/state/cq47");
    // An ordinary file stands where the folder should be. This makes the folder impossible to
    // create for root too, whom permission bits would not stop.
    std::ofstream(backups) << "in the way";
    NoteReport report;
    const std::vector<uint8_t> image = radio_image("X", "");
    keep_backup(report, image.data(), BackupDirection::WRITTEN);
    // Two strings are one warning, its text and its cause, so this also shows that no second
    // warning was given.
    EXPECT_EQ(report.warnings,
              (std::vector<std::string>{
                  "No backup kept of this transfer; the transfer itself went through.",
                  backups + ": the folder for the backups cannot be made"}));
}

TEST_F(Backups, PruningTakesOnlyWholeOlderBackups) {
    // The time is handed to prune_backups(), so the result does not depend on the day the test
    // runs.
    const int64_t now = 1'767'225'600'000;  // 2026-01-01 00:00:00 UTC
    const std::vector<uint8_t> image = radio_image("X", "");
    // With 30 days to keep, the cases lie a day to either side of the limit. The LL matters: 31 *
    // 86,400,000 is 2,678,400,000, more than a 32-bit int can hold.
    struct Case {
        std::string name;
        bool whole;
        bool stays;
    } cases[] = {
        {backup_stamp(now - 31 * 86'400'000LL) + "-ttyUSB0-read.q47", true, false},
        {"20251101-120000-write-1A2B3C4D.q47", true, false},  // a name of before
        {backup_stamp(now - 29 * 86'400'000LL) + "-ttyUSB0-read.q47", true, true},
        {backup_stamp(now) + "-ttyUSB0-write-2.q47", true, true},
        // Not whole: another's to judge.
        {backup_stamp(now - 31 * 86'400'000LL) + "-ttyUSB1-read.q47", false, true},
        {"notes.q47", true, true},
        {"20200101-000000.000-ttyUSB0-read.q47.old", true, true},
    };
    for (const Case& c : cases) {
        put(c.name, image);
        // The name is one that pruning would take, so only the cut to 100 bytes can be what keeps
        // this file.
        if (!c.whole) fs::resize_file(backups + "/" + c.name, 100);
    }
    // The files have all just been written, so the age has to come from the stamp in the name and
    // not from the file's modification time.
    prune_backups(backups, now, 30);
    for (const Case& c : cases) EXPECT_EQ(fs::exists(backups + "/" + c.name), c.stays) << c.name;
}

// Sixteen transfers at once, each on a radio of its own, while older
// backups wait to be pruned: each transfer keeps one backup holding what
// its own radio got or gave, and only the old ones go.
TEST_F(Backups, ParallelReadsAndWritesKeepOneBackupEach) {
    constexpr size_t RADIOS = 16;  // the first half written, the second read
    std::vector<std::unique_ptr<SimProcess>> sims;
    std::vector<std::vector<uint8_t>> memories;
    for (size_t k = 0; k < RADIOS; ++k) {
        // Eight digits and the closing null: CAFE0000 for the first radio, CAFE000F for the last.
        char serial[9];
        std::snprintf(serial, sizeof serial, "CAFE%04X", static_cast<unsigned>(k));
        memories.push_back(radio_image("R" + std::to_string(k), serial));
        sims.push_back(std::make_unique<SimProcess>());
        // start() writes the memory to a file before it returns, so it does not matter that a
        // later push_back may move the vector's elements.
        ASSERT_TRUE(sims.back()->start({}, &memories.back()));
    }
    const std::vector<uint8_t> fleet = radio_image("FLEET", "");
    ASSERT_EQ(write_data_file((dir + "/fleet.q47").c_str(), fleet.data()), SaveResult::SAVED);
    // One name of each form, both years past the 30 days set below. They are put in place before
    // the transfers start, so that pruning happens while backups are being made.
    const std::vector<std::string> old = {"20200101-000000.000-ttyUSB0-read.q47",
                                          "20200101-000000-write.q47"};
    for (const std::string& n : old) put(n, fleet);

    std::string script;
    for (size_t k = 0; k < RADIOS; ++k) {
        char id[8];
        std::snprintf(id, sizeof id, "%04u", static_cast<unsigned>(k + 1));
        // The writers all send the same file, each with its own sel_call_id from 0001 to 0008, so
        // a backup can be traced to the transfer that made it.
        const std::string words =
            k < RADIOS / 2 ? "--write-radio fleet.q47 --set sel_call_id=" + std::string(id)
                           : "--read-radio read" + std::to_string(k) + ".q47";
        // Each command runs in a background subshell and leaves its exit code and error output in
        // files of its own, because a plain wait does not pass on the codes of the jobs.
        script += "(" + ::quoted(CQ47_BINARY_DIR "/cq47") + " " + words + " --port " +
                  ::quoted(sims[k]->line()) + " 2>err" + std::to_string(k) + "; echo $? >rc" +
                  std::to_string(k) + ") & ";
    }
    const std::string conf = dir + "/test.conf";
    std::ofstream(conf) << "keep_backups_days = 30\n";
    const std::string cmd = "cd " + ::quoted(dir) + " && export CQ47_CONFIG=" + ::quoted(conf) +
                            " XDG_STATE_HOME=" + ::quoted(dir + "/state") + " && { " + script +
                            "wait; }";
    // Success here says only that the shell got through the script; how each transfer went is
    // checked from the rc files next.
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    for (size_t k = 0; k < RADIOS; ++k)
        EXPECT_EQ(slurp(dir + "/rc" + std::to_string(k)), "0\n")
            << slurp(dir + "/err" + std::to_string(k));

    for (const std::string& n : old) EXPECT_FALSE(fs::exists(backups + "/" + n)) << n;
    std::map<std::string, size_t> radio_of_port;
    // The port part of a backup's name leads back to the simulated radio, as each one has a line
    // of its own.
    for (size_t k = 0; k < RADIOS; ++k) radio_of_port[backup_port_name(sims[k]->line())] = k;
    std::vector<int> kept(RADIOS);
    for (const std::string& n : files_in(backups)) {
        BackupName parsed;
        ASSERT_TRUE(parse_backup_name(n, parsed)) << n;
        // Checked before the lookup, since operator[] would add an unknown port and return 0,
        // taking the backup for one of the first radio.
        ASSERT_EQ(radio_of_port.count(parsed.port), 1u) << n;
        const size_t k = radio_of_port[parsed.port];
        ++kept[k];
        const std::vector<uint8_t> backup = image_of_file(backups + "/" + n);
        EXPECT_EQ(parsed.direction,
                  k < RADIOS / 2 ? BackupDirection::WRITTEN : BackupDirection::READ);
        if (k < RADIOS / 2) {
            std::vector<uint8_t> sent = fleet;
            // Builds what the program should have sent in the same way: the fleet file is unpacked
            // into the editor data, this radio's sel_call_id is set, and the image is built again.
            // The backup must match it byte for byte.
            unpack_image(fleet.data(), 1);
            char id[24];
            std::snprintf(id, sizeof id, "sel_call_id=%04u", static_cast<unsigned>(k + 1));
            ASSERT_TRUE(apply_set_words({id}, 2).empty());
            build_image(sent.data());
            EXPECT_EQ(backup, sent) << n;
        } else {
            // The radio sends its used channels only; the rest is its own.
            EXPECT_TRUE(
                compare_images(backup.data(), memories[k].data(), CompareScope::NORMAL_WRITE)
                    .empty())
                << n;
            // From the option area to the end of the image a read must match the radio's memory
            // exactly, unused bytes included.
            EXPECT_TRUE(std::equal(backup.begin() + OPTION_AREA, backup.end(),
                                   memories[k].begin() + OPTION_AREA))
                << n;
            EXPECT_EQ(parsed.serial, serial_id(memories[k].data())) << n;
        }
    }
    // The loop above would not notice a radio without a backup, so the count is checked for each
    // one.
    for (size_t k = 0; k < RADIOS; ++k) EXPECT_EQ(kept[k], 1) << "radio " << k;
}

// Three radios come in, are written and read again; one backup is cut
// short and a file of someone else's lies among them.
class History : public Backups {
protected:
    // The letter stands for the radio, each with its own serial ID and port; the stamps put the
    // files in time order. Tests build their expected text from these names, so a change here
    // carries over to them.
    const std::string a_in = "20261201-090000.000-ttyUSB0-1A2B3C4D-cpu0102-read.q47";
    const std::string b_in = "20261201-090100.500-ttyUSB1-2B3C4D5E-cpu0102-read.q47";
    const std::string a_out = "20261201-100000.000-ttyUSB0-1A2B3C4D-cpu0102-write.q47";
    const std::string c_in = "20261201-100500.000-ttyUSB2-3C4D5E6F-cpu0103-read.q47";
    const std::string a_back = "20261202-080000.000-ttyUSB0-1A2B3C4D-cpu0102-read.q47";
    const std::string b_out = "20261202-080100.000-ttyUSB1-2B3C4D5E-cpu0102-write.q47";
    const std::string c_cut = "20261202-090000.000-ttyUSB2-3C4D5E6F-cpu0103-read.q47";
    void SetUp() override {
        // The base class goes first, because put() needs the folder path it sets.
        Backups::SetUp();
        put(a_in, radio_image("SHIP A", "1A2B3C4D"));
        put(b_in, radio_image("SHIP B", "2B3C4D5E"));
        put(a_out, radio_image("FLEET", "1A2B3C4D", {"sel_call_id=0001"}));
        put(c_in, radio_image("SHIP C", "3C4D5E6F"));
        // The same contents as a_out, so reading this radio back shows no change since the write.
        put(a_back, radio_image("FLEET", "1A2B3C4D", {"sel_call_id=0001"}));
        // Thirteen differences from b_in: the tag of channel 1, three values for each of channels
        // 2 to 4 (in use, receive and transmit frequency), and the three settings sel_call_id,
        // vox_gain and beep.
        put(b_out,
            radio_image("FLEET", "2B3C4D5E",
                        {"sel_call_id=0002", "vox_gain=50", "beep=Off", "2.rx_frequency=7200000",
                         "3.rx_frequency=7300000", "4.rx_frequency=7400000"}));
        put(c_cut, radio_image("SHIP C", "3C4D5E6F"));
        // The name still parses and is the newest of all, but the file no longer has the length of
        // a data file.
        fs::resize_file(backups + "/" + c_cut, 1000);
        std::ofstream(backups + "/notes.txt") << "radio 3 goes back on Monday\n";
    }
};

TEST_F(History, EveryRadioNewestFirstWithWhatChanged) {
    // Neither the damaged backup nor the foreign file makes the command fail; each gets a line of
    // its own in the list.
    const CliResult r = cq47({"--history"});
    EXPECT_EQ(r.code, 0) << r.err;
    // A backup is compared with the one before it of the same radio, not with the line below:
    // b_out is set against b_in although three others lie between. The first five changes are
    // named and the rest shortened to dots. For a write the serial ID is marked as that of the
    // data, as it was not read from the radio.
    const std::string lines[] = {
        c_cut + ": damaged: " + load_failure_text(LoadResult::WRONG_LENGTH),
        "2026-12-02 08:01:00.000  write  ttyUSB1  serial ID 2B3C4D5E of the data written  "
        "CPU 0102  " +
            b_out,
        "    13 changes since " + b_in +
            ": 1.alpha_tag, 2.in_use, 2.rx_frequency, 2.tx_frequency, 3.in_use, ...",
        "2026-12-02 08:00:00.000  read   ttyUSB0  serial ID 1A2B3C4D  CPU 0102  " + a_back,
        "    no change since " + a_out,
        "2026-12-01 10:05:00.000  read   ttyUSB2  serial ID 3C4D5E6F  CPU 0103  " + c_in,
        "    the first backup of this radio",
        "2026-12-01 10:00:00.000  write  ttyUSB0  serial ID 1A2B3C4D of the data written  "
        "CPU 0102  " +
            a_out,
        "    2 changes since " + a_in + ": 1.alpha_tag, sel_call_id",
        "2026-12-01 09:01:00.500  read   ttyUSB1  serial ID 2B3C4D5E  CPU 0102  " + b_in,
        "    the first backup of this radio",
        "2026-12-01 09:00:00.000  read   ttyUSB0  serial ID 1A2B3C4D  CPU 0102  " + a_in,
        "    the first backup of this radio",
        "notes.txt: not a backup of cq47",
    };
    std::string want;
    for (const std::string& l : lines) want += l + "\n";
    // The output is compared as a whole, so an extra line or a different order fails as well.
    EXPECT_EQ(r.out, want);
}

TEST_F(History, OneRadioAsJson) {
    // The serial ID is given in lower case on purpose; it has to find the backups named in upper
    // case.
    const CliResult r = cq47({"--history", "1a2b3c4d", "--json"});
    EXPECT_EQ(r.code, 0) << r.err;
    // An unchanged backup has a count of 0 and an empty list, while the first one has null because
    // there is nothing to compare it with. serial_id_from says "data" for a write and "radio" for
    // a read.
    EXPECT_EQ(
        r.out,
        "{\"backups\": [\n"
        "  {\"time\": \"2026-12-02 08:00:00.000\", \"operation\": \"read\", \"port\": \"ttyUSB0\", "
        "\"serial_id\": \"1A2B3C4D\", \"serial_id_from\": \"radio\", \"cpu_version\": \"0102\", "
        "\"file\": \"" +
            a_back + "\", \"changes\": {\"since\": \"" + a_out +
            "\", \"count\": 0, \"names\": []}},\n"
            "  {\"time\": \"2026-12-01 10:00:00.000\", \"operation\": \"write\", \"port\": "
            "\"ttyUSB0\", "
            "\"serial_id\": \"1A2B3C4D\", \"serial_id_from\": \"data\", \"cpu_version\": \"0102\", "
            "\"file\": \"" +
            a_out + "\", \"changes\": {\"since\": \"" + a_in +
            "\", \"count\": 2, \"names\": [\"1.alpha_tag\", \"sel_call_id\"]}},\n"
            "  {\"time\": \"2026-12-01 09:00:00.000\", \"operation\": \"read\", \"port\": "
            "\"ttyUSB0\", "
            "\"serial_id\": \"1A2B3C4D\", \"serial_id_from\": \"radio\", \"cpu_version\": "
            "\"0102\", "
            "\"file\": \"" +
            a_in +
            "\", \"changes\": null}\n"
            "]}\n");
    // A radio with only a damaged backup has no history.
    const CliResult none = cq47({"--history", "4D5E6F70"});
    // None of the files bears this serial ID, so the command fails and says on the error output
    // where it looked.
    EXPECT_EQ(none.code, 1);
    EXPECT_EQ(none.err, "cq47: no backup of serial ID 4D5E6F70 in " + backups + "\n");
}

TEST_F(History, AsReceivedIsTheEarliestReadByteForByte) {
    const CliResult r = cq47({"--history", "1A2B3C4D", "--as-received", "ship-a.q47"});
    EXPECT_EQ(r.code, 0) << r.err;
    // The radio was read twice, before and after the write. The earlier read has to be chosen, and
    // the file must be an exact copy of it, not one built anew from its contents.
    EXPECT_EQ(slurp(dir + "/ship-a.q47"), slurp(backups + "/" + a_in));
    // The message goes to the error output and names the backup used, so the user can tell which
    // state was taken out.
    EXPECT_EQ(r.err, "cq47: ship-a.q47: serial ID 1A2B3C4D as read on 2026-12-01 09:00:00.000 (" +
                         a_in + ")\n");
    const CliResult c = cq47({"--history", "3C4D5E6F", "--as-received", "ship-c.q47"});
    EXPECT_EQ(c.code, 0) << c.err;
    // This radio has two reads in the folder as well, the later one cut short; the result has to
    // be the whole one.
    EXPECT_EQ(slurp(dir + "/ship-c.q47"), slurp(backups + "/" + c_in));
    // No backup of it: nothing is written.
    const CliResult d = cq47({"--history", "4D5E6F70", "--as-received", "ship-d.q47"});
    EXPECT_EQ(d.code, 1);
    EXPECT_FALSE(fs::exists(dir + "/ship-d.q47"));
}
