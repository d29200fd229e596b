// The channel-field table against what reads it: the cells, the CSV files.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "fleet/chirp_csv.h"
#include "program/channel_record.h"
#include "radio/channel_fields.h"
#include "radio/channel_texts.h"

namespace {

CH_REC used_channel() {
    CH_REC r = blank_channel(1);
    r.empty = 0;
    r.rxfreq = r.txfreq = 7055000;
    return r;
}

// Blanks the whole table first, so the record given is the one channel a CSV export or a check can
// find in use. Index i holds channel number i + 1.
void only_channel_one(const CH_REC& r) {
    for (int i = 0; i < CHANNEL_COUNT; ++i) CHDATA[i] = blank_channel(i + 1);
    CHDATA[0] = r;
}

}  // namespace

TEST(ChannelFields, EveryColumnHasOneHeadWhoseWidthIsItsCells) {
    const ChannelTexts t = channel_texts(used_channel(), 1);
    for (int c = 0; c < COLUMN_COUNT; ++c) {
        int heads = 0;
        // Several fields may share a column, but just one of them may carry a lower_title; a
        // column with none or with two fails here.
        for (const ChannelField& f : CHANNEL_FIELDS) heads += f.column == c && f.lower_title;
        EXPECT_EQ(heads, 1) << "column " << c;
        const ChannelField& head = column_head(c);
        EXPECT_EQ(head.column, c);
        EXPECT_EQ(static_cast<int>(std::strlen(column_text(t, c))), head.width) << head.name;
        // Without named values there is no fixed set of cells, so the sample channel's text is the
        // one width checked.
        if (head.words.empty()) continue;
        for (const char* cell : head.cells)
            EXPECT_EQ(static_cast<int>(std::strlen(cell)), head.width) << head.name << " " << cell;
    }
}

TEST(ChannelFields, NamesAndCommentKeysAreOneEach) {
    std::set<std::string> names, keys;
    for (const ChannelField& f : CHANNEL_FIELDS) {
        EXPECT_TRUE(names.insert(f.name).second) << f.name;
        for (const char* c = f.name; *c; ++c)
            EXPECT_TRUE((*c >= 'a' && *c <= 'z') || *c == '_') << f.name;
        // A field may have no comment key, but one that has a key needs a rule too: the CSV import
        // quotes it when it refuses a value.
        if (f.comment_key) {
            EXPECT_TRUE(keys.insert(f.comment_key).second) << f.comment_key;
            EXPECT_NE(f.comment_rule, nullptr) << f.name;
        }
    }
}

// Each named value of each field leaves in the CSV and comes back; a value
// with no name is refused with the field's rule.
TEST(ChannelFields, EveryNamedValueCrossesTheCsvBothWays) {
    for (const ChannelField& f : CHANNEL_FIELDS) {
        if (f.words.empty()) continue;
        for (size_t v = 0; v < f.words.size(); ++v) {
            CH_REC r = used_channel();
            // The position of a name in words is also the byte stored in the record, so v serves
            // as both.
            byte_of(r, f) = static_cast<uint8_t>(v);
            only_channel_one(r);
            const std::string csv = chirp_csv_text();
            // Puts the plain record back before the import, so a value other than the plain one
            // can come from the CSV alone.
            only_channel_one(used_channel());
            ASSERT_TRUE(import_chirp_csv(csv, false).problems.empty()) << f.name << " " << v << "\n" << csv;
            EXPECT_EQ(byte_of(CHDATA[0], f), v) << f.name;
        }
        if (!f.comment_key) continue;
        // power=hi is a valid pair, so the one problem expected below belongs to the nonsense
        // value.
        const std::string bad = "Location,Frequency,Comment\n1,7.055,power=hi " +
                                std::string(f.comment_key) + "=nonsense\n";
        const std::vector<CsvProblem> problems = import_chirp_csv(bad, false).problems;
        ASSERT_EQ(problems.size(), 1u) << f.name;
        EXPECT_EQ(problems[0].text,
                  "Comment " + std::string(f.comment_key) + "=nonsense: " + f.comment_rule);
    }
}
