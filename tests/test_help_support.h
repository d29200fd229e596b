// Help files written by the tests into a program directory of their own.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "help/help_topics.h"
#include "help/help_viewer.h"
#include "program/program_globals.h"
#include "scratch_dir.h"
#include "screen/help_hook.h"
#include "test_support.h"

// Lines joined with carriage return and line feed, each line ended.
inline std::string crlf_lines(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& l : lines) out += l + "\r\n";
    return out;
}

class HelpTest : public HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        saved_dir_ = CMDEXE_CD;
        dir_ = help_dir_.path();
        std::snprintf(CMDEXE_CD, sizeof CMDEXE_CD, "%s", dir_.c_str());
    }
    void TearDown() override {
        EXPECT_EQ(headless::pending(), 0u) << "keys the help did not read";
        std::filesystem::remove_all(dir_);
        // Empty tables and no handler again for the tests that follow.
        CMDEXE_CD[0] = '\0';
        make_helpkey();
        set_help_handler(nullptr);
        std::snprintf(CMDEXE_CD, sizeof CMDEXE_CD, "%s", saved_dir_.c_str());
        HeadlessTest::TearDown();
    }
    void write_help(const std::string& bytes) {
        std::ofstream(dir_ + "/" + HELP_FILE_NAME, std::ios::binary) << bytes;
    }
    void install(const std::string& bytes) {
        write_help(bytes);
        make_helpkey();
    }
    // The 16 rows of the text area, trailing blanks removed.
    static std::vector<std::string> page() {
        std::vector<std::string> rows;
        for (int y = 6; y <= 21; ++y) {
            std::string r = text(10, y, 62);
            r.erase(r.find_last_not_of(' ') + 1);
            rows.push_back(r);
        }
        return rows;
    }
    // The first n rows of the text area (trailing blanks removed) when the
    // program waits next.
    static void expect_page(std::vector<std::string> rows, const char* what) {
        headless::at_wait([rows, what] {
            std::vector<std::string> shown = page();
            shown.resize(rows.size());
            EXPECT_EQ(shown, rows) << what;
        });
    }

    ScratchDir help_dir_{"cq47-help"};
    std::string dir_;

private:
    std::string saved_dir_;
};
