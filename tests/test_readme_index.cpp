// The README's index of where each feature lives names only files that are
// there, so a file moved or renamed shows up here.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

// Files of the tree a README path names: "a/b.cpp", "a/b.*" or "a/b_*".
int files_named(const std::string& path) {
    const fs::path full = fs::path(CQ47_SOURCE_DIR) / path;
    const std::string name = full.filename().string();
    const size_t star = name.find('*');
    if (star == std::string::npos) return fs::is_regular_file(full) ? 1 : 0;
    const std::string prefix = name.substr(0, star);
    int n = 0;
    if (!fs::is_directory(full.parent_path())) return 0;
    for (const auto& entry : fs::directory_iterator(full.parent_path()))
        if (entry.path().filename().string().rfind(prefix, 0) == 0) ++n;
    return n;
}

}  // namespace

TEST(ReadmeIndex, EveryFileItNamesIsThere) {
    std::ifstream in(CQ47_SOURCE_DIR "/README.md");
    std::string line;
    while (std::getline(in, line) && line != "<!-- where things are -->") {
    }
    ASSERT_TRUE(in) << "no index in the README";
    int rows = 0;
    const std::regex path(R"(`([a-z_]+/[A-Za-z0-9_.*/-]+)`)");
    while (std::getline(in, line) && line.rfind("|", 0) == 0) {
        ++rows;
        for (std::sregex_iterator m(line.begin(), line.end(), path), end; m != end; ++m)
            EXPECT_GT(files_named((*m)[1]), 0) << (*m)[1] << " in: " << line;
    }
    EXPECT_GT(rows, 10);
}
