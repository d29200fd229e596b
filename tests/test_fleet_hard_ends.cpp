// The command-line actions at their hard ends: outputs named as their own
// inputs, CSV files of every line end, bad bytes and sizes, empty channels in
// a diff, closed pipes and the file size limit.  Each case compares every
// file of its folder byte for byte before and after.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <random>

#include "cli_run.h"
#include "fleet/chirp_csv.h"
#include "program/channel_record.h"
#include "radio/data_file.h"
#include "radio/radio_image.h"
#include "radio/settings_block.h"
#include "scratch_dir.h"
#include "sim_process.h"

namespace fs = std::filesystem;

namespace {

// What the child gets as descriptor 1. Only FILE leaves output to read back; with CLOSED_PIPE,
// ChildRun::out stays empty.
enum class Out {
    FILE,         // stdout to a file of the folder
    CLOSED_PIPE,  // stdout a pipe whose reader is gone
};

// A signal's number plus 128 stands in for the exit code, so a child killed by SIGPIPE (13) gives
// 141 and cannot pass for the 0, 1 or 2 that the tests expect. Codes 120 to 122 come from
// run_child's own setup, before the program has started.
struct ChildRun {
    int code;
    std::string out;
    std::string err;
};

// cq47 with these words in dir; stdout as asked, the file size limit when
// fsize > 0.  Waits for its end.
ChildRun run_child(const std::string& dir, const std::vector<std::string>& words, Out out,
              rlim_t fsize = 0) {
    // The -1 marks "no pipe": the parent closes the write end below only when a real descriptor
    // replaced it.
    int pipe_fds[2] = {-1, -1};
    if (out == Out::CLOSED_PIPE) {
        // The read end is closed before the fork, so neither process ever holds a reader and the
        // child's first write to the pipe fails without any race.
        EXPECT_EQ(pipe(pipe_fds), 0);
        close(pipe_fds[0]);
    }
    const pid_t pid = fork();
    if (pid == 0) {
        // Failures here leave through _exit: plain exit would run the test runner's exit handlers
        // and flush its copied buffers a second time from the forked child.
        if (chdir(dir.c_str()) != 0) _exit(120);
        // An empty configuration and a state folder inside dir keep the user's own files out of
        // the result.
        setenv("CQ47_CONFIG", "/dev/null", 1);
        setenv("XDG_STATE_HOME", (dir + "/state").c_str(), 1);
        // The names are relative and opened after chdir, so both capture files lie in the tested
        // folder while the program runs. The parent has to remove them before the folder is
        // compared.
        const int o = out == Out::FILE ? open("stdout", O_WRONLY | O_CREAT | O_TRUNC, 0644)
                                       : pipe_fds[1];
        const int e = open("stderr", O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int in = open("/dev/null", O_RDONLY);
        if (o < 0 || e < 0 || in < 0) _exit(121);
        dup2(o, 1);
        dup2(e, 2);
        dup2(in, 0);
        // The test runner's own handling must not decide the case.
        signal(SIGPIPE, SIG_DFL);
        // A signal that the runner ignores would stay ignored across execv. With the default
        // restored, what happens at a closed pipe or at the size limit is up to the program alone.
        signal(SIGXFSZ, SIG_DFL);
        if (fsize > 0) {
            // Soft and hard limit are both set, so an ordinary process cannot raise the limit
            // again. It holds for each file the child writes, the captured stderr included, so
            // messages must fit in it too.
            const rlimit limit{fsize, fsize};
            setrlimit(RLIMIT_FSIZE, &limit);
        }
        std::vector<std::string> argv_s = {CQ47_BINARY_DIR "/cq47"};
        argv_s.insert(argv_s.end(), words.begin(), words.end());
        // argv points into the strings of argv_s, so it is filled only after the last insert;
        // growing argv_s later would leave the pointers dangling. execv needs the closing null
        // pointer.
        std::vector<char*> argv;
        for (std::string& s : argv_s) argv.push_back(s.data());
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        // Reached only when execv fails, for instance because the binary is not built.
        _exit(122);
    }
    if (pipe_fds[1] >= 0) close(pipe_fds[1]);
    int status = 0;
    EXPECT_EQ(waitpid(pid, &status, 0), pid);
    // waitpid has returned by now, so the child can write no more and both capture files are
    // complete when they are read.
    ChildRun r{WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status), "", ""};
    if (out == Out::FILE) r.out = slurp(dir + "/stdout");
    r.err = slurp(dir + "/stderr");
    // Removed here so that folder() sees only what the program itself made, changed or left
    // behind.
    fs::remove(dir + "/stdout");
    fs::remove(dir + "/stderr");
    return r;
}

// Every file of the folder (links as what they name) with its bytes.
std::map<std::string, std::string> folder(const std::string& dir) {
    std::map<std::string, std::string> files;
    // Only this level is listed and directories are skipped. is_regular_file follows symbolic
    // links, so a link to a.q47 appears under its own name with a.q47's bytes, and a write through
    // the link shows up under both names.
    for (const auto& e : fs::directory_iterator(dir))
        if (e.is_regular_file()) files[e.path().filename()] = slurp(e.path());
    return files;
}

// Resets the global settings and channels that build_image turns into a file, so two images differ
// only in what a test sets between them. Call it before each new starting state.
void fresh_data() {
    init_settings_block();
    // Channel numbers start at 1 and CHDATA at 0: channel 19 is CHDATA[18].
    for (int i = 0; i < CHANNEL_COUNT; ++i) CHDATA[i] = blank_channel(i + 1);
}

// Makes a simplex channel in use, with both frequencies in Hz. The tag field is eight bytes
// without a terminator: "KEEP" is stored with four spaces after it, "" as eight spaces, and a
// longer tag is cut at eight.
CH_REC used_channel(int number, int32_t rx, const char* tag) {
    CH_REC r = blank_channel(number);
    r.empty = 0;
    r.rxfreq = rx;
    r.txfreq = rx;
    std::memset(r.alpha_tag, ' ', 8);
    std::memcpy(r.alpha_tag, tag, std::min<size_t>(8, std::strlen(tag)));
    return r;
}

// Builds the bytes of a data file in memory: the model ID, the image, then one check byte computed
// over the image. The result reflects the global channel data at the moment of the call.
std::string image_file_bytes() {
    std::vector<uint8_t> image(IMAGE_SIZE);
    build_image(image.data());
    // The explicit length copies exactly MODEL_ID_SIZE bytes, whether or not a NUL is among them.
    std::string out(MODEL_ID, MODEL_ID_SIZE);
    out.append(reinterpret_cast<const char*>(image.data()), IMAGE_SIZE);
    out.push_back(static_cast<char>(image_check_byte(image.data())));
    return out;
}

void put(const std::string& dir, const std::string& name, const std::string& bytes) {
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before a child can open it. Binary mode keeps CR, LF and NUL bytes as given.
    std::ofstream(dir + "/" + name, std::ios::binary) << bytes;
}

// The cast matters where char is signed: without it a byte of 0x80 or above would be negative and
// count as below 0x20. Newline is the one control byte let through; a tab is not.
bool has_raw_control_bytes(const std::string& s) {
    for (const char c : s)
        if ((static_cast<unsigned char>(c) < 0x20 && c != '\n') || c == 0x7F) return true;
    return false;
}

}  // namespace

// Each case starts from an emptied folder, runs the program once and compares the exit code,
// stderr and the folder's files. The folder's state before the run, with the case's changed
// entries laid over it, is the expected state after it.
TEST(FleetHardEnds, EachInputGivesItsExitCodeMessageAndFiles) {
    ScratchDir scratch("cq47-hard-ends");
    const std::string dir = scratch.path();

    // target.q47: channel 1 "KEEP"; the CSV lines that import name 3 and 5.
    fresh_data();
    CHDATA[0] = used_channel(1, 7055000, "KEEP");
    const std::string target = image_file_bytes();
    // Channel 1 is blanked again because an import replaces the whole channel list instead of
    // merging: "KEEP" must be gone afterwards. The CSV gives 8.291 and 4.125 MHz with empty names,
    // hence 8291000 and 4125000 Hz with blank tags.
    CHDATA[0] = blank_channel(1);
    CHDATA[2] = used_channel(3, 8291000, "");
    CHDATA[4] = used_channel(5, 4125000, "");
    const std::string imported = image_file_bytes();
    fresh_data();
    // With every channel blank, this is what importing a header alone must write once
    // --allow-empty is given.
    const std::string emptied = image_file_bytes();
    // a.q47 and b.q47 differ only in empty channel 19's stored receive frequency.
    CHDATA[18].rxfreq = 12345670;
    const std::string b_file = image_file_bytes();

    const std::string header = "Location,Name,Frequency,Mode,Comment\n";
    // The members are filled in order and the last three have defaults, so most cases end at
    // changed. An empty changed means that no file may differ after the run.
    struct Case {
        const char* what;
        std::map<std::string, std::string> files;  // made before the run
        std::function<void()> links;               // links made before the run
        std::vector<std::string> words;
        int code;
        // A part of the expected stderr. An empty string is a check too: stderr must then be
        // empty.
        std::string message;                         // in stderr
        std::map<std::string, std::string> changed;  // files whose bytes change, and to what
        Out out = Out::FILE;
        // The case that sets 4096 expects the save to fail with exit code 1, the old target.q47 to
        // be intact and no partial file to remain.
        rlim_t fsize = 0;
        std::string stdout_has = "";
    };
    // 600 bytes, above the 512 that one field may have.
    const std::string huge_field(600, 'A');
    // The line grows to 13 + 450 * 10 + 1 = 4514 bytes, over the limit of 4096, while its longest
    // field has nine bytes. Only the line limit can therefore be the one reported.
    std::string long_line = "3,,8.291,USB,";
    for (int i = 0; i < 450; ++i) long_line += "xxxxxxxxx,";
    long_line += "\n";
    // Blank lines take the file past 5 MiB, over the limit of 4096 KiB, without any long field or
    // line that could be reported first.
    std::string huge_file = header;
    while (huge_file.size() <= 5 * 1024 * 1024) huge_file += "\n";
    const std::string lf = header + "3,,8.291,USB,\n5,,4.125,USB,\n";
    const Case cases[] = {
        {"export over its own input",
         {{"a.q47", target}},
         nullptr,
         {"--export-csv", "a.q47", "a.q47"},
         2,
         "a.q47 and a.q47 are one file",
         {}},
        {"export over its input through a symbolic link",
         {{"a.q47", target}},
         [&] { fs::create_symlink("a.q47", dir + "/link.csv"); },
         {"--export-csv", "a.q47", "link.csv"},
         2,
         "are one file",
         {}},
        {"import over its input through a hard link",
         {{"a.q47", target}},
         [&] { fs::create_hard_link(dir + "/a.q47", dir + "/hard.csv"); },
         {"--import-csv", "hard.csv", "a.q47"},
         2,
         "are one file",
         {}},
        {"LF", {{"in.csv", lf}, {"target.q47", target}}, nullptr,
         {"--import-csv", "in.csv", "target.q47"}, 0, "", {{"target.q47", imported}}},
        {"CR LF",
         {{"in.csv", header.substr(0, header.size() - 1) + "\r\n3,,8.291,USB,\r\n5,,4.125,USB,\r\n"},
          {"target.q47", target}},
         nullptr,
         {"--import-csv", "in.csv", "target.q47"},
         0,
         "",
         {{"target.q47", imported}}},
        {"CR alone",
         {{"in.csv", header.substr(0, header.size() - 1) + "\r3,,8.291,USB,\r5,,4.125,USB,\r"},
          {"target.q47", target}},
         nullptr,
         {"--import-csv", "in.csv", "target.q47"},
         0,
         "",
         {{"target.q47", imported}}},
        {"NUL in a field",
         {{"in.csv", header + "3,,8.291,USB" + std::string(1, '\0') + "junk,\n"},
          {"target.q47", target}},
         nullptr,
         {"--import-csv", "in.csv", "target.q47"},
         1,
         "in.csv: line 2: field 4 holds the control byte \\x00",
         {}},
        {"NUL in a Comment word",
         {{"in.csv", header + "3,,8.291,USB,power=hi" + std::string(1, '\0') + "xx\n"},
          {"target.q47", target}},
         nullptr,
         {"--import-csv", "in.csv", "target.q47"},
         1,
         "line 2: field 5 holds the control byte \\x00",
         {}},
        {"terminal controls in a field",
         {{"in.csv", header + "3,\x1b]2;owned\x07\x1b[31m,8.291,USB,\n"}, {"target.q47", target}},
         nullptr,
         {"--import-csv", "in.csv", "target.q47"},
         1,
         "line 2: field 2 holds the control byte \\x1b",
         {}},
        {"a field over the limit",
         {{"in.csv", header + "3," + huge_field + ",8.291,USB,\n"}, {"target.q47", target}},
         nullptr,
         {"--import-csv", "in.csv", "target.q47"},
         1,
         "line 2: field 2 is longer than 512 bytes",
         {}},
        {"a line over the limit",
         {{"in.csv", header + "5,,4.125,USB,\n" + long_line}, {"target.q47", target}},
         nullptr,
         {"--import-csv", "in.csv", "target.q47"},
         1,
         "line 3: the line is longer than 4096 bytes",
         {}},
        {"a file over the limit",
         {{"in.csv", huge_file}, {"target.q47", target}},
         nullptr,
         {"--import-csv", "in.csv", "target.q47"},
         1,
         ": the file is larger than 4096 KiB",
         {}},
        {"an unterminated quote",
         {{"in.csv", header + "3,\"A,8.291,USB,\n5,,4.125,USB,\n"}, {"target.q47", target}},
         nullptr,
         {"--import-csv", "in.csv", "target.q47"},
         1,
         "line 2: an unterminated quote: the field opened on line 2 never closes",
         {}},
        {"text after a closing quote",
         {{"in.csv", header + "3,\"A\"B,8.291,USB,\n"}, {"target.q47", target}},
         nullptr,
         {"--import-csv", "in.csv", "target.q47"},
         1,
         "line 2: text after a closing quote in field 2",
         {}},
        {"a header and no channel line",
         {{"in.csv", header}, {"target.q47", target}},
         nullptr,
         {"--import-csv", "in.csv", "target.q47"},
         1,
         "line 1: no channel line (--allow-empty takes a file without channels)",
         {}},
        {"a header only, allowed",
         {{"in.csv", header}, {"target.q47", target}},
         nullptr,
         {"--import-csv", "in.csv", "target.q47", "--allow-empty"},
         0,
         "",
         {{"target.q47", emptied}}},
        {"every line bad",
         {{"in.csv", header + "0,,8.291,USB,\n3,,abc,USB,\n"}, {"target.q47", target}},
         nullptr,
         {"--import-csv", "in.csv", "target.q47"},
         1,
         "in.csv: line 3: Frequency 'abc' is no frequency in MHz\ncq47: target.q47 not written",
         {}},
        {"files that differ only in an empty channel",
         {{"a.q47", emptied}, {"b.q47", b_file}},
         nullptr,
         {"--diff", "a.q47", "b.q47"},
         1,
         "a.q47 and b.q47 differ: 1 difference",
         {},
         Out::FILE,
         0,
         "channel 19 (empty) rx frequency: "},
        {"a closed pipe",
         {{"a.q47", target}},
         nullptr,
         {"--dump", "a.q47"},
         1,
         "standard output: cannot be written",
         {},
         Out::CLOSED_PIPE},
        {"the file size limit",
         {{"in.csv", lf}, {"target.q47", target}},
         nullptr,
         {"--import-csv", "in.csv", "target.q47"},
         1,
         "target.q47: ",
         {},
         Out::FILE,
         4096},
        {"a long option word with terminal controls",
         {},
         nullptr,
         {"--\x1b[31m" + huge_field},
         2,
         "unknown option '--\\x1b[31mAAAA",
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears files, links and the state folder of the previous case. remove_all deletes a
        // symbolic link itself, not what it names.
        for (const auto& e : fs::directory_iterator(dir)) fs::remove_all(e.path());
        for (const auto& [name, bytes] : c.files) put(dir, name, bytes);
        // Links come after the files because a hard link needs an existing target. A nullptr
        // becomes an empty function, which tests false here.
        if (c.links) c.links();
        // Taken after the links are made, so they are part of the expected state as well.
        std::map<std::string, std::string> expected = folder(dir);
        for (const auto& [name, bytes] : c.changed) expected[name] = bytes;
        const ChildRun r = run_child(dir, c.words, c.out, c.fsize);
        EXPECT_EQ(r.code, c.code) << r.err;
        if (c.message.empty()) {
            EXPECT_EQ(r.err, "");
        } else {
            EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        }
        // Control bytes from the input may appear only in escaped form, such as the four
        // characters \x1b, so that a message cannot steer the terminal.
        EXPECT_FALSE(has_raw_control_bytes(r.err)) << r.err;
        // Bounds how much bad input a message repeats: the 4514-byte line echoed whole would break
        // this.
        EXPECT_LT(r.err.size(), 4000u);
        if (!c.stdout_has.empty()) {
            EXPECT_NE(r.out.find(c.stdout_has), std::string::npos) << r.out;
        }
        fs::remove_all(dir + "/state");
        // Comparing whole maps also catches a missing file or a leftover temporary one.
        // EXPECT_TRUE keeps the file contents, megabytes in one case, out of a failure report.
        EXPECT_TRUE(folder(dir) == expected) << "files changed or left behind";
    }
}

TEST(FleetHardEnds, AWideRangeChannelExportsAndImportsBackEqual) {
    ScratchDir scratch("cq47-wide-range");
    const std::string dir = scratch.path();
    // Stored at the factory level under the wide ranges, which were then set back.
    fresh_data();
    // Channel 12 receives on 0.6 MHz and transmits on 1.8 MHz, both below the normal 3 MHz.
    // Channel 14 is below it only in its transmit frequency, so each direction has to survive the
    // round trip by itself.
    CHDATA[11] = used_channel(12, 600000, "BCAST");
    CHDATA[11].txfreq = 1800000;
    CHDATA[13] = used_channel(14, 7055000, "NORMAL");
    CHDATA[13].txfreq = 2000000;
    const std::string original = image_file_bytes();
    put(dir, "plan.q47", original);
    put(dir, "copy.q47", original);
    // Asserted because the steps after it need plan.csv.
    ASSERT_EQ(run_child(dir, {"--export-csv", "plan.q47", "plan.csv"}, Out::FILE).code, 0);
    const ChildRun in = run_child(dir, {"--import-csv", "plan.csv", "copy.q47"}, Out::FILE);
    EXPECT_EQ(in.code, 0) << in.err;
    const ChildRun diff = run_child(dir, {"--diff", "plan.q47", "copy.q47"}, Out::FILE);
    EXPECT_EQ(diff.code, 0) << diff.out;
    // Checked apart from the diff's exit code, since the bytes also cover whatever --diff does not
    // report.
    EXPECT_TRUE(slurp(dir + "/copy.q47") == original);
    // Without the export's word a channel below the file's range is still refused.
    put(dir, "own.csv", "Location,Frequency\n12,0.6\n");
    // This is channel 12's 0.6 MHz again, but the CSV has only the Location and Frequency columns,
    // so nothing in it allows the wider range.
    const ChildRun own = run_child(dir, {"--import-csv", "own.csv", "copy.q47"}, Out::FILE);
    EXPECT_EQ(own.code, 1);
    EXPECT_NE(own.err.find("line 2: Frequency 0.600000 MHz is outside the receive range"),
              std::string::npos)
        << own.err;
}

// Starts a paced write to the simulated radio with the access code as a word, then reads the
// running process's command line from /proc. The program must have overwritten the code in its own
// arguments by the time the transfer runs.
TEST(FleetHardEnds, NoAccessCodeIsReadableWhileATransferRuns) {
    ScratchDir scratch("cq47-cmdline");
    const std::string dir = scratch.path();
    SimProcess sim;
    // Paced, so the write is still running when its command line is looked at.
    ASSERT_TRUE(sim.start({"--pace", "9600"}));
    fresh_data();
    put(dir, "a.q47", image_file_bytes());
    // The configured code has the same digits as the word /4830 given below.
    put(dir, "test.conf", "factory_code = 4830\n");
    const pid_t pid = fork();
    if (pid == 0) {
        if (chdir(dir.c_str()) != 0) _exit(120);
        setenv("CQ47_CONFIG", (dir + "/test.conf").c_str(), 1);
        setenv("XDG_STATE_HOME", (dir + "/state").c_str(), 1);
        const int null = open("/dev/null", O_RDWR);
        dup2(null, 0);
        dup2(null, 1);
        dup2(null, 2);
        std::string w[] = {CQ47_BINARY_DIR "/cq47", "--write-radio", "a.q47", "--verify",
                           "/4830", "--port", sim.line()};
        char* argv[] = {w[0].data(), w[1].data(), w[2].data(), w[3].data(),
                        w[4].data(), w[5].data(), w[6].data(), nullptr};
        execv(argv[0], argv);
        _exit(122);
    }
    // Must stop the test when fork fails: kill with a pid of -1 would signal every process the
    // user is allowed to signal.
    ASSERT_GT(pid, 0);
    // Waiting for the log avoids a race: read too early, the command line could still be that of
    // the forked test runner, or not yet be masked.
    EXPECT_TRUE(sim.wait_for_log("WRITE")) << "the transfer did not start";
    const std::string cmdline = slurp("/proc/" + std::to_string(pid) + "/cmdline");
    // The transfer is cut short on purpose, so the child is reaped but its status is not judged.
    kill(pid, SIGTERM);
    int status = 0;
    EXPECT_EQ(waitpid(pid, &status, 0), pid);
    // Shows that the text read is the right one. An exited process has an empty command line, in
    // which the search for 4830 below would also find nothing.
    EXPECT_NE(cmdline.find("--verify"), std::string::npos) << "not the transfer's command line";
    EXPECT_EQ(cmdline.find("4830"), std::string::npos) << cmdline;
    // Arguments in /proc are separated by NUL bytes, so the added NUL proves that the masked word
    // ends after exactly four x's.
    EXPECT_NE(cmdline.find(std::string("/xxxx") + '\0'), std::string::npos);
}

// The first case mixes CR LF, CR and LF: the blank line gives no record, and the last line needs
// no line end. After most faults reading goes on with the next line, but an unterminated quote
// swallows the rest, so "x" never appears as a record.
TEST(CsvReader, RecordsFieldsAndFaultsByLine) {
    struct Case {
        std::string text;
        std::vector<std::vector<std::string>> fields;  // of the good records
        std::vector<std::pair<int, std::string>> faults;
    } cases[] = {
        {"a,b\r\nc\rd\n\ne", {{"a", "b"}, {"c"}, {"d"}, {"e"}}, {}},
        {"\xEF\xBB\xBFx,\"y,\"\"z\"\"\"\n", {{"x", "y,\"z\""}}, {}},
        {"\"two\nlines\",q\nnext\n", {{"two\nlines", "q"}, {"next"}}, {}},
        {"a\n\"b\"c\nd\n", {{"a"}, {"d"}}, {{2, "text after a closing quote in field 1"}}},
        {"a\nb\"c\n", {{"a"}}, {{2, "a quote inside the unquoted field 1"}}},
        {"a\n\"open\nx\n", {{"a"}}, {{2, "an unterminated quote"}}},
        {"a\tb\n", {}, {{1, "field 1 holds the control byte \\x09"}}},
        {"ok\n" + std::string(CSV_LINE_LIMIT + 1, ',') + "\nok\n",
         {{"ok"}, {"ok"}},
         {{2, "the line is longer than"}}},
    };
    for (const Case& c : cases) {
        // Cut to 40 bytes so that the case with an overlong line does not flood the trace.
        SCOPED_TRACE(c.text.substr(0, 40));
        CsvReader reader(csv_string_source(c.text));
        CsvRecord r;
        std::vector<std::vector<std::string>> good;
        std::vector<std::pair<int, std::string>> faults;
        while (reader.next(r)) {
            if (r.fault.empty())
                good.push_back(r.fields);
            else
                faults.emplace_back(r.line, r.fault);
        }
        EXPECT_EQ(good, c.fields);
        // Asserted because the loop below indexes both lists with the same k.
        ASSERT_EQ(faults.size(), c.faults.size());
        for (size_t k = 0; k < faults.size(); ++k) {
            EXPECT_EQ(faults[k].first, c.faults[k].first);
            // A result of 0 means that the message begins with the expected text; the limit or an
            // opening line may follow it.
            EXPECT_EQ(faults[k].second.find(c.faults[k].second), 0u) << faults[k].second;
        }
    }
}

TEST(CsvReader, ArbitraryBytesStayWithinTheLimits) {
    // Random text of the bytes that matter to the tokenizer, through the
    // importer too: every record within its limits, every fault with a line.
    std::mt19937 rng(0xC5F);
    // Mostly bytes with a meaning to the reader, so that quotes, line ends and control bytes meet
    // often. sizeof counts exactly these entries, as the array has no terminator.
    const char alphabet[] = {',', '"', '\r', '\n', 'a', '1', '.', ' ', '\0', '\x1b', '='};
    // The generator has a fixed seed, so a failing round repeats on the next run. Odd rounds start
    // with a valid header and can get past it in the importer; every fiftieth round may reach
    // 19999 bytes, the others 299.
    for (int round = 0; round < 400; ++round) {
        std::string text = round % 2 ? "Location,Name,Frequency,Comment\n" : "";
        const size_t n = rng() % (round % 50 == 0 ? 20000 : 300);
        for (size_t i = 0; i < n; ++i) text.push_back(alphabet[rng() % sizeof alphabet]);
        CsvReader reader(csv_string_source(text), 8192);
        CsvRecord r;
        int last_line = 0;
        while (reader.next(r)) {
            // Line numbers must not go backwards, in good and faulty records alike.
            EXPECT_GE(r.line, last_line);
            last_line = r.line;
            // Sums the field contents without commas or quotes. The loop does not look at r.fault,
            // so a faulty record has to respect the limits too.
            size_t bytes = 0;
            for (const std::string& f : r.fields) {
                EXPECT_LE(f.size(), CSV_FIELD_LIMIT);
                bytes += f.size();
            }
            EXPECT_LE(bytes, CSV_LINE_LIMIT);
        }
        fresh_data();
        // The second argument is drawn at random so that both of its values meet broken text.
        const CsvImport in = import_chirp_csv(text, rng() % 2 == 0);
        // However many lines are bad, the list of problems stays capped.
        EXPECT_LE(in.problems.size(), CSV_PROBLEMS_SHOWN);
        for (const CsvProblem& p : in.problems) EXPECT_GE(p.line, 1);
    }
}
