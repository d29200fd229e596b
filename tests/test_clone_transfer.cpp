// The clone write and read, run in-process on the headless console against
// the simulated radio on a real pseudo-terminal.
#include <fcntl.h>

#include <cstring>
#include <string>
#include <vector>

#include "clone_transfer_fixture.h"

namespace {

TEST_F(CloneTransfer, WriteThenReadBackGivesTheSameImage) {
    const std::vector<int> used = {0, 7, 499};
    use_channels(used);
    start_radio();
    const auto before = screen_rows();
    press_space_then_ok();
    EXPECT_EQ(send_clone(0), 0);
    EXPECT_TRUE(shown({WRITE_DONE}));
    EXPECT_EQ(screen_rows(), before);
    EXPECT_TRUE(line_released());
    ASSERT_TRUE(sim.wait_for_log("END"));
    EXPECT_EQ(frames_of(sim), normal_write(used));

    // The radio holds what was sent; the slots not sent stay erased.
    std::vector<uint8_t> expected = fresh_radio();
    std::memcpy(expected.data() + OPTION_AREA, CLONEBUFF + OPTION_AREA, FACTORY_AREA - OPTION_AREA);
    for (int i : used) std::memcpy(&expected[SLOT_SIZE * i], CLONEBUFF + SLOT_SIZE * i, SLOT_SIZE);
    EXPECT_EQ(sim.memory(), expected);

    const EditorState written = EditorState::take();
    std::strcpy(EDITNAME, "mine.q47");
    messages.clear();
    press_space_then_ok();
    EXPECT_EQ(read_clone(), 0);
    EXPECT_TRUE(shown({READ_DONE}));
    EXPECT_EQ(std::vector<uint8_t>(CLONEBUFF, CLONEBUFF + IMAGE_SIZE), expected);
    EXPECT_EQ(EditorState::take().channels, written.channels);
    EXPECT_STREQ(EDITNAME, "noname.q47");
    EXPECT_EQ(check_chg_buff(), 0);
    EXPECT_EQ(screen_rows(), before);
    EXPECT_TRUE(line_released());
}

TEST_F(CloneTransfer, WriteSendsOneFrameForEveryChannelInUse) {
    std::vector<int> all;
    for (int i = 0; i < CHANNEL_COUNT; ++i) all.push_back(i);
    struct Case {
        std::vector<int> used;
        size_t frames, writes;
    } cases[] = {{{}, 47, 44}, {all, 547, 544}};
    for (const Case& c : cases) {
        use_channels(c.used);
        SimProcess radio;
        ASSERT_TRUE(radio.start({}));
        SETTINGS.com1 = radio.line();
        messages.clear();
        const uint16_t dots_before = DOT_COUNT;
        press_space_then_ok();
        send_clone(0);
        EXPECT_TRUE(shown({WRITE_DONE}));
        ASSERT_TRUE(radio.wait_for_log("END"));
        const auto frames = frames_of(radio);
        EXPECT_EQ(frames, normal_write(c.used));
        EXPECT_EQ(frames.size(), c.frames);
        EXPECT_EQ(count_writes(frames), c.writes);
        // A step of progress for every slot, sent or not, and every area frame.
        EXPECT_EQ(DOT_COUNT, (dots_before + 500 + 44) % 10);
    }
}

TEST_F(CloneTransfer, FactoryWriteSendsTheFactoryAreaWithoutAWindow) {
    use_channels({3});
    start_radio({"--cpu-version", "0x0321"});
    con::gotoxy(5, 5);
    con::cputs("editor screen");
    const auto before = screen_rows();
    EXPECT_EQ(send_clone(1), 0);  // no key is needed: the script stays empty
    EXPECT_TRUE(shown({}));
    EXPECT_EQ(screen_rows(), before);
    EXPECT_TRUE(line_released());
    EXPECT_EQ(CPUVERSION, 0x0321);
    ASSERT_TRUE(sim.wait_for_log("END"));
    std::vector<std::string> want = {"IDENT 1000", "ERASE 0008"};
    for (unsigned k = 0; k < 16; ++k) want.push_back(frame_name("WRITE", 0x0C00 + 32 * k));
    want.push_back("END 0000");
    EXPECT_EQ(frames_of(sim), want);
    std::vector<uint8_t> expected = fresh_radio();
    std::memcpy(expected.data() + FACTORY_AREA, CLONEBUFF + FACTORY_AREA, FACTORY_AREA_SIZE);
    EXPECT_EQ(sim.memory(), expected);
    for (const std::string& l : sim.log_lines()) {
        if (l.rfind("WRITE 0c00 ", 0) == 0) {
            EXPECT_EQ(l.substr(11), hex(CLONEBUFF + FACTORY_AREA, 32));
        }
    }
}

// Channels 0 and 7 in use: write frames 1-2 are channels, 3-14 options, 15-46 tuner.
TEST_F(CloneTransfer, WriteFailuresShowTheirMessageAndLeaveTheEditorAlone) {
    struct Case {
        int16_t factory;
        std::vector<std::string> faults;  // empty and no radio: the port cannot be opened
        bool radio;
        std::string message;
        uint16_t cpu_version;  // 0: the identification was not reached
    } cases[] = {
        {0, {}, false, LINE_ERROR, 0},
        {0, {"short-ident=15"}, true, LINE_ERROR, 0},
        {0, {"silent-after=0"}, true, LINE_ERROR, 0},
        {0, {"wrong-model"}, true, WRONG_RADIO, 0x0777},
        {0, {"model-tail"}, true, WRONG_RADIO, 0x0777},
        {0, {"erase-nak"}, true, ERASE_ERROR, 0x0777},
        {0, {"silent-after=2"}, true, WRITE_ERROR, 0x0777},
        {0, {"write-nak=1"}, true, WRITE_ERROR, 0x0777},
        {0, {"write-nak=4"}, true, WRITE_ERROR, 0x0777},
        {0, {"write-nak=46"}, true, WRITE_ERROR, 0x0777},
        {1, {}, false, LINE_ERROR, 0},
        {1, {"wrong-model"}, true, WRONG_RADIO, 0x0777},
        {1, {"erase-nak"}, true, ERASE_ERROR, 0x0777},
        {1, {"write-nak=16"}, true, WRITE_ERROR, 0x0777},
    };
    use_channels({0, 7});
    for (const Case& c : cases) {
        const std::string what = std::to_string(c.factory) + (c.faults.empty() ? "" : " " + c.faults[0]);
        SimProcess radio;
        SETTINGS.com1 = NO_PORT;
        if (c.radio) {
            std::vector<std::string> args = {"--cpu-version", "0x0777"};
            for (const std::string& f : c.faults) args.insert(args.end(), {"--fault", f});
            ASSERT_TRUE(radio.start(args)) << what;
            SETTINGS.com1 = radio.line();
        }
        CPUVERSION = 0;
        messages.clear();
        const EditorState before = EditorState::take();
        const auto screen = screen_rows();
        if (c.factory == 0) headless::key(key::SPACE);
        answer(key::ENTER);
        send_clone(c.factory);
        EXPECT_TRUE(shown({c.message})) << what;
        EXPECT_EQ(EditorState::take(), before) << what;
        EXPECT_EQ(screen_rows(), screen) << what;
        EXPECT_EQ(CPUVERSION, c.cpu_version) << what;
        EXPECT_EQ(COM_ACTIVE, 0) << what;
        radio.stop();
        for (const std::string& f : frames_of(radio)) EXPECT_NE(f.substr(0, 3), "END") << what;
        headless::start();
    }
}

TEST_F(CloneTransfer, HandshakeLinesOffStopBothTransfersAtOnce) {
    struct Case {
        bool dsr, cts;
        bool read;
    } cases[] = {{false, true, false}, {true, false, false}, {false, true, true}, {true, false, true}};
    use_channels({1});
    for (const Case& c : cases) {
        FakeSerialDevice dev;
        dev.dsr_on = c.dsr;
        dev.cts_on = c.cts;
        com_use_device(&dev);
        messages.clear();
        const EditorState before = EditorState::take();
        press_space_then_ok();
        if (c.read) {
            EXPECT_EQ(read_clone(), 1);
        } else {
            send_clone(0);
        }
        EXPECT_TRUE(shown({LINE_ERROR}));
        EXPECT_TRUE(dev.sent.empty());
        EXPECT_FALSE(dev.is_open);
        EXPECT_EQ(COM_ACTIVE, 0);
        EXPECT_EQ(EditorState::take(), before);
        com_use_device(nullptr);
    }
}

// The radio's records arrive, but CTS is gone when the PC wants to accept one.
TEST_F(CloneTransfer, ReadStopsWhenARecordCannotBeAccepted) {
    FakeSerialDevice dev;
    std::vector<uint8_t> ident = {0x01, 0x05, 'k', 't', '4', '1', '7', 'm', 0, 0, 0, 0, 0, 0, 0, 0};
    std::vector<uint8_t> end_of_channels(35, 0xFF);
    end_of_channels[0] = 0x01;
    end_of_channels[1] = 0xF4;
    uint8_t sum = 0;
    for (size_t i = 0; i < 34; ++i) sum = static_cast<uint8_t>(sum + end_of_channels[i]);
    end_of_channels[34] = sum;
    // Everything else the radio has, so only the refused acceptance stops the read.
    const std::vector<uint8_t> radio = fresh_radio();
    for (size_t k = 0; k < 60; ++k) {
        const uint8_t* block = &radio[OPTION_AREA + 32 * k];
        end_of_channels.insert(end_of_channels.end(), block, block + 32);
        uint8_t block_sum = 0;
        for (size_t i = 0; i < 32; ++i) block_sum = static_cast<uint8_t>(block_sum + block[i]);
        end_of_channels.push_back(block_sum);
    }
    dev.replies[CLONE_FRAME_SIZE] = ident;
    dev.replies[2 * CLONE_FRAME_SIZE] = end_of_channels;
    dev.cts_off_after = 2 * CLONE_FRAME_SIZE;
    com_use_device(&dev);
    use_channels({1});
    const EditorState before = EditorState::take();
    press_space_then_ok();
    EXPECT_EQ(read_clone(), 1);
    EXPECT_TRUE(shown({LINE_ERROR}));
    EXPECT_EQ(dev.sent.size(), 2 * CLONE_FRAME_SIZE);
    EXPECT_EQ(CPUVERSION, 0x0105);
    EXPECT_FALSE(dev.is_open);
    EXPECT_EQ(EditorState::take(), before);
}

// A radio with channels 0, 7 and 499 on COM2.
std::vector<uint8_t> radio_with_channels() {
    std::vector<uint8_t> m = fresh_radio();
    for (int i : {0, 7, 499}) {
        uint8_t* s = &m[SLOT_SIZE * static_cast<size_t>(i)];
        s[SLOT_MARKER] = SLOT_USED;
        s[SLOT_MODE] = 2;
        const uint32_t f = 700'000u + static_cast<uint32_t>(i);  // tens of Hz
        for (int k = 0; k < 4; ++k) s[SLOT_RXFREQ + k] = s[SLOT_TXFREQ + k] = static_cast<uint8_t>(f >> (24 - 8 * k));
        char tag[16];
        std::snprintf(tag, sizeof tag, "RADIO%03d", i);
        std::memcpy(s + SLOT_ALPHA_TAG, tag, 8);
        std::memset(s + SLOT_FLAGS, 0, 8);
    }
    m[OPTION_AREA] = 1;
    for (size_t k = 0; k < 1000; ++k) m[TUNER_AREA + k] = static_cast<uint8_t>(k);
    for (size_t k = 0; k < 0x100; ++k) m[FACTORY_AREA + k] = static_cast<uint8_t>(k ^ 0x5A);
    return m;
}

// Records: 1-3 channels 0, 7, 499; 4 the end of channels; 5-64 the areas.
TEST_F(CloneTransfer, ReadFailuresShowTheirMessageAndLeaveTheEditorAlone) {
    struct Case {
        std::string fault;
        std::string message;
        const char* unanswered;  // a record the PC must not accept, or nullptr
    } cases[] = {
        {"short-ident=3", LINE_ERROR, nullptr},
        {"wrong-model", WRONG_RADIO, nullptr},
        {"model-tail", WRONG_RADIO, nullptr},
        {"silent-after=1", LINE_ERROR, nullptr},
        {"bad-sum=1", LINE_ERROR, "NO-ACK 1"},
        {"bad-sum=4", LINE_ERROR, nullptr},
        {"bad-sum=30", LINE_ERROR, "NO-ACK 30"},
        {"cut-after=2", LINE_ERROR, nullptr},
        {"cut-after=10", LINE_ERROR, nullptr},
        {"bad-marks", BAD_MARKS, nullptr},
    };
    const std::vector<uint8_t> memory = radio_with_channels();
    use_channels({2, 3});
    std::strcpy(EDITNAME, "mine.q47");
    for (const Case& c : cases) {
        SimProcess radio;
        ASSERT_TRUE(radio.start({"--fault", c.fault}, &memory)) << c.fault;
        SETTINGS.com1 = radio.line();
        messages.clear();
        const EditorState before = EditorState::take();
        const int16_t comport = RSCOMPORT;
        const auto screen = screen_rows();
        press_space_then_ok();
        EXPECT_EQ(read_clone(), 1) << c.fault;
        EXPECT_TRUE(shown({c.message})) << c.fault;
        EXPECT_EQ(EditorState::take(), before) << c.fault;
        EXPECT_EQ(RSCOMPORT, comport) << c.fault;
        EXPECT_EQ(screen_rows(), screen) << c.fault;
        EXPECT_EQ(COM_ACTIVE, 0) << c.fault;
        if (c.unanswered) {
            EXPECT_TRUE(radio.wait_for_log(c.unanswered)) << c.fault;
        }
        headless::start();
    }
}

TEST_F(CloneTransfer, ReadTakesRecordsInAnyOrderAndTheLastOfTwins) {
    const std::vector<uint8_t> memory = radio_with_channels();
    struct Case {
        const char* fault;
        const char* records;
    } cases[] = {{"reverse", "READ-DONE 64"}, {"duplicate", "READ-DONE 65"}, {"end-ffff", "READ-DONE 64"}};
    for (const auto& [fault, records] : cases) {
        SimProcess radio;
        ASSERT_TRUE(radio.start({"--fault", fault}, &memory)) << fault;
        SETTINGS.com1 = radio.line();
        RSCOMPORT = 0;
        use_channels({});
        messages.clear();
        press_space_then_ok();
        EXPECT_EQ(read_clone(), 0) << fault;
        EXPECT_TRUE(shown({READ_DONE})) << fault;
        EXPECT_EQ(std::vector<uint8_t>(CLONEBUFF, CLONEBUFF + IMAGE_SIZE), memory) << fault;
        EXPECT_EQ(std::string(CHDATA[7].alpha_tag, 8), "RADIO007") << fault;
        const int32_t last_rx = CHDATA[499].rxfreq;  // a copy: the record is packed
        EXPECT_EQ(last_rx, 7'004'990) << fault;
        EXPECT_TRUE(radio.wait_for_log(records)) << fault;
        headless::start();
    }
}

TEST_F(CloneTransfer, ReadOfAnEmptyRadioGivesNumberedBlankChannels) {
    start_radio();
    use_channels({4, 9});
    press_space_then_ok();
    EXPECT_EQ(read_clone(), 0);
    EXPECT_TRUE(shown({READ_DONE}));
    for (int i = 0; i < CHANNEL_COUNT; ++i) {
        CH_REC want = blank_channel(i + 1);
        want.tudata = 0xFFFF;
        ASSERT_EQ(std::memcmp(&CHDATA[i], &want, sizeof want), 0) << "channel " << i + 1;
    }
    EXPECT_TRUE(sim.wait_for_log("READ-DONE 61"));
}

TEST_F(CloneTransfer, ReadAsksBeforeDroppingUnsavedWork) {
    const std::vector<uint8_t> memory = radio_with_channels();
    struct Case {
        uint16_t answer;
        int16_t result;
    } cases[] = {{'n', 1}, {'y', 0}};
    for (const Case& c : cases) {
        SimProcess radio;
        ASSERT_TRUE(radio.start({}, &memory));
        SETTINGS.com1 = radio.line();
        RSCOMPORT = 0;
        use_channels({2});
        CHDATA[2].rxfreq += 1000;  // an edit since the last save
        std::strcpy(EDITNAME, "mine.q47");
        const EditorState before = EditorState::take();
        ASSERT_EQ(before.changed, 1);
        messages.clear();
        headless::key(key::SPACE);
        answer(key::word_for_char(static_cast<uint8_t>(c.answer)));
        if (c.result == 0) answer(key::ENTER);
        EXPECT_EQ(read_clone(), c.result);
        if (c.result == 1) {
            EXPECT_TRUE(shown({UNSAVED}));
            EXPECT_EQ(EditorState::take(), before);
            EXPECT_EQ(RSCOMPORT, 0);
        } else {
            EXPECT_TRUE(shown({UNSAVED, READ_DONE}));
            EXPECT_EQ(check_chg_buff(), 0);
            EXPECT_STREQ(EDITNAME, "noname.q47");
        }
        EXPECT_EQ(COM_ACTIVE, 0);
        headless::start();
    }
}

TEST_F(CloneTransfer, ReadTakesOverThePortAndCpuVersionOfTheRadio) {
    const std::vector<uint8_t> memory = radio_with_channels();  // COM2 in its options
    start_radio({"--cpu-version", "0x0207"}, &memory);
    SETTINGS.com2 = sim.line();
    press_space_then_ok();
    EXPECT_EQ(read_clone(), 0);
    EXPECT_EQ(RSCOMPORT, 1);
    EXPECT_EQ(CPUVERSION, 0x0207);

    // The next transfer goes out on COM2.
    SETTINGS.com1 = NO_PORT;
    messages.clear();
    press_space_then_ok();
    send_clone(0);
    EXPECT_TRUE(shown({WRITE_DONE}));
}

TEST_F(CloneTransfer, OnlyTheSpaceBarStartsAndOnlyThePromptCancels) {
    struct Case {
        std::vector<uint16_t> keys;  // at the prompt
        bool starts;                 // then the space bar
    } cases[] = {
        {{key::ESC}, false},
        {{key::F4}, false},
        {{'x', key::ENTER, key::F2, key::ESC}, false},
        {{key::F1}, true},
        {{key::ENTER, 'q'}, true},
    };
    use_channels({5});
    for (bool read : {false, true}) {
        for (const Case& c : cases) {
            SimProcess radio;
            ASSERT_TRUE(radio.start({}));
            SETTINGS.com1 = radio.line();
            RSCOMPORT = 0;
            messages.clear();
            const auto screen = screen_rows();
            for (uint16_t k : c.keys) headless::key(k < 0x100 ? key::word_for_char(static_cast<uint8_t>(k)) : k);
            if (c.starts) {
                // Esc and F4 typed right after the space bar do not cancel.
                headless::at_wait([] {
                    for (uint16_t k : {key::SPACE, key::ESC, key::F4}) kbd::push_key(k, 0);
                });
                headless::pause_ms(0);
                answer(key::ENTER);
            }
            const int16_t result = read ? read_clone() : send_clone(0);
            if (read) {
                EXPECT_EQ(result, c.starts ? 0 : 1);
            }
            EXPECT_TRUE(shown(c.starts ? std::vector<std::string>{read ? READ_DONE : WRITE_DONE}
                                       : std::vector<std::string>{}));
            EXPECT_EQ(headless::pending(), 0u);
            EXPECT_EQ(screen_rows(), screen);
            EXPECT_EQ(COM_ACTIVE, 0);
            radio.stop();
            EXPECT_EQ(frames_of(radio).empty(), !c.starts);
            headless::start();
        }
    }
}

}  // namespace
