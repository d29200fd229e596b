/*
 * Feeds settings text to parse_settings and checks the fields or the error text it gives back,
 * then has load_settings find a file through CQ47_CONFIG. The parser gets the file name just to
 * quote it in errors. The last test changes the environment and the global SETTINGS, so it has to
 * put both back.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "platform/settings_file.h"

TEST(SettingsFile, ParsesKeysAndComments) {
    ProgramSettings s;
    std::string error;
    // Blanks around key and value are dropped, but a '#' inside a value stays part of it, as in
    // /tmp/p#2.
    ASSERT_TRUE(parse_settings("# comment\n\n factory_code = 4830 \nservice_code=s\n"
                               "com1 = /dev/serial/by-id/usb-x\ncom2=/tmp/p#2\nprinter = /dev/lp0\n",
                               "t.conf", s, error))
        << error;
    EXPECT_EQ(s.factory_code, "4830");
    EXPECT_EQ(s.service_code, "s");
    EXPECT_EQ(s.com1, "/dev/serial/by-id/usb-x");
    EXPECT_EQ(s.com2, "/tmp/p#2");
    EXPECT_EQ(s.printer, "/dev/lp0");
    ProgramSettings empty;
    // An empty factory_code is accepted, unlike an empty com1, and a key that is not given keeps
    // its default.
    ASSERT_TRUE(parse_settings("factory_code =\n", "t.conf", empty, error));
    EXPECT_TRUE(empty.factory_code.empty());
    EXPECT_EQ(empty.com1, "/dev/ttyS0");
}

TEST(SettingsFile, ErrorsNameFileAndLine) {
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
    };
    for (const auto& c : cases) {
        ProgramSettings s;
        std::string error;
        EXPECT_FALSE(parse_settings(c.text, "t.conf", s, error)) << c.text;
        EXPECT_EQ(error, c.error);
    }
}

TEST(SettingsFile, EnvironmentNamesTheFile) {
    const std::string path = testing::TempDir() + "cq47_settings_test.conf";
    std::ofstream(path) << "service_code = q\n";
    setenv("CQ47_CONFIG", path.c_str(), 1);
    std::string error;
    EXPECT_TRUE(load_settings("/nonexistent", error)) << error;
    EXPECT_EQ(SETTINGS.service_code, "q");
    EXPECT_EQ(SETTINGS.source, path);
    // A named file that does not exist is an error, not a reason to fall back on defaults.
    setenv("CQ47_CONFIG", (path + ".missing").c_str(), 1);
    EXPECT_FALSE(load_settings("/nonexistent", error));
    unsetenv("CQ47_CONFIG");
    reset_settings();
    std::remove(path.c_str());
}
