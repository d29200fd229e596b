// Scratch directories for the file dialog tests, and a way to run checks as
// an unprivileged user (root ignores permission bits).
#pragma once

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "child_checks.h"
#include "scratch_dir.h"
#include "test_support.h"

// A fresh directory made current for one test; the working directory comes
// back and the tree goes away afterwards.
class DirectoryTest : public HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        root_ = enter_scratch_dir("cq47-files", start_dir_);
    }
    void TearDown() override {
        leave_scratch_dir(root_, start_dir_);
        HeadlessTest::TearDown();
    }

    std::string path(const std::string& name) const { return root_ + "/" + name; }
    static void make_file(const std::string& name, size_t size = 0) {
        std::ofstream(name, std::ios::binary) << std::string(size, 'x');
    }
    static void make_directory(const std::string& name) { ASSERT_EQ(mkdir(name.c_str(), 0755), 0); }
    static std::string cwd() {
        char buf[PATH_MAX];
        return getcwd(buf, sizeof buf) ? buf : "";
    }

    std::string root_;
    std::string start_dir_;
};

constexpr const char CHILD_SKIPPED[] = "(no unprivileged user)";

// Runs body in a child process as user and group 65534 when running as root,
// as the user itself otherwise.  Gives the failed checks, CHILD_SKIPPED when
// the child cannot become that user or reach the current directory.
inline std::string as_unprivileged(const std::function<void(ChildChecks&)>& body) {
    return checks_in_child([&](ChildChecks& checks) {
        struct stat here {};
        if (!drop_privileges())
            checks.failures = CHILD_SKIPPED;
        else if (stat(".", &here) != 0 || access(".", X_OK) != 0)
            checks.failures = CHILD_SKIPPED;
        else
            body(checks);
    });
}

#define RUN_UNPRIVILEGED(...)                                                              \
    do {                                                                                   \
        const std::string found = as_unprivileged(__VA_ARGS__);                            \
        if (found == CHILD_SKIPPED)                                                        \
            GTEST_SKIP() << "cannot run as an unprivileged user for the permission check"; \
        EXPECT_EQ(found, "");                                                              \
    } while (0)
