/*
 * Writes the used channels of CHDATA as a CHIRP CSV file and reads such a file back in. Columns
 * CHIRP knows carry name, frequencies and mode; the radio's other settings travel as key=value
 * words in Comment. On import each line goes through read_channel, and read_comment as its last
 * step, into a staged map. CHDATA is replaced only when the whole file has passed, so a file with
 * any problem changes nothing.
 */
#include "fleet/chirp_csv.h"

#include <cstdio>
#include <cstring>
#include <iterator>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "fleet/output_text.h"
#include "platform/config_file.h"
#include "program/channel_record.h"
#include "radio/channel_fields.h"
#include "radio/channel_rules.h"
#include "radio/field_values.h"
#include "radio/frequency_text.h"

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
// The two arrays pair up by index, so a column added to one needs its entry at the same place in
// the other.
static_assert(std::size(HEADER) == std::size(NEUTRAL));

// The fields of the Comment's key=value words, in the order they are written.
const std::vector<ChannelFieldId>& comment_fields() {
    // Fields are ordered by comment_place from 1 up; a field whose place lies outside 1 to
    // CHANNEL_FIELD_COUNT never appears in Comment. The list is built once, on first use.
    static const std::vector<ChannelFieldId> ids = [] {
        std::vector<ChannelFieldId> out;
        for (int place = 1; place <= CHANNEL_FIELD_COUNT; ++place)
            for (int k = 0; k < CHANNEL_FIELD_COUNT; ++k)
                if (CHANNEL_FIELDS[k].comment_place == place)
                    out.push_back(static_cast<ChannelFieldId>(k));
        return out;
    }();
    return ids;
}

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

std::string mhz(int32_t hz) { return frequency_text(hz, FrequencyStyle::MHZ_6); }

// Quotes only where a separator, quote or line break demands it, and doubles inner quotes: a"b
// becomes "a""b".
std::string csv_field(const std::string& s) {
    if (s.find_first_of(",\"\r\n") == std::string::npos) return s;
    std::string out = "\"";
    for (const char c : s) {
        if (c == '"') out.push_back('"');
        out.push_back(c);
    }
    return out + "\"";
}

std::string comment_of(const CH_REC& r) {
    std::string s;
    for (const ChannelFieldId id : comment_fields()) {
        // What the editor never changes is written only when it is set, so
        // that ordinary channels read as they always did.
        if (!field(id).editor_edits && field_number(r, field(id)) == 0) continue;
        s += (s.empty() ? "" : " ") + std::string(field(id).comment_key) + "=" + field_word(r, id);
    }
    // Measured against the limits in force at export. The word lets read_channel accept the
    // channel later, when the lower limits may stand higher again.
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
    return frequency_of_text(s, WholeNumber::MHZ);
}

// A value as a message echoes it: escaped and, when long, cut.
std::string shown(const std::string& value) { return escape_for_terminal(value, SHOWN_BYTES); }

// Matches whole words between blanks, so "range=wider" does not count as "range=wide".
bool has_word(const std::string& text, const char* word) {
    size_t i = 0;
    while (i <= text.size()) {
        const size_t end = std::min(text.find(' ', i), text.size());
        if (text.compare(i, end - i, word) == 0) return true;
        i = end + 1;
    }
    return false;
}

// Looks up one record's fields by column name, so the file's column order is free. It keeps
// references only: header and record must outlive it.
class LineReader {
public:
    LineReader(const std::vector<std::string>& header, const CsvRecord& r)
        : header_(header), r_(r) {}

    bool has(const std::string& column) const { return column_of(column) >= 0; }
    // A missing column and a line too short to reach it both give "". Use has() where the two must
    // be told apart from an absent column.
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

// "range" is added by hand because it stands for no channel field.
std::string known_keys() {
    std::string s;
    for (const ChannelFieldId id : comment_fields())
        s += (s.empty() ? "" : ", ") + std::string(field(id).comment_key);
    return s + ", range";
}

// The key=value words of Comment: each known key needs a value the editor
// could have set; an unknown key is noted in `unknown` (a misspelt one would
// lose a setting); words without "=" are the dealer's own and pass over.
std::string read_comment(const std::string& comment, CH_REC& r, std::vector<std::string>& unknown) {
    // Applied after the whole Comment is read, the fields whose rule sets
    // others first, so that what the line states of those others stays.
    std::vector<std::pair<ChannelFieldId, std::string>> values;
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
        // The one value allowed here has no field to set; read_channel looks for the word itself
        // before it checks the frequencies.
        if (key == "range" && value != "wide")
            return bad + "range is wide (below the file's ranges)";
        bool known = key == "range";
        for (const ChannelFieldId id : comment_fields()) {
            const ChannelField& f = field(id);
            if (key != f.comment_key) continue;
            known = true;
            // The trial runs on a copy, so r stays as it was when a value is refused and when a
            // later word turns out to be bad.
            CH_REC probe = r;
            if (!set_field_word(probe, id, value, FACTORY_LEVEL).empty())
                return bad + f.comment_rule;
            values.emplace_back(id, value);
        }
        if (!known) unknown.push_back(shown(word));
    }
    // Goes through the ranks from 0 up. Within a rank the words apply in the order written, so of
    // a key given twice the last value stays.
    for (int rank = 0; rank < RULE_RANKS; ++rank)
        for (const auto& [id, value] : values)
            if (rule_rank(field(id)) == rank) set_field_word(r, id, value, FACTORY_LEVEL);
    return "";
}

// Builds a channel from one line; the first fault found, or "".
std::string read_channel(const LineReader& in, int& number, CH_REC& r,
                         std::vector<std::string>& unknown) {
    const std::optional<int> loc = number_in_range(in.get(LOCATION), 1, CHANNEL_COUNT);
    if (!loc) return LOCATION + " '" + shown(in.get(LOCATION)) + "': " + CHANNEL_NUMBERS_ARE;
    number = *loc;
    // Starting from a blank channel gives defined values to all that the line leaves unsaid.
    r = blank_channel(number);
    r.empty = 0;

    const std::string name = in.get(NAME);
    // The length is counted in bytes, before the characters are checked.
    if (name.size() > TAG_LEN) return NAME + " '" + shown(name) + "' is longer than 8 characters";
    if (!set_field_word(r, FIELD_ALPHA_TAG, name, 0).empty())
        return NAME + " '" + shown(name) +
               "' holds a character an alpha tag cannot (letters, digits, " + "\" $%&()*+-/\")";

    const std::optional<int32_t> rx = hz_of_mhz(in.get(FREQUENCY));
    if (!rx) return FREQUENCY + " '" + shown(in.get(FREQUENCY)) + "' is no frequency in MHz";
    // Checked before the range, so a value that fails both is reported for its step.
    if (*rx % FREQ_STEP != 0)
        return FREQUENCY + " " + mhz(*rx) + " MHz is not in steps of " + std::to_string(FREQ_STEP) +
               " Hz";
    // A channel stored under the wide ranges and exported since they were set
    // back says so, and is kept as it was.
    const bool wide = has_word(in.get(COMMENT), WIDE_WORD);
    // The word lowers only the bottom limits; FREQ_MAX holds either way.
    const int32_t rx_low = wide ? RX_MIN_WIDE : rx_lower_limit();
    const int32_t tx_low = wide ? TX_MIN_WIDE : tx_lower_limit();
    if (*rx < rx_low || *rx > FREQ_MAX)
        return FREQUENCY + " " + mhz(*rx) + " MHz is outside the receive range " + mhz(rx_low) +
               "-" + mhz(FREQ_MAX) + " MHz";
    r.rxfreq = *rx;

    const std::string duplex = in.get(DUPLEX);
    const std::string offset_text = in.get(OFFSET);
    // An empty Offset counts as 0, and one that is not a number is a fault even where Duplex makes
    // no use of it.
    std::optional<int32_t> offset = offset_text.empty() ? 0 : hz_of_mhz(offset_text);
    if (!offset) return OFFSET + " '" + shown(offset_text) + "' is no frequency in MHz";
    if (duplex.empty()) {
        set_rx_frequency(r, r.rxfreq);
    } else if (duplex == "split") {
        // With "split" the Offset column holds the transmit frequency itself, not a distance:
        // receive 462.5 with Offset 467.5 transmits on 467.5.
        r.txfreq = *offset;
    } else if (duplex == "+" || duplex == "-") {
        // Here Offset is a distance: 462.5 with "+" and 5 transmits on 467.5, with "-" on 457.5.
        r.txfreq = duplex == "+" ? r.rxfreq + *offset : r.rxfreq - *offset;
    } else if (duplex == "off") {
        // CHIRP's own files say nothing of the transmit frequency here.
        set_rx_frequency(r, r.rxfreq);
        // chirp_csv_text puts the transmit frequency in Offset for these channels, so a value
        // other than 0 restores it.
        if (*offset != 0) r.txfreq = *offset;
        r.tx_off = 1;
    } else {
        return DUPLEX + " '" + shown(duplex) + "' is none of '', split, +, -, off";
    }
    // Checked for every Duplex form, since a sum or difference can leave the steps or the range
    // even when the receive frequency is good.
    if (r.txfreq % FREQ_STEP != 0)
        return "transmit frequency " + mhz(r.txfreq) + " MHz is not in steps of " +
               std::to_string(FREQ_STEP) + " Hz";
    if (r.txfreq < tx_low || r.txfreq > FREQ_MAX)
        return "transmit frequency " + mhz(r.txfreq) + " MHz is outside the transmit range " +
               mhz(tx_low) + "-" + mhz(FREQ_MAX) + " MHz";

    // A file without a Mode column keeps the blank channel's mode. Where the column exists, its
    // cell must hold a valid word, even on a short line.
    if (in.has(MODE)) {
        if (!set_field_word(r, FIELD_MODE, in.get(MODE), 0).empty())
            return MODE + " '" + shown(in.get(MODE)) + "' is none of " +
                   joined_names(field(FIELD_MODE).words);
    }
    // Comment comes last, so its settings are applied on top of the frequencies and mode already
    // set.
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
        // tx_off is tested first, so a channel with transmit off is written as "off" whatever its
        // transmit frequency. Otherwise equal frequencies give "" and different ones "split",
        // never "+" or "-".
        f[DUPLEX] = r.tx_off ? "off" : r.txfreq == r.rxfreq ? "" : "split";
        // Offset carries the full transmit frequency for "split" and "off", which is how
        // read_channel takes it back.
        f[OFFSET] = f[DUPLEX].empty() ? mhz(0) : mhz(r.txfreq);
        f[MODE] = field_word(r, FIELD_MODE);
        f[COMMENT] = comment_of(r);
        for (size_t k = 0; k < std::size(HEADER); ++k) {
            // Columns without a value of the channel take their NEUTRAL entry, so every line has
            // as many fields as the header.
            const auto it = f.find(HEADER[k]);
            out += (k ? "," : "") + csv_field(it != f.end() ? it->second : NEUTRAL[k]);
        }
        out += "\n";
    }
    return out;
}

CsvImport import_chirp_csv(CsvReader& reader, bool allow_empty, bool strict) {
    CsvImport result;
    // Keeps the first CSV_PROBLEMS_SHOWN problems and only counts the rest, so a wholly wrong file
    // does not flood the report.
    const auto problem = [&](int line, const std::string& text) {
        if (result.problems.size() < CSV_PROBLEMS_SHOWN)
            result.problems.push_back({line, text});
        else
            ++result.more_problems;
    };
    CsvRecord header_record;
    if (!reader.next(header_record)) return {{{1, "no header line"}}, 0, 0, {}};
    if (!header_record.fault.empty())
        return {{{header_record.line, header_record.fault}}, 0, 0, {}};
    const std::vector<std::string> header = header_record.fields;
    // Only these two columns are required; the other ones read may be missing. Both are tested
    // before returning, so one run reports both.
    for (const std::string& needed : {LOCATION, FREQUENCY}) {
        bool found = false;
        for (const std::string& h : header) found = found || h == needed;
        if (!found) problem(header_record.line, "no " + needed + " column");
    }
    if (!result.problems.empty()) return result;

    // Channels are collected here and not in CHDATA, because a later line can still fail the file.
    // line_of remembers where each number was first taken.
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
        // Unknown keys are reported even when the line also has a fault, as read_comment may have
        // noted some before it stopped. With `strict` they are problems and block the import;
        // otherwise they are warnings.
        for (const std::string& word : unknown) {
            const std::string text =
                "Comment " + word + ": unknown key (known keys: " + known_keys() + ")";
            if (strict)
                problem(rec.line, text);
            else
                result.warnings.push_back({rec.line, text});
        }
        // Looked up only for a line without a fault, since `number` may still be 0 otherwise. A
        // faulty line does not claim its number, so a later good line with it is no duplicate.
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
    // Reading goes on to the end after a fault so that one run reports them all; here any one of
    // them stops the import.
    if (!result.problems.empty()) return result;
    // A file cut or mangled to its header would otherwise blank every channel.
    if (channels.empty() && !allow_empty) {
        problem(last_line, "no channel line (--allow-empty takes a file without channels)");
        return result;
    }
    // The file replaces the whole channel list: a used channel it does not name is blanked, while
    // one already empty keeps its stored bytes.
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
