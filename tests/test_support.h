// Shared fixture: a headless console and program data as at start-up.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "editor/editor_main.h"
#include "platform/headless_console.h"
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
