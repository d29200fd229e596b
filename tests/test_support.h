// Shared fixture: a headless console and program data as at start-up.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "doubles/failing_allocation.h"
#include "doubles/headless_console.h"
#include "drop_privileges.h"
#include "editor/editor_main.h"
#include "platform/config_file.h"
#include "radio/settings_block.h"
#include "scratch_dir.h"
#include "screen/toolkit.h"

class HeadlessTest : public ::testing::Test {
protected:
    void SetUp() override {
        headless::start();
        reset_program_state();
        CURSOR_TYPE = 1;
    }
    void TearDown() override { headless::stop(); }

    static std::string row(int y) { return headless::row(y); }
    static std::string text(int x, int y, int len) { return headless::text_at(x, y, len); }
    static uint8_t attr(int x, int y) { return headless::attr(x, y); }
    static uint8_t ch(int x, int y) { return headless::ch(x, y); }
};

// At the factory access level, where the factory editors open.
class FactoryLevelTest : public HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        EXTEND = 2;
    }
};

// The whole program run headless, with a settings file of its own.
class ProgramTest : public HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        config_ = config_dir_.file("cq47.conf");
        std::ofstream(config_) << "factory_code = 4830\nservice_code = s\n";
        setenv("CQ47_CONFIG", config_.c_str(), 1);
    }
    void TearDown() override {
        unsetenv("CQ47_CONFIG");
        std::remove(config_.c_str());
        reset_config();
        HeadlessTest::TearDown();
    }
    // Runs the program with the words given; the script must end it.
    static int run(std::vector<const char*> words = {}) {
        words.insert(words.begin(), "cq47");
        return editor_main(static_cast<int>(words.size()), words.data(),
                           [](std::string&) { return true; });
    }

private:
    ScratchDir config_dir_{"cq47-program"};
    std::string config_;
};
