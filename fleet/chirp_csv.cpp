#include "fleet/chirp_csv.h"

#include <cstdio>
#include <cstring>
#include <iterator>
#include <map>
#include <optional>

#include "fleet/output_text.h"
#include "platform/config_file.h"
#include "program/channel_record.h"
#include "radio/channel_fields.h"
#include "radio/channel_rules.h"
#include "radio/channel_texts.h"

namespace {

// Bytes of an outside value that a message echoes.
constexpr size_t SHOWN_BYTES = 40;
// In Comment: the channel lies below the ranges its file sets.
constexpr const char WIDE_WORD[] = "range=wide";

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

// The Comment's key=value words in the order they are written; spare only
// when set, so that ordinary channels read as they always did.
constexpr ChannelFieldId COMMENT_FIELDS[] = {
    FIELD_POWER,   FIELD_TUNERMODE, FIELD_SCMB_ON, FIELD_SCMB_CODE,
    FIELD_SELCALL, FIELD_CLKSFT,    FIELD_TUDATA,  FIELD_SPARE,
};

const ChannelField& field(ChannelFieldId id) { return CHANNEL_FIELDS[id]; }

// The columns that carry the channel's fields, and the two that do not.
const std::string NAME = field(FIELD_ALPHA_TAG).csv_column;
const std::string FREQUENCY = field(FIELD_RXFREQ).csv_column;
const std::string DUPLEX = field(FIELD_TX_OFF).csv_column;
const std::string OFFSET = field(FIELD_TXFREQ).csv_column;
const std::string MODE = field(FIELD_MODE).csv_column;
const std::string LOCATION = "Location";
const std::string COMMENT = "Comment";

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
std::string word_of(ValueNames names, uint8_t v) {
    return v < names.size() ? names[v] : std::to_string(v);
}

// The Comment value of a field: its word, the code as shown, the tuner data
// as the table shows them, a number.
std::string comment_value(const CH_REC& r, ChannelFieldId id) {
    const ChannelField& f = field(id);
    if (id == FIELD_TUDATA) return channel_texts(r, 1).tudata;
    if (id == FIELD_SCMB_CODE) return std::to_string(byte_of(r, f) + 1);
    if (f.words.empty()) return std::to_string(byte_of(r, f));
    return word_of(f.words, byte_of(r, f));
}

std::string comment_of(const CH_REC& r) {
    std::string s;
    for (const ChannelFieldId id : COMMENT_FIELDS) {
        if (id == FIELD_SPARE && r.spare == 0) continue;
        s += (s.empty() ? "" : " ") + std::string(field(id).comment_key) + "=" +
             comment_value(r, id);
    }
    if (r.rxfreq < rx_lower_limit() || r.txfreq < tx_lower_limit())
        s += std::string(" ") + WIDE_WORD;
    return s;
}

std::string name_of(const CH_REC& r) {
    // Trailing blanks are the tag's padding; a NUL ends it as on the screen.
    return trim_end(utf8_of_cp437(r.alpha_tag, strnlen(r.alpha_tag, TAG_LEN)));
}

// ---- Reading ----------------------------------------------------------------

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

// A value as a message echoes it: escaped and, when long, cut.
std::string shown(const std::string& value) { return escape_for_terminal(value, SHOWN_BYTES); }

bool has_word(const std::string& text, const char* word) {
    size_t i = 0;
    while (i <= text.size()) {
        const size_t end = std::min(text.find(' ', i), text.size());
        if (text.compare(i, end - i, word) == 0) return true;
        i = end + 1;
    }
    return false;
}

class LineReader {
public:
    LineReader(const std::vector<std::string>& header, const CsvRecord& r)
        : header_(header), r_(r) {}

    bool has(const std::string& column) const { return column_of(column) >= 0; }
    std::string get(const std::string& column) const {
        const int c = column_of(column);
        return c >= 0 && static_cast<size_t>(c) < r_.fields.size()
                   ? r_.fields[static_cast<size_t>(c)]
                   : "";
    }

private:
    int column_of(const std::string& column) const {
        for (size_t k = 0; k < header_.size(); ++k)
            if (header_[k] == column) return static_cast<int>(k);
        return -1;
    }
    const std::vector<std::string>& header_;
    const CsvRecord& r_;
};

// Sets the field of a Comment word; false when the value is none the editor
// could have set.
bool read_comment_value(CH_REC& r, ChannelFieldId id, const std::string& value) {
    const ChannelField& f = field(id);
    if (id == FIELD_TUDATA) return value.size() == 5 && tudata_of_text(value.c_str(), r.tudata);
    int v;
    if (id == FIELD_SCMB_CODE) {
        const std::optional<int> code = small_number(value, 1, SCMB_CODES);
        v = code ? *code - 1 : -1;
    } else if (f.words.empty()) {
        v = small_number(value, 0, 255).value_or(-1);
    } else {
        v = value_of_name(f.words, value);
    }
    if (v < 0) return false;
    byte_of(r, f) = static_cast<uint8_t>(v);
    return true;
}

std::string known_keys() {
    std::string s;
    for (const ChannelFieldId id : COMMENT_FIELDS)
        s += (s.empty() ? "" : ", ") + std::string(field(id).comment_key);
    return s + ", range";
}

// The key=value words of Comment: each known key needs a value the editor
// could have set; an unknown key is noted in `unknown` (a misspelt one would
// lose a setting); words without "=" are the dealer's own and pass over.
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
        const std::string bad = "Comment " + shown(word) + ": ";
        if (key == "range" && value != "wide")
            return bad + "range is wide (below the file's ranges)";
        bool known = key == "range";
        for (const ChannelFieldId id : COMMENT_FIELDS) {
            const ChannelField& f = field(id);
            if (key != f.comment_key) continue;
            known = true;
            if (!read_comment_value(r, id, value)) return bad + f.comment_rule;
        }
        if (!known) unknown.push_back(shown(word));
    }
    return "";
}

// Builds a channel from one line; the first fault found, or "".
std::string read_channel(const LineReader& in, int& number, CH_REC& r,
                         std::vector<std::string>& unknown) {
    const std::optional<int> loc = small_number(in.get(LOCATION), 1, CHANNEL_COUNT);
    if (!loc) return LOCATION + " '" + shown(in.get(LOCATION)) + "' is no channel number 1..500";
    number = *loc;
    r = blank_channel(number);
    r.empty = 0;

    const std::string name = in.get(NAME);
    if (name.size() > TAG_LEN) return NAME + " '" + shown(name) + "' is longer than 8 characters";
    std::memset(r.alpha_tag, ' ', TAG_LEN);
    for (size_t k = 0; k < name.size(); ++k) {
        const int c = tag_char_of(static_cast<uint8_t>(name[k]));
        if (c < 0)
            return NAME + " '" + shown(name) +
                   "' holds a character an alpha tag cannot (letters, digits, " + "\" $%&()*+-/\")";
        r.alpha_tag[k] = static_cast<char>(c);
    }

    const std::optional<int32_t> rx = hz_of_mhz(in.get(FREQUENCY));
    if (!rx) return FREQUENCY + " '" + shown(in.get(FREQUENCY)) + "' is no frequency in MHz";
    if (*rx % FREQ_STEP != 0)
        return FREQUENCY + " " + mhz(*rx) + " MHz is not in steps of " + std::to_string(FREQ_STEP) +
               " Hz";
    // A channel stored under the wide ranges and exported since they were set
    // back says so, and is kept as it was.
    const bool wide = has_word(in.get(COMMENT), WIDE_WORD);
    const int32_t rx_low = wide ? RX_MIN_WIDE : rx_lower_limit();
    const int32_t tx_low = wide ? TX_MIN_WIDE : tx_lower_limit();
    if (*rx < rx_low || *rx > FREQ_MAX)
        return FREQUENCY + " " + mhz(*rx) + " MHz is outside the receive range " + mhz(rx_low) +
               "-" + mhz(FREQ_MAX) + " MHz";
    r.rxfreq = *rx;

    const std::string duplex = in.get(DUPLEX);
    const std::string offset_text = in.get(OFFSET);
    std::optional<int32_t> offset = offset_text.empty() ? 0 : hz_of_mhz(offset_text);
    if (!offset) return OFFSET + " '" + shown(offset_text) + "' is no frequency in MHz";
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
        return DUPLEX + " '" + shown(duplex) + "' is none of '', split, +, -, off";
    }
    if (r.txfreq % FREQ_STEP != 0)
        return "transmit frequency " + mhz(r.txfreq) + " MHz is not in steps of " +
               std::to_string(FREQ_STEP) + " Hz";
    if (r.txfreq < tx_low || r.txfreq > FREQ_MAX)
        return "transmit frequency " + mhz(r.txfreq) + " MHz is outside the transmit range " +
               mhz(tx_low) + "-" + mhz(FREQ_MAX) + " MHz";

    if (in.has(MODE)) {
        const ValueNames words = field(FIELD_MODE).words;
        const int mode = value_of_name(words, in.get(MODE));
        if (mode < 0)
            return MODE + " '" + shown(in.get(MODE)) + "' is none of " + joined_names(words);
        r.mode = static_cast<uint8_t>(mode);
    }
    return read_comment(in.get(COMMENT), r, unknown);
}

}  // namespace

std::string chirp_csv_text() {
    std::string out;
    for (size_t k = 0; k < std::size(HEADER); ++k) out += (k ? "," : "") + std::string(HEADER[k]);
    out += "\n";
    for (int i = 0; i < CHANNEL_COUNT; ++i) {
        const CH_REC& r = CHDATA[i];
        if (r.empty) continue;
        std::map<std::string, std::string> f;
        f[LOCATION] = std::to_string(i + 1);
        f[NAME] = name_of(r);
        f[FREQUENCY] = mhz(r.rxfreq);
        f[DUPLEX] = r.tx_off ? "off" : r.txfreq == r.rxfreq ? "" : "split";
        f[OFFSET] = f[DUPLEX].empty() ? mhz(0) : mhz(r.txfreq);
        f[MODE] = word_of(field(FIELD_MODE).words, r.mode);
        f[COMMENT] = comment_of(r);
        for (size_t k = 0; k < std::size(HEADER); ++k) {
            const auto it = f.find(HEADER[k]);
            out += (k ? "," : "") + csv_field(it != f.end() ? it->second : NEUTRAL[k]);
        }
        out += "\n";
    }
    return out;
}

CsvImport import_chirp_csv(CsvReader& reader, bool allow_empty, bool strict) {
    CsvImport result;
    const auto problem = [&](int line, const std::string& text) {
        if (result.problems.size() < CSV_PROBLEMS_SHOWN)
            result.problems.push_back({line, text});
        else
            ++result.more_problems;
    };
    CsvRecord header_record;
    if (!reader.next(header_record)) return {{{1, "no header line"}}, 0, 0, {}};
    if (!header_record.fault.empty()) return {{{header_record.line, header_record.fault}}, 0, 0, {}};
    const std::vector<std::string> header = header_record.fields;
    for (const std::string& needed : {LOCATION, FREQUENCY}) {
        bool found = false;
        for (const std::string& h : header) found = found || h == needed;
        if (!found) problem(header_record.line, "no " + needed + " column");
    }
    if (!result.problems.empty()) return result;

    std::map<int, CH_REC> channels;
    std::map<int, int> line_of;
    CsvRecord rec;
    int last_line = header_record.line;
    while (reader.next(rec)) {
        last_line = rec.line;
        ++result.lines;
        int number = 0;
        CH_REC r{};
        std::string fault = rec.fault;
        std::vector<std::string> unknown;
        if (fault.empty()) fault = read_channel(LineReader(header, rec), number, r, unknown);
        for (const std::string& word : unknown) {
            const std::string text =
                "Comment " + word + ": unknown key (known keys: " + known_keys() + ")";
            if (strict)
                problem(rec.line, text);
            else
                result.warnings.push_back({rec.line, text});
        }
        if (fault.empty() && line_of.count(number))
            fault = "channel " + std::to_string(number) + " is on line " +
                    std::to_string(line_of[number]) + " already";
        if (!fault.empty()) {
            problem(rec.line, fault);
            continue;
        }
        channels[number] = r;
        line_of[number] = rec.line;
    }
    if (!result.problems.empty()) return result;
    // A file cut or mangled to its header would otherwise blank every channel.
    if (channels.empty() && !allow_empty) {
        problem(last_line, "no channel line (--allow-empty takes a file without channels)");
        return result;
    }
    for (int i = 0; i < CHANNEL_COUNT; ++i) {
        const auto it = channels.find(i + 1);
        if (it != channels.end())
            CHDATA[i] = it->second;
        else if (!CHDATA[i].empty)
            CHDATA[i] = blank_channel(i + 1);
    }
    return result;
}

CsvImport import_chirp_csv(const std::string& csv, bool allow_empty, bool strict) {
    CsvReader reader(csv_string_source(csv));
    return import_chirp_csv(reader, allow_empty, strict);
}
