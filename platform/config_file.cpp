/*
 * Turns the settings file into the global CONFIG, guided by one table of keys. load_config picks
 * the file, read_config_text fetches it within a size limit, and parse_config splits it into lines
 * and checks each value before storing it through the table's member pointers. Environment
 * variables are applied after the file. The work is done on a local ProgramConfig that replaces
 * CONFIG only when nothing has failed; the first error ends the load with its message in the
 * caller's string. File names and unknown keys are escaped before they go into a message.
 */
#include "platform/config_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/printer.h"

namespace {

using C = ProgramConfig;
// Each row sets either the text or the number member, and the constructor and parse_config store
// through whichever is not null. Defaults do not pass through value_fault, so a new row needs a
// default its own type would accept.
const ConfigKey KEYS[] = {
    {"factory_code", ConfigType::FOUR_DIGITS, "",
     "the factory level's access code, four digits; unset: the factory level is off",
     &C::factory_code},
    {"service_code", ConfigType::ONE_LETTER, "",
     "the service level's access code, one letter; unset: the service level is off",
     &C::service_code},
    {"com1", ConfigType::DEVICE, "/dev/ttyS0",
     "the serial device behind COM1: a path, auto (the one USB adapter plugged in) or "
     "tcp:HOST:PORT (a serial server)",
     &C::com1},
    {"com2", ConfigType::DEVICE, "/dev/ttyS1", "the serial device behind COM2, as com1", &C::com2},
    {"printer", ConfigType::PRINTER, "",
     "where printouts go: cups (also when unset), cups:NAME, device:PATH or file:PATH",
     &C::printer},
    {"keep_backups_days", ConfigType::DAYS, "365",
     "days the backups of transfers are kept; 0 keeps none", nullptr, &C::keep_backups_days},
    {"trace", ConfigType::PATH, "",
     "the file a hex trace of every transfer is appended to (%p: the port's device); unset: "
     "no trace",
     &C::trace},
};

}  // namespace

std::span<const ConfigKey> config_keys() { return KEYS; }

ProgramConfig::ProgramConfig() : keep_backups_days(0) {
    for (const ConfigKey& k : KEYS) {
        if (k.text) this->*k.text = k.default_value;
        if (k.number) this->*k.number = std::atoi(k.default_value);
    }
}

// Its constructor walks KEYS during start-up. That works because KEYS holds only constants and is
// therefore filled in before any constructor runs.
ProgramConfig CONFIG;

namespace {

const char UTF8_BOM[] = "\xEF\xBB\xBF";

// Narrows the range from a up to, but not including, b from both ends; text of nothing but white
// space gives an empty string. The casts matter because isspace is undefined for negative char
// values.
std::string trim(const std::string& s) {
    size_t a = 0, b = s.size();
    while (a < b && std::isspace(static_cast<unsigned char>(s[a]))) ++a;
    while (b > a && std::isspace(static_cast<unsigned char>(s[b - 1]))) --b;
    return s.substr(a, b - a);
}

// A "#" after white space starts a comment; one inside a word (a path) does not.
std::string without_comment(const std::string& s) {
    // Starts at 1 because a "#" needs white space before it. After "trace = # none" the value part
    // is " # none", which is cut to a blank and trimmed to empty; "trace=#x" keeps "#x".
    for (size_t i = 1; i < s.size(); ++i)
        if (s[i] == '#' && std::isspace(static_cast<unsigned char>(s[i - 1])))
            return s.substr(0, i);
    return s;
}

// The marks, embeddings, overrides and isolates that turn the text around
// them (U+061C, U+200E, U+200F, U+202A to U+202E, U+2066 to U+2069): a
// name could show as another.
bool is_bidi_control(const std::string& s, size_t i, size_t n) {
    // The caller has already checked that n bytes are there. In UTF-8, U+061C is D8 9C, U+200E is
    // E2 80 8E, U+202A is E2 80 AA and U+2066 is E2 81 A6, so the last byte decides within each
    // group.
    const auto at = [&](size_t k) { return static_cast<unsigned char>(s[i + k]); };
    if (n == 2) return at(0) == 0xD8 && at(1) == 0x9C;
    if (n != 3 || at(0) != 0xE2) return false;
    if (at(1) == 0x80) return at(2) == 0x8E || at(2) == 0x8F || (at(2) >= 0xAA && at(2) <= 0xAE);
    return at(1) == 0x81 && at(2) >= 0xA6 && at(2) <= 0xA9;
}

// Length of the UTF-8 character at s[i] that is safe to show, 0 when it is not
// (a broken sequence or a C1 control, which some terminals act on).
size_t printable_utf8(const std::string& s, size_t i) {
    const auto b0 = static_cast<unsigned char>(s[i]);
    // The lead byte gives the length. 0x80 to 0xC1 give 0: they are continuation bytes or could
    // only start an overlong form.
    size_t n = b0 >= 0xF0 && b0 <= 0xF4 ? 4 : b0 >= 0xE0 ? 3 : b0 >= 0xC2 && b0 < 0xE0 ? 2 : 0;
    // 0xF5 and up fail the four-byte test but pass the one for 0xE0, so they arrive here with
    // length 3.
    if (b0 >= 0xF5) n = 0;
    if (n == 0 || i + n > s.size()) return 0;
    for (size_t k = 1; k < n; ++k)
        if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return 0;
    // n is at least 2 here, so this byte exists. The second byte is enough to tell the bad ranges:
    // ED A0 would begin U+D800, and F4 90 would begin U+110000.
    const auto b1 = static_cast<unsigned char>(s[i + 1]);
    if (b0 == 0xC2 && b1 < 0xA0) return 0;                                   // C1 controls
    if ((b0 == 0xE0 && b1 < 0xA0) || (b0 == 0xF0 && b1 < 0x90)) return 0;    // overlong
    if ((b0 == 0xED && b1 >= 0xA0) || (b0 == 0xF4 && b1 >= 0x90)) return 0;  // surrogates, too high
    if (is_bidi_control(s, i, n)) return 0;
    return n;
}

// What is wrong with v as a value of that type, after the key's name; empty when nothing.
std::string value_fault(ConfigType type, const std::string& v) {
    switch (type) {
    case ConfigType::FOUR_DIGITS:
        return v.empty() || valid_factory_code(v) ? "" : " must be four digits";
    case ConfigType::ONE_LETTER:
        return v.empty() || valid_service_code(v) ? "" : " must be one letter";
    case ConfigType::DEVICE:
        return v.empty() ? " needs a device path" : "";
    case ConfigType::PRINTER: {
        prn::Destination dest;
        std::string why;
        return prn::parse_destination(v, dest, why) ? "" : ": " + why;
    }
    case ConfigType::DAYS:
        // The limit of five digits also keeps the std::stoi in parse_config from overflowing or
        // throwing.
        if (v.empty() || v.size() > 5 || v.find_first_not_of("0123456789") != std::string::npos)
            return " must be a number of days (0 to 99999)";
        return "";
    case ConfigType::PATH:
        return "";
    }
    return "";
}

bool is_dev_null(const struct stat& st) {
    // Compares device numbers instead of paths, so the null device is recognised under another
    // name too.
    struct stat null_st {};
    return S_ISCHR(st.st_mode) && stat("/dev/null", &null_st) == 0 && S_ISCHR(null_st.st_mode) &&
           st.st_rdev == null_st.st_rdev;
}

// The file's text, or false with an error naming it.  Limits are checked before
// anything is held, so a huge file costs nothing.
bool read_config_text(const std::string& path, std::string& text, std::string& error) {
    const std::string shown = escape_for_terminal(path);
    // O_NONBLOCK keeps the open from hanging on a FIFO without a writer, and O_NOCTTY keeps a
    // terminal from becoming the controlling one. The type is then checked on the open descriptor,
    // so it is the same file that gets read.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        error = shown + ": cannot read the settings file: " + std::strerror(errno);
        return false;
    }
    struct stat st {};
    if (fstat(fd, &st) != 0 || !(S_ISREG(st.st_mode) || is_dev_null(st))) {
        ::close(fd);
        error = shown + ": cannot read the settings file: not a regular file";
        return false;
    }
    if (st.st_size > static_cast<off_t>(CONFIG_FILE_LIMIT)) {
        ::close(fd);
        error = shown + ": the settings file is larger than " +
                std::to_string(CONFIG_FILE_LIMIT / 1024) + " KiB";
        return false;
    }
    text.clear();
    char buf[4096];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            // The message is built before close, which may change errno.
            error = shown + ": cannot read the settings file: " + std::strerror(errno);
            ::close(fd);
            return false;
        }
        if (n == 0) break;
        text.append(buf, static_cast<size_t>(n));
        if (text.size() > CONFIG_FILE_LIMIT) {  // it grew while being read
            ::close(fd);
            error = shown + ": the settings file is larger than " +
                    std::to_string(CONFIG_FILE_LIMIT / 1024) + " KiB";
            return false;
        }
    }
    ::close(fd);
    return true;
}

}  // namespace

bool valid_factory_code(const std::string& v) {
    if (v.size() != 4) return false;
    for (char c : v)
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    return true;
}

bool valid_service_code(const std::string& v) {
    return v.size() == 1 && std::isalpha(static_cast<unsigned char>(v[0]));
}

// max_bytes counts bytes of s, not of the result, where an escaped byte takes four characters
// (0x1B becomes \x1b). A UTF-8 character that starts before the limit is copied whole, even when
// it ends beyond it.
std::string escape_for_terminal(const std::string& s, size_t max_bytes) {
    static const char HEX[] = "0123456789abcdef";
    std::string out;
    out.reserve(std::min(s.size(), max_bytes));
    for (size_t i = 0; i < s.size();) {
        if (i >= max_bytes) return out + "\xE2\x80\xA6";  // the rest stands as an ellipsis
        const auto c = static_cast<unsigned char>(s[i]);
        if (c >= 0x20 && c < 0x7F) {
            out += static_cast<char>(c);
            ++i;
        } else if (const size_t n = c >= 0x80 ? printable_utf8(s, i) : 0; n > 0) {
            out.append(s, i, n);
            i += n;
        } else {
            out += "\\x";
            out += HEX[c >> 4];
            out += HEX[c & 0x0F];
            ++i;
        }
    }
    return out;
}

void reset_config() { CONFIG = ProgramConfig{}; }

// Stores into out as it goes, so on failure out keeps the values of the lines before the bad one.
// A key given twice takes its last value, and keys that do not occur keep what out already held.
bool parse_config(const std::string& text, const std::string& name, ProgramConfig& out,
                  std::string& error) {
    int number = 0;
    // Captures number by reference, so the message names the line being read at that moment,
    // counted from 1 with blank and comment lines included.
    auto fail = [&](const std::string& what) {
        error = escape_for_terminal(name) + ":" + std::to_string(number) + ": " + what;
        return false;
    };
    size_t pos = text.compare(0, 3, UTF8_BOM) == 0 ? 3 : 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string::npos) end = text.size();
        ++number;
        // Checked before the line is copied; the newline is not counted.
        if (end - pos > CONFIG_LINE_LIMIT)
            return fail("line longer than " + std::to_string(CONFIG_LINE_LIMIT) + " bytes");
        const std::string line = text.substr(pos, end - pos);
        // After a last line without a newline this is one past the size, which ends the loop just
        // as well.
        pos = end + 1;
        if (line.find('\0') != std::string::npos) return fail("expected 'key = value'");
        const std::string t = trim(line);
        if (t.empty() || t[0] == '#') continue;
        const size_t eq = t.find('=');
        if (eq == std::string::npos) return fail("expected 'key = value'");
        const std::string k = trim(t.substr(0, eq));
        const std::string v = trim(without_comment(t.substr(eq + 1)));
        const ConfigKey* key = nullptr;
        for (const ConfigKey& c : KEYS)
            if (k == c.name) key = &c;
        if (!key) return fail("unknown key '" + escape_for_terminal(k) + "'");
        // The check comes before the store, so a refused value never reaches out.
        if (const std::string why = value_fault(key->type, v); !why.empty())
            return fail(key->name + why);
        if (key->text) out.*key->text = v;
        if (key->number) out.*key->number = std::stoi(v);
    }
    return true;
}

bool load_config(const std::string& program_dir, std::string& error) {
    std::string path;
    struct stat st {};
    if (const char* env = std::getenv("CQ47_CONFIG"); env && *env) {
        path = env;  // must exist: read_config_text says why it cannot be read
    } else {
        std::string xdg;
        // When XDG_CONFIG_HOME is set, HOME is not tried even if no file is found there; the
        // search goes straight on to the program's directory. An empty variable counts as unset.
        if (const char* x = std::getenv("XDG_CONFIG_HOME"); x && *x)
            xdg = std::string(x) + "/cq47/cq47.conf";
        else if (const char* home = std::getenv("HOME"); home && *home)
            xdg = std::string(home) + "/.config/cq47/cq47.conf";
        if (!xdg.empty() && stat(xdg.c_str(), &st) == 0)
            path = xdg;
        else if (stat((program_dir + "/cq47.conf").c_str(), &st) == 0)
            path = program_dir + "/cq47.conf";
    }
    ProgramConfig parsed;
    if (!path.empty()) {
        std::string text;
        if (!read_config_text(path, text, error)) return false;
        if (!parse_config(text, path, parsed, error)) return false;
        parsed.source = path;
    }
    // Applied after parsing so that it wins over the file, and also when no file was found.
    if (const char* com1 = std::getenv(COM1_OVERRIDE_VARIABLE); com1 && *com1) parsed.com1 = com1;
    // Only a stand-in for a user who named no printer.
    if (const char* p = std::getenv(PRINTER_FALLBACK_VARIABLE); p && *p && parsed.printer.empty()) {
        prn::Destination dest;
        std::string why;
        if (!prn::parse_destination(p, dest, why)) {
            error = std::string(PRINTER_FALLBACK_VARIABLE) + ": printer: " + why;
            return false;
        }
        parsed.printer = p;
    }
    // Every failure has returned by now, so a failed load leaves the earlier settings in force.
    CONFIG = parsed;
    return true;
}
