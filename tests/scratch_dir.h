// A fresh directory made current for one test, and the way back out of it.
#pragma once

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

// Notes the working directory in start_dir, makes a fresh directory
// prefix-XXXXXX below the temporary one, open to every user (an unprivileged
// child must reach it), and enters it.  Gives its real path; a fatal failure
// when any step fails.
inline std::string enter_scratch_dir(const char* prefix, std::string& start_dir) {
    char cwd[PATH_MAX];
    if (getcwd(cwd, sizeof cwd) == nullptr) {
        ADD_FAILURE() << "no working directory";
        return "";
    }
    start_dir = cwd;
    std::string tmpl =
        (std::filesystem::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
    if (mkdtemp(tmpl.data()) == nullptr) {
        ADD_FAILURE() << "cannot make " << tmpl;
        return "";
    }
    const std::string dir = std::filesystem::canonical(tmpl).string();
    chmod(dir.c_str(), 0755);
    EXPECT_EQ(chdir(dir.c_str()), 0);
    return dir;
}

// Back to start_dir, and dir gone with all in it.
inline void leave_scratch_dir(const std::string& dir, const std::string& start_dir) {
    EXPECT_EQ(chdir(start_dir.c_str()), 0);
    if (dir.empty()) return;
    // Directories a test locked are opened again before they are entered.
    std::error_code ec;
    chmod(dir.c_str(), 0755);
    for (const auto& e : std::filesystem::recursive_directory_iterator(dir, ec))
        if (e.is_directory(ec) && !e.is_symlink(ec)) chmod(e.path().c_str(), 0755);
    std::filesystem::remove_all(dir, ec);
}
