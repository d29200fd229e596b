// What the clone transfer tests share: the texts the transfers show, the
// frames the radio should see, and a fixture with the simulated radio and a
// headless console that notes every message box.
#pragma once

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "editor/channel_table.h"
#include "fake_serial_device.h"
#include "link/clone_read.h"
#include "link/clone_write.h"
#include "link/serial_driver.h"
#include "link/transfer_backup.h"
#include "platform/config_file.h"
#include "platform/key_words.h"
#include "platform/keyboard.h"
#include "program/program_globals.h"
#include "radio/change_tracking.h"
#include "radio/radio_image.h"
#include "radio/settings_block.h"
#include "radio_screens/clone_screens.h"
#include "radio_screens/transfer_window.h"
#include "scratch_dir.h"
#include "sim_process.h"
#include "test_support.h"

inline const std::string LINE_ERROR = "Error in RS232C line. Data transfer unabled.";
inline const std::string WRONG_RADIO = "Wrong Radio!";
inline const std::string ERASE_ERROR = "Flash Memorye Erase Error!";
inline const std::string FLASH_WRITE_ERROR = "Flash Memorye Write Error!";
inline const std::string BAD_MARKS =
    "Unable to use data in received data. Interrupting converion process of the channel data.";
inline const std::string WRITE_DONE =
    "Data output complete. Channel data has now been transferred. ";
inline const std::string READ_DONE =
    "Data input complete.  Channel data has now been transferred. ";
inline const std::string UNSAVED =
    "Data under the current programming not saved. Executing load OK?";
inline const std::string FACTORY_DONE =
    "Factory data output complete. Factory alignment data has now been transferred.";
inline const char* const NO_PORT = "/dev/cq47-no-such-port";

// What the editor holds, to see that a failed transfer left it alone.
struct EditorState {
    std::vector<uint8_t> image = std::vector<uint8_t>(IMAGE_SIZE);
    std::vector<uint8_t> channels = std::vector<uint8_t>(sizeof CHDATA);
    std::string name;
    int16_t changed;

    static EditorState take() {
        EditorState s;
        build_image(s.image.data());
        std::memcpy(s.channels.data(), CHDATA, sizeof CHDATA);
        s.name = EDITNAME;
        s.changed = check_chg_buff();
        return s;
    }
    bool operator==(const EditorState&) const = default;
};

// The frames the radio saw, as "COMMAND param".
inline std::vector<std::string> frames_of(const SimProcess& sim) {
    std::vector<std::string> out;
    for (const std::string& l : sim.log_lines()) {
        for (const char* cmd : {"IDENT ", "READ ", "ERASE ", "WRITE ", "END "}) {
            if (l.rfind(cmd, 0) == 0) out.push_back(l.substr(0, std::strlen(cmd) + 4));
        }
    }
    return out;
}

inline std::string hex(const uint8_t* p, size_t n) {
    std::string s;
    char b[3];
    for (size_t i = 0; i < n; ++i) {
        std::snprintf(b, sizeof b, "%02x", p[i]);
        s += b;
    }
    return s;
}

inline std::string frame_name(const char* cmd, unsigned param) {
    char b[16];
    std::snprintf(b, sizeof b, "%s %04x", cmd, param);
    return b;
}

// The frames of a normal write with these slots in use.
inline std::vector<std::string> normal_write(const std::vector<int>& used) {
    std::vector<std::string> f = {"IDENT 1000", "ERASE 00c6"};
    for (int i : used) f.push_back(frame_name("WRITE", 0xC000u + 32u * static_cast<unsigned>(i)));
    for (unsigned k = 0; k < 12; ++k) f.push_back(frame_name("WRITE", 0xFE80 + 32 * k));
    for (unsigned k = 0; k < 16; ++k) f.push_back(frame_name("WRITE", 0x0400 + 32 * k));
    for (unsigned k = 0; k < 16; ++k) f.push_back(frame_name("WRITE", 0x0800 + 32 * k));
    f.push_back("END 0002");
    return f;
}

inline size_t count_writes(const std::vector<std::string>& frames) {
    size_t n = 0;
    for (const std::string& f : frames) n += f.rfind("WRITE", 0) == 0;
    return n;
}

// A radio fresh from the simulator: erased, end marks, COM1.
inline std::vector<uint8_t> fresh_radio() {
    std::vector<uint8_t> m(IMAGE_SIZE, ERASED);
    m[OPTION_END_MARK] = m[FACTORY_END_MARK] = END_MARK_FIRST;
    m[OPTION_END_MARK + 1] = m[FACTORY_END_MARK + 1] = END_MARK_SECOND;
    m[OPTION_AREA] = 0;
    return m;
}

// A fresh radio after one factory write: the frames of the factory area, and
// that area of CLONEBUFF the only change to its memory.
inline void expect_factory_write_only(const SimProcess& sim) {
    ASSERT_TRUE(sim.wait_for_log("END"));
    std::vector<std::string> want = {"IDENT 1000", "ERASE 0008"};
    for (unsigned k = 0; k < 16; ++k) want.push_back(frame_name("WRITE", 0x0C00 + 32 * k));
    want.push_back("END 0000");
    EXPECT_EQ(frames_of(sim), want);
    std::vector<uint8_t> expected = fresh_radio();
    std::memcpy(expected.data() + FACTORY_AREA, CLONEBUFF + FACTORY_AREA, FACTORY_AREA_SIZE);
    EXPECT_EQ(sim.memory(), expected);
}

// The radio's 16-byte answer to the identification.
inline std::vector<uint8_t> ident_reply(uint16_t cpu_version = 0x0105) {
    return {static_cast<uint8_t>(cpu_version >> 8),
            static_cast<uint8_t>(cpu_version & 0xFF),
            'k',
            't',
            '4',
            '1',
            '7',
            'm',
            0,
            0,
            0,
            0,
            0,
            0,
            0,
            0};
}

inline uint8_t sum_of(const std::vector<uint8_t>& bytes) {
    uint8_t s = 0;
    for (uint8_t b : bytes) s = static_cast<uint8_t>(s + b);
    return s;
}

// A radio on the fake device for a write: it names itself, then says yes to
// the next `acks` frames.
inline void script_write(FakeSerialDevice& dev, size_t acks) {
    dev.replies[CLONE_FRAME_SIZE] = ident_reply();
    for (size_t k = 2; k < 2 + acks; ++k) dev.replies[k * CLONE_FRAME_SIZE] = {ACK};
}

// A radio on the fake device for a read: after the read frame, the end of
// the channels, then the first `areas` area records of `memory`, each sent
// when the PC has accepted the one before.
inline void script_read(FakeSerialDevice& dev, const std::vector<uint8_t>& memory, size_t areas) {
    dev.replies[CLONE_FRAME_SIZE] = ident_reply();
    std::vector<uint8_t> end(34, 0xFF);
    end[0] = 0x01;
    end[1] = 0xF4;  // index 500
    end.push_back(sum_of(end));
    size_t sent = 2 * CLONE_FRAME_SIZE;
    dev.replies[sent] = end;
    for (size_t k = 0; k < areas; ++k) {
        const uint8_t* block = &memory[OPTION_AREA + 32 * k];
        std::vector<uint8_t> record(block, block + 32);
        record.push_back(sum_of(record));
        dev.replies[++sent] = record;
    }
}

class CloneTransfer : public HeadlessTest {
protected:
    SimProcess sim;
    std::vector<std::string> messages;  // the message boxes, in the order shown
    std::vector<bool> port_open_at;     // for each box, whether the port was open
    std::vector<bool> window_at;        // for each box, whether the transfer window was up
    std::vector<std::string> causes;    // for each box, the cause rows below it, joined

    ScratchDir state{"cq47-state"};
    std::string state_dir = state.path();  // where this test's transfer backups go

    void SetUp() override {
        HeadlessTest::SetUp();
        setenv("XDG_STATE_HOME", state_dir.c_str(), 1);
        CONFIG.com1 = NO_PORT;
        CONFIG.com2 = NO_PORT;
        set_chg_buff();
    }
    void TearDown() override {
        com_close();  // before the radio goes
        sim.stop();
        unsetenv("XDG_STATE_HOME");
        HeadlessTest::TearDown();
    }

    void start_radio(const std::vector<std::string>& args = {},
                     const std::vector<uint8_t>* memory = nullptr) {
        ASSERT_TRUE(sim.start(args, memory)) << "no simulated radio from " << SimProcess::program();
        CONFIG.com1 = sim.line();
    }

    // Channels in use with recognisable contents; the rest blank; no unsaved change.
    static void use_channels(const std::vector<int>& used) {
        for (int i = 0; i < CHANNEL_COUNT; ++i) CHDATA[i] = blank_channel(i + 1);
        for (int i : used) {
            CH_REC& r = CHDATA[i];
            r.empty = 0;
            r.mode = static_cast<uint8_t>(i % 5);
            r.rxfreq = 2'000'000 + 10'000 * i;
            r.txfreq = r.rxfreq + 1'000;
            char tag[16];
            std::snprintf(tag, sizeof tag, "TAG %03d ", i);
            std::memcpy(r.alpha_tag, tag, 8);
            r.power = static_cast<uint8_t>(i & 1);
            r.tudata = static_cast<uint16_t>(0x8100 + i);
        }
        set_chg_buff();
    }

    // The text drawn in the message box's text colour, row after row.
    static std::string box_text() {
        std::string s;
        for (int y = 1; y <= con::SCREEN_ROWS; ++y)
            for (int x = 1; x <= con::SCREEN_COLS; ++x)
                if (attr(x, y) == 0x70) s.push_back(static_cast<char>(ch(x, y)));
        return s;
    }
    // At the next wait, note the message on screen, then press `k`.
    void answer(uint16_t k) {
        headless::at_wait([this] {
            messages.push_back(box_text());
            port_open_at.push_back(COM_ACTIVE != 0);
            window_at.push_back(text(9, 8, 9) == " Writing " || text(9, 8, 9) == " Reading ");
            causes.push_back(cause_rows());
        });
        headless::key(k);
    }
    void press_space_then_ok() {
        headless::key(key::SPACE);
        answer(key::ENTER);
    }
    // The two rows under the message box where a cause goes, blanks trimmed.
    static std::string cause_rows() {
        std::string joined;
        for (int y = 18; y <= 19; ++y) {
            std::string row = text(8, y, 66);
            row.erase(row.find_last_not_of(' ') + 1);
            if (!row.empty()) joined += (joined.empty() ? "" : " ") + row;
        }
        return joined;
    }
    void forget_boxes() {
        causes.clear();
        messages.clear();
        port_open_at.clear();
        window_at.clear();
    }
    // Whether the message list is exactly `want` (each found in its box).
    ::testing::AssertionResult shown(const std::vector<std::string>& want) {
        bool ok = messages.size() == want.size();
        for (size_t i = 0; ok && i < want.size(); ++i)
            ok = messages[i].find(want[i]) != std::string::npos;
        if (ok) return ::testing::AssertionSuccess();
        auto r = ::testing::AssertionFailure() << "boxes shown:";
        for (const std::string& m : messages) r << " [" << m << "]";
        return r;
    }
    // Nobody holds the line any more.
    bool line_released() const {
        if (sim.line().empty()) return COM_ACTIVE == 0;
        int fd = open(sim.line().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        if (fd < 0) return false;
        bool free = flock(fd, LOCK_EX | LOCK_NB) == 0;
        close(fd);
        return free && COM_ACTIVE == 0;
    }
    static std::vector<std::string> screen_rows() {
        std::vector<std::string> rows;
        for (int y = 1; y < con::SCREEN_ROWS; ++y) rows.push_back(row(y));
        return rows;
    }
};
