// The serial driver over a scripted device and over a real pseudo-terminal.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "doubles/manual_clock.h"
#include "drop_privileges.h"
#include "editor/program_state.h"
#include "fake_serial_device.h"
#include "link/serial_driver.h"
#include "scratch_dir.h"
#include "platform/clock.h"
#include "platform/config_file.h"

namespace {

class SerialDriverFake : public ::testing::Test {
protected:
    FakeSerialDevice dev;
    void SetUp() override {
        reset_program_state();
        CONFIG.com1 = "/dev/fake-com1";
        CONFIG.com2 = "/dev/fake-com2";
        manual_clock::start();
        com_use_device(&dev);
    }
    void TearDown() override {
        reset_program_state();
        manual_clock::stop();
    }
};

TEST_F(SerialDriverFake, OutOfRangeArgumentsTouchNothing) {
    const int16_t cases[][2] = {{-1, 0}, {2, 0}, {0, -1}, {0, 2}};
    for (const auto& c : cases) {
        EXPECT_EQ(com_open(c[0], c[1]), 1) << c[0] << "," << c[1];
        EXPECT_EQ(COM_ACTIVE, 0);
    }
    EXPECT_EQ(dev.open_calls, 0);
}

TEST_F(SerialDriverFake, PortAndSpeedChooseDeviceAndRate) {
    struct Case {
        int16_t speed, port;
        const char* path;
        uint32_t rate;
    } cases[] = {{0, 0, "/dev/fake-com1", 9600}, {1, 1, "/dev/fake-com2", 2400}};
    for (const Case& c : cases) {
        EXPECT_EQ(com_open(c.speed, c.port), 0);
        EXPECT_EQ(COM_ACTIVE, 1);
        EXPECT_EQ(dev.opened_path, c.path);
        EXPECT_EQ(dev.opened_rate, c.rate);
        com_close();
        EXPECT_FALSE(dev.is_open);
    }
}

TEST_F(SerialDriverFake, MissingDsrFailsTheOpenButTheCloseStillReleasesThePort) {
    dev.dsr_on = false;
    EXPECT_EQ(com_open(0, 0), 1);
    EXPECT_EQ(COM_ACTIVE, 1);
    com_close();
    EXPECT_EQ(COM_ACTIVE, 0);
    EXPECT_EQ(dev.close_calls, 1);
    com_close();  // a second close changes nothing
    EXPECT_EQ(dev.close_calls, 1);
}

// "%p" gives one trace file per port, and the port's name cannot lead out of
// the trace's directory; each line names the port and the process.
TEST_F(SerialDriverFake, TracePerPortNamesPortAndProcessOnEveryLine) {
    const struct {
        const char* setting;
        const char* device;
        const char* path;
    } cases[] = {
        {"/t/trace-%p.txt", "/dev/ttyUSB1", "/t/trace-ttyUSB1.txt"},
        {"/t/%p/%p", "/dev/serial/by-id/usb-A B:1", "/t/usb-A_B_1/usb-A_B_1"},
        {"/t/x%p", "/dev/..", "/t/xport"},
        {"/t/x%p", "", "/t/xport"},
        {"/t/100%", "/dev/ttyS0", "/t/100%"},  // a "%" before no "p" stays
        {"/t/plain", "/dev/ttyS0", "/t/plain"},
    };
    for (const auto& c : cases) EXPECT_EQ(trace_path(c.setting, c.device), c.path) << c.device;

    std::string start;
    const std::string dir = enter_scratch_dir("trace", start);
    CONFIG.trace = dir + "/t-%p.txt";
    ASSERT_EQ(com_open(0, 0), 0);
    com_send_1b(0x02);
    com_close();
    std::ifstream in(dir + "/t-fake-com1.txt");
    const std::string who = " /dev/fake-com1 [" + std::to_string(getpid()) + "] ";
    int lines = 0;
    for (std::string l; std::getline(in, l); ++lines)
        EXPECT_NE(l.find(who), std::string::npos) << l;
    EXPECT_EQ(lines, 3);  // open, sent, end
    leave_scratch_dir(dir, start);
}

TEST_F(SerialDriverFake, DeviceThatCannotBeOpenedFails) {
    dev.opens = false;
    EXPECT_EQ(com_open(0, 0), 1);
    EXPECT_EQ(COM_ACTIVE, 0);
    com_close();
    EXPECT_EQ(dev.close_calls, 0);
}

// Both waits give up after more than one second and no more than about two.
TEST_F(SerialDriverFake, CtsOffAndSilenceTimeOutInsideTheWindow) {
    ASSERT_EQ(com_open(0, 0), 0);
    dev.cts_on = false;
    int64_t t0 = clk::monotonic_ms();
    EXPECT_EQ(com_send_1b(0x41), 1);
    int64_t waited = clk::monotonic_ms() - t0;
    EXPECT_GT(waited, 1000);
    EXPECT_LE(waited, 2100);
    EXPECT_TRUE(dev.sent.empty());

    uint8_t out = 0x77;
    t0 = clk::monotonic_ms();
    EXPECT_EQ(com_read_1b(&out), 1);
    waited = clk::monotonic_ms() - t0;
    EXPECT_GT(waited, 1000);
    EXPECT_LE(waited, 2100);
    EXPECT_EQ(out, 0x77);
}

TEST_F(SerialDriverFake, SendsOnlyTheLowByte) {
    ASSERT_EQ(com_open(0, 0), 0);
    EXPECT_EQ(com_send_1b(0x1259), 0);
    EXPECT_EQ(dev.sent, std::vector<uint8_t>{0x59});
}

// Bytes that find 256 unread ones in the queue are lost until the program reads.
TEST_F(SerialDriverFake, QueueHolds256BytesAndDropsWhatArrivesWhileFull) {
    struct Case {
        int unread;    // bytes already in the queue
        int arriving;  // bytes that come before the next call
        int kept;      // of those, how many the program gets
    } cases[] = {{0, 300, 256}, {0, 256, 256}, {100, 200, 156}, {256, 10, 0}, {255, 3, 1}};
    for (const Case& c : cases) {
        ASSERT_EQ(com_open(0, 0), 0);
        uint8_t next = 0;  // value of the next byte that arrives
        for (int i = 0; i < c.unread; ++i) dev.incoming.push_back(next++);
        uint16_t count = 0;
        com_len_stat(&count);
        ASSERT_EQ(count, c.unread);
        for (int i = 0; i < c.arriving; ++i) dev.incoming.push_back(next++);
        std::vector<uint8_t> got;
        for (uint8_t b = 0; com_read_1b(&b) == 0;) got.push_back(b);
        std::vector<uint8_t> want;
        for (int i = 0; i < c.unread + c.kept; ++i) want.push_back(static_cast<uint8_t>(i));
        EXPECT_EQ(got, want) << c.unread << " + " << c.arriving;
        EXPECT_TRUE(dev.incoming.empty());

        // Once read, the queue takes bytes again.
        dev.incoming = {0xA1, 0xA2};
        uint8_t b = 0;
        EXPECT_EQ(com_read_1b(&b), 0);
        EXPECT_EQ(b, 0xA1);
        com_close();
    }
}

TEST_F(SerialDriverFake, ClearEmptiesQueueAndDevice) {
    ASSERT_EQ(com_open(0, 0), 0);
    dev.incoming = {1, 2, 3};
    uint16_t count = 0;
    com_len_stat(&count);
    EXPECT_EQ(count, 3);
    dev.incoming = {4, 5};
    com_rxd_clr();
    com_len_stat(&count);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(RXD_HEAD, 0);
    EXPECT_EQ(RXD_TAIL, 0);
}

// The system device, on a pseudo-terminal standing in for the cable.
class SerialDriverPty : public ::testing::Test {
protected:
    int master = -1, slave = -1;
    std::string path;
    void SetUp() override {
        char name[256];
        ASSERT_EQ(openpty(&master, &slave, name, nullptr, nullptr), 0);
        path = name;
        reset_program_state();
        CONFIG.com2 = path;
    }
    void TearDown() override {
        reset_program_state();
        close(master);
        close(slave);
    }
    // What the cable end has received, waiting a little for it.
    std::string take(size_t n) {
        std::string s;
        while (s.size() < n) {
            pollfd p{master, POLLIN, 0};
            if (poll(&p, 1, 5000) <= 0) break;
            char buf[64];
            ssize_t r = read(master, buf, sizeof buf);
            if (r <= 0) break;
            s.append(buf, static_cast<size_t>(r));
        }
        return s;
    }
};

TEST_F(SerialDriverPty, SetsRaw8N2AtTheChosenRateAndGivesTheLineBack) {
    termios before{};
    ASSERT_EQ(tcgetattr(slave, &before), 0);
    ASSERT_TRUE(before.c_lflag & ICANON);
    struct Case {
        int16_t speed;
        speed_t rate;
    } cases[] = {{0, B9600}, {1, B2400}};
    for (const Case& c : cases) {
        ASSERT_EQ(com_open(c.speed, 1), 0) << "a pseudo-terminal counts as DSR on";
        termios t{};
        ASSERT_EQ(tcgetattr(slave, &t), 0);
        EXPECT_EQ(t.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
        EXPECT_TRUE(t.c_cflag & CSTOPB);
        EXPECT_FALSE(t.c_cflag & PARENB);
        EXPECT_FALSE(t.c_lflag & (ICANON | ECHO | ISIG));
        EXPECT_FALSE(t.c_iflag & (IXON | ICRNL));
        EXPECT_FALSE(t.c_oflag & OPOST);
        EXPECT_EQ(cfgetospeed(&t), c.rate);
        EXPECT_EQ(cfgetispeed(&t), c.rate);
        com_close();
        ASSERT_EQ(tcgetattr(slave, &t), 0);
        EXPECT_TRUE(t.c_lflag & ICANON);
    }
}

TEST_F(SerialDriverPty, BytesPassBothWaysUnchanged) {
    ASSERT_EQ(com_open(0, 1), 0);
    const uint8_t out[] = {0x00, 0x0A, 0x0D, 0x11, 0x13, 0x03, 0xFF, 0x59};
    for (uint8_t b : out) ASSERT_EQ(com_send_1b(b), 0);
    EXPECT_EQ(take(sizeof out), std::string(reinterpret_cast<const char*>(out), sizeof out));

    const uint8_t in[] = {0x59, 0x0D, 0x0A, 0x7F, 0x1A, 0x04, 0x00};
    ASSERT_EQ(write(master, in, sizeof in), static_cast<ssize_t>(sizeof in));
    for (uint8_t want : in) {
        uint8_t b = 0;
        ASSERT_EQ(com_read_1b(&b), 0);
        EXPECT_EQ(b, want);
    }
}

TEST_F(SerialDriverPty, ClearThrowsAwayWhatArrivedBefore) {
    ASSERT_EQ(com_open(0, 1), 0);
    ASSERT_EQ(write(master, "old", 3), 3);
    uint16_t count = 0;
    com_len_stat(&count);  // some of it in the queue, maybe some still in the device
    com_rxd_clr();
    ASSERT_EQ(write(master, "N", 1), 1);
    uint8_t b = 0;
    ASSERT_EQ(com_read_1b(&b), 0);
    EXPECT_EQ(b, 'N');
}

TEST_F(SerialDriverPty, MissingOrBusyDeviceFails) {
    CONFIG.com1 = "/dev/cq47-no-such-port";
    EXPECT_EQ(com_open(0, 0), 1);
    EXPECT_EQ(COM_ACTIVE, 0);

    // Another program holds the line.
    int other = open(path.c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(other, 0);
    ASSERT_EQ(flock(other, LOCK_EX | LOCK_NB), 0);
    EXPECT_EQ(com_open(0, 1), 1);
    EXPECT_EQ(COM_ACTIVE, 0);
    close(other);
    EXPECT_EQ(com_open(0, 1), 0);

    // While the driver holds it, nobody else gets it.
    other = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    ASSERT_GE(other, 0);
    EXPECT_NE(flock(other, LOCK_EX | LOCK_NB), 0);
    close(other);
}

// A session without a terminal must not get the radio's line as one.
TEST_F(SerialDriverPty, LineNeverBecomesTheControllingTerminal) {
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        if (setsid() < 0) _exit(3);
        if (com_open(0, 1) != 0) _exit(4);
        // With no controlling terminal there is no /dev/tty to open.
        const int tty = open("/dev/tty", O_RDWR | O_NOCTTY);
        com_close();
        _exit(tty < 0 ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST_F(SerialDriverPty, DeviceWithoutPermissionFails) {
    ASSERT_EQ(fchmod(slave, 0600), 0);
    if (geteuid() != 0) {
        ASSERT_EQ(fchmod(slave, 0), 0);
        EXPECT_EQ(com_open(0, 1), 1);
        EXPECT_EQ(COM_ACTIVE, 0);
        return;
    }
    // Root opens anything: try it as nobody, in a child.
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        if (!drop_privileges()) _exit(3);
        _exit(com_open(0, 1) == 1 && COM_ACTIVE == 0 ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
