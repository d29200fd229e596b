/*
 * Finds one settings file, parses it line by line and publishes the result in the global SETTINGS.
 * load_settings picks the path and hands the whole text to parse_settings, which fills a local
 * copy. SETTINGS is assigned only once every line has been accepted, so a bad file leaves the
 * settings already in force untouched.
 */
#include "platform/settings_file.h"

#include <sys/stat.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

ProgramSettings SETTINGS;

namespace {

// A string of nothing but spaces runs `a` up to `b` and gives an empty result. The casts are
// needed because isspace is undefined for negative char values.
std::string trim(const std::string& s) {
    size_t a = 0, b = s.size();
    while (a < b && std::isspace(static_cast<unsigned char>(s[a]))) ++a;
    while (b > a && std::isspace(static_cast<unsigned char>(s[b - 1]))) --b;
    return s.substr(a, b - a);
}

bool valid_factory_code(const std::string& v) {
    if (v.size() != 4) return false;
    for (char c : v)
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    return true;
}

bool valid_service_code(const std::string& v) {
    return v.size() == 1 && std::isalpha(static_cast<unsigned char>(v[0]));
}

bool is_regular_file(const std::string& path) {
    struct stat st{};
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

void reset_settings() { SETTINGS = ProgramSettings{}; }

// `out` is filled as the lines go by, so after a failure it holds what came before the bad line.
// Keys that are not named keep the caller's values, and a repeated key takes its last one.
bool parse_settings(const std::string& text, const std::string& name, ProgramSettings& out,
                    std::string& error) {
    std::istringstream in(text);
    std::string line;
    int number = 0;
    auto fail = [&](const std::string& what) {
        error = name + ":" + std::to_string(number) + ": " + what;
        return false;
    };
    while (std::getline(in, line)) {
        ++number;
        const std::string t = trim(line);
        if (t.empty() || t[0] == '#') continue;
        // Only the first '=' splits the line, so "printer = a=b" gives the value "a=b".
        const size_t eq = t.find('=');
        if (eq == std::string::npos) return fail("expected 'key = value'");
        const std::string k = trim(t.substr(0, eq));
        const std::string v = trim(t.substr(eq + 1));
        if (k == "factory_code") {
            if (!v.empty() && !valid_factory_code(v))
                return fail("factory_code must be four digits");
            out.factory_code = v;
        } else if (k == "service_code") {
            if (!v.empty() && !valid_service_code(v))
                return fail("service_code must be one letter");
            out.service_code = v;
        } else if (k == "com1") {
            if (v.empty()) return fail("com1 needs a device path");
            out.com1 = v;
        } else if (k == "com2") {
            if (v.empty()) return fail("com2 needs a device path");
            out.com2 = v;
        } else if (k == "printer") {
            out.printer = v;
        } else if (k == "keep_backups_days") {
            // Digits only and at most five of them, so stoi below can neither throw nor overflow;
            // "-1" is refused.
            if (v.empty() || v.size() > 5 || v.find_first_not_of("0123456789") != std::string::npos)
                return fail("keep_backups_days must be a number of days (0 to 99999)");
            out.keep_backups_days = std::stoi(v);
        } else if (k == "trace") {
            out.trace = v;
        } else {
            return fail("unknown key '" + k + "'");
        }
    }
    return true;
}

bool load_settings(const std::string& program_dir, std::string& error) {
    std::string path;
    // A non-empty CQ47_CONFIG is binding: a path that is no regular file is an error, and the
    // other places are not tried.
    if (const char* env = std::getenv("CQ47_CONFIG"); env && *env) {
        path = env;
        if (!is_regular_file(path)) {
            error = path + ": cannot read the settings file named by CQ47_CONFIG";
            return false;
        }
    } else {
        std::string xdg;
        if (const char* x = std::getenv("XDG_CONFIG_HOME"); x && *x)
            xdg = std::string(x) + "/cq47/cq47.conf";
        else if (const char* home = std::getenv("HOME"); home && *home)
            xdg = std::string(home) + "/.config/cq47/cq47.conf";
        if (!xdg.empty() && is_regular_file(xdg))
            path = xdg;
        else if (is_regular_file(program_dir + "/cq47.conf"))
            path = program_dir + "/cq47.conf";
    }
    // With no file found this succeeds and leaves SETTINGS as it was.
    if (path.empty()) return true;
    std::ifstream f(path, std::ios::binary);
    if (!f) {
        error = path + ": " + std::strerror(errno);
        return false;
    }
    std::stringstream ss;
    ss << f.rdbuf();
    ProgramSettings parsed;
    if (!parse_settings(ss.str(), path, parsed, error)) return false;
    parsed.source = path;
    SETTINGS = parsed;
    return true;
}
