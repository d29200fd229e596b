// The JSON parser: what it takes and where it stops, its bounds, and a parse
// that stays valid while its root lives, however it is copied or moved.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "fleet/json_value.h"

namespace {

// The fault, or "" when the text parses.
std::string fault_of(const std::string& text) {
    JsonValue root;
    std::string fault;
    return parse_json(text, root, fault) ? "" : fault;
}

std::string nested(int depth) {
    return std::string(static_cast<size_t>(depth), '[') + "1" +
           std::string(static_cast<size_t>(depth), ']');
}

// Objects in objects, each a member "a": with one blank before its value.
std::string nested_objects(int depth) {
    std::string text;
    for (int k = 0; k < depth; ++k) text += "{\"a\": ";
    return text + "1" + std::string(static_cast<size_t>(depth), '}');
}

}  // namespace

TEST(JsonValue, NumbersAreJsonNumbersOnly) {
    const struct {
        const char* text;
        const char* fault;  // "" when it parses
    } cases[] = {
        {"0", ""},
        {"-0", ""},
        {"12.5", ""},
        {"-1.25e-3", ""},
        {"1E+2", ""},
        {"[0, 10]", ""},
        {"050", "no valid JSON at byte 2"},
        {"-01", "no valid JSON at byte 3"},
        {".5", "no valid JSON at byte 1"},
        {"-.5", "no valid JSON at byte 2"},
        {"90.", "no valid JSON at byte 4"},
        {"1.e3", "no valid JSON at byte 3"},
        {"1e", "no valid JSON at byte 3"},
        {"1e+", "no valid JSON at byte 4"},
        {"-", "no valid JSON at byte 2"},
        {"[1,050]", "no valid JSON at byte 5"},
        {"+1", "no valid JSON at byte 1"},
    };
    for (const auto& c : cases) EXPECT_EQ(fault_of(c.text), c.fault) << c.text;
}

TEST(JsonValue, FaultsNameTheByteWhereReadingStopped) {
    const struct {
        std::string text;
        const char* fault;
    } cases[] = {
        {"", "no valid JSON at byte 1"},
        {"{} x", "no valid JSON at byte 4"},
        {"[1,]", "no valid JSON at byte 4"},
        {"[1 2]", "no valid JSON at byte 4"},
        {"{\"a\" 1}", "no valid JSON at byte 7"},  // the byte after the one that is no colon
        {"{\"a\":1]", "no valid JSON at byte 7"},
        {"\"abc", "no valid JSON at byte 5"},
        {"\"\\x\"", "no valid JSON at byte 4"},
        {"\"\\u12g4\"", "no valid JSON at byte 7"},
        {std::string("\"a\x01\"", 4), "no valid JSON at byte 4"},
        {"tru", "no valid JSON at byte 1"},
        {nested(8), ""},
        {nested(9), "no valid JSON at byte 10"},
        {std::string(40, '[') + std::string(40, ']'), "no valid JSON at byte 10"},
        {nested_objects(8), ""},
        {nested_objects(9), "no valid JSON at byte 54"},  // past the colon, before the blank
        {"{\"a\" : 1 , \"b\":2 }", ""},
        {"[1 ,\t2\r\n]", ""},
        {"{\"a\":1,}", "no valid JSON at byte 8"},
        {"{\"a\":\"x\" \"b\":1}", "no valid JSON at byte 10"},
        {"{\"a\":1 \"b\"}", "no valid JSON at byte 8"},
        {"{\"a\":nul}", "no valid JSON at byte 6"},
        {"{,}", "no valid JSON at byte 2"},
        {"[,1]", "no valid JSON at byte 2"},
        {"{\"a\":[1,2,]}", "no valid JSON at byte 11"},
    };
    for (const auto& c : cases) EXPECT_EQ(fault_of(c.text), c.fault) << c.text;
}

TEST(JsonValue, ValuesKeepTheirKindsTextsAndOrder) {
    const std::string text =
        " {\"b\": [1, \"x\\u00e9\\n\", true, null, {}], \"a\": {\"k\": false}, \"b\": 2} ";
    JsonValue root;
    std::string fault;
    ASSERT_TRUE(parse_json(text, root, fault)) << fault;
    ASSERT_EQ(root.kind, JsonValue::OBJECT);
    ASSERT_EQ(root.members.size(), 3u);
    std::vector<std::string> keys;
    for (const auto& [key, v] : root.members) keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"b", "a", "b"}));
    const JsonValue* b = json_member(root, "b");  // the first of two
    ASSERT_NE(b, nullptr);
    ASSERT_EQ(b->kind, JsonValue::ARRAY);
    ASSERT_EQ(b->items.size(), 5u);
    EXPECT_EQ(b->items[0].kind, JsonValue::NUMBER);
    EXPECT_EQ(b->items[0].text, "1");
    EXPECT_EQ(b->items[1].text, "x\xC3\xA9\n");
    EXPECT_EQ(b->items[2].text, "true");
    EXPECT_EQ(b->items[3].kind, JsonValue::NUL);
    EXPECT_TRUE(b->items[4].members.empty());
    // What a value is not reads as empty.
    EXPECT_TRUE(b->text.empty());
    EXPECT_TRUE(b->members.empty());
    EXPECT_TRUE(b->items[0].items.empty());
    EXPECT_EQ(json_member(*json_member(root, "a"), "k")->text, "false");
    EXPECT_EQ(json_member(root, "c"), nullptr);
    EXPECT_EQ(json_member(b->items[0], "b"), nullptr);
    EXPECT_EQ("[" + b->items[1].text + "]", "[x\xC3\xA9\n]");
}

TEST(JsonValue, AParseLivesAsLongAsItsRoot) {
    // A root that is no container holds its own text; a reused root lets go
    // of the parse before (the sanitizers see a leak or a double free).
    const std::string texts[] = {"\"a\\tb\"", "[\"x\", 2]", "{\"k\": \"v\"}", "7", "{}"};
    JsonValue kept;
    for (const std::string& text : texts) {
        JsonValue root;
        std::string fault;
        ASSERT_TRUE(parse_json(text, root, fault)) << text;
        ASSERT_TRUE(parse_json(text, root, fault)) << text;
        const JsonValue view = root;  // a view: it frees nothing
        kept = std::move(root);
        EXPECT_EQ(kept.kind, view.kind) << text;
    }
    EXPECT_EQ(kept.kind, JsonValue::OBJECT);
    std::string text = "\"a\\tb\"";
    JsonValue scalar;
    std::string fault;
    ASSERT_TRUE(parse_json(text, scalar, fault));
    text.assign(text.size(), 'z');
    EXPECT_EQ(scalar.text, "a\tb");
}

TEST(JsonValue, StringsEndWhereverTheirStopFallsInALongRun) {
    // Strings are read eight bytes at a time: a quote, backslash or control
    // byte at every place of a run, with bytes above 0x7F beside it.
    for (size_t at = 0; at < 20; ++at) {
        const std::string before(at, 'a');
        const std::string after = "\xC3\xA9xyz0123456789";
        const struct {
            std::string inner;  // between the quotes
            std::string text;   // what the value reads as; "" with fault
            std::string fault;
        } cases[] = {
            {before + after, before + after, ""},
            {before + "\\\"" + after, before + "\"" + after, ""},
            {before + "\\\\" + after, before + "\\" + after, ""},
            {before + "\\u0041" + after, before + "A" + after, ""},
            {before + "\x1f" + after, "", "refused"},
            {before + "\x7f" + after, before + "\x7f" + after, ""},
        };
        for (const auto& c : cases) {
            // As a key, as a value in an object and in an array.
            const std::string texts[] = {"{\"" + c.inner + "\": 1}", "{\"k\": \"" + c.inner + "\"}",
                                         "[\"" + c.inner + "\", 2]"};
            for (size_t form = 0; form < 3; ++form) {
                JsonValue root;
                std::string fault;
                const bool parsed = parse_json(texts[form], root, fault);
                const size_t content = form == 1 ? 7 : 2;  // the string's first byte
                if (!c.fault.empty()) {
                    // The byte past the control byte, counted from 1.
                    EXPECT_EQ(fault, "no valid JSON at byte " + std::to_string(content + at + 2))
                        << texts[form];
                    continue;
                }
                ASSERT_TRUE(parsed) << texts[form] << ": " << fault;
                const std::string got = form == 0   ? std::string(root.members[0].first)
                                        : form == 1 ? std::string(root.members[0].second.text)
                                                    : std::string(root.items[0].text);
                EXPECT_EQ(got, c.text) << texts[form];
                if (form == 2) {
                    EXPECT_EQ(root.items[1].text, "2");
                }
            }
        }
    }
}
