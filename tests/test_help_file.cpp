// The help file that ships with the program.
#include <algorithm>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "platform/key_words.h"
#include "radio/factory_items.h"
#include "radio/settings_block.h"
#include "radio/temperature_items.h"
#include "settings/option_items.h"
#include "test_help_support.h"

namespace {

// Read in binary so that carriage returns reach the tests as they are in the file. A file that
// cannot be opened gives an empty string, which the first test below rejects.
std::string shipped_file() {
    std::ifstream in(std::string(CQ47_SOURCE_DIR) + "/data/" + HELP_FILE_NAME, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Every key a screen hands to the help: the literal keys in the sources of
// the callers, and the keys of the channel table's columns.
std::set<std::string> keys_passed() {
    // Keys that do not stand as a literal first argument of the calls searched for below have to
    // be listed here by hand.
    std::set<std::string> keys = {"edit_dspch",   "edit_rxfreq",  "edit_txfreq",    "edit_mode",
                                  "edit_power",   "edit_comment", "edit_tunermode", "edit_scmbcode",
                                  "edit_selcall", "edit_clksft",  "edit_tudata",    "write_ch_data",
                                  "read_ch_data", "select_files", "edit_pathname",  "make_dir",
                                  "edit_option",  "edit_factory"};
    // Group 1 is the key: call_help("edit_mode") gives edit_mode, also when the literal starts on
    // the next line. A call that passes a variable does not match. The backslash before the
    // closing quote keeps the raw string from ending there.
    const std::regex call(
        R"((?:dsp_help|call_help|wait_transfer_start|edit_freqin|edit_dirname)\(\s*"([^"]+)\")");
    for (const char* dir : {"editor", "radio", "file_dialog", "settings", "screen"}) {
        for (const auto& entry :
             std::filesystem::directory_iterator(std::string(CQ47_SOURCE_DIR) + "/" + dir)) {
            std::ifstream in(entry.path());
            const std::string text{std::istreambuf_iterator<char>(in),
                                   std::istreambuf_iterator<char>()};
            // The matches point into text, so text has to outlive the loop; the set takes copies
            // and drops repeated keys.
            for (std::sregex_iterator m(text.begin(), text.end(), call), end; m != end; ++m)
                keys.insert((*m)[1]);
        }
    }
    return keys;
}

}  // namespace

TEST(HelpFile, HasOnlyCarriageReturnLineFeedEndsAndLinesThatFit) {
    const std::string file = shipped_file();
    ASSERT_FALSE(file.empty());
    ASSERT_EQ(file.substr(file.size() - 2), "\r\n") << "the last line must be ended";
    size_t line_no = 1;
    for (size_t start = 0; start < file.size(); ++line_no) {
        // Since the last line is ended, each search finds an end. A carriage return or line feed
        // left inside the line is therefore a stray one.
        const size_t end = file.find("\r\n", start);
        ASSERT_NE(end, std::string::npos);
        const std::string line = file.substr(start, end - start);
        start = end + 2;
        EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos) << "line " << line_no;
        EXPECT_LE(line.size(), 79u) << "line " << line_no;
        // Markers and comments are never shown, so only the byte length above applies to them.
        if (line.empty() || line[0] == '!' || line[0] == '/') continue;
        // Text shows 62 columns, an index title the same.
        std::string shown = line;
        // The title follows the first % after the key's blank: in "%rx Receive%Receive frequency"
        // the blank is at 3, the mark at 11, and the title starts at 12. For a lone "%" both
        // searches fail, npos + 1 is 0, and the whole line is measured.
        if (line[0] == '%') shown = line.substr(line.find('%', line.find_first_of(" \t")) + 1);
        int col = 0;
        for (char c : shown) {
            // A tab moves to the next multiple of 8: from column 2 to 8, from column 8 to 16.
            col = c == '\t' ? (col / 8 + 1) * 8 : col + 1;
            EXPECT_TRUE(c == '\t' || static_cast<unsigned char>(c) >= 0x20) << "line " << line_no;
        }
        EXPECT_LE(col, 62) << "line " << line_no << ": " << line;
    }
}

class ShippedHelpTest : public HelpTest {};

TEST_F(ShippedHelpTest, HasATopicForEveryKeyAndTheIndexLeadsToTopics) {
    install(shipped_file());
    // A full table could also mean that further topics were dropped, so the count must stay below
    // the maximum.
    EXPECT_LT(HELPKEY_COUNT, HELP_TABLE_MAX) << "a 49th topic could not be found";
    EXPECT_LT(HELPINDEX_COUNT, HELP_TABLE_MAX);
    const std::set<std::string> keys = keys_passed();
    EXPECT_GE(keys.size(), 18u);
    for (const std::string& key : keys) EXPECT_GE(find_help_topic(key.c_str()), 0) << key;
    // The viewer takes an index whose first entry has no key as empty.
    ASSERT_TRUE(HELPINDEX_TABLE[0].has_key);
    for (int i = 0; i < HELPINDEX_COUNT; ++i) {
        if (!HELPINDEX_TABLE[i].has_key) continue;
        EXPECT_GE(find_help_topic(HELPINDEX_TABLE[i].key.c_str()), 0) << HELPINDEX_TABLE[i].key;
    }

    // Each topic opens with text, not with an empty page.
    for (const std::string& topic : keys) {
        // The check and the Esc are queued first, because dsp_help() returns only after it has
        // read the key that closes it.
        headless::at_wait([topic] { EXPECT_NE(text(10, 6, 62), std::string(62, ' ')) << topic; });
        headless::key(key::ESC);
        dsp_help(topic.c_str());
    }
}

// Each option item has a heading line " LABEL" in the help file; the two
// lines under it give its values and default as the list shows them.
TEST(HelpFile, OptionItemsStateTheirRangesAndDefaultsAsTheListShowsThem) {
    std::vector<std::string> lines;
    {
        const std::string text = shipped_file();
        size_t at = 0;
        for (size_t end; (end = text.find("\r\n", at)) != std::string::npos; at = end + 2)
            lines.push_back(text.substr(at, end - at));
    }
    // The list shows the values held in the settings block, so the block is set up before they are
    // compared with the stated defaults.
    init_settings_block();
    auto trimmed = [](std::string s) {
        s.erase(0, s.find_first_not_of(' '));
        s.erase(s.find_last_not_of(' ') + 1);
        return s;
    };
    for (int item = 0; item < OPTION_COUNT; ++item) {
        const std::string label = option_label(item);
        SCOPED_TRACE(label);
        // The whole line has to match, so a label inside running text or at the start of a longer
        // label is not taken for the heading.
        const auto heading = std::find(lines.begin(), lines.end(), " " + label);
        ASSERT_NE(heading, lines.end()) << "no heading line";
        ASSERT_LT(heading + 2, lines.end());
        const std::string said = *(heading + 1) + " " + *(heading + 2);
        char value[OPTION_VALUE_WIDTH + 1];
        option_value_text(item, value, sizeof value);
        EXPECT_NE(said.find("default " + trimmed(value)), std::string::npos) << said;
        std::string lowest, highest;
        // An item without a range must say "shown only" right after three leading characters; it
        // has no ends to look for.
        if (!option_value_range(item, lowest, highest)) {
            EXPECT_EQ(said.find("shown only"), 3u) << said;
            continue;
        }
        // "Off to V/M" names both ends; a range says its ends in list order.
        const size_t low_at = said.find(lowest);
        EXPECT_NE(low_at, std::string::npos) << lowest << " / " << said;
        EXPECT_NE(said.find(highest, low_at), std::string::npos) << highest << " / " << said;
    }
}

// The factory and temperature help states the ranges their editors keep.
TEST(HelpFile, FactoryAndTemperatureRangesAreStated) {
    const std::string text = shipped_file();
    // The line end in the search keeps a longer key with the same beginning from matching.
    const size_t topic = text.find("!edit_factory\r\n");
    ASSERT_NE(topic, std::string::npos);
    // The topic runs to the next marker. If none follows, npos - topic still reaches past the end
    // and substr() takes the rest.
    const std::string factory = text.substr(topic, text.find("\r\n!", topic + 1) - topic);
    for (const std::string& said :
         {fact_byte_range_text(), temp_range_text(), std::string("hexadecimal digits 0-F")})
        EXPECT_NE(factory.find(said), std::string::npos) << said;
}
