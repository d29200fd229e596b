// One model of a channel field for every surface: the column editors' keys
// and the command line's words leave byte-equal records; every field's cell,
// word and JSON value read back to the value; the dump and the CSV export
// read back to themselves.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "edit_script.h"
#include "editor/channel_screen.h"
#include "editor/column_editors.h"
#include "editor/freq_entry.h"
#include "fleet/chirp_csv.h"
#include "fleet/image_dump.h"
#include "fleet/json_format.h"
#include "fleet/set_values.h"
#include "radio/channel_rules.h"
#include "radio/field_values.h"
#include "radio/frequency_text.h"
#include "radio/settings_block.h"
#include "test_support.h"

namespace {

// ROW is the line on the page and TOP the zero-based index of the page's first channel. Channel
// numbers start at 1, so 10 + 3 + 1 is channel 14, kept in CHDATA[13].
constexpr int ROW = 3;
constexpr int TOP = 10;
constexpr int NUMBER = TOP + ROW + 1;  // the channel the editors work on
constexpr int32_t MHZ = 1'000'000;

// Compares every byte, also those no test names. This relies on the record being packed: padding
// bytes could differ between equal records.
bool same_record(const CH_REC& a, const CH_REC& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// A used channel, split, on 7 and 9 MHz.
CH_REC used_split() {
    CH_REC r = blank_channel(NUMBER);
    r.empty = 0;
    r.rxfreq = 7 * MHZ;
    r.txfreq = 9 * MHZ;
    return r;
}

// Keeps 7 and 9 MHz under the empty mark, so a case can show what becomes of them when the channel
// comes into use.
CH_REC empty_split() {
    CH_REC r = used_split();
    r.empty = 1;
    return r;
}

CH_REC tx_off() {
    CH_REC r = used_split();
    r.tx_off = 1;
    return r;
}

CH_REC scrambled() {
    CH_REC r = used_split();
    r.scmb_on = 1;
    r.scmb_code = 3;
    return r;
}

using Editor = void (*)(uint16_t, int, int);

// start is a function and not a record because each case needs the same fresh channel three times:
// for the keys, for the word and for the check that something changed.
struct EditCase {
    const char* name;
    CH_REC (*start)();
    uint8_t rxrange, txrange;
    int level;
    Editor editor;
    const char* keys;
    const char* word;  // after "N." as --edit takes it
};

const EditCase EDIT_CASES[] = {
    {"rx on a used channel", used_split, 0, 0, 0, edit_rxfreq, "7.15\r", "rx_frequency=7.15"},
    {"rx on an empty channel", empty_split, 0, 0, 0, edit_rxfreq, "14.\r", "rx_frequency=14."},
    {"rx below the tx limit", used_split, 1, 0, 0, edit_rxfreq, "1.\r", "rx_frequency=1000000"},
    {"rx below the wide tx limit", used_split, 1, 1, 0, edit_rxfreq, "1.\r", "rx_frequency=1.0"},
    {"rx on a Tx-off channel", tx_off, 0, 0, 0, edit_rxfreq, "8.\r", "rx_frequency=8.0"},
    {"tx on a Tx-off channel", tx_off, 0, 0, 0, edit_txfreq, "14.\r", "tx_frequency=14.0"},
    {"tx on an empty channel", empty_split, 0, 0, 0, edit_txfreq, "14.\r", "tx_frequency=14.0"},
    {"tx off toggled", used_split, 0, 0, 0, edit_txfreq, " ", "tx_off=on"},
    {"tx off toggled back", tx_off, 0, 0, 0, edit_txfreq, " ", "tx_off=false"},
    {"used to empty", used_split, 0, 0, 0, edit_dspch, " ", "in_use=no"},
    {"empty to used", empty_split, 0, 0, 0, edit_dspch, " ", "in_use=true"},
    {"rx Space to empty", used_split, 0, 0, 0, edit_rxfreq, " ", "in_use=false"},
    {"mode stepped", used_split, 0, 0, 0, edit_mode, " ", "mode=CW"},
    {"mode stepped back", used_split, 0, 0, 0, edit_mode, "\b", "mode=lsb"},
    {"power toggled", used_split, 0, 0, 0, edit_power, " ", "power=Low"},
    {"tuner stepped", used_split, 0, 0, 0, edit_tunermode, " ", "tuner_mode=on"},
    {"selcall toggled", used_split, 0, 0, 0, edit_selcall, " ", "selcall=on"},
    {"clock shift toggled", used_split, 0, 0, 0, edit_clksft, "{S} ", "clock_shift=true"},
    {"scrambler on", used_split, 0, 0, 0, edit_scmbcode, " ", "scrambler_on=on"},
    {"scrambler off", scrambled, 0, 0, 0, edit_scmbcode, " ", "scrambler_on=off"},
    {"scrambler code", used_split, 0, 0, 0, edit_scmbcode, "16\r", "scrambler_code=16"},
    {"scrambler code on empty", empty_split, 0, 0, 0, edit_scmbcode, "5\r", "scrambler_code=05"},
    {"alpha tag", used_split, 0, 0, 0, edit_comment, "ab-1\r", "alpha_tag=ab-1"},
    {"tuner data", used_split, 0, 0, 2, edit_tudata, "23211\r", "tuner_data=23211"},
};

class FieldModel : public HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        dsp_frame();
    }
};

}  // namespace

// Both routes start from the same record in the same slot, and by_keys is copied out before the
// slot is reset for the second. The last check is needed because two routes that both did nothing
// would also agree.
TEST_F(FieldModel, EditorKeysAndEditWordsLeaveTheSameRecord) {
    for (const EditCase& c : EDIT_CASES) {
        SCOPED_TRACE(c.name);
        RXRENGE = c.rxrange;
        TXRENGE = c.txrange;
        EXTEND = static_cast<int16_t>(c.level);
        CH_REC& r = CHDATA[NUMBER - 1];
        r = c.start();
        dsp_page(TOP);
        run_editor([&](uint16_t k) { c.editor(k, ROW, TOP); }, c.keys);
        const CH_REC by_keys = r;

        r = c.start();
        const std::vector<std::string> faults =
            apply_set_words({std::to_string(NUMBER) + "." + c.word}, c.level);
        // The message after << is evaluated only when the expectation fails, so front() is never
        // called on an empty list.
        EXPECT_TRUE(faults.empty()) << faults.front();
        EXPECT_TRUE(same_record(r, by_keys));
        EXPECT_FALSE(same_record(r, c.start())) << "the case changes nothing";
    }
}

// The order of the words is the order of the editor's entries.
TEST(FieldWords, FrequenciesFollowTheRulesInTheOrderGiven) {
    init_settings_block();
    struct Case {
        std::vector<std::string> words;
        // A receive frequency sets the transmit frequency too, so order matters: rx 7.15 then tx
        // 7.3 gives a split channel, while the reverse ends with 7.15 on both. Setting tx turns
        // tx_off back to 0; setting rx leaves it at 1.
        int32_t rx, tx;
        uint8_t tx_off;
    } cases[] = {
        {{"5.rx_frequency=7.15"}, 7'150'000, 7'150'000, 0},
        {{"5.rx_frequency=7.15", "5.tx_frequency=7.3"}, 7'150'000, 7'300'000, 0},
        {{"5.tx_frequency=7.3", "5.rx_frequency=7.15"}, 7'150'000, 7'150'000, 0},
        {{"5.tx_off=on", "5.rx_frequency=7.15"}, 7'150'000, 7'150'000, 1},
        {{"5.tx_off=on", "5.tx_frequency=7.3"}, 3'000'000, 7'300'000, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.words.back());
        CHDATA[4] = blank_channel(5);
        EXPECT_TRUE(apply_set_words(c.words, 0).empty());
        // Copies: the record is packed.
        const int32_t rx = CHDATA[4].rxfreq, tx = CHDATA[4].txfreq;
        EXPECT_EQ(CHDATA[4].empty, 0);
        EXPECT_EQ(rx, c.rx);
        EXPECT_EQ(tx, c.tx);
        EXPECT_EQ(CHDATA[4].tx_off, c.tx_off);
    }
}

namespace {

// A field's value set straight into a record.
void put_value(CH_REC& r, const ChannelField& f, uint32_t v) {
    // Writes the first member_size bytes of v at the member's offset, which are its low bytes on a
    // little-endian machine. No channel rule runs here: setting rxfreq this way does not carry
    // txfreq along.
    std::memcpy(reinterpret_cast<uint8_t*>(&r) + f.member, &v, f.member_size);
}

// Both ends of a field's range and one value inside, as stored.
std::vector<uint32_t> values_of(const ChannelField& f, ChannelFieldId id) {
    // Values are as the record stores them, not as shown. The frequency limits are asked for at
    // call time, so RXRENGE and TXRENGE must be set first. 7'055'010 needs all five decimals of a
    // cell, 07.05501. A tag does not fit a uint32_t, so its kind returns nothing and the tests use
    // TAGS.
    switch (f.kind) {
    case FieldKind::USED:
        return {0, 1};
    case FieldKind::FREQUENCY: {
        const int32_t low = id == FIELD_RXFREQ ? rx_lower_limit() : tx_lower_limit();
        return {static_cast<uint32_t>(low), static_cast<uint32_t>(FREQ_MAX), 7'055'010};
    }
    case FieldKind::NAMED:
        return {0, static_cast<uint32_t>(f.cells.size() - 1), 1};
    case FieldKind::SWITCH:
        return {0, 1};
    case FieldKind::CODE:
    case FieldKind::NUMBER:
        // Stored value plus shown_offset is the shown one, so the offset comes off both ends: with
        // an offset of 1, a shown 16 is stored as 15.
        return {static_cast<uint32_t>(f.low - f.shown_offset),
                static_cast<uint32_t>(f.high - f.shown_offset), 9};
    case FieldKind::TUNER:
        return {0x0000, 0xBFFF, 0xA123};
    case FieldKind::TAG:
        return {};
    }
    return {};
}

// Each tag must be exactly eight characters, because eight bytes are copied from it. Leading,
// inner and trailing blanks all have to survive.
const char* const TAGS[] = {"        ", "A       ", "$%&()*+-", "AB CD  9", "  CH-001"};

}  // namespace

// Each value is written out in up to three forms, and each form is read into a blank channel of
// its own, so a form that loses the value cannot pass on what an earlier one left there. The index
// doubles as the field id, so CHANNEL_FIELDS must stand in the order of ChannelFieldId.
TEST(FieldWords, EveryFieldsWordCellAndJsonReadBackToItsValue) {
    init_settings_block();
    RXRENGE = 1;
    TXRENGE = 1;
    for (int k = 0; k < CHANNEL_FIELD_COUNT; ++k) {
        const ChannelFieldId id = static_cast<ChannelFieldId>(k);
        const ChannelField& f = CHANNEL_FIELDS[k];
        std::vector<CH_REC> records;
        for (const uint32_t v : values_of(f, id)) {
            CH_REC r = blank_channel(1);
            r.empty = 0;
            put_value(r, f, v);
            records.push_back(r);
        }
        if (f.kind == FieldKind::TAG)
            for (const char* tag : TAGS) {
                CH_REC r = blank_channel(1);
                r.empty = 0;
                std::memcpy(r.alpha_tag, tag, 8);
                records.push_back(r);
            }
        for (const CH_REC& r : records) {
            const std::string word = field_word(r, id);
            SCOPED_TRACE(std::string(f.name) + "=" + word);
            const uint32_t want = field_number(r, f);
            // The word.
            CH_REC back = blank_channel(1);
            EXPECT_EQ(set_field_word(back, id, word, FACTORY_LEVEL), "");
            EXPECT_EQ(field_number(back, f), want);
            if (f.kind == FieldKind::TAG) {
                EXPECT_EQ(std::memcmp(back.alpha_tag, r.alpha_tag, 8), 0);
            }
            // The JSON value, as the import takes it (a string without its quotes).
            std::string json = channel_json_value(r, id);
            // Only the quotes come off and no escape is undone, which is enough because TAGS has
            // no quote or backslash. The size check keeps substr from being asked for a negative
            // length.
            if (json.size() >= 2 && json.front() == '"') json = json.substr(1, json.size() - 2);
            CH_REC from_json = blank_channel(1);
            EXPECT_EQ(set_field_word(from_json, id, json, FACTORY_LEVEL), "") << json;
            EXPECT_EQ(field_number(from_json, f), want);
            // The cell, where it shows the value itself.
            const ChannelField& head = f.column >= 0 ? column_head(f.column) : f;
            if (f.column >= 0 && &head == &f && f.kind != FieldKind::USED &&
                f.kind != FieldKind::TAG) {
                // The switches of the column set so that the value itself shows.
                CH_REC shown = r;
                // Other fields in the same column can show their own text in place of the value.
                // Each is set to 0 if its text for 0 is empty, and otherwise to 1, so that the
                // cell holds the value under test.
                for (const ChannelField& s : CHANNEL_FIELDS)
                    if (s.column == f.column && &s != &f)
                        put_value(shown, s, s.cells.size() > 1 && !*s.cells[0] ? 0 : 1);
                std::string cell = cell_text(shown, 1, f.column);
                while (!cell.empty() && cell.back() == ' ') cell.pop_back();
                CH_REC from_cell = blank_channel(1);
                EXPECT_EQ(set_field_word(from_cell, id, cell, FACTORY_LEVEL), "") << cell;
                EXPECT_EQ(field_number(from_cell, f), want) << cell;
            }
        }
    }
}

namespace {

std::string dumped(int level) {
    // The position after writing is the length of the text, so the string gets its size before the
    // rewind and the read. tmpfile removes the file when it is closed.
    std::FILE* f = std::tmpfile();
    dump_json(f, level);
    std::string s(static_cast<size_t>(std::ftell(f)), '\0');
    std::rewind(f);
    EXPECT_EQ(std::fread(s.data(), 1, s.size(), f), s.size());
    std::fclose(f);
    return s;
}

// A table of channels at the ends of every field, Tx off below the
// transmit range among them.
void fill_ends() {
    // Each value gets a channel of its own, so a loss shows up in one place. All values and the
    // two records after the loop must fit in CHANNEL_COUNT slots.
    for (int i = 0; i < CHANNEL_COUNT; ++i) CHDATA[i] = blank_channel(i + 1);
    int n = 0;
    for (int k = 0; k < CHANNEL_FIELD_COUNT; ++k) {
        const ChannelFieldId id = static_cast<ChannelFieldId>(k);
        for (const uint32_t v : values_of(CHANNEL_FIELDS[k], id)) {
            CH_REC& r = CHDATA[n++];
            r.empty = 0;
            put_value(r, CHANNEL_FIELDS[k], v);
            // A channel the table lets the editor make: simplex unless split.
            if (r.txfreq < tx_lower_limit()) r.txfreq = tx_lower_limit();
        }
    }
    CH_REC& low = CHDATA[n++];
    low.empty = 0;
    low.rxfreq = 1 * MHZ;
    low.txfreq = tx_lower_limit();
    low.tx_off = 1;
    CH_REC& off = CHDATA[n++];
    // Holds a scrambler code while the scrambler is off, and a nonzero spare byte.
    off.empty = 0;
    off.scmb_on = 0;
    off.scmb_code = 11;
    off.spare = 200;
}

}  // namespace

// Texts are compared, not records: what a format writes must read back to a table that writes the
// same text again. Anything a format leaves out is therefore not noticed here. Both transmit
// ranges run, since the lower limit used by fill_ends depends on them.
TEST(FieldWords, DumpImportDumpAndExportImportExportAreFixedPoints) {
    for (const int tx_range : {0, 1}) {
        SCOPED_TRACE(tx_range);
        init_settings_block();
        RXRENGE = 1;
        TXRENGE = static_cast<uint8_t>(tx_range);
        fill_ends();
        const std::string dump = dumped(FACTORY_LEVEL);
        JsonWords record;
        std::string fault;
        ASSERT_TRUE(set_words_of_json(dump, record, fault)) << fault;
        // The table is wiped so that the second dump can only show what the words brought back.
        for (int i = 0; i < CHANNEL_COUNT; ++i) CHDATA[i] = blank_channel(i + 1);
        const std::vector<std::string> faults = apply_set_words(record.words, FACTORY_LEVEL, true);
        EXPECT_TRUE(faults.empty()) << faults.front();
        EXPECT_EQ(dumped(FACTORY_LEVEL), dump);

        fill_ends();
        const std::string csv = chirp_csv_text();
        for (int i = 0; i < CHANNEL_COUNT; ++i) CHDATA[i] = blank_channel(i + 1);
        const CsvImport imported = import_chirp_csv(csv, false);
        ASSERT_TRUE(imported.problems.empty()) << imported.problems.front().text;
        EXPECT_EQ(chirp_csv_text(), csv);
    }
}

// The one reader and the one writer of frequencies, at their edges.
TEST(FrequencyText, ReadsWhatPeopleWriteAndNothingElse) {
    struct Case {
        const char* text;
        // Says how a number without a point is read. With a point it is megahertz either way:
        // "30." under HZ is 30 MHz, while "7" is 7 MHz only under MHZ.
        WholeNumber whole;
        // The highest result is 2'147'483'647, and one hertz more gives nothing. Some refused
        // inputs would look valid if 32-bit arithmetic wrapped: 67108871 MHz would become
        // 7'000'000 Hz, and 4294967306 Hz would become 10. Seven decimals are refused as finer
        // than one hertz.
        int64_t hz;  // -1: nothing
    } cases[] = {
        {"7.1", WholeNumber::HZ, 7'100'000},
        {"7100000", WholeNumber::HZ, 7'100'000},
        {"7", WholeNumber::MHZ, 7'000'000},
        {"07.10000", WholeNumber::MHZ, 7'100'000},
        {"7.100001", WholeNumber::HZ, 7'100'001},
        {".5", WholeNumber::MHZ, 500'000},
        {"30.", WholeNumber::HZ, 30'000'000},
        {"2147.483647", WholeNumber::MHZ, 2'147'483'647},
        {"2147.483648", WholeNumber::MHZ, -1},
        {"99999", WholeNumber::MHZ, -1},
        {"67108871", WholeNumber::MHZ, -1},
        {"4294967306", WholeNumber::HZ, -1},
        {"7.1000001", WholeNumber::HZ, -1},
        {"", WholeNumber::HZ, -1},
        {".", WholeNumber::MHZ, -1},
        {"-7", WholeNumber::HZ, -1},
        {" 7", WholeNumber::HZ, -1},
        {"7.1.2", WholeNumber::HZ, -1},
        {"1e6", WholeNumber::HZ, -1},
        {"4830", WholeNumber::MHZ, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::optional<int32_t> hz = frequency_of_text(c.text, c.whole);
        EXPECT_EQ(hz ? *hz : -1, c.hz);
    }
    // CELL is eight characters wide with at least two digits before the point. A larger number
    // loses decimals by cutting, not rounding: 2147.483647 becomes 2147.483, not 2147.484.
    EXPECT_EQ(frequency_text(14'070'000, FrequencyStyle::CELL), "14.07000");
    EXPECT_EQ(frequency_text(500'000, FrequencyStyle::CELL), "00.50000");
    EXPECT_EQ(frequency_text(INT32_MAX, FrequencyStyle::CELL), "2147.483");
    EXPECT_EQ(frequency_text(7'100'000, FrequencyStyle::MHZ_5), "7.10000");
    EXPECT_EQ(frequency_text(7'100'000, FrequencyStyle::MHZ_6), "7.100000");
    EXPECT_EQ(frequency_text(-1'500'000, FrequencyStyle::MHZ_6), "-1.500000");
    // This value does not fit in 32 bits, so the writer must take a wider type than the reader
    // returns.
    EXPECT_EQ(frequency_text(42'949'672'950LL, FrequencyStyle::MHZ_5), "42949.67295");
}
