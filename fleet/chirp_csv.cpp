#include "fleet/chirp_csv.h"

#include <strings.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <map>
#include <optional>

#include "fleet/output_text.h"
#include "program/channel_record.h"
#include "radio/channel_rules.h"
#include "radio/channel_texts.h"

namespace {

constexpr const char* HEADER[] = {
    "Location",  "Name",     "Frequency",    "Duplex",     "Offset",    "Tone",     "rToneFreq",
    "cToneFreq", "DtcsCode", "DtcsPolarity", "RxDtcsCode", "CrossMode", "Mode",     "TStep",
    "Skip",      "Power",    "Comment",      "URCALL",     "RPT1CALL",  "RPT2CALL", "DVCODE",
};
// CHIRP's values for a channel without tones, steps or D-STAR calls.
constexpr const char* NEUTRAL[] = {
    "",           "", "",     "", "", "", "88.5", "88.5", "023", "NN", "023",
    "Tone->Tone", "", "5.00", "", "", "", "",     "",     "",    "",
};
static_assert(std::size(HEADER) == std::size(NEUTRAL));

// What CHIRP calls the modes, in the record's order (DIG for DATA).
constexpr const char* CHIRP_MODES[] = {"LSB", "USB", "CW", "AM", "DIG"};
static_assert(std::size(CHIRP_MODES) == MODE_LAST + 1);
constexpr const char* POWERS[] = {"hi", "low"};
constexpr const char* TUNER_MODES[] = {"aut", "on", "off"};
static_assert(std::size(TUNER_MODES) == TUNERMODE_LAST + 1);
constexpr const char* SWITCH[] = {"off", "on"};

// ---- Writing ----------------------------------------------------------------

std::string mhz(int32_t hz) {
    const long long v = hz;
    const unsigned long long a = static_cast<unsigned long long>(v < 0 ? -v : v);
    char b[32];
    std::snprintf(b, sizeof b, "%s%llu.%06llu", v < 0 ? "-" : "", a / 1000000, a % 1000000);
    return b;
}

std::string csv_field(const std::string& s) {
    if (s.find_first_of(",\"\r\n") == std::string::npos) return s;
    std::string out = "\"";
    for (const char c : s) {
        if (c == '"') out.push_back('"');
        out.push_back(c);
    }
    return out + "\"";
}

// A word from names, or the number itself when the value is outside them (the
// import refuses it, as the editor could not have made it).
template <size_t N>
std::string word_of(const char* const (&names)[N], uint8_t v) {
    return v < N ? names[v] : std::to_string(v);
}

std::string comment_of(const CH_REC& r) {
    std::string s =
        "power=" + word_of(POWERS, r.power) + " tuner=" + word_of(TUNER_MODES, r.tunermode) +
        " scrambler=" + word_of(SWITCH, r.scmb_on) + " code=" + std::to_string(r.scmb_code + 1) +
        " selcall=" + word_of(SWITCH, r.selcall) + " clock_shift=" + word_of(SWITCH, r.clksft) +
        " tuner_data=" + channel_texts(r, 1).tudata;
    if (r.spare != 0) s += " spare=" + std::to_string(r.spare);
    return s;
}

std::string name_of(const CH_REC& r) {
    // Trailing blanks are the tag's padding; a NUL ends it as on the screen.
    return trim_end(utf8_of_cp437(r.alpha_tag, strnlen(r.alpha_tag, TAG_LEN)));
}

// ---- Reading ----------------------------------------------------------------

struct Record {
    int line;
    std::vector<std::string> fields;
};

// RFC 4180 records, quoted fields across lines included; blank lines dropped.
std::vector<Record> parse_records(const std::string& text) {
    std::vector<Record> out;
    size_t i = text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    int line = 1;
    while (i < text.size()) {
        Record r{line, {}};
        std::string field;
        bool quoted = false;
        bool end = false;
        while (i < text.size() && !end) {
            const char c = text[i++];
            if (quoted) {
                if (c == '"' && i < text.size() && text[i] == '"') {
                    field.push_back('"');
                    ++i;
                } else if (c == '"') {
                    quoted = false;
                } else {
                    if (c == '\n') ++line;
                    field.push_back(c);
                }
            } else if (c == '"') {
                quoted = true;
            } else if (c == ',') {
                r.fields.push_back(field);
                field.clear();
            } else if (c == '\n') {
                end = true;
            } else if (c != '\r') {
                field.push_back(c);
            }
        }
        r.fields.push_back(field);
        ++line;
        const bool blank = r.fields.size() == 1 && r.fields[0].empty();
        if (!blank) out.push_back(r);
    }
    return out;
}

bool same_word(const std::string& a, const char* b) { return strcasecmp(a.c_str(), b) == 0; }

template <size_t N>
int index_of(const char* const (&names)[N], const std::string& word) {
    for (size_t k = 0; k < N; ++k)
        if (same_word(word, names[k])) return static_cast<int>(k);
    return -1;
}

// A decimal number of MHz with at most six decimals, in Hz; nothing else.
std::optional<int32_t> hz_of_mhz(const std::string& s) {
    long long hz = 0;
    size_t i = 0;
    int whole = 0;
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i, ++whole) {
        if (whole >= 3) return std::nullopt;
        hz = hz * 10 + (s[i] - '0');
    }
    hz *= 1000000;
    if (i < s.size() && s[i] == '.') {
        long long place = 100000;
        for (++i; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i, place /= 10) {
            if (place == 0) return std::nullopt;
            hz += (s[i] - '0') * place;
        }
    }
    if (whole == 0 || i != s.size()) return std::nullopt;
    return static_cast<int32_t>(hz);
}

std::optional<int> small_number(const std::string& s, int low, int high) {
    if (s.empty() || s.size() > 3) return std::nullopt;
    int v = 0;
    for (const char c : s) {
        if (c < '0' || c > '9') return std::nullopt;
        v = v * 10 + (c - '0');
    }
    if (v < low || v > high) return std::nullopt;
    return v;
}

class LineReader {
public:
    LineReader(const std::vector<std::string>& header, const Record& r) : header_(header), r_(r) {}

    bool has(const char* column) const { return column_of(column) >= 0; }
    std::string get(const char* column) const {
        const int c = column_of(column);
        return c >= 0 && static_cast<size_t>(c) < r_.fields.size()
                   ? r_.fields[static_cast<size_t>(c)]
                   : "";
    }

private:
    int column_of(const char* column) const {
        for (size_t k = 0; k < header_.size(); ++k)
            if (header_[k] == column) return static_cast<int>(k);
        return -1;
    }
    const std::vector<std::string>& header_;
    const Record& r_;
};

constexpr const char* COMMENT_KEYS[] = {"power",       "tuner",      "scrambler", "code",
                                        "selcall",     "clock_shift", "tuner_data", "spare"};

std::string known_keys() {
    std::string s;
    for (const char* k : COMMENT_KEYS) s += (s.empty() ? "" : ", ") + std::string(k);
    return s;
}

// The key=value words of Comment: each known key needs a value the editor
// could have set; an unknown key is noted in `unknown` (a misspelt setting
// would be lost); words without "=" are the dealer's own and are passed over.
std::string read_comment(const std::string& comment, CH_REC& r, std::vector<std::string>& unknown) {
    size_t i = 0;
    while (i < comment.size()) {
        const size_t end = std::min(comment.find(' ', i), comment.size());
        const std::string word = comment.substr(i, end - i);
        i = end + 1;
        const size_t eq = word.find('=');
        if (eq == std::string::npos) continue;
        const std::string key = word.substr(0, eq);
        const std::string value = word.substr(eq + 1);
        const std::string bad = "Comment " + word + ": ";
        if (key == "power") {
            const int v = index_of(POWERS, value);
            if (v < 0) return bad + "power is hi or low";
            r.power = static_cast<uint8_t>(v);
        } else if (key == "tuner") {
            const int v = index_of(TUNER_MODES, value);
            if (v < 0) return bad + "tuner is aut, on or off";
            r.tunermode = static_cast<uint8_t>(v);
        } else if (key == "scrambler" || key == "selcall" || key == "clock_shift") {
            const int v = index_of(SWITCH, value);
            if (v < 0) return bad + key + " is on or off";
            const uint8_t b = static_cast<uint8_t>(v);
            (key == "scrambler" ? r.scmb_on : key == "selcall" ? r.selcall : r.clksft) = b;
        } else if (key == "code") {
            const std::optional<int> v = small_number(value, 1, SCMB_CODES);
            if (!v) return bad + "the scrambler code is 1.." + std::to_string(SCMB_CODES);
            r.scmb_code = static_cast<uint8_t>(*v - 1);
        } else if (key == "tuner_data") {
            if (value.size() != 5 || !tudata_of_text(value.c_str(), r.tudata))
                return bad + "the tuner data are LLCCZ in hexadecimal (C at most 3F, Z 0 or 1)";
        } else if (key == "spare") {
            const std::optional<int> v = small_number(value, 0, 255);
            if (!v) return bad + "spare is 0..255";
            r.spare = static_cast<uint8_t>(*v);
        } else {
            unknown.push_back(word);
        }
    }
    return "";
}

// Builds a channel from one line; the first fault found, or "".
std::string read_channel(const LineReader& in, int& number, CH_REC& r,
                         std::vector<std::string>& unknown) {
    const std::optional<int> loc = small_number(in.get("Location"), 1, CHANNEL_COUNT);
    if (!loc) return "Location '" + in.get("Location") + "' is no channel number 1..500";
    number = *loc;
    r = blank_channel(number);
    r.empty = 0;

    const std::string name = in.get("Name");
    if (name.size() > TAG_LEN) return "Name '" + name + "' is longer than 8 characters";
    std::memset(r.alpha_tag, ' ', TAG_LEN);
    for (size_t k = 0; k < name.size(); ++k) {
        const int c = tag_char_of(static_cast<uint8_t>(name[k]));
        if (c < 0)
            return "Name '" + name + "' holds a character an alpha tag cannot (letters, digits, " +
                   "\" $%&()*+-/\")";
        r.alpha_tag[k] = static_cast<char>(c);
    }

    const std::optional<int32_t> rx = hz_of_mhz(in.get("Frequency"));
    if (!rx) return "Frequency '" + in.get("Frequency") + "' is no frequency in MHz";
    if (*rx % FREQ_STEP != 0)
        return "Frequency " + mhz(*rx) + " MHz is not in steps of " + std::to_string(FREQ_STEP) +
               " Hz";
    if (!rx_in_range(*rx))
        return "Frequency " + mhz(*rx) + " MHz is outside the receive range " +
               mhz(rx_lower_limit()) + "-" + mhz(FREQ_MAX) + " MHz";
    r.rxfreq = *rx;

    const std::string duplex = in.get("Duplex");
    const std::string offset_text = in.get("Offset");
    std::optional<int32_t> offset = offset_text.empty() ? 0 : hz_of_mhz(offset_text);
    if (!offset) return "Offset '" + offset_text + "' is no frequency in MHz";
    if (duplex.empty()) {
        r.txfreq = r.rxfreq;
    } else if (duplex == "split") {
        r.txfreq = *offset;
    } else if (duplex == "+" || duplex == "-") {
        r.txfreq = duplex == "+" ? r.rxfreq + *offset : r.rxfreq - *offset;
    } else if (duplex == "off") {
        // CHIRP's own files say nothing of the transmit frequency here.
        r.tx_off = 1;
        r.txfreq = *offset != 0                  ? *offset
                   : r.rxfreq < tx_lower_limit() ? tx_lower_limit()
                                                 : r.rxfreq;
    } else {
        return "Duplex '" + duplex + "' is none of '', split, +, -, off";
    }
    if (r.txfreq % FREQ_STEP != 0)
        return "transmit frequency " + mhz(r.txfreq) + " MHz is not in steps of " +
               std::to_string(FREQ_STEP) + " Hz";
    if (!tx_in_range(r.txfreq))
        return "transmit frequency " + mhz(r.txfreq) + " MHz is outside the transmit range " +
               mhz(tx_lower_limit()) + "-" + mhz(FREQ_MAX) + " MHz";

    if (in.has("Mode")) {
        const int mode = index_of(CHIRP_MODES, in.get("Mode"));
        if (mode < 0) return "Mode '" + in.get("Mode") + "' is none of LSB, USB, CW, AM, DIG";
        r.mode = static_cast<uint8_t>(mode);
    }
    return read_comment(in.get("Comment"), r, unknown);
}

}  // namespace

std::string chirp_csv_text() {
    std::string out;
    for (size_t k = 0; k < std::size(HEADER); ++k) out += (k ? "," : "") + std::string(HEADER[k]);
    out += "\n";
    for (int i = 0; i < CHANNEL_COUNT; ++i) {
        const CH_REC& r = CHDATA[i];
        if (r.empty) continue;
        std::array<std::string, std::size(HEADER)> f;
        for (size_t k = 0; k < f.size(); ++k) f[k] = NEUTRAL[k];
        f[0] = std::to_string(i + 1);
        f[1] = name_of(r);
        f[2] = mhz(r.rxfreq);
        f[3] = r.tx_off ? "off" : r.txfreq == r.rxfreq ? "" : "split";
        f[4] = f[3].empty() ? mhz(0) : mhz(r.txfreq);
        f[12] = word_of(CHIRP_MODES, r.mode);
        f[16] = comment_of(r);
        for (size_t k = 0; k < f.size(); ++k) out += (k ? "," : "") + csv_field(f[k]);
        out += "\n";
    }
    return out;
}

std::vector<CsvProblem> import_chirp_csv(const std::string& csv, std::vector<CsvProblem>* warnings,
                                         bool strict) {
    std::vector<CsvProblem> problems;
    const std::vector<Record> records = parse_records(csv);
    if (records.empty()) return {{1, "no header line"}};
    const std::vector<std::string>& header = records[0].fields;
    for (const char* needed : {"Location", "Frequency"}) {
        bool found = false;
        for (const std::string& h : header) found = found || h == needed;
        if (!found) problems.push_back({records[0].line, std::string("no ") + needed + " column"});
    }
    if (!problems.empty()) return problems;

    std::map<int, CH_REC> channels;
    std::map<int, int> line_of;
    for (size_t k = 1; k < records.size(); ++k) {
        const Record& rec = records[k];
        int number = 0;
        CH_REC r{};
        std::vector<std::string> unknown;
        std::string fault = read_channel(LineReader(header, rec), number, r, unknown);
        for (const std::string& word : unknown) {
            const CsvProblem p{rec.line, "Comment " + word + ": unknown key (known keys: " +
                                             known_keys() + ")"};
            if (strict)
                problems.push_back(p);
            else if (warnings)
                warnings->push_back(p);
        }
        if (fault.empty() && line_of.count(number))
            fault = "channel " + std::to_string(number) + " is on line " +
                    std::to_string(line_of[number]) + " already";
        if (!fault.empty()) {
            problems.push_back({rec.line, fault});
            continue;
        }
        channels[number] = r;
        line_of[number] = rec.line;
    }
    if (!problems.empty()) return problems;
    for (int i = 0; i < CHANNEL_COUNT; ++i) {
        const auto it = channels.find(i + 1);
        if (it != channels.end())
            CHDATA[i] = it->second;
        else if (!CHDATA[i].empty)
            CHDATA[i] = blank_channel(i + 1);
    }
    return problems;
}
