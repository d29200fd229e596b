/*
 * Runs the whole program under a scripted keyboard to check its print command: the question, the
 * not-ready message, the printed bytes and the screen afterwards. A test first queues keys and
 * at_wait callbacks; run() then plays them in order, so the checks inside the callbacks happen in
 * the middle of the program. The expected printout comes from calling the print functions directly
 * on a reference file at such a wait, with the same data the command prints next.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>

#include "editor/channel_printout.h"
#include "editor/main_loop.h"
#include "platform/config_file.h"
#include "platform/cups_library.h"
#include "platform/key_words.h"
#include "program/channel_record.h"
#include "settings/settings_printout.h"
#include "test_support.h"
#include "tests/cups_scheduler.h"

namespace {

constexpr char QUESTION[] = "Printing the channel data. Printer ready?";
constexpr char NOT_READY[] = "Printer not ready!! Please try again.";

bool box_shows(const char* text) {
    for (int y = 10; y <= 16; ++y)
        if (headless::row(y).find(text) != std::string::npos) return true;
    return false;
}

// The text without blanks and frame, so the box may break its lines anywhere.
std::string squeezed(const std::string& text) {
    std::string all;
    // The cast matters where char is signed: there a frame byte such as 0xB3 would be negative,
    // pass the test and stay in the text.
    for (char c : text)
        if (c != ' ' && static_cast<unsigned char>(c) < 0x80) all += c;
    return all;
}

// The box's lines from the one that starts "Printer", each up to the frame.
std::string box_text() {
    std::string all;
    size_t left = std::string::npos;
    for (int y = 8; y <= 18; ++y) {
        const std::string row = headless::row(y);
        // The first row with "Printer" fixes the column for the rows below. With the word at
        // column 20, each later row is read from 20 up to its first byte of 0x80 or more. If no
        // row has the word, the result is empty.
        if (left == std::string::npos) left = row.find("Printer");
        if (left == std::string::npos) continue;
        size_t right = left;
        while (right < row.size() && static_cast<unsigned char>(row[right]) < 0x80) ++right;
        all += squeezed(row.substr(left, right - left));
    }
    return all;
}

class PrintCommand : public ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        const std::string base = testing::TempDir() + "cq47_printcmd_" + std::to_string(getpid());
        out_ = base + ".txt";
        ref_ = base + "_ref.txt";
        // A FILE destination appends, so a leftover file would end up in front of the new
        // printout. The process id keeps test processes running side by side apart.
        unlink(out_.c_str());
        unlink(ref_.c_str());
    }
    void TearDown() override {
        cupslib::use_library(cupslib::LIBRARY_NAME);
        unsetenv("CQ47_PRINTER");
        unlink(out_.c_str());
        unlink(ref_.c_str());
        ProgramTest::TearDown();
    }
    static void quit() {
        headless::keys({key::F2, key::word_for_char('q'), key::word_for_char('y')});
    }
    static void choose_print() { headless::keys({key::F2, key::word_for_char('p')}); }
    // The printout the editor screen gives now, channels then settings.
    void print_reference() const {
        // Both calls append to one file, which puts the settings behind the channels. A failed
        // ASSERT leaves this method, not the test that called it.
        ASSERT_TRUE(print_chdata({prn::Kind::FILE, ref_}));
        ASSERT_TRUE(print_common({prn::Kind::FILE, ref_}));
    }
    // Print to a file as the user does: the printout is what the editor
    // screen gives, with the screen back after it; `more` checks it further.
    void print_to_file(std::function<void(const std::string&)> more = nullptr) {
        // The reference is taken at the wait just before the command's keys, so both printouts are
        // made from the same channels and settings.
        headless::at_wait([this] {
            CONFIG.printer = "file:" + out_;
            print_reference();
        });
        choose_print();
        headless::key(key::word_for_char('y'));
        // The callback runs after this method has returned, so `more` is captured by copy; a
        // reference to it would dangle.
        headless::at_wait([this, more] {
            expect_editor_screen();
            const std::string out = CupsScheduler::read(out_);
            EXPECT_EQ(out, CupsScheduler::read(ref_));
            if (more) more(out);
        });
    }
    // The table is back with the cursor row, and the main key bar.
    static void expect_editor_screen() {
        EXPECT_EQ(text(3, 8, 3), "001");
        EXPECT_EQ(attr(8, 8), 0x1F);
        EXPECT_EQ(text(3, 9, 3), "002");
        EXPECT_EQ(attr(8, 9), 0x17);
        EXPECT_EQ(text(2, 25, 18), "F1/Help (H)       ");
        EXPECT_FALSE(box_shows(NOT_READY));
    }
    std::string out_, ref_;
};

}  // namespace

TEST_F(PrintCommand, AskedRefusedNotReadyAndPrinted) {
    setenv("CQ47_PRINTER", ("file:" + out_).c_str(), 1);
    headless::key(key::ENTER);  // the title
    headless::at_wait([] { CHDATA[2].empty = 0; });

    // No: nothing is printed.
    choose_print();
    headless::at_wait([] { EXPECT_TRUE(box_shows(QUESTION)); });
    headless::key(key::word_for_char('n'));
    headless::at_wait([this] {
        EXPECT_NE(access(out_.c_str(), F_OK), 0);
        expect_editor_screen();
    });

    // Not ready: the message, nothing printed.
    headless::at_wait([] { CONFIG.printer = "device:/nonexistent/lp0"; });
    choose_print();
    headless::key(key::word_for_char('y'));
    headless::at_wait([] { EXPECT_TRUE(box_shows(NOT_READY)); });
    headless::key(key::ENTER);
    headless::at_wait([this] {
        EXPECT_NE(access(out_.c_str(), F_OK), 0);
        expect_editor_screen();
    });

    // Ready: channels, then every section of the level, and the screen back.
    print_to_file([](const std::string& out) {
        EXPECT_NE(out.find("Serial ID no:"), std::string::npos);
        EXPECT_NE(out.find("DTCXO1:"), std::string::npos);
        // Channels, the full option page, factory data, temperatures: one form feed each.
        EXPECT_EQ(std::count(out.begin(), out.end(), '\f'), 1 + 1 + 1 + 1);
    });

    // A job that fails on the way says so, once.
    headless::at_wait([] { CONFIG.printer = "device:/dev/full"; });
    // /dev/full can be opened but refuses every write, so the message comes from the printing
    // itself. One Enter must bring the editor screen back; a second message would fail the check
    // that follows.
    choose_print();
    headless::key(key::word_for_char('y'));
    headless::at_wait([] { EXPECT_TRUE(box_shows(NOT_READY)); });
    headless::key(key::ENTER);
    headless::at_wait([] { expect_editor_screen(); });
    quit();
    // Everything queued above happens in here. Zero pending afterwards shows that the script was
    // used up and no callback was left out with its checks.
    EXPECT_EQ(run({"/4830"}), 0);
    EXPECT_EQ(headless::pending(), 0u);
}

TEST_F(PrintCommand, MalformedPrinterStopsStartUp) {
    // The temporary stream closes at the end of the statement, so the line is written out before
    // run() starts.
    std::ofstream(std::getenv("CQ47_CONFIG")) << "printer = /dev/lp0\n";
    testing::internal::CaptureStderr();
    EXPECT_EQ(run(), 2);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find(".conf:1: printer: use cups, cups:NAME, device:PATH or file:PATH"),
              std::string::npos)
        << err;
}

TEST_F(PrintCommand, ThroughTheSystemPrintQueue) {
    CupsScheduler cups;
    std::string why;
    if (!cups.start({{"capq", false, true}, {"stopq", true, true}, {"rejq", false, false}}, why))
        GTEST_SKIP() << why;
    setenv("CQ47_PRINTER", "cups:capq", 1);
    headless::key(key::ENTER);
    headless::at_wait([this] { print_reference(); });
    choose_print();
    headless::key(key::word_for_char('y'));
    headless::at_wait([&] {
        expect_editor_screen();
        const std::string want = CupsScheduler::read(ref_);
        // The job still has to pass through the scheduler, so the test waits for the expected
        // number of bytes before comparing.
        EXPECT_EQ(cups.wait_output("capq", want.size()), want);
    });
    for (const char* queue : {"cups:stopq", "cups:rejq"}) {
        // These callbacks run after the loop has ended, so each keeps its own copy of the pointer.
        headless::at_wait([queue] { CONFIG.printer = queue; });
        choose_print();
        headless::key(key::word_for_char('y'));
        headless::at_wait([queue] { EXPECT_TRUE(box_shows(NOT_READY)) << queue; });
        headless::key(key::ENTER);
    }
    quit();
    EXPECT_EQ(run({"/s"}), 0);
    EXPECT_EQ(headless::pending(), 0u);
    EXPECT_EQ(CupsScheduler::read(cups.output_of("stopq")), "");
    EXPECT_EQ(CupsScheduler::read(cups.output_of("rejq")), "");
}

TEST_F(PrintCommand, WithoutTheCupsLibraryFilesPrintAndCupsSaysWhy) {
    cupslib::use_library("libcups-not-on-this-machine.so.2");
    setenv("CQ47_PRINTER", "cups", 1);
    headless::key(key::ENTER);
    choose_print();
    headless::key(key::word_for_char('y'));
    headless::at_wait([] {
        // The box may wrap the message anywhere, so both sides are compared without blanks: "not
        // ready!! Please" turns into "notready!!Please" wherever the line breaks.
        EXPECT_NE(box_text().find(squeezed(std::string(NOT_READY) +
                                           " The CUPS library (libcups-not-on-this-machine.so.2) "
                                           "is not installed.")),
                  std::string::npos)
            << box_text();
    });
    headless::key(key::ENTER);
    print_to_file();
    quit();
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(headless::pending(), 0u);
}
