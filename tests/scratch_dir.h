// A fresh directory made current for one test, and the way back out of it.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

// prefix-XXXXXX below the temporary directory (TMPDIR, else /tmp), for
// mkdtemp or mkstemp to fill in.
inline std::string scratch_template(const char* prefix) {
    return (std::filesystem::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
}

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
    std::string tmpl = scratch_template(prefix);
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

// A fresh directory below the temporary one for as long as the object lives,
// not entered, removed with everything in it; two runs of the suite at once
// never share a name in it.
class ScratchDir {
public:
    explicit ScratchDir(const char* prefix = "cq47-scratch") {
        std::string tmpl = scratch_template(prefix);
        if (mkdtemp(tmpl.data()) == nullptr) {
            ADD_FAILURE() << "cannot make " << tmpl;
            return;
        }
        path_ = tmpl;
    }
    ~ScratchDir() {
        if (path_.empty()) return;
        std::error_code ec;
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ec);
        std::filesystem::remove_all(path_, ec);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const auto& e : std::filesystem::directory_iterator(path_))
            out.push_back(e.path().filename().string());
        return out;
    }

private:
    std::string path_;
};

// The names in dir, sorted; none when it cannot be read.
inline std::vector<std::string> files_in(const std::string& dir) {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(dir, ec))
        names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}
