// The ports of a machine and what a user is told when one fails: a listing
// of a small sysfs-shaped tree and of this machine, open failures against
// real ptys, files and processes, causes of failed transfers against the
// simulated radio, a line that goes away, and a radio behind ser2net.
#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "cli_run.h"
#include "clone_transfer_fixture.h"
#include "drop_privileges.h"
#include "fake_serial_device.h"
#include "fleet/port_listing.h"
#include "fleet/stderr_report.h"
#include "link/clone_link.h"
#include "platform/serial_ports.h"
#include "scratch_dir.h"
#include "ser2net_process.h"

namespace {

namespace fs = std::filesystem;

// Checks what a user reads about serial ports by comparing the program's own words. The listing
// tests hand SystemRoots of a directory tree to the code under test. The tests built on
// CloneTransfer start a simulated radio as a process, put its line, a link to it or a ser2net
// address into CONFIG.com1, and then open the port, run a transfer or run the command line. Before
// a transfer they clear the recorded boxes and give the key answers, and afterwards they compare
// the boxes, the causes and the state of the editor. Forked children report through pipes, and the
// parent does the checking.
const std::string TREE = std::string(CQ47_SOURCE_DIR) + "/tests/ports_tree";
const std::string FTDI_BY_ID = "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A10KXYZ-if00-port0";

// Gives the three directories in the order dev, sys, proc, so that the listing reads below `top`
// and not the running machine. The same prefix then turns up in the device paths, which is why the
// expected texts carry it too.
serial::SystemRoots roots_in(const std::string& top) {
    return {top + "/dev", top + "/sys", top + "/proc"};
}

bool has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// Rewinds first, because the stream has just been written and stands at its end; C also asks for a
// repositioning between writing and reading the same stream. The file stays open, so the caller
// has to close it.
std::string file_text(std::FILE* f) {
    std::rewind(f);
    std::string s;
    char b[4096];
    for (size_t n; (n = std::fread(b, 1, sizeof b, f)) > 0;) s.append(b, n);
    return s;
}

// Reads the tree once as data and then twice through print_ports, as text and as JSON, so a wrong
// field can be told from a wrong printout.
TEST(PortListing, TreeGivesAdaptersWithTheirStringsAndOnlyRealUarts) {
    const auto ports = serial::list_ports(roots_in(TREE));
    std::vector<std::string> names;
    for (const auto& p : ports) names.push_back(fs::path(p.device).filename().string());
    // USB adapters first; ttyS1 has no UART behind it.
    EXPECT_EQ(names, (std::vector<std::string>{"ttyACM0", "ttyUSB0", "ttyS0"}));
    // Asserted rather than expected, since the lines below index ports 0 to 2 and a shorter list
    // would be read past its end.
    ASSERT_EQ(ports.size(), 3u);
    const serial::PortInfo& ftdi = ports[1];
    EXPECT_EQ(ftdi.kind, "usb");
    // The by-id name is reported below the tree's own top, just as the device path is.
    EXPECT_EQ(ftdi.by_id, std::vector<std::string>{TREE + FTDI_BY_ID});
    EXPECT_EQ(ftdi.vendor_id + ":" + ftdi.product_id, "0403:6001");
    EXPECT_EQ(ftdi.vendor + "/" + ftdi.product + "/" + ftdi.serial, "FTDI/FT232R USB UART/A10KXYZ");
    EXPECT_EQ(ftdi.driver, "ftdi_sio");
    EXPECT_EQ(ports[0].driver, "cdc_acm");
    EXPECT_EQ(ports[0].vendor_id, "2341");
    EXPECT_EQ(ports[2].kind, "uart");
    EXPECT_EQ(ports[2].driver, "serial8250");
    // An on-board UART has no USB device above it, so its vendor id stays empty.
    EXPECT_TRUE(ports[2].vendor_id.empty());

    // A device's own strings cannot reach the terminal as control bytes.
    std::FILE* out = std::tmpfile();
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(print_ports(out, roots_in(TREE), {}, false), 0);
    const std::string text = file_text(out);
    std::fclose(out);
    // The doubled backslashes make the expected text hold a visible backslash, x, 1 and b in place
    // of the single ESC byte. The three bytes E2 80 AE are one UTF-8 character that reverses the
    // direction of text, and they come out as three such escapes.
    EXPECT_TRUE(has(text, "Acme\\x1b[31m Ca\\xe2\\x80\\xaeble [2341:0043]")) << text;
    // Looks for the raw bytes as well, because a printout holding both the escape and the raw
    // character would pass the check above.
    EXPECT_FALSE(has(text, "\xE2\x80\xAE")) << text;
    EXPECT_FALSE(has(text, "\x1b")) << text;
    EXPECT_TRUE(has(text, "FTDI FT232R USB UART, serial A10KXYZ [0403:6001]")) << text;
    EXPECT_TRUE(has(text, "    " + TREE + FTDI_BY_ID + "\n")) << text;

    out = std::tmpfile();
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(print_ports(out, roots_in(TREE), {}, true), 0);
    const std::string json = file_text(out);
    std::fclose(out);
    EXPECT_TRUE(has(json, "\"device\": \"" + TREE +
                              "/dev/ttyUSB0\", \"kind\": \"usb\", "
                              "\"by_id\": [\"" +
                              TREE + FTDI_BY_ID + "\"]"))
        << json;
    // Four backslashes in the source are two in the output: the backslash of the visible escape is
    // itself escaped for JSON, so a parser gives back the same text that the plain listing shows.
    EXPECT_TRUE(has(json, "\"vendor\": \"Acme\\\\x1b[31m\"")) << json;
    EXPECT_TRUE(has(json, "\"usable\": true")) << json;
}

// Takes adapters away one after the other and asks for the automatic choice at two, one and none.
// With two the call fails and `why` names both; with one `path` receives its by-id name, not its
// ttyUSB name.
TEST(PortListing, AutoTakesTheOneAdapterAndNamesTheCandidatesOtherwise) {
    ScratchDir scratch("cq47-ports");
    // Works on a copy because entries are removed below. Links are copied as links, so the tree
    // keeps its shape and removing one deletes the link itself, not its target.
    fs::copy(TREE, scratch.path(), fs::copy_options::recursive | fs::copy_options::copy_symlinks);
    const serial::SystemRoots roots = roots_in(scratch.path());
    std::string path, why;
    // Two adapters: both named, the one with a by-id name by it first.
    EXPECT_FALSE(serial::auto_port(roots, path, why));
    EXPECT_EQ(why, "auto: 2 USB serial adapters, name one: " + scratch.path() + FTDI_BY_ID + ", " +
                       scratch.path() + "/dev/ttyACM0");
    // Dropping the entry under sys/class/tty is enough to make the adapter vanish, though its node
    // under dev is left where it was.
    fs::remove(scratch.path() + "/sys/class/tty/ttyACM0");
    ASSERT_TRUE(serial::auto_port(roots, path, why)) << why;
    EXPECT_EQ(path, scratch.path() + FTDI_BY_ID);
    fs::remove(scratch.path() + "/sys/class/tty/ttyUSB0");
    fs::remove(scratch.path() + FTDI_BY_ID);
    EXPECT_FALSE(serial::auto_port(roots, path, why));
    EXPECT_EQ(why, "auto: no USB serial adapter is plugged in (cq47 --ports lists the ports)");
    // Only the on-board port is left, and it is no adapter.
    EXPECT_EQ(serial::list_ports(roots).size(), 1u);
}

// Gives each test a running simulated radio and a settings file that names the radio's line as
// com1, for runs of the command line.
class PortsOfThisMachine : public CloneTransfer {
protected:
    ScratchDir scratch{"cq47-ports"};
    std::string config;
    void SetUp() override {
        CloneTransfer::SetUp();
        // The radio has to run before the settings file is written, since sim.line() goes into it.
        // The temporary stream closes at the end of its statement, so the file is complete when a
        // test starts.
        start_radio();
        config = scratch.path() + "/cq47.conf";
        std::ofstream(config) << "com1 = " << sim.line() << "\n";
    }
};

TEST_F(PortsOfThisMachine, ListsTheSettingsPortWithItsHolderAndEveryRealUart) {
    for (const bool json : {false, true}) {
        std::vector<std::string> words = {"--ports"};
        if (json) words.push_back("--json");
        const CliResult r = run_cli(scratch.path(), words, config);
        EXPECT_EQ(r.code, 0) << r.err;
        // The simulated radio keeps its end of the line open.
        const std::string pid = std::to_string(sim.pid());
        if (json) {
            EXPECT_TRUE(has(r.out, "{\"device\": \"" + sim.line() + "\", \"kind\": \"named\""))
                << r.out;
            EXPECT_TRUE(has(r.out, "{\"pid\": " + pid +
                                       ", \"name\": \"cq47-radio-sim\", "
                                       "\"locks\": false}"))
                << r.out;
        } else {
            EXPECT_TRUE(has(r.out, sim.line() +
                                       "  port\n    you may open it\n    open by process " + pid +
                                       " (cq47-radio-sim)\n"))
                << r.out;
        }
        // Compares the listing with what the kernel of this machine says. On Linux a type of 0
        // marks a ttyS entry with no UART behind it; an unreadable type file leaves the string
        // empty and counts the same.
        for (const auto& e : fs::directory_iterator("/sys/class/tty")) {
            const std::string name = e.path().filename().string();
            if (name.rfind("ttyS", 0) != 0) continue;
            std::string type;
            std::ifstream(e.path() / "type") >> type;
            // The quote or the two blanks after the name close it off, so that ttyS1 is not found
            // inside ttyS10.
            EXPECT_EQ(has(r.out, "/dev/" + name + (json ? "\"" : "  ")),
                      !type.empty() && type != "0")
                << name << ": " << r.out;
        }
    }
}

// Opening the test's pty (or a path) the ways it can fail; the cause the user reads.
TEST_F(PortsOfThisMachine, OpenFailuresNameTheCauseAndTheFix) {
    std::ofstream(scratch.path() + "/plain.txt") << "not a line\n";
    struct Case {
        std::string path;
        std::string cause;
    } cases[] = {
        {scratch.path() + "/ttyUSB7", scratch.path() + "/ttyUSB7: no such device"},
        {scratch.path() + "/plain.txt", scratch.path() + "/plain.txt: not a serial line"},
        {scratch.path(), scratch.path() + ": not a serial line"},
        {"tcp:127.0.0.1", "tcp:127.0.0.1: not an address of the form tcp:HOST:PORT"},
        {"tcp:127.0.0.1:1", "tcp:127.0.0.1:1: connection refused"},
    };
    for (const Case& c : cases) {
        // Each path takes the place of the one before, and COM_ACTIVE must be back at 0 after the
        // failure. The refused connection goes to port 1 of the loopback address, so this case
        // relies on nothing listening there.
        CONFIG.com1 = c.path;
        EXPECT_EQ(com_open(0, 0), 1) << c.path;
        EXPECT_EQ(COM_ACTIVE, 0);
        // A search from the right that starts at position 0 can match only at the very beginning,
        // so a result of 0 means "starts with". The text may go on after the cause, which leaves
        // room for a hint.
        EXPECT_EQ(line_cause().rfind(c.cause, 0), 0u) << line_cause();
    }

    // Another process holds the line with a lock: its id and name.
    int ready[2];
    // The child writes its byte after trying for the lock, so the parent's com_open cannot run
    // before the lock is held.
    ASSERT_EQ(pipe(ready), 0);
    const pid_t holder = fork();
    ASSERT_GE(holder, 0);
    if (holder == 0) {
        // O_NOCTTY keeps the line from becoming the child's controlling terminal, and LOCK_NB
        // makes a lock held elsewhere an 'n' rather than a wait.
        const int fd = open(sim.line().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        const char ok = fd >= 0 && flock(fd, LOCK_EX | LOCK_NB) == 0 ? 'y' : 'n';
        if (write(ready[1], &ok, 1) != 1) _exit(1);
        // The lock lives as long as the descriptor, so the child has to stay until it is killed.
        // It leaves through _exit in the other paths, which skips the exit handlers and stream
        // buffers it shares with the test program by the fork.
        pause();
        _exit(0);
    }
    char ok = 0;
    ASSERT_EQ(read(ready[0], &ok, 1), 1);
    ASSERT_EQ(ok, 'y');
    CONFIG.com1 = sim.line();
    EXPECT_EQ(com_open(0, 0), 1);
    // The text is kept before the holder is killed, and the checks come after, so a failed
    // expectation does not leave the child behind.
    const std::string held = line_cause();
    kill(holder, SIGKILL);
    // Waiting makes sure the child is gone and its lock released; without it the second com_open
    // could still find the line held.
    waitpid(holder, nullptr, 0);
    close(ready[0]);
    close(ready[1]);
    EXPECT_TRUE(has(held, sim.line() + ": held by process ")) << held;
    // The holder is a fork of this program, so it is listed under the test program's name.
    EXPECT_TRUE(has(held, std::to_string(holder) + " (cq47_tests)")) << held;
    EXPECT_EQ(com_open(0, 0), 0) << line_cause();
    com_close();
}

// Gives the line three modes and opens it as an unprivileged user. 0660 lets the group in, so the
// remedy is to join it; 0600 shuts the group out, and 0000 shuts out the owner too, so joining
// would not help and the text says something else.
TEST_F(PortsOfThisMachine, PermissionDeniedNamesTheGroupAndTheCommand) {
    const group* dialout = getgrnam("dialout");
    // Where the system has no dialout group, the number 20 serves, and the expected text then
    // shows the number in place of a name.
    const gid_t gid = dialout ? dialout->gr_gid : 20;
    const std::string group_name = dialout ? "dialout" : std::to_string(gid);
    const struct {
        mode_t mode;
        std::string fix;
    } cases[] = {
        {0660, "it belongs to group " + group_name + ": sudo usermod -aG " + group_name +
                   " nobody, then log in again"},
        {0600, "its mode is 0600, group " + group_name +
                   ": only its owner may open it (ask the administrator for a udev rule)"},
        {0000,
         "its mode is 0000: nobody but root may open it (ask the administrator for a udev "
         "rule)"},
    };
    ASSERT_EQ(chown(sim.line().c_str(), geteuid(), gid), 0);
    for (const auto& c : cases) {
        ASSERT_EQ(chmod(sim.line().c_str(), c.mode), 0);
        int result[2];
        ASSERT_EQ(pipe(result), 0);
        // The opening is done in a child because this process must keep its rights for the next
        // chown or chmod. The child sends its text back through the pipe, as an expectation that
        // failed there would not count in the parent.
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(result[0]);
            // The exit codes 3 and 4 tell a failed drop of privileges from a failed write when the
            // status is looked at below.
            if (!drop_privileges()) _exit(3);
            std::string cause = com_open(0, 0) == 1 ? line_cause() : "opened";
            // The listing says the same of the port.
            for (const auto& p : serial::list_ports(serial::SystemRoots{}, {sim.line()}))
                if (p.device == sim.line()) cause += "\n" + p.access_fix;
            if (write(result[1], cause.data(), cause.size()) < 0) _exit(4);
            _exit(0);
        }
        // The parent's own copy of the writing end must go, or the read loop would never see the
        // end of the pipe.
        close(result[1]);
        std::string got;
        char b[512];
        for (ssize_t n; (n = read(result[0], b, sizeof b)) > 0;)
            got.append(b, static_cast<size_t>(n));
        close(result[0]);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        if (geteuid() != 0) GTEST_SKIP() << "without root the test user stays in its own groups";
        // The first line comes from com_open and the second from the listing's access_fix.
        // Requiring the same remedy in both keeps the two places from drifting apart.
        EXPECT_EQ(got, sim.line() + ": permission denied; " + c.fix + "\n" + c.fix);
    }
    chmod(sim.line().c_str(), 0620);
}

// The settings' ports come first by their names; one that is not there says so.
TEST_F(PortsOfThisMachine, SettingsPortsFirstAndAMissingOneWithItsCause) {
    const std::string missing = scratch.path() + "/ttyUSB7";
    // Opening the stream empties the file, so these two lines replace the one that SetUp wrote.
    std::ofstream(config) << "com1 = " << sim.line() << "\ncom2 = " << missing << "\n";
    const CliResult r = run_cli(scratch.path(), {"--ports"}, config);
    EXPECT_EQ(r.code, 0) << r.err;
    const std::string pid = std::to_string(sim.pid());
    // The text must start with these entries, which pins their order: COM1, then COM2, ahead of
    // whatever ports the machine has.
    EXPECT_EQ(
        r.out.rfind("COM1  " + sim.line() + "  port\n    you may open it\n    open by process " +
                        pid + " (cq47-radio-sim)\nCOM2  " + missing +
                        "\n    cannot be used: " + missing + ": no such device",
                    0),
        0u)
        << r.out;
    // Listed once only.
    EXPECT_EQ(r.out.find(sim.line(), r.out.find("COM2")), std::string::npos) << r.out;
    const CliResult j = run_cli(scratch.path(), {"--ports", "--json"}, config);
    EXPECT_TRUE(has(j.out, "{\"settings\": [\n  {\"name\": \"COM1\", \"path\": \"" + sim.line() +
                               "\", \"device\": \"" + sim.line() +
                               "\", \"usable\": true, \"cause\": null},\n  {\"name\": \"COM2\", "
                               "\"path\": \"" +
                               missing + "\", \"device\": \"" + missing +
                               "\", \"usable\": false, \"cause\": \"" + missing +
                               ": no such device"))
        << j.out;
}

// Each failure of a transfer: the text, and below it the cause.
TEST_F(CloneTransfer, FailedTransfersShowTheCauseUnderTheMessage) {
    // `message` is the text of the box and `cause` a part of the text below it. Some causes stop
    // at "0x" because the byte that follows depends on the data.
    struct Case {
        bool read;
        std::vector<std::string> faults;
        std::string message;
        std::string cause;
    } cases[] = {
        {false,
         {"silent-after=0"},
         LINE_ERROR,
         "the radio did not answer within 2 seconds: is it on, in clone mode, the cable seated?"},
        {false,
         {"short-ident=5"},
         LINE_ERROR,
         "the radio sent 5 of the 16 bytes of its identification; the radio did not answer"},
        {false, {"wrong-model"}, WRONG_RADIO, "the radio names itself \"kt416m\", not \"kt417m\""},
        {false, {"model-tail"}, WRONG_RADIO, "the radio names itself \"kt417mx01.05\""},
        {false, {"erase-nak"}, ERASE_ERROR, "the erase: the radio answered 0x4e, not 0x59"},
        {false,
         {"write-nak=2"},
         FLASH_WRITE_ERROR,
         "the block for address 0xC0E0: the radio answered 0x4e, not 0x59"},
        {false,
         {"silent-after=4"},
         FLASH_WRITE_ERROR,
         "the block for address 0xFE80: the radio did not answer within 2 seconds"},
        {true, {"bad-sum=1"}, LINE_ERROR, "record 1 (a channel record): its sum byte is 0x"},
        {true, {"bad-sum=4"}, LINE_ERROR, "record 4 (image 0x3EA0): its sum byte is 0x"},
        {true,
         {"cut-after=2"},
         LINE_ERROR,
         "record 3 (image 0x3E80): 0 of its 33 bytes came; the radio did not answer"},
        {true, {"bad-marks"}, BAD_MARKS, "the end marks of the received image are missing"},
    };
    // These two channels fix the addresses in the write cases. Blocks are 32 bytes, so slot 7 lies
    // 7 * 32 = 0xE0 above 0xC000, and refusing the second block names 0xC0E0. With silent-after=4
    // the identification, the erase and both channel blocks are answered, and the fifth frame,
    // 0xFE80, is the first to fail.
    use_channels({0, 7});
    std::vector<uint8_t> memory = fresh_radio();
    // The used slot decides the record numbers of the read cases: it adds a channel record at the
    // front, so image 0x3E80 arrives as record 3 and 0x3EA0 as record 4.
    memory[0] = SLOT_USED;  // one channel in the radio
    for (const Case& c : cases) {
        SimProcess radio;
        std::vector<std::string> args;
        // Every fault becomes a pair of words, the option and its value.
        for (const std::string& f : c.faults) args.insert(args.end(), {"--fault", f});
        ASSERT_TRUE(radio.start(args, &memory));
        CONFIG.com1 = radio.line();
        // Without this the boxes and causes of the case before would still be there, and the count
        // of one cause below would fail.
        forget_boxes();
        const EditorState before = EditorState::take();
        // The keys are given beforehand, as the transfer runs to its end inside the call and
        // leaves no moment to press them.
        press_space_then_ok();
        c.read ? read_clone() : send_clone(0);
        EXPECT_TRUE(shown({c.message})) << c.faults[0];
        ASSERT_EQ(causes.size(), 1u);
        EXPECT_TRUE(has(causes[0], c.cause)) << c.faults[0] << ": " << causes[0];
        // A failed transfer must leave the editor as it was, even when part of an image had
        // already arrived.
        EXPECT_EQ(EditorState::take(), before) << c.faults[0];
    }

    // The factory write, once asked: the cause in its window, the screen given back.
    SimProcess radio;
    ASSERT_TRUE(radio.start({"--fault", "erase-nak"}));
    CONFIG.com1 = radio.line();
    forget_boxes();
    const auto screen = screen_rows();
    // The factory write asks before it starts; the y and the Enter are the answer to that
    // question.
    answer(key::word_for_char('y'));
    answer(key::ENTER);
    send_clone(1);
    EXPECT_TRUE(shown({"no Serial ID", ERASE_ERROR}));
    // Both boxes record a cause entry, so the one for the erase is the second.
    ASSERT_EQ(causes.size(), 2u);
    EXPECT_EQ(causes[1], "the erase: the radio answered 0x4e, not 0x59");
    EXPECT_EQ(screen_rows(), screen);
}

// The radio's answer is outside input: shown, never obeyed by the terminal.
TEST_F(CloneTransfer, AModelNameOfControlBytesIsShownEscaped) {
    FakeSerialDevice dev;
    com_use_device(&dev);
    std::vector<uint8_t> reply = ident_reply();
    const char hostile[] = "\x1b]0;x\x07\xff";
    // Puts the seven bytes into the name field from index 2 on. Taking one from sizeof leaves out
    // the closing zero of the literal.
    std::memcpy(&reply[2], hostile, sizeof hostile - 1);
    dev.replies[CLONE_FRAME_SIZE] = reply;
    std::FILE* out = std::tmpfile();
    ASSERT_NE(out, nullptr);
    StderrReport report("write", false, out);
    ASSERT_EQ(com_open(0, 0), 0);
    // The device answers, so this is a refused name and not a line error; the return value is 1
    // and the report goes to `out`.
    EXPECT_EQ(identify_radio(report), 1);
    // The device goes with this test.
    com_use_device(nullptr);
    const std::string err = file_text(out);
    std::fclose(out);
    EXPECT_EQ(err,
              "cq47: Wrong Radio!\ncq47: the radio names itself \"\\x1b]0;x\\x07\\xff\", "
              "not \"kt417m\"\n");
}

TEST_F(CloneTransfer, CommandLineGivesTheCauseAsTheSecondLine) {
    ScratchDir scratch("cq47-cause");
    start_radio({"--fault", "silent-after=0"});
    const std::string config = scratch.path() + "/cq47.conf";
    std::ofstream(config) << "com1 = " << sim.line() << "\n";
    const CliResult r = run_cli(scratch.path(), {"--read-radio", "x.q47"}, config);
    EXPECT_EQ(r.code, 1);
    // The whole of stderr is compared, so an additional line, or a cause printed ahead of the
    // message, fails the test.
    EXPECT_EQ(r.err, "cq47: " + LINE_ERROR +
                         "\ncq47: the radio did not answer within 2 seconds: is it on, in clone "
                         "mode, the cable seated?\n");
}

// This process's descriptors that still point at `path`.
int descriptors_on(const std::string& path) {
    int n = 0;
    for (const auto& e : fs::directory_iterator("/proc/self/fd")) {
        // The directory is read through a descriptor that is listed in it too, and an entry may be
        // gone by the time it is read. The error code turns that into a skipped entry instead of
        // an exception.
        std::error_code ec;
        const std::string target = fs::read_symlink(e.path(), ec).string();
        // Compares the beginning only, because Linux may add a note such as " (deleted)" to the
        // target of a descriptor whose file is gone.
        n += !ec && target.rfind(path, 0) == 0;
    }
    return n;
}

// The adapter pulled out mid-transfer: the line goes away under the driver.
TEST_F(CloneTransfer, ALineThatGoesAwayEndsTheTransferAndAFreshOneWorks) {
    ScratchDir scratch("cq47-unplug");
    // The link is a name that outlives one radio: the second process puts it on its own line, and
    // CONFIG.com1 need not change.
    const std::string link = scratch.path() + "/radio";
    use_channels({0, 7});
    for (const bool read : {false, true}) {
        const std::string what = read ? "read" : "write";
        SimProcess radio;
        ASSERT_TRUE(radio.start({"--link", link, "--fault", read ? "hang-up=3" : "hang-up=5"}));
        CONFIG.com1 = link;
        const EditorState before = EditorState::take();
        forget_boxes();
        press_space_then_ok();
        read ? read_clone() : send_clone(0);
        // The write misses the acknowledgement of its sixth frame, the read its fourth record.
        EXPECT_TRUE(shown({read ? LINE_ERROR : FLASH_WRITE_ERROR})) << what;
        ASSERT_EQ(causes.size(), 1u);
        // Found at once, not waited out as a silent radio would be.
        EXPECT_TRUE(has(causes[0], (read ? "record 4 (image 0x3EC0): 0 of its 33 bytes came; "
                                         : "the block for address 0xFEA0: ") +
                                       link + ": the line went away (unplugged?)"))
            << what << ": " << causes[0];
        EXPECT_EQ(EditorState::take(), before) << what;
        EXPECT_EQ(COM_ACTIVE, 0);
        // Looks for the radio's real line, not the link, since /proc shows the resolved path. A
        // descriptor left open here would mean the failed transfer did not close the port.
        EXPECT_EQ(descriptors_on(radio.line()), 0) << what;
        EXPECT_EQ(radio.wait_exit(), 0) << what;

        // Plugged in again, under the same name.
        SimProcess again;
        ASSERT_TRUE(again.start({"--link", link}));
        forget_boxes();
        press_space_then_ok();
        read ? read_clone() : send_clone(0);
        EXPECT_TRUE(shown({read ? READ_DONE : WRITE_DONE})) << what;
    }
}

// Runs the transfers of CloneTransfer over a TCP connection, with ser2net between the program and
// the simulated radio. Without ser2net the tests are skipped in SetUp, before their bodies run.
class RadioBehindSer2net : public CloneTransfer {
protected:
    void SetUp() override {
        CloneTransfer::SetUp();
        if (!Ser2netProcess::installed()) GTEST_SKIP() << "ser2net is not installed";
    }
    // Starts the radio with `args` and ser2net in front of it; COM1 is ser2net.
    void serve(Ser2netProcess& server, SimProcess& radio, const std::vector<std::string>& args,
               const std::vector<uint8_t>* memory = nullptr) {
        // The order is fixed: ser2net needs the line of a running radio, and its address is asked
        // for once it has started.
        ASSERT_TRUE(radio.start(args, memory));
        ASSERT_TRUE(server.start(radio.line()));
        CONFIG.com1 = server.address();
    }
};

TEST_F(RadioBehindSer2net, WriteAndReadGiveWhatThePtyGives) {
    // Takes the first and the last of the 500 slots, so both ends of the channel area cross the
    // network.
    use_channels({0, 7, 499});
    SimProcess direct;
    ASSERT_TRUE(direct.start({}));
    CONFIG.com1 = direct.line();
    press_space_then_ok();
    send_clone(0);
    ASSERT_TRUE(shown({WRITE_DONE}));
    // send_clone can return while the radio process is still at work, so its memory is compared
    // after the log shows the end.
    ASSERT_TRUE(direct.wait_for_log("END"));

    Ser2netProcess server;
    SimProcess networked;
    serve(server, networked, {});
    forget_boxes();
    press_space_then_ok();
    send_clone(0);
    EXPECT_TRUE(shown({WRITE_DONE}));
    ASSERT_TRUE(networked.wait_for_log("END"));
    EXPECT_EQ(networked.memory(), direct.memory());

    // Empties the channels first, so that a read that delivered nothing could not pass on what the
    // write had left in the editor.
    use_channels({});
    forget_boxes();
    press_space_then_ok();
    EXPECT_EQ(read_clone(), 0);
    EXPECT_TRUE(shown({READ_DONE}));
    EXPECT_EQ(std::vector<uint8_t>(CLONEBUFF, CLONEBUFF + IMAGE_SIZE), direct.memory());
}

TEST_F(RadioBehindSer2net, SilenceTimesOutAndAHangUpClosesTheConnection) {
    struct Case {
        std::string fault;
        std::string cause;
    } cases[] = {
        {"silent-after=0", "the radio did not answer within 2 seconds"},
        {"hang-up=5", "the block for address 0xFEA0: tcp:127.0.0.1:"},
    };
    use_channels({0, 7});
    for (const Case& c : cases) {
        Ser2netProcess server;
        SimProcess radio;
        serve(server, radio, {"--fault", c.fault});
        forget_boxes();
        press_space_then_ok();
        send_clone(0);
        // The silent radio does not name itself; the other misses an acknowledgement.
        EXPECT_TRUE(shown({c.fault == "hang-up=5" ? FLASH_WRITE_ERROR : LINE_ERROR})) << c.fault;
        ASSERT_EQ(causes.size(), 1u);
        EXPECT_TRUE(has(causes[0], c.cause)) << c.fault << ": " << causes[0];
        if (c.fault == "hang-up=5") {
            EXPECT_TRUE(has(causes[0], ": the serial server closed the connection")) << causes[0];
        }
        EXPECT_EQ(COM_ACTIVE, 0);
    }
}

}  // namespace
