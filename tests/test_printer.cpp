/*
 * Checks the printing layer without the editor, from parsing a destination through the printer
 * status to the bytes a job delivers. Files and /dev entries stand for the raw forms, while the
 * queue tests talk to a CupsScheduler started for the purpose and are skipped if it cannot start.
 * A job's failure is looked for in the result of close(), since write_text() is called without
 * looking at any result.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <string>

#include "platform/cups_library.h"
#include "platform/printer.h"
#include "tests/cups_scheduler.h"

namespace {

std::string temp_path(const char* name) {
    return testing::TempDir() + "cq47_printer_" + std::to_string(getpid()) + "_" + name;
}

// The result goes out through a pointer because ASSERT_TRUE needs a function returning void. If
// open() fails, the helper returns early and *closed_ok keeps the caller's value, so callers
// preset it to the opposite of what they expect.
void print_section(const prn::Destination& dest, const char* text, bool* closed_ok) {
    prn::Job job;
    ASSERT_TRUE(job.open(dest, "cq47 test"));
    job.write_text(text);
    *closed_ok = job.close();
}

}  // namespace

TEST(PrinterDestination, ParsesEveryFormAndRefusesTheRest) {
    struct Case {
        const char* text;
        bool ok;
        prn::Kind kind;
        const char* name;
    };
    const Case cases[] = {
        {"", true, prn::Kind::CUPS, ""},
        {"cups", true, prn::Kind::CUPS, ""},
        {"cups:office", true, prn::Kind::CUPS, "office"},
        {"device:/dev/usb/lp0", true, prn::Kind::DEVICE, "/dev/usb/lp0"},
        {"file:/tmp/print.txt", true, prn::Kind::FILE, "/tmp/print.txt"},
        {"cups:", false, prn::Kind::CUPS, ""},
        {"file:relative.txt", false, prn::Kind::CUPS, ""},
        {"device:", false, prn::Kind::CUPS, ""},
        {"/dev/lp0", false, prn::Kind::CUPS, ""},
        {"lpr", false, prn::Kind::CUPS, ""},
    };
    for (const Case& c : cases) {
        prn::Destination d;
        std::string error;
        EXPECT_EQ(prn::parse_destination(c.text, d, error), c.ok) << c.text;
        // A refused text must give an error message; the kind and name in its row are fillers and
        // are not compared. "cups:" is refused although plain "cups" is accepted, because the
        // colon calls for a name.
        if (!c.ok) {
            EXPECT_FALSE(error.empty()) << c.text;
            continue;
        }
        EXPECT_EQ(d.kind, c.kind) << c.text;
        EXPECT_EQ(d.name, c.name) << c.text;
    }
}

TEST(PrinterStatus, ReadyOnlyWhenSelectedWithoutFaults) {
    using namespace prn;
    EXPECT_TRUE(status_ready(STATUS_SELECTED));
    EXPECT_TRUE(status_ready(STATUS_SELECTED | 0x80 | 0x40));
    for (uint8_t fault : {STATUS_TIME_OUT, STATUS_IO_ERROR, STATUS_PAPER_OUT})
        EXPECT_FALSE(status_ready(static_cast<uint8_t>(STATUS_SELECTED | fault)));
    // No fault bit is set here, yet the printer is not ready: the selected bit is required as
    // well.
    EXPECT_FALSE(status_ready(0));
}

TEST(PrinterFile, AppendsWithCarriageReturnsAndIsAlwaysReady) {
    const std::string path = temp_path("append.txt");
    unlink(path.c_str());
    prn::Destination dest{prn::Kind::FILE, path};
    EXPECT_TRUE(prn::status_ready(prn::printer_status(dest)));
    bool ok = false;
    // Each \n becomes \r\n while \f passes unchanged. The second job lands directly behind the
    // first, which gives "line\fsecond\r\n\f" at the join.
    print_section(dest, "  File Name: a.q47\n\n\nline\f", &ok);
    EXPECT_TRUE(ok);
    print_section(dest, "second\n\f", &ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(CupsScheduler::read(path), "  File Name: a.q47\r\n\r\n\r\nline\fsecond\r\n\f");
    unlink(path.c_str());
}

TEST(PrinterFile, UnopenableDestinationAndFailedWritesAreReported) {
    prn::Job job;
    EXPECT_FALSE(job.open({prn::Kind::FILE, "/nonexistent-dir/x/print.txt"}, "t"));
    // Closing a job that never opened reports failure too, and the same object can be opened again
    // afterwards.
    EXPECT_FALSE(job.close());
    // /dev/full takes the open and refuses every byte.
    ASSERT_TRUE(job.open({prn::Kind::DEVICE, "/dev/full"}, "t"));
    job.write_text("lost\n");
    EXPECT_FALSE(job.close());
}

TEST(PrinterDevice, WithoutPortStatusReadyWhenItOpens) {
    EXPECT_TRUE(prn::status_ready(prn::printer_status({prn::Kind::DEVICE, "/dev/null"})));
    EXPECT_FALSE(prn::status_ready(prn::printer_status({prn::Kind::DEVICE, "/nonexistent/lp0"})));
}

TEST(PrinterCups, JobsReachTheQueueAndStoppedOrRejectingQueuesAreNotReady) {
    CupsScheduler cups;
    std::string why;
    if (!cups.start({{"capq", false, true}, {"stopq", true, true}, {"rejq", false, false}}, why))
        GTEST_SKIP() << why;

    EXPECT_TRUE(prn::status_ready(prn::printer_status({prn::Kind::CUPS, ""})));
    EXPECT_TRUE(prn::status_ready(prn::printer_status({prn::Kind::CUPS, "capq"})));
    const uint8_t stopped = prn::printer_status({prn::Kind::CUPS, "stopq"});
    EXPECT_FALSE(prn::status_ready(stopped));
    // The two refusals differ in their bits: a stopped queue loses the selected bit, a rejecting
    // one gains the I/O error bit, and an unknown name gives exactly the time-out value.
    EXPECT_EQ(stopped & prn::STATUS_SELECTED, 0);
    const uint8_t rejecting = prn::printer_status({prn::Kind::CUPS, "rejq"});
    EXPECT_FALSE(prn::status_ready(rejecting));
    EXPECT_NE(rejecting & prn::STATUS_IO_ERROR, 0);
    EXPECT_EQ(prn::printer_status({prn::Kind::CUPS, "nosuchq"}), prn::STATUS_TIME_OUT);

    bool ok = false;
    // The empty name stands for the default queue, which is capq here. The 0xB3 bytes must arrive
    // as they are, with no conversion to another character set.
    print_section({prn::Kind::CUPS, ""}, "  File Name: x.q47\n\n\n\xB3 1 \xB3\n\f", &ok);
    EXPECT_TRUE(ok);
    const std::string first = "  File Name: x.q47\r\n\r\n\r\n\xB3 1 \xB3\r\n\f";
    EXPECT_EQ(cups.wait_output("capq", first.size()), first);
    print_section({prn::Kind::CUPS, "capq"}, "second job\n\f", &ok);
    EXPECT_TRUE(ok);
    const std::string both = first + "second job\r\n\f";
    // The output of a queue accumulates over its jobs, so the second check expects both texts in a
    // row.
    EXPECT_EQ(cups.wait_output("capq", both.size()), both);

    // A queue that refuses jobs fails the printout instead of losing it silently.
    print_section({prn::Kind::CUPS, "rejq"}, "refused\n", &ok);
    EXPECT_FALSE(ok);
}

TEST(PrinterCups, WithoutTheLibraryNotReadyWithItsCauseAndJobsFail) {
    cupslib::use_library("libcups-not-on-this-machine.so.2");
    for (const char* queue : {"", "office"}) {
        std::string cause;
        EXPECT_FALSE(prn::status_ready(prn::printer_status({prn::Kind::CUPS, queue}, &cause)));
        EXPECT_EQ(cause, "The CUPS library (libcups-not-on-this-machine.so.2) is not installed.");
        // Opening still succeeds without the library, as print_section() asserts; the loss shows
        // when the job is closed.
        bool ok = true;
        print_section({prn::Kind::CUPS, queue}, "lost\n", &ok);
        EXPECT_FALSE(ok) << queue;
    }
    // The raw forms never need it.
    std::string cause;
    EXPECT_TRUE(prn::status_ready(prn::printer_status({prn::Kind::DEVICE, "/dev/null"}, &cause)));
    EXPECT_EQ(cause, "");
    // A library without the functions counts as missing too.
    cupslib::use_library("libm.so.6");
    // libm loads but has no CUPS functions, so the cause names the function that was looked up in
    // vain. The library choice is global to the process and is put back below for later tests.
    EXPECT_FALSE(prn::status_ready(prn::printer_status({prn::Kind::CUPS, ""}, &cause)));
    EXPECT_EQ(cause, "The CUPS library lacks cupsGetNamedDest.");
    cupslib::use_library(cupslib::LIBRARY_NAME);
}
