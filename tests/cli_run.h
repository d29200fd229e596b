// The editor binary run as a child on a command line, in a folder of the
// test's own, with what it wrote caught in files there.
#pragma once

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

struct CliResult {
    int code;
    std::string out;
    std::string err;
};

inline std::string slurp(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

inline std::string quoted(const std::string& w) { return "'" + w + "'"; }

inline int exit_code(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : -1; }

// cq47 with these words, started in dir with its settings from config and its
// state below dir/state; its output goes to stdout_path (dir/stdout unless
// given) and its errors to dir/stderr.
inline CliResult run_cli(const std::string& dir, const std::vector<std::string>& words,
                         const std::string& config, const std::string& stdout_path = "") {
    const std::string out_path = stdout_path.empty() ? dir + "/stdout" : stdout_path;
    std::string cmd = "cd " + quoted(dir) + " && CQ47_CONFIG=" + quoted(config) +
                      " XDG_STATE_HOME=" + quoted(dir + "/state") + " " +
                      quoted(CQ47_BINARY_DIR "/cq47");
    for (const std::string& w : words) cmd += " " + quoted(w);
    cmd += " >" + quoted(out_path) + " 2>" + quoted(dir + "/stderr") + " </dev/null";
    const int status = std::system(cmd.c_str());
    return {exit_code(status), stdout_path == "/dev/null" ? "" : slurp(out_path),
            slurp(dir + "/stderr")};
}
