// The clone write and read, run in-process on the headless console against
// the simulated radio on a real pseudo-terminal.
#include <fcntl.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "clone_transfer_fixture.h"
#include "doubles/manual_clock.h"
#include "link/port_label.h"
#include "platform/clock.h"
#include "program/program_globals.h"

namespace {

// Channels 0, 7 and 499 cover the first slot, one inside and the last. The radio's memory is
// compared with a model built here, and the read must then bring that same image back into the
// editor.
TEST_F(CloneTransfer, WriteThenReadBackGivesTheSameImage) {
    const std::vector<int> used = {0, 7, 499};
    use_channels(used);
    start_radio();
    // Taken before the window opens, so the later comparisons show that each transfer put back the
    // screen it covered.
    const auto before = screen_rows();
    press_space_then_ok();
    EXPECT_EQ(send_clone(0), 0);
    EXPECT_TRUE(shown({WRITE_DONE}));
    // The completion comes after the port closed and the window went.
    EXPECT_EQ(port_open_at, std::vector<bool>{false});
    EXPECT_EQ(window_at, std::vector<bool>{false});
    EXPECT_EQ(screen_rows(), before);
    EXPECT_TRUE(line_released());
    ASSERT_TRUE(sim.wait_for_log("END"));
    EXPECT_EQ(frames_of(sim), normal_write(used));

    // The radio holds what was sent; the slots not sent stay erased.
    std::vector<uint8_t> expected = fresh_radio();
    // Everything from the options up to the factory area is sent whole. The factory area is not
    // part of a channel write, so the model keeps there what fresh_radio gave it.
    std::memcpy(expected.data() + OPTION_AREA, CLONEBUFF + OPTION_AREA, FACTORY_AREA - OPTION_AREA);
    for (int i : used) {
        const size_t at = SLOT_SIZE * static_cast<size_t>(i);
        std::memcpy(&expected[at], CLONEBUFF + at, SLOT_SIZE);
    }
    EXPECT_EQ(sim.memory(), expected);

    const EditorState written = EditorState::take();
    // A name other than the default, so that "noname.q47" after the read proves the read replaced
    // it.
    std::strcpy(EDITNAME, "mine.q47");
    forget_boxes();
    press_space_then_ok();
    EXPECT_EQ(read_clone(), 0);
    EXPECT_TRUE(shown({READ_DONE}));
    EXPECT_EQ(port_open_at, std::vector<bool>{false});
    EXPECT_EQ(window_at, std::vector<bool>{false});
    EXPECT_EQ(std::vector<uint8_t>(CLONEBUFF, CLONEBUFF + IMAGE_SIZE), expected);
    EXPECT_EQ(EditorState::take().channels, written.channels);
    EXPECT_STREQ(EDITNAME, "noname.q47");
    // Data just read count as unchanged, so a further read would have no unsaved work to ask
    // about.
    EXPECT_EQ(check_chg_buff(), 0);
    EXPECT_EQ(screen_rows(), before);
    EXPECT_TRUE(line_released());
}

TEST_F(CloneTransfer, WriteSendsOneFrameForEveryChannelInUse) {
    std::vector<int> all;
    for (int i = 0; i < CHANNEL_COUNT; ++i) all.push_back(i);
    struct Case {
        std::vector<int> used;
        // The frames are the writes plus three: identification, erase and end. With no channels
        // there are 44 area writes, so 47 frames; with all 500 channels there are 500 + 44 = 544
        // writes, so 547 frames.
        size_t frames, writes;
    } cases[] = {{{}, 47, 44}, {all, 547, 544}};
    for (const Case& c : cases) {
        use_channels(c.used);
        SimProcess radio;
        ASSERT_TRUE(radio.start({}));
        CONFIG.com1 = radio.line();
        forget_boxes();
        // The counter runs on from one transfer to the next, so only its advance can be checked.
        // The 544 steps move it by 4 modulo 10, whether no channel or every channel is in use.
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

// The factory write asks first, naming the data's serial ID, and asks again
// when the radio read last is another; No sends nothing at all.
TEST_F(CloneTransfer, FactoryWriteAsksBeforeItErases) {
    // Each byte gives one hexadecimal digit of the serial ID, so these eight read as 1234ABCD.
    const uint8_t id[8] = {1, 2, 3, 4, 0xA, 0xB, 0xC, 0xD};
    const uint8_t no_id[8] = {};
    const std::string asked = "the data of Serial ID 1234ABCD. Overwrite?";
    const std::string other =
        "The radio read last has Serial ID 99999999, the data carry Serial ID ";
    struct Case {
        const uint8_t* data_id;
        const char* radio_id;            // the radio read last, "" for none
        std::vector<uint16_t> answers;   // to the questions, in order
        std::vector<std::string> boxes;  // what each asked or said
        bool written;
    };
    const uint16_t yes = key::word_for_char('y'), no = key::word_for_char('n');
    // The first question comes in every case. The second comes only after a yes, and only if a
    // radio was read last and its ID differs from that of the data. A refused write therefore ends
    // on a no or the default, while a completed one needs one more Enter to close the completion
    // box.
    const Case cases[] = {
        {id, "", {no}, {asked}, false},
        {id, "", {key::ENTER}, {asked}, false},  // No is the default answer
        {id, "", {yes, key::ENTER}, {asked, FACTORY_DONE}, true},
        {id, "1234ABCD", {yes, key::ENTER}, {asked, FACTORY_DONE}, true},
        {id, "99999999", {yes, no}, {asked, other + "1234ABCD."}, false},
        {id, "99999999", {yes, yes, key::ENTER}, {asked, other + "1234ABCD.", FACTORY_DONE}, true},
        {no_id, "", {yes, key::ENTER}, {"with data that carry no Serial ID.", FACTORY_DONE}, true},
        {no_id, "99999999", {yes, no}, {"no Serial ID", other + "none."}, false},
    };
    use_channels({3});
    for (const Case& c : cases) {
        const std::string what = std::string(c.radio_id) + " " + std::to_string(c.answers.size());
        // Both IDs are set anew for each case, because a completed write changes RADIO_SERIAL_ID
        // to that of the data sent.
        std::memcpy(HARDNOID, c.data_id, sizeof HARDNOID);
        std::snprintf(RADIO_SERIAL_ID, sizeof RADIO_SERIAL_ID, "%s", c.radio_id);
        SimProcess radio;
        ASSERT_TRUE(radio.start({"--cpu-version", "0x0321"}));
        CONFIG.com1 = radio.line();
        forget_boxes();
        con::gotoxy(5, 5);
        con::cputs("editor screen");
        const auto before = screen_rows();
        for (uint16_t k : c.answers) answer(k);
        EXPECT_EQ(send_clone(1), 0) << what;
        EXPECT_TRUE(shown(c.boxes)) << what;
        // No scripted key may be left over: a remaining one would mean that fewer questions were
        // asked than the case expects.
        EXPECT_EQ(headless::pending(), 0u) << what;
        EXPECT_EQ(screen_rows(), before) << what;
        EXPECT_TRUE(line_released()) << what;
        if (c.written) {
            expect_factory_write_only(radio);
            EXPECT_EQ(window_at.back(), false) << "done is said once the window is gone";
            EXPECT_EQ(port_open_at.back(), false) << what;
            // The version given to the simulator shows up here, which proves that the factory
            // write takes it from the radio's identification.
            EXPECT_EQ(CPUVERSION, 0x0321) << what;
            EXPECT_EQ(std::string(RADIO_SERIAL_ID), serial_id(CLONEBUFF)) << what;
        } else {
            // The line was never opened, so nothing can still be on its way.
            for (bool open : port_open_at) EXPECT_FALSE(open) << what;
            EXPECT_TRUE(frames_of(radio).empty()) << what;
            EXPECT_EQ(std::string(RADIO_SERIAL_ID), c.radio_id) << what;
        }
        headless::start();
    }
}

// Once the user said yes, the write runs in the transfer window with its
// progress, as the channel write does.
TEST_F(CloneTransfer, FactoryWriteShowsItsProgressInTheWindow) {
    // The 16th write is refused, so fifteen frames have gone through when the error box appears.
    start_radio({"--fault", "write-nak=16"});
    headless::key(key::word_for_char('y'));
    // The script is played in order: the yes answers the question, these checks run at the next
    // wait, which is the error box, and the Enter closes it. The factory write has no space bar
    // prompt in the window, so its progress starts on row 9 and not below the prompt's lines.
    headless::at_wait([] {
        EXPECT_EQ(text(9, 8, 37), " Writing the factory data into radio ");
        EXPECT_EQ(text(58, 8, 14), "[COM1:9600bps]");
        EXPECT_EQ(text(7, 9, 25), " Data being transmitted. ");
        EXPECT_EQ(text(7, 10, 3), " ..");  // the identification's dot, then a tenth of the frames
        EXPECT_EQ(attr(7, 9), 0x30);
    });
    answer(key::ENTER);
    send_clone(1);
    EXPECT_TRUE(shown({FLASH_WRITE_ERROR}));
    // An error is shown while the window is still up, unlike the completion, which is shown after
    // it has gone.
    EXPECT_EQ(window_at, std::vector<bool>{true});
}

// Channels 0 and 7 in use: write frames 1-2 are channels, 3-14 options, 15-46 tuner.
TEST_F(CloneTransfer, WriteFailuresShowTheirMessageAndLeaveTheEditorAlone) {
    // The refused writes 1, 4 and 46 fall on a channel, an option frame and the last tuner frame,
    // as 2 channels and 44 area frames make 46. A wrong model still leaves 0x0777 as the version:
    // it is taken from a complete identification even when the model is then rejected. A cut or
    // absent identification leaves it at 0.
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
        {0, {"silent-after=2"}, true, FLASH_WRITE_ERROR, 0x0777},
        {0, {"write-nak=1"}, true, FLASH_WRITE_ERROR, 0x0777},
        {0, {"write-nak=4"}, true, FLASH_WRITE_ERROR, 0x0777},
        {0, {"write-nak=46"}, true, FLASH_WRITE_ERROR, 0x0777},
        {1, {}, false, LINE_ERROR, 0},
        {1, {"wrong-model"}, true, WRONG_RADIO, 0x0777},
        {1, {"erase-nak"}, true, ERASE_ERROR, 0x0777},
        {1, {"write-nak=16"}, true, FLASH_WRITE_ERROR, 0x0777},
    };
    use_channels({0, 7});
    for (const Case& c : cases) {
        const std::string what =
            std::to_string(c.factory) + (c.faults.empty() ? "" : " " + c.faults[0]);
        SimProcess radio;
        CONFIG.com1 = NO_PORT;
        if (c.radio) {
            std::vector<std::string> args = {"--cpu-version", "0x0777"};
            for (const std::string& f : c.faults) args.insert(args.end(), {"--fault", f});
            ASSERT_TRUE(radio.start(args)) << what;
            CONFIG.com1 = radio.line();
        }
        // Cleared so that a version left by the case before cannot pass for one received in this
        // case.
        CPUVERSION = 0;
        forget_boxes();
        const EditorState before = EditorState::take();
        const auto screen = screen_rows();
        // The channel write waits for the space bar, the factory write for a yes.
        headless::key(c.factory == 0 ? key::SPACE : key::word_for_char('y'));
        answer(key::ENTER);
        send_clone(c.factory);
        EXPECT_TRUE(shown({c.message})) << what;
        // Shown at once, before the port closes and the window goes.
        ASSERT_EQ(port_open_at.size(), 1u) << what;
        // With NO_PORT the open fails, so the port is closed at the message, yet the window is
        // already up.
        EXPECT_EQ(port_open_at[0], c.radio) << what;
        EXPECT_EQ(window_at[0], true) << what;
        EXPECT_EQ(EditorState::take(), before) << what;
        EXPECT_EQ(screen_rows(), screen) << what;
        EXPECT_EQ(CPUVERSION, c.cpu_version) << what;
        EXPECT_EQ(COM_ACTIVE, 0) << what;
        radio.stop();
        // The end frame belongs to a complete write only, so no failed one may have sent it. The
        // radio is stopped first so that its log no longer grows while it is read.
        for (const std::string& f : frames_of(radio)) EXPECT_NE(f.substr(0, 3), "END") << what;
        headless::start();
    }
}

TEST_F(CloneTransfer, HandshakeLinesOffStopBothTransfersAtOnce) {
    // Exactly one of the two lines is off in each case, so either one alone has to stop a write as
    // well as a read.
    struct Case {
        bool dsr, cts;
        bool read;
    } cases[] = {
        {false, true, false}, {true, false, false}, {false, true, true}, {true, false, true}};
    use_channels({1});
    for (const Case& c : cases) {
        FakeSerialDevice dev;
        dev.dsr_on = c.dsr;
        dev.cts_on = c.cts;
        com_use_device(&dev);
        forget_boxes();
        const EditorState before = EditorState::take();
        press_space_then_ok();
        if (c.read) {
            EXPECT_EQ(read_clone(), 1);
        } else {
            send_clone(0);
        }
        EXPECT_TRUE(shown({LINE_ERROR}));
        // The port was opened, but the lines are tested before the first frame, so not a single
        // byte goes out.
        EXPECT_TRUE(dev.sent.empty());
        EXPECT_FALSE(dev.is_open);
        EXPECT_EQ(COM_ACTIVE, 0);
        EXPECT_EQ(EditorState::take(), before);
        // The device lives for one pass of the loop only, so it must be taken out of use before it
        // goes out of scope.
        com_use_device(nullptr);
    }
}

// The radio's records arrive, but CTS is gone when the PC wants to accept one.
TEST_F(CloneTransfer, ReadStopsWhenARecordCannotBeAccepted) {
    FakeSerialDevice dev;
    script_read(dev, fresh_radio(), 60);
    // Replies are keyed by the number of bytes the PC has sent, so this one answers the first
    // frame, the identification. It is set after script_read so that it replaces the scripted
    // identification and carries version 0x0105.
    dev.replies[CLONE_FRAME_SIZE] = ident_reply(0x0105);
    // The identification and the read request still go out. CTS drops after them, so the first
    // byte held back is the acknowledgement of the first record, and the sent count below stays at
    // two frames.
    dev.cts_off_after = 2 * CLONE_FRAME_SIZE;
    com_use_device(&dev);
    use_channels({1});
    const EditorState before = EditorState::take();
    press_space_then_ok();
    EXPECT_EQ(read_clone(), 1);
    EXPECT_TRUE(shown({LINE_ERROR}));
    EXPECT_EQ(dev.sent.size(), 2 * CLONE_FRAME_SIZE);
    // The version is kept although the read fails later, because the identification had already
    // been taken.
    EXPECT_EQ(CPUVERSION, 0x0105);
    EXPECT_FALSE(dev.is_open);
    EXPECT_EQ(EditorState::take(), before);
}

// A peer that sends a byte every 1.5 s never trips the time-out of a byte,
// but no transfer outlasts its bound, and the cause names it.
TEST_F(CloneTransfer, APeerThatDripsCannotHoldThePort) {
    // Worked back from the figures, the read's wire time at 9600 bit/s is (102,428 - 10,000) / 4 =
    // 23,107 ms. At 2400 bit/s it is four times as long, about 92,428 ms, which gives the bound of
    // 379,710 ms. The fixed 10 s do not grow with the slower rate.
    struct Case {
        bool read;
        int16_t speed;
        int64_t bound_ms;  // four times the longest transfer's wire time, and 10 s
    } cases[] = {{true, 0, 102'428}, {false, 0, 105'333}, {true, 1, 379'710}};
    CONFIG.com1 = "/dev/fake-com1";
    // Time moves by hand here: on a real clock the three cases together would last almost ten
    // minutes.
    manual_clock::start();
    for (const Case& c : cases) {
        const std::string what = (c.read ? "read at " : "write at ") + std::to_string(c.speed);
        // A write of 200 channels waits for 245 acknowledgements: one for the erase, 200 for
        // channels and 44 for areas. At 1.5 s each they need over 367 s, far more than the bound
        // of 105 s, so it is the bound that ends the write and not a lack of replies.
        std::vector<int> many;
        for (int i = 0; i < 200; ++i) many.push_back(i);
        use_channels(c.read ? std::vector<int>{} : many);
        FakeSerialDevice dev;
        if (c.read)
            script_read(dev, fresh_radio(), 60);
        else
            script_write(dev, 201 + 44);
        dev.drip_ms = 1500;
        com_use_device(&dev);
        RSSPEED = c.speed;
        forget_boxes();
        press_space_then_ok();
        const int64_t t0 = clk::monotonic_ms();
        if (c.read)
            EXPECT_EQ(read_clone(), 1) << what;
        else
            send_clone(0);
        const int64_t took = clk::monotonic_ms() - t0;
        // The tolerance is one drip interval, 1.5 s, in either direction.
        EXPECT_LE(std::abs(took - c.bound_ms), 1500) << what << ": " << took;
        // The write runs out of time while waiting for a write to be acknowledged, so it is
        // reported as a flash write error; the read reports a line error.
        EXPECT_TRUE(shown({c.read ? LINE_ERROR : FLASH_WRITE_ERROR})) << what;
        ASSERT_EQ(causes.size(), 1u) << what;
        // The cause gives whole seconds, cut and not rounded: 105,333 ms appears as "105 s".
        const std::string bound =
            std::to_string(c.bound_ms / 1000) + " s, 4 times its wire time at ";
        EXPECT_NE(causes[0].find(bound), std::string::npos) << causes[0];
        EXPECT_NE(causes[0].find(c.speed == 0 ? "9600 bit/s" : "2400 bit/s"), std::string::npos)
            << causes[0];
        EXPECT_EQ(COM_ACTIVE, 0) << what;
        com_use_device(nullptr);
    }
    manual_clock::stop();
}

// Bytes that were waiting before a frame went out answer nothing: a peer
// that has flooded the line with 0x59 is not a radio that took the write.
TEST_F(CloneTransfer, AcknowledgementsWaitingBeforeTheFrameDoNotCount) {
    CONFIG.com1 = "/dev/fake-com1";
    manual_clock::start();
    use_channels({0, 1});
    FakeSerialDevice dev;
    // The acknowledgements arrive right behind the identification reply, so they already wait on
    // the line when the erase frame goes out. If they counted, the erase and the channel writes
    // after it would all seem to be accepted.
    std::vector<uint8_t> flood = ident_reply();
    flood.insert(flood.end(), 4096, ACK);
    dev.replies[CLONE_FRAME_SIZE] = flood;
    com_use_device(&dev);
    press_space_then_ok();
    send_clone(0);
    EXPECT_TRUE(shown({ERASE_ERROR}));
    ASSERT_EQ(causes.size(), 1u);
    EXPECT_NE(causes[0].find("did not answer"), std::string::npos) << causes[0];
    // One frame is the identification and the other the erase; a third would be a channel sent on
    // the strength of a stale byte.
    EXPECT_EQ(dev.sent.size(), 2 * CLONE_FRAME_SIZE) << "the erase, and nothing after it";
    com_use_device(nullptr);
    manual_clock::stop();
}

// A radio with channels 0, 7 and 499 on COM2.
std::vector<uint8_t> radio_with_channels() {
    std::vector<uint8_t> m = fresh_radio();
    for (int i : {0, 7, 499}) {
        uint8_t* s = &m[SLOT_SIZE * static_cast<size_t>(i)];
        s[SLOT_MARKER] = SLOT_USED;
        s[SLOT_MODE] = 2;
        // Channel index 499 gets 700,499 tens of Hz, which the editor holds as 7,004,990 Hz. The
        // bytes go in with the most significant first: 700,000 is stored as 00 0A AE 60.
        const uint32_t f = 700'000u + static_cast<uint32_t>(i);  // tens of Hz
        for (size_t k = 0; k < 4; ++k)
            s[SLOT_RXFREQ + k] = s[SLOT_TXFREQ + k] = static_cast<uint8_t>(f >> (24 - 8 * k));
        // The text is exactly eight characters, the size of the tag field; the buffer is longer
        // for the terminating zero, which is not copied.
        char tag[16];
        std::snprintf(tag, sizeof tag, "RADIO%03d", i);
        std::memcpy(s + SLOT_ALPHA_TAG, tag, 8);
        std::memset(s + SLOT_FLAGS, 0, 8);
    }
    // The first option byte selects the port, and 1 is COM2. A successful read of this memory
    // therefore changes RSCOMPORT, which tests that repeat the read have to set back.
    m[OPTION_AREA] = 1;
    // The bytes change from one position to the next, so an area frame put in the wrong place
    // would show in a comparison of the whole image.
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
        {"short-ident=3", LINE_ERROR, nullptr},  {"wrong-model", WRONG_RADIO, nullptr},
        {"model-tail", WRONG_RADIO, nullptr},    {"silent-after=1", LINE_ERROR, nullptr},
        {"bad-sum=1", LINE_ERROR, "NO-ACK 1"},   {"bad-sum=4", LINE_ERROR, nullptr},
        {"bad-sum=30", LINE_ERROR, "NO-ACK 30"}, {"cut-after=2", LINE_ERROR, nullptr},
        {"cut-after=10", LINE_ERROR, nullptr},   {"bad-marks", BAD_MARKS, nullptr},
    };
    const std::vector<uint8_t> memory = radio_with_channels();
    // The radio holds channels 0, 7 and 499, so these two and the file name differ from anything a
    // read would bring. Data leaking into the editor from a failed read would show in the
    // comparison.
    use_channels({2, 3});
    std::strcpy(EDITNAME, "mine.q47");
    for (const Case& c : cases) {
        SimProcess radio;
        std::vector<std::string> args = {"--fault", c.fault};
        // The PC never answers that record: the radio need not wait long for it.
        if (c.unanswered) args.insert(args.end(), {"--ack-wait", "1000"});
        ASSERT_TRUE(radio.start(args, &memory)) << c.fault;
        CONFIG.com1 = radio.line();
        forget_boxes();
        const EditorState before = EditorState::take();
        // The radio's options name COM2, so this copy shows that a failed read does not take over
        // the port setting.
        const int16_t comport = RSCOMPORT;
        const auto screen = screen_rows();
        press_space_then_ok();
        EXPECT_EQ(read_clone(), 1) << c.fault;
        EXPECT_TRUE(shown({c.message})) << c.fault;
        ASSERT_EQ(port_open_at.size(), 1u) << c.fault;
        EXPECT_TRUE(port_open_at[0]) << c.fault;
        EXPECT_TRUE(window_at[0]) << c.fault;
        EXPECT_EQ(EditorState::take(), before) << c.fault;
        EXPECT_EQ(RSCOMPORT, comport) << c.fault;
        EXPECT_EQ(screen_rows(), screen) << c.fault;
        EXPECT_EQ(COM_ACTIVE, 0) << c.fault;
        if (c.unanswered) {
            // The simulator's log tells that its wait for the acknowledgement ran out, which the
            // PC's side alone could not show.
            EXPECT_TRUE(radio.wait_for_log(c.unanswered)) << c.fault;
        }
        headless::start();
    }
}

TEST_F(CloneTransfer, ReadTakesRecordsInAnyOrderAndTheLastOfTwins) {
    const std::vector<uint8_t> memory = radio_with_channels();
    // The plain count is 64: three channel records, the end of channels and 60 area records. The
    // duplicate makes it 65, since the repeated record is received and acknowledged like any
    // other.
    struct Case {
        const char* fault;
        const char* records;
    } cases[] = {
        {"reverse", "READ-DONE 64"}, {"duplicate", "READ-DONE 65"}, {"end-ffff", "READ-DONE 64"}};
    for (const auto& [fault, records] : cases) {
        SimProcess radio;
        ASSERT_TRUE(radio.start({"--fault", fault}, &memory)) << fault;
        CONFIG.com1 = radio.line();
        // The read before this one has moved the port to COM2, while each new simulator is
        // connected as COM1.
        RSCOMPORT = 0;
        use_channels({});
        forget_boxes();
        press_space_then_ok();
        EXPECT_EQ(read_clone(), 0) << fault;
        EXPECT_TRUE(shown({READ_DONE})) << fault;
        // The whole image is compared, so the order of arrival must have no effect on where a
        // record is stored.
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
        // blank_channel leaves this field at 0, but a slot that is erased in the radio comes back
        // with all its bits set.
        want.tudata = 0xFFFF;
        // The records are compared byte for byte, so a field that the read forgot to reset would
        // be found whichever it is.
        ASSERT_EQ(std::memcmp(&CHDATA[i], &want, sizeof want), 0) << "channel " << i + 1;
    }
    // With no channel records, the end of channels and the 60 area records are what remains.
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
        CONFIG.com1 = radio.line();
        RSCOMPORT = 0;
        // The channels are set first and one is then edited, because the question depends on a
        // change since the last save. The assertion on the changed flag below makes sure that this
        // condition really holds.
        use_channels({2});
        CHDATA[2].rxfreq += 1000;  // an edit since the last save
        std::strcpy(EDITNAME, "mine.q47");
        const EditorState before = EditorState::take();
        ASSERT_EQ(before.changed, 1);
        forget_boxes();
        headless::key(key::SPACE);
        answer(key::word_for_char(static_cast<uint8_t>(c.answer)));
        // Only the accepted read reaches the completion box and needs a key to close it; after a
        // no the read returns without another box.
        if (c.result == 0) answer(key::ENTER);
        EXPECT_EQ(read_clone(), c.result);
        // The question comes with the port still open and the window up.
        ASSERT_FALSE(port_open_at.empty());
        EXPECT_TRUE(port_open_at[0]);
        EXPECT_TRUE(window_at[0]);
        if (c.result == 1) {
            EXPECT_TRUE(shown({UNSAVED}));
            // A no must leave the editor as it was, including the edit that the question was
            // about.
            EXPECT_EQ(EditorState::take(), before);
            EXPECT_EQ(RSCOMPORT, 0);
        } else {
            EXPECT_TRUE(shown({UNSAVED, READ_DONE}));
            // This is the completion, the second box, which comes after the port has been closed.
            EXPECT_FALSE(port_open_at[1]);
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
    // The same simulator is now reachable as COM2 as well, because the read makes the editor
    // switch to that port.
    CONFIG.com2 = sim.line();
    press_space_then_ok();
    EXPECT_EQ(read_clone(), 0);
    EXPECT_EQ(RSCOMPORT, 1);
    EXPECT_EQ(CPUVERSION, 0x0207);

    // The next transfer goes out on COM2.
    CONFIG.com1 = NO_PORT;
    forget_boxes();
    press_space_then_ok();
    send_clone(0);
    EXPECT_TRUE(shown({WRITE_DONE}));
}

TEST_F(CloneTransfer, OnlyTheSpaceBarStartsAndOnlyThePromptCancels) {
    // Esc and F4 cancel at the prompt, while other keys are ignored there. After F1 the Esc closes
    // the help and not the transfer, so the prompt is still waiting and the space bar starts it.
    struct Case {
        std::vector<uint16_t> keys;  // at the prompt
        bool starts;                 // then the space bar
    } cases[] = {
        {{key::ESC}, false},
        {{key::F4}, false},
        {{'x', key::ENTER, key::F2, key::ESC}, false},
        {{key::F1, key::ESC}, true},
        {{key::ENTER, 'q'}, true},
    };
    use_channels({5});
    for (bool read : {false, true}) {
        for (const Case& c : cases) {
            SimProcess radio;
            ASSERT_TRUE(radio.start({}));
            CONFIG.com1 = radio.line();
            RSCOMPORT = 0;
            forget_boxes();
            const auto screen = screen_rows();
            // Plain characters are turned into key words first; values from 0x100 up are key words
            // already and go in unchanged.
            for (uint16_t k : c.keys)
                headless::key(k < 0x100 ? key::word_for_char(static_cast<uint8_t>(k)) : k);
            if (c.starts) {
                // Esc and F4 typed right after the space bar do not cancel.
                headless::at_wait([] {
                    // All three keys are queued at one go, so Esc and F4 are already waiting when
                    // the transfer begins. They must neither stop it nor close its completion box.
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
            // A cancelled transfer has sent no frame at all, not even the identification.
            EXPECT_EQ(frames_of(radio).empty(), !c.starts);
            headless::start();
        }
    }
}

// The port as the user named it: COM1 and COM2 where they stood, a path
// given with --port ending where they end, a long one cut at its start.
TEST_F(CloneTransfer, WindowNamesThePortAsTheUserGaveIt) {
    // The long path is cut to 15 characters, three dots and its last 12. The escape byte is
    // written out as the four characters \x1b, so it cannot act as a control sequence on the
    // screen.
    const struct {
        const char* given;
        int16_t port;
        const char* box;
    } cases[] = {
        {"", 0, "[COM1:9600bps]"},
        {"/dev/ttyUSB0", 1, "[COM2:9600bps]"},  // the path stands for COM1 alone
        {"/dev/ttyUSB0", 0, "[/dev/ttyUSB0:9600bps]"},
        {"tcp:radio:4001", 0, "[tcp:radio:4001:9600bps]"},
        {"/dev/serial/by-id/usb-FTDI_A1-if00-port0", 0, "[...1-if00-port0:9600bps]"},
        {"bad\x1b[2J", 0, "[bad\\x1b[2J:9600bps]"},
    };
    // No port is needed: Esc ends each read at its prompt, where the label can already be seen.
    CONFIG.com1 = CONFIG.com2 = NO_PORT;
    for (const auto& c : cases) {
        std::snprintf(PORT_GIVEN, sizeof PORT_GIVEN, "%s", c.given);
        RSCOMPORT = c.port;
        EXPECT_EQ(port_box_text(port_label(c.port), "9600"), c.box);
        // The box ends at column 71 whatever its length, so it starts at 72 - len. The 14
        // characters of "[COM1:9600bps]" start at column 58.
        const int len = static_cast<int>(std::strlen(c.box));
        std::string shown;
        uint8_t box_attr = 0, before = 0, frame = 0;
        headless::at_wait([&] {
            shown = text(72 - len, 8, len);
            box_attr = attr(72 - len, 8);
            before = ch(71 - len, 8);
            // Column 46 is the one frame cell left between the title, in columns 9 to 45, and the
            // longest box, which starts at 47. It serves as the sample of the plain border.
            frame = ch(46, 8);
        });
        headless::key(key::ESC);
        read_clone();
        EXPECT_EQ(shown, c.box) << c.given;
        EXPECT_EQ(box_attr, 0x3B) << c.given;
        EXPECT_EQ(before, frame) << c.given;  // the frame up to it
    }
    // The label is global, so it is cleared to let the tests after this one see COM1 by its own
    // name.
    PORT_GIVEN[0] = '\0';
}

TEST_F(CloneTransfer, WindowNamesTheTransferAndPortAndOpensAtThatRate) {
    // RSCOMPORT picks the path and RSSPEED the rate, 0 for 9600 and 1 for 2400. The cases cross
    // the two settings for both directions, so mixing them up would be noticed.
    struct Case {
        bool read;
        int16_t port, speed;
        const char* title;
        const char* port_text;
        const char* path;
        uint32_t rate;
    } cases[] = {
        {false, 0, 0, " Writing the channel data into radio ", "[COM1:9600bps]", "/dev/fake-com1",
         9600},
        {false, 1, 1, " Writing the channel data into radio ", "[COM2:2400bps]", "/dev/fake-com2",
         2400},
        {true, 0, 1, " Reading the channel data from radio ", "[COM1:2400bps]", "/dev/fake-com1",
         2400},
        {true, 1, 0, " Reading the channel data from radio ", "[COM2:9600bps]", "/dev/fake-com2",
         9600},
    };
    CONFIG.com1 = "/dev/fake-com1";
    CONFIG.com2 = "/dev/fake-com2";
    for (const Case& c : cases) {
        const std::string what = c.title + std::string(c.port_text);
        FakeSerialDevice dev;
        dev.dsr_on = false;  // the transfer stops right after the open
        com_use_device(&dev);
        RSCOMPORT = c.port;
        RSSPEED = c.speed;
        forget_boxes();
        const auto screen = screen_rows();
        // The window has gone by the time the transfer returns, so everything is copied at the
        // prompt and compared afterwards.
        struct Seen {
            std::string title, port, line1, line2, line3, keys;
            uint8_t title_attr = 0, port_attr = 0, text_attr = 0, frame_attr = 0;
            uint8_t top_left = 0, bottom_right = 0;
            bool shadow = false, no_shadow_outside = false;
        } seen;
        headless::at_wait([&] {
            const size_t title_len = std::strlen(c.title);
            seen.title = text(9, 8, static_cast<int>(title_len));
            seen.title_attr = attr(9 + static_cast<int>(title_len) - 1, 8);
            seen.port = text(58, 8, 14);
            seen.port_attr = attr(71, 8);
            seen.line1 = text(7, 9, 68);
            seen.line2 = text(7, 10, 68);
            seen.line3 = text(7, 11, 68);
            seen.text_attr = attr(7, 9);
            seen.frame_attr = attr(6, 12);
            seen.top_left = ch(6, 8);
            seen.bottom_right = ch(75, 20);
            // The window covers columns 6 to 75 and rows 8 to 20. Its shadow lies two columns to
            // the right and one row down, so it covers columns 76 and 77 from row 9, and row 21
            // from column 8.
            seen.shadow = attr(76, 9) == 0x08 && attr(77, 20) == 0x08 && attr(8, 21) == 0x08 &&
                          attr(77, 21) == 0x08;
            // The two cells just before the shadow starts, one on each side, must keep their own
            // attribute.
            seen.no_shadow_outside = attr(7, 21) != 0x08 && attr(76, 8) != 0x08;
            seen.keys = row(25);
        });
        headless::key(key::SPACE);
        answer(key::ENTER);
        if (c.read) {
            EXPECT_EQ(read_clone(), 1) << what;
        } else {
            send_clone(0);
        }
        EXPECT_EQ(seen.title, c.title) << what;
        EXPECT_EQ(seen.title_attr, 0x3B) << what;
        EXPECT_EQ(seen.port, c.port_text) << what;
        EXPECT_EQ(seen.port_attr, 0x3B) << what;
        // Fills the text up to the 68 cells between the borders, columns 7 to 74, so that
        // leftovers behind the text would be found too.
        auto inside = [](std::string t) { return t.append(68 - t.size(), ' '); };
        EXPECT_EQ(seen.line1, inside(" Connect one end of the interface cable to the radio,"))
            << what;
        EXPECT_EQ(seen.line2, inside(" Then press the space bar on PC.")) << what;
        EXPECT_EQ(seen.line3, std::string(68, ' ')) << what;
        EXPECT_EQ(seen.text_attr, 0x30) << what;
        EXPECT_EQ(seen.frame_attr, 0x3F) << what;
        EXPECT_EQ(seen.top_left, 0xDA) << what;
        EXPECT_EQ(seen.bottom_right, 0xD9) << what;
        EXPECT_TRUE(seen.shadow) << what;
        EXPECT_TRUE(seen.no_shadow_outside) << what;
        EXPECT_NE(seen.keys.find("F1/Help"), std::string::npos) << what;
        EXPECT_NE(seen.keys.find("F4/Cancel"), std::string::npos) << what;
        EXPECT_EQ(dev.opened_path, c.path) << what;
        EXPECT_EQ(dev.opened_rate, c.rate) << what;
        EXPECT_TRUE(shown({LINE_ERROR})) << what;
        EXPECT_EQ(screen_rows(), screen) << what;
        com_use_device(nullptr);
        headless::start();
    }
}

// A radio on the fake line that stops answering at some step; the clock runs
// by hand, so each time-out costs nothing.  The progress line stays visible
// beside the message box.
TEST_F(CloneTransfer, ProgressLineAndMessageWhenTheRadioStopsAtEachStep) {
    // Each value names the step that goes missing, in the order in which the write and then the
    // read reach them.
    enum Stop {
        NO_IDENT,
        NO_ERASE_ACK,
        NO_WRITE_ACK,
        END_NOT_SENT,
        NO_RECORD,
        NO_LAST_AREA
    };
    // A dot is drawn each time DOT_COUNT wraps from 9 to 0, and a write draws one more for the
    // identification. Eleven slots from 0 wrap once and leave 1, which makes two dots; from 9 they
    // wrap twice and leave 0, which makes three. A read of 60 records from 5 reaches 65, so it
    // wraps six times and ends at 5 again.
    struct Case {
        bool read;
        Stop stop;
        int used;  // channels 1 to `used` in use
        uint16_t dots_before;
        std::string message;
        std::string progress;  // the start of the line under " Data being ..."; "" not seen
        uint16_t dots_after;
        size_t frames;  // frames the PC sent
    } cases[] = {
        {false, NO_IDENT, 0, 3, LINE_ERROR, "       ", 3, 1},
        {false, NO_ERASE_ACK, 0, 3, ERASE_ERROR, " .     ", 3, 2},
        // The 12th channel is not acknowledged: 11 slots done.
        {false, NO_WRITE_ACK, 12, 0, FLASH_WRITE_ERROR, " ..    ", 1, 14},
        {false, NO_WRITE_ACK, 12, 9, FLASH_WRITE_ERROR, " ...   ", 0, 14},
        // 500 slots and 44 area frames; the line is under the box.
        {false, END_NOT_SENT, 0, 0, LINE_ERROR, "", 4, 46},
        {true, NO_IDENT, 0, 3, LINE_ERROR, "       ", 3, 1},
        {true, NO_RECORD, 0, 3, LINE_ERROR, "       ", 3, 2},
        {true, NO_LAST_AREA, 0, 0, LINE_ERROR, " ......", 0, 2},  // 60 records, no first dot
        {true, NO_LAST_AREA, 0, 5, LINE_ERROR, " ......", 5, 2},  // 65 steps
    };
    const std::vector<uint8_t> memory = fresh_radio();
    CONFIG.com1 = "/dev/fake-com1";
    for (const Case& c : cases) {
        const std::string what = std::string(c.read ? "read " : "write ") + std::to_string(c.stop) +
                                 " from " + std::to_string(c.dots_before);
        std::vector<int> used;
        for (int i = 0; i < c.used; ++i) used.push_back(i);
        use_channels(used);
        FakeSerialDevice dev;
        if (c.read) {
            // The request brings the first record and each answered acknowledgement the next, so
            // 59 answers give 60 of the 61 records and leave the last area out. With 0 answers the
            // first record would still come, which is why NO_RECORD also removes the reply keyed
            // at two frames.
            if (c.stop != NO_IDENT) script_read(dev, memory, c.stop == NO_LAST_AREA ? 59 : 0);
            if (c.stop == NO_RECORD) dev.replies.erase(2 * CLONE_FRAME_SIZE);
        } else {
            // The first acknowledgement is for the erase. Twelve therefore cover the erase and 11
            // channels, leaving the 12th without one, and 45 cover the erase and the 44 area
            // frames.
            const size_t acks = c.stop == NO_ERASE_ACK ? 0 : c.stop == NO_WRITE_ACK ? 12 : 45;
            if (c.stop != NO_IDENT) script_write(dev, acks);
            // The identification, the erase and 44 area writes make 46 frames. CTS drops right
            // after them, so the end frame cannot go out and the message is a line error instead
            // of a write error.
            if (c.stop == END_NOT_SENT) dev.cts_off_after = 46 * CLONE_FRAME_SIZE;
        }
        com_use_device(&dev);
        DOT_COUNT = c.dots_before;
        forget_boxes();
        std::string status, progress;
        headless::key(key::SPACE);
        headless::at_wait([&] {       // at the message box
            status = text(7, 12, 6);  // the box's frame covers the rest
            progress = text(7, 13, 7);
        });
        answer(key::ENTER);
        if (c.read) {
            EXPECT_EQ(read_clone(), 1) << what;
        } else {
            send_clone(0);
        }
        EXPECT_TRUE(shown({c.message})) << what;
        EXPECT_EQ(status, " Data ") << what;
        if (!c.progress.empty()) {
            EXPECT_EQ(progress, c.progress) << what;
        }
        EXPECT_EQ(DOT_COUNT, c.dots_after) << what;
        // Whole frames only, and none after the step that failed.
        const size_t acks_sent = c.read && c.stop == NO_LAST_AREA ? 60 : 0;
        EXPECT_EQ(dev.sent.size(), c.frames * CLONE_FRAME_SIZE + acks_sent) << what;
        EXPECT_EQ(COM_ACTIVE, 0) << what;
        com_use_device(nullptr);
        headless::start();
    }
}

// Damaged end marks are found before the unsaved-data question could be asked.
TEST_F(CloneTransfer, ReadTestsTheEndMarksBeforeAskingAboutUnsavedWork) {
    const std::vector<uint8_t> memory = radio_with_channels();
    start_radio({"--fault", "bad-marks"}, &memory);
    use_channels({2});
    // Both conditions hold at once, unsaved work and damaged marks, so the single message below
    // shows which test comes first. Asked the other way round, the user could agree to drop the
    // work for an image that is then rejected.
    CHDATA[2].rxfreq += 1000;  // an edit since the last save
    const EditorState before = EditorState::take();
    ASSERT_EQ(before.changed, 1);
    press_space_then_ok();
    EXPECT_EQ(read_clone(), 1);
    EXPECT_TRUE(shown({BAD_MARKS}));
    EXPECT_EQ(EditorState::take(), before);
    // What arrived stays in the image buffer.
    EXPECT_EQ(CLONEBUFF[SLOT_SIZE * 7 + SLOT_ALPHA_TAG], 'R');
}

}  // namespace

// A backup that cannot be written: said in a box while the window is up,
// with the reason on its free rows; the read itself is taken.
TEST_F(CloneTransfer, ABackupThatCannotBeWrittenIsShownOnTheWindowsFreeRows) {
    std::filesystem::create_directories(state_dir + "/cq47");
    // A plain file takes the place of the backup folder, so making that folder fails although its
    // parent exists.
    std::ofstream(state_dir + "/cq47/backups") << "in the way";
    start_radio();
    headless::key(key::SPACE);
    // Two boxes follow, the one about the backup and the completion, and each needs its own Enter.
    answer(key::ENTER);
    answer(key::ENTER);
    EXPECT_EQ(read_clone(), 0);
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_NE(messages[0].find("No backup kept of this transfer;"), std::string::npos)
        << messages[0];
    EXPECT_EQ(causes[0], state_dir + "/cq47/backups: the folder for the backups cannot be made");
    // The backup box comes while the window is up and the completion after it has gone.
    EXPECT_EQ(window_at, (std::vector<bool>{true, false}));
    EXPECT_NE(messages[1].find("Data input complete."), std::string::npos) << messages[1];
}
