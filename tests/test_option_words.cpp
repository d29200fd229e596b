// The words of the option items and the factory data on every surface: what
// the list shows and what the JSON record writes read back to the same value
// through --set, in any case; a stored value no editor makes is named as
// what it is, so two different values never show as one text.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "fleet/image_compare.h"
#include "fleet/named_differences.h"
#include "fleet/set_values.h"
#include "program/channel_record.h"
#include "radio/factory_items.h"
#include "radio/option_table.h"
#include "radio/radio_image.h"
#include "radio/settings_block.h"
#include "radio/temperature_items.h"

namespace {

class OptionWords : public ::testing::Test {
protected:
    void SetUp() override {
        init_settings_block();
        for (int i = 0; i < CHANNEL_COUNT; ++i) CHDATA[i] = blank_channel(i + 1);
    }
    void TearDown() override { init_settings_block(); }
};

std::string cased(std::string s, int (*to)(int)) {
    for (char& c : s) c = static_cast<char>(to(static_cast<unsigned char>(c)));
    return s;
}

// Both ends of what the item's keys reach, and one value inside.
std::vector<int> values_of(const OptionRow& r) {
    switch (r.edit) {
    case OptionEditing::TOGGLE:
        return {0, 1};
    case OptionEditing::CYCLE:
        return {0, r.high / 2, r.high};
    case OptionEditing::FREE_BYTE:
        return {0, 128, 255};
    case OptionEditing::SIGNED_STEP:
        return {r.low, r.step * 7, r.high};
    case OptionEditing::FUNCTION_SWITCH:
        return {0, 7, FUNCTION_LAST};
    case OptionEditing::SHOWN_ONLY:
        if (r.show == OptionShow::NAME) return {0, 1};
        if (r.show == OptionShow::HEX) return {0, 0x8A0F, 0xFFFF};
        return {};
    case OptionEditing::TYPED_DIGITS:
        return {};
    }
    return {};
}

// The texts a surface writes for the value the item holds now.
std::vector<std::string> texts_of(int item) {
    std::vector<std::string> texts;
    const std::string shown = option_value_shown(item);
    for (int (*to)(int) : {::toupper, ::tolower}) texts.push_back(cased(shown, to));
    const OptionJson j = option_json_value(item);
    EXPECT_NE(j.kind, OptionJson::NONE) << option_name(item) << " " << shown;
    texts.push_back(j.text);
    if (j.kind == OptionJson::BOOLEAN) texts.push_back(cased(j.text, ::toupper));
    return texts;
}

}  // namespace

TEST_F(OptionWords, EveryItemsTextsReadBackToItsValue) {
    for (int item = 0; item < OPTION_COUNT; ++item) {
        const OptionRow& r = *option_row(item);
        SCOPED_TRACE(option_name(item));
        const bool shown_only = r.edit == OptionEditing::SHOWN_ONLY;
        for (const int v : values_of(r)) {
            // The other function switches out of the way.
            FUNC1SW = FUNC2SW = FUNC3SW = 0;
            write_field(r.field, v);
            for (const std::string& text : texts_of(item)) {
                write_field(r.field, v == 0 ? 1 : 0);
                EXPECT_EQ(set_option_value(item, text, shown_only), "") << text;
                EXPECT_EQ(read_field(r.field), v) << text;
            }
        }
        if (r.show != OptionShow::DIGITS && r.show != OptionShow::SERIAL_ID) continue;
        // Digit strings and the serial ID: all low, all high and mixed.
        const uint8_t top = r.show == OptionShow::DIGITS ? 9 : 15;
        auto* bytes = static_cast<uint8_t*>(r.field.data);
        for (const uint8_t fill : {uint8_t{0}, uint8_t{5}, top}) {
            for (int i = 0; i < r.field.count; ++i)
                bytes[i] = static_cast<uint8_t>(i % 2 ? fill : top - fill);
            const std::vector<uint8_t> want(bytes, bytes + r.field.count);
            for (const std::string& text : texts_of(item)) {
                std::memset(bytes, 1, r.field.count);
                EXPECT_EQ(set_option_value(item, text, shown_only), "") << text;
                EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + r.field.count), want) << text;
            }
        }
    }
}

TEST_F(OptionWords, StoredValuesNoEditorMakesAreNamedByTheirNumbers) {
    struct Case {
        const char* name;
        int value;
        const char* word;
    };
    const Case cases[] = {
        {"com_port", 5, "5"},
        {"com_port", 1, "COM Port2"},
        {"tel_call_format", 3, "3"},
        {"function_sw1", 200, "200"},
        {"tuner_unit", 2, "2"},
        {"data_mode_select", 255, "255"},
        {"rtty_freq_display", 1, "Carier"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int item = option_item_named(c.name);
        ASSERT_GE(item, 0);
        write_field(option_row(item)->field, c.value);
        EXPECT_EQ(option_value_word(item), c.word);
        // The record has no word for it: --set would not take one.
        EXPECT_EQ(option_json_value(item).kind == OptionJson::NONE,
                  std::string(c.word) == std::to_string(c.value));
    }
    HARDNOID[3] = 0x10;
    EXPECT_EQ(option_value_shown(option_item_named("serial_id")), "000?0000");
    EXPECT_EQ(option_value_word(option_item_named("serial_id")), "0,0,0,16,0,0,0,0");
}

// Two stored values that the list shows alike differ as their numbers.
TEST_F(OptionWords, DifferencesNeverPrintTwoEqualTexts) {
    struct Case {
        void (*first)();
        void (*second)();
        const char* line;
    };
    const Case cases[] = {
        {[] { RSCOMPORT = 1; }, [] { RSCOMPORT = 5; }, "com_port: COM Port2 / 5"},
        {[] { TELCALFM = 3; }, [] { TELCALFM = 4; }, "tel_call_format: 3 / 4"},
        {[] { FUNC2SW = 9; }, [] { FUNC2SW = 15; }, "function_sw2: TEL / 15"},
        {[] { VOXGAIN = 77; }, [] { VOXGAIN = 5; }, "vox_gain: 077 / 005"},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> a(IMAGE_SIZE), b(IMAGE_SIZE);
        init_settings_block();
        c.first();
        build_image(a.data());
        init_settings_block();
        c.second();
        build_image(b.data());
        std::vector<ImageDifference> diffs =
            compare_images(a.data(), b.data(), CompareScope::WHOLE_IMAGE);
        const std::vector<JsonValues> json = name_setting_differences(diffs, a.data(), b.data());
        ASSERT_EQ(diffs.size(), 1u) << c.line;
        EXPECT_EQ(describe(diffs[0]), c.line);
        EXPECT_NE(diffs[0].first, diffs[0].second);
        // In JSON the entry has its --set name, as a channel field's has.
        EXPECT_EQ(json[0].name, diffs[0].field);
    }
}

TEST_F(OptionWords, FactoryValuesReadBackAtTheFactoryLevelOnly) {
    ASSERT_EQ(factory_fields().size(), static_cast<size_t>(FACT_COUNT - 1 + TEMP_ROWS));
    auto word_of = [](const FactoryField& f, int v) {
        std::string word = "factory." + f.name + "=";
        for (size_t k = 0; k < f.size; ++k) word += (k ? "," : "") + std::to_string(v);
        return word;
    };
    for (const FactoryField& f : factory_fields()) {
        SCOPED_TRACE(f.name);
        const int low = f.is_signed ? TEMP_LOW : FACT_BYTE_LOW;
        const int high = f.is_signed ? TEMP_HIGH : FACT_BYTE_HIGH;
        for (const int v : {low, (low + high) / 2, high}) {
            EXPECT_EQ(apply_set_words({word_of(f, v)}, 2), std::vector<std::string>{});
            for (size_t k = 0; k < f.size; ++k) EXPECT_EQ(factory_value(f, k), v);
        }
        // Past the editor's range: refused on the command line; a record of a
        // radio may hold the -128 no editor makes.
        EXPECT_EQ(apply_set_words({word_of(f, high + 1)}, 2).size(), 1u);
        EXPECT_EQ(apply_set_words({word_of(f, low - 1)}, 2).size(), 1u);
        if (f.is_signed) {
            EXPECT_EQ(apply_set_words({word_of(f, -128)}, 2, true), std::vector<std::string>{});
            EXPECT_EQ(factory_value(f, 0), -128);
        }
        const std::vector<std::string> refused = apply_set_words({word_of(f, 1)}, 1);
        ASSERT_EQ(refused.size(), 1u);
        EXPECT_NE(refused[0].find("needs the factory access code"), std::string::npos);
    }
}

// Each row of the factory and temperature tables lies where its number says.
TEST_F(OptionWords, FactoryAndTemperatureRowsFollowOneAnotherInTheImage) {
    const std::span<const FactItem> fact = fact_items();
    ASSERT_EQ(fact.size(), static_cast<size_t>(FACT_COUNT));
    EXPECT_EQ(fact[0].kind, FactItem::SERIAL_ID);
    EXPECT_EQ(fact[0].offset, FACTORY_AREA);
    for (size_t k = 1; k < fact.size(); ++k) {
        SCOPED_TRACE(fact[k].label);
        EXPECT_EQ(fact[k].offset, fact[k - 1].offset + fact[k - 1].size);
        EXPECT_EQ(fact[k].level, 1);
    }
    EXPECT_STREQ(fact[22].label, "SSB Tx Ga Hi 20-30:");
    EXPECT_STREQ(fact[22].name, "SSBTXGHI30");
    EXPECT_EQ(TEMP_ITEMS[0].offset, fact.back().offset + 1);
    for (int k = 1; k < TEMP_ROWS; ++k)
        EXPECT_EQ(TEMP_ITEMS[k].offset, TEMP_ITEMS[k - 1].offset + TEMP_POINTS);
    EXPECT_EQ(fact_byte_range_text(), "000 to 255");
    EXPECT_EQ(temp_range_text(), "-127 to +127");
}
