// A small JSON parser for what the dump writes (and any JSON of that shape),
// bounded in depth and size so no input can run it away.
#pragma once

#include <string>
#include <utility>
#include <vector>

struct JsonMember;

struct JsonValue {
    enum Kind {
        NUL,
        BOOLEAN,
        NUMBER,
        STRING,
        ARRAY,
        OBJECT
    } kind = NUL;
    std::string text;  // the number as written, the string, "true"/"false"
    std::vector<JsonValue> items;
    std::vector<JsonMember> members;  // in their order
};

// Not a std::pair: a pair of a type still being declared cannot be checked
// by every standard library, a plain struct can.
struct JsonMember {
    JsonMember(std::string key, JsonValue value)
        : first(std::move(key)), second(std::move(value)) {}
    std::string first;  // the key
    JsonValue second;
};

// The value of the whole text, or false with the fault.
bool parse_json(const std::string& text, JsonValue& root, std::string& fault);
// An object's member of that key, or null.
const JsonValue* json_member(const JsonValue& object, const std::string& key);
