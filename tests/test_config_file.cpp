/*
 * Checks how the settings file is parsed, located and refused. Some tests hand text straight to
 * parse_config with a made-up file name and compare the exact error. Others write a scratch file,
 * point CQ47_CONFIG at it and look at the global CONFIG that load_config fills. Environment and
 * CONFIG belong to the whole process, so the tests that touch them unset the variables and call
 * reset_config before they end.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "platform/config_file.h"
#include "scratch_dir.h"

// Blanks around key and value are dropped, and a # inside a value stays when no blank precedes it,
// as in /tmp/p#2.
TEST(ConfigFile, ParsesKeysAndComments) {
    ProgramConfig s;
    std::string error;
    ASSERT_TRUE(
        parse_config("# comment\n\n factory_code = 4830 \nservice_code=s\n"
                     "com1 = /dev/serial/by-id/usb-x\ncom2=/tmp/p#2\nprinter = device:/dev/lp0\n",
                     "t.conf", s, error))
        << error;
    EXPECT_EQ(s.factory_code, "4830");
    EXPECT_EQ(s.service_code, "s");
    EXPECT_EQ(s.com1, "/dev/serial/by-id/usb-x");
    EXPECT_EQ(s.com2, "/tmp/p#2");
    EXPECT_EQ(s.printer, "device:/dev/lp0");
    ProgramConfig empty;
    // An empty factory_code is valid, although one with three digits is not. The com1 this text
    // does not mention keeps its default.
    ASSERT_TRUE(parse_config("factory_code =\n", "t.conf", empty, error));
    EXPECT_TRUE(empty.factory_code.empty());
    EXPECT_EQ(empty.com1, "/dev/ttyS0");
}

// Blank and comment lines count towards the line number: in the second case the faulty line comes
// after an empty one and a comment and is reported as 3.
TEST(ConfigFile, ErrorsNameFileAndLine) {
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"colour = red\n", "t.conf:1: unknown key 'colour'"},
        {"\n# x\nfactory_code 4830\n", "t.conf:3: expected 'key = value'"},
        {"factory_code = 483\n", "t.conf:1: factory_code must be four digits"},
        {"factory_code = 48a0\n", "t.conf:1: factory_code must be four digits"},
        {"service_code = 1\n", "t.conf:1: service_code must be one letter"},
        {"service_code = ab\n", "t.conf:1: service_code must be one letter"},
        {"com1 =\n", "t.conf:1: com1 needs a device path"},
        {"printer = /dev/lp0\n",
         "t.conf:1: printer: use cups, cups:NAME, device:PATH or file:PATH"},
        {"\nprinter = file:out.txt\n", "t.conf:2: printer: \"file:\" needs an absolute path"},
        {"printer = cups:\n", "t.conf:1: printer: nothing after \"cups:\""},
    };
    for (const auto& c : cases) {
        ProgramConfig s;
        std::string error;
        EXPECT_FALSE(parse_config(c.text, "t.conf", s, error)) << c.text;
        EXPECT_EQ(error, c.error);
    }
}

TEST(ConfigFile, EnvironmentNamesTheFile) {
    const ScratchDir dir("cq47-settings");
    const std::string path = dir.file("cq47.conf");
    // The temporary stream is destroyed at the end of the statement, so the text is written out
    // before load_config opens the file.
    std::ofstream(path) << "service_code = q\n";
    setenv("CQ47_CONFIG", path.c_str(), 1);
    std::string error;
    EXPECT_TRUE(load_config("/nonexistent", error)) << error;
    EXPECT_EQ(CONFIG.service_code, "q");
    EXPECT_EQ(CONFIG.source, path);
    // A file named by the environment must exist. When it is missing the load fails instead of
    // carrying on with defaults.
    setenv("CQ47_CONFIG", (path + ".missing").c_str(), 1);
    EXPECT_FALSE(load_config("/nonexistent", error));
    unsetenv("CQ47_CONFIG");
    reset_config();
    std::remove(path.c_str());
}

TEST(ConfigFile, CommentsAfterValuesBomAndNul) {
    // A # starts a comment when a space or tab comes before it. The byte order mark is skipped at
    // the start of the text, but on a later line it becomes part of the key. The literals are
    // split after \xBF because the c of com1 would otherwise be read as another hex digit.
    const struct {
        const char* text;
        size_t length;  // 0: up to the NUL
        const char* com1;
        const char* error;
    } cases[] = {
        {"com1 = /dev/ttyUSB0 # the radio\n", 0, "/dev/ttyUSB0", nullptr},
        {"com1 = /dev/ttyUSB0\t# tab before it\n", 0, "/dev/ttyUSB0", nullptr},
        {"com1 = /tmp/p#2 # the second\n", 0, "/tmp/p#2", nullptr},
        {"com1 = # nothing but a comment\n", 0, nullptr, "t.conf:1: com1 needs a device path"},
        {"\xEF\xBB\xBF"
         "com1 = /dev/ttyS3\n",
         0, "/dev/ttyS3", nullptr},
        {"com1 = /dev/ttyS3\n\xEF\xBB\xBF"
         "com2 = x\n",
         0, nullptr,
         "t.conf:2: unknown key '\xEF\xBB\xBF"
         "com2'"},
        {"# x\ncom1 = /dev/tty\0S3\n", 22, nullptr, "t.conf:2: expected 'key = value'"},
        {"com1 = /dev/ttyS3\r\n", 0, "/dev/ttyS3", nullptr},
    };
    for (const auto& c : cases) {
        // A plain conversion would stop at the NUL and leave the valid path /dev/tty. The explicit
        // 22 bytes reach past it to S3, so the parser sees the NUL and must refuse the line.
        const std::string text = c.length ? std::string(c.text, c.length) : std::string(c.text);
        ProgramConfig s;
        std::string error;
        const bool ok = parse_config(text, "t.conf", s, error);
        if (c.error) {
            EXPECT_FALSE(ok) << text;
            EXPECT_EQ(error, c.error) << text;
        } else {
            EXPECT_TRUE(ok) << text << error;
            EXPECT_EQ(s.com1, c.com1) << text;
        }
    }
}

// Control bytes and malformed UTF-8 are written out as \x and two hex digits, byte by byte, while
// ordinary UTF-8 text passes unchanged. Being well formed is not enough: C2 9B is valid UTF-8 but
// encodes a control character, so it is spelled out too.
TEST(ConfigFile, EchoedNamesCannotActOnTheTerminal) {
    const struct {
        std::string in, out;
    } cases[] = {
        {"\x1b]0;owned\x07", "\\x1b]0;owned\\x07"},
        {"tab\there\x7f", "tab\\x09here\\x7f"},
        {"caf\xC3\xA9 \xE2\x82\xAC", "caf\xC3\xA9 \xE2\x82\xAC"},  // UTF-8 shows as it is
        {"\xC2\x9B"
         "2J",
         "\\xc2\\x9b2J"},  // C1 CSI, UTF-8 encoded
        {"\x9b"
         "2J \xC3",
         "\\x9b2J \\xc3"},                                                 // raw C1, cut sequence
        {"\xE0\x80\xAF \xED\xA0\x80", "\\xe0\\x80\\xaf \\xed\\xa0\\x80"},  // overlong, surrogate
        // Text that turns itself around: override, isolate, mark; a dash stays.
        {"a\xE2\x80\xAEtxt.exe", "a\\xe2\\x80\\xaetxt.exe"},
        {"\xE2\x81\xA6x\xE2\x81\xA9 \xE2\x80\x8F\xD8\x9C",
         "\\xe2\\x81\\xa6x\\xe2\\x81\\xa9 \\xe2\\x80\\x8f\\xd8\\x9c"},
        {"\xE2\x80\x94 \xE2\x80\xA6", "\xE2\x80\x94 \xE2\x80\xA6"},
    };
    for (const auto& c : cases) EXPECT_EQ(escape_for_terminal(c.in), c.out);

    ProgramConfig s;
    std::string error;
    // Both the file name and the unknown key are repeated in the message, so each carries a
    // control byte here and both must come out escaped.
    EXPECT_FALSE(parse_config("\x1b]0;title\x07 = 1\n", "t\x1b.conf", s, error));
    EXPECT_EQ(error, "t\\x1b.conf:1: unknown key '\\x1b]0;title\\x07'");
}

TEST(ConfigFile, LimitsRefuseAtOnce) {
    const std::string long_line = "printer = " + std::string(CONFIG_LINE_LIMIT, 'x') + "\n";
    ProgramConfig s;
    std::string error;
    EXPECT_FALSE(parse_config("# ok\n" + long_line, "t.conf", s, error));
    EXPECT_EQ(error, "t.conf:2: line longer than 4096 bytes");
    // "printer = file:/" is 16 characters, so the line is exactly 4096 long without its newline.
    // The limit itself is still allowed.
    const std::string fits = "printer = file:/" + std::string(CONFIG_LINE_LIMIT - 16, 'x') + "\n";
    EXPECT_TRUE(parse_config(fits, "t.conf", s, error)) << error;

    // A huge file (sparse, so the test costs nothing) is refused by its size.
    const ScratchDir dir("cq47-settings");
    const std::string path = dir.file("cq47.conf");
    {
        // The inner block closes the stream, so the line is in the file before its size is
        // changed.
        std::ofstream f(path);
        f << "com1 = /dev/ttyS9\n";
    }
    ASSERT_EQ(truncate(path.c_str(), off_t{1} << 30), 0);
    setenv("CQ47_CONFIG", path.c_str(), 1);
    EXPECT_FALSE(load_config("/nonexistent", error));
    EXPECT_EQ(error, path + ": the settings file is larger than 64 KiB");
    // At exactly the size limit the file is read. Its first line survives the truncation, and the
    // zero bytes after it hold no newline, so they form one second line far longer than 4096
    // bytes.
    ASSERT_EQ(truncate(path.c_str(), static_cast<off_t>(CONFIG_FILE_LIMIT)), 0);
    EXPECT_FALSE(load_config("/nonexistent", error));  // read, then refused by its second line
    EXPECT_EQ(error, path + ":2: line longer than 4096 bytes");
    unsetenv("CQ47_CONFIG");
    reset_config();
    std::remove(path.c_str());
}

TEST(ConfigFile, DevNullIsEmptyAndTheCom1OverrideWins) {
    // /dev/null is accepted although it is not a regular file and gives plain defaults. The device
    // and the directory below are refused by their type.
    setenv("CQ47_CONFIG", "/dev/null", 1);
    std::string error;
    EXPECT_TRUE(load_config("/nonexistent", error)) << error;
    EXPECT_EQ(CONFIG.com1, "/dev/ttyS0");
    EXPECT_EQ(CONFIG.source, "/dev/null");

    for (const char* refused : {"/dev/zero", "/tmp"}) {
        setenv("CQ47_CONFIG", refused, 1);
        EXPECT_FALSE(load_config("/nonexistent", error)) << refused;
        EXPECT_EQ(error,
                  std::string(refused) + ": cannot read the settings file: not a regular file");
    }

    const ScratchDir dir("cq47-settings");
    const std::string path = dir.file("cq47.conf");
    std::ofstream(path) << "com1 = /dev/ttyUSB0\ncom2 = /dev/ttyUSB1\n";
    setenv("CQ47_CONFIG", path.c_str(), 1);
    // The variable replaces com1 alone; com2 still comes from the file.
    setenv("CQ47_COM1", "/tmp/sim/com1", 1);
    EXPECT_TRUE(load_config("/nonexistent", error)) << error;
    EXPECT_EQ(CONFIG.com1, "/tmp/sim/com1");
    EXPECT_EQ(CONFIG.com2, "/dev/ttyUSB1");
    // The file is still read whole: its faults are its own.
    std::ofstream(path) << "com1 = /dev/ttyUSB0\ncolour = red\n";
    EXPECT_FALSE(load_config("/nonexistent", error));
    EXPECT_EQ(error, path + ":2: unknown key 'colour'");
    unsetenv("CQ47_COM1");
    unsetenv("CQ47_CONFIG");
    reset_config();
    std::remove(path.c_str());
}

// CQ47_PRINTER fills in when the file has no printer line or an empty one. A printer named in the
// file wins over it, and an invalid one fails the load even though the variable holds a usable
// value.
TEST(ConfigFile, PrinterFallbackOnlyWhenTheFileNamesNone) {
    const ScratchDir dir("cq47-settings");
    const std::string path = dir.file("cq47.conf");
    setenv("CQ47_CONFIG", path.c_str(), 1);
    setenv("CQ47_PRINTER", "file:/tmp/build/printout.txt", 1);
    const struct {
        const char* file;
        bool ok;
        const char* printer;
    } cases[] = {
        {"com1 = /dev/ttyUSB0\n", true, "file:/tmp/build/printout.txt"},
        {"printer =\n", true, "file:/tmp/build/printout.txt"},
        {"printer = cups:office\n", true, "cups:office"},
        {"printer = cups\n", true, "cups"},
        {"printer = lpr\n", false, ""},
    };
    std::string error;
    for (const auto& c : cases) {
        std::ofstream(path) << c.file;
        EXPECT_EQ(load_config("/nonexistent", error), c.ok) << c.file << error;
        if (c.ok) {
            EXPECT_EQ(CONFIG.printer, c.printer) << c.file;
        }
    }
    // A malformed stand-in is refused like a malformed setting.
    std::ofstream(path) << "com1 = /dev/ttyUSB0\n";
    setenv("CQ47_PRINTER", "/tmp/printout.txt", 1);
    EXPECT_FALSE(load_config("/nonexistent", error));
    // The message begins with the variable's name in place of a file and line, since the faulty
    // value did not come from the file.
    EXPECT_EQ(error, "CQ47_PRINTER: printer: use cups, cups:NAME, device:PATH or file:PATH");
    unsetenv("CQ47_PRINTER");
    EXPECT_TRUE(load_config("/nonexistent", error)) << error;
    // With the variable gone the printer is empty again, so nothing from the earlier loads in this
    // test is carried over.
    EXPECT_EQ(CONFIG.printer, "");
    unsetenv("CQ47_CONFIG");
    reset_config();
    std::remove(path.c_str());
}

TEST(ConfigFile, TheExampleFileIsGoodWithItsPrinterLineTakenIn) {
    std::ifstream in(CQ47_SOURCE_DIR "/data/cq47.conf.example", std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), {});
    ProgramConfig s;
    std::string error;
    EXPECT_TRUE(parse_config(text, "cq47.conf.example", s, error)) << error;
    const size_t at = text.find("# printer = ");
    // Has to stop the test here, as erase would throw on npos. It also catches an example file
    // that could not be opened, because the text is then empty.
    ASSERT_NE(at, std::string::npos);
    // Removes the # and the blank after it, which turns the commented line into a live setting.
    text.erase(at, 2);
    EXPECT_TRUE(parse_config(text, "cq47.conf.example", s, error)) << error;
    EXPECT_EQ(s.printer, "cups");
}
