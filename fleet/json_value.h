// A small JSON parser for what the dump writes (and any JSON of that shape),
// bounded in depth and size so no input can run it away.  A value takes 16
// bytes: a parse lies in one block that its root owns, and a text that needs
// no unescaping points into the parsed text, which must outlive the root.
#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

struct JsonValue;
struct JsonMember;

// One way of seeing a value's fields: as its kind, its text, its items or
// its members.  A JsonValue holds the four views in a union; as they have the
// same fields, any of them may be read, and the view of what the value is not
// is empty.
template <class Element>
struct JsonView {
    uint32_t size_;
    uint8_t kind_;
    bool owner_;  // the root: data_ lies in the block it frees
    const void* data_;

    size_t size() const;
    bool empty() const { return size() == 0; }
    const Element* begin() const { return static_cast<const Element*>(data_); }
    const Element* end() const { return begin() + size(); }
    const Element* data() const { return begin(); }
    const Element& operator[](size_t k) const { return begin()[k]; }

    operator Element() const requires std::is_enum_v<Element> {
        return static_cast<Element>(kind_);
    }
    operator std::string_view() const requires std::same_as<Element, char> {
        return {begin(), size()};
    }
    operator std::string() const requires std::same_as<Element, char> {
        return std::string(begin(), size());
    }
};

using JsonText = JsonView<char>;
using JsonItems = JsonView<JsonValue>;
using JsonMembers = JsonView<JsonMember>;

struct JsonValue {
    enum Kind : uint8_t {
        NUL,
        BOOLEAN,
        NUMBER,
        STRING,
        ARRAY,
        OBJECT
    };
    union {
        JsonView<Kind> kind;  // what switches and compares as the Kind
        JsonText text;        // the number as written, the string, "true"/"false"
        JsonItems items;
        JsonMembers members;  // in their order
    };

    JsonValue() : kind{0, NUL, false, nullptr} {}
    // A copy is a view of the same parse, valid while the root lives.
    JsonValue(const JsonValue& other) : kind{other.kind} { kind.owner_ = false; }
    JsonValue(JsonValue&& other) noexcept : kind{other.kind} { other.kind.owner_ = false; }
    JsonValue& operator=(const JsonValue& other);
    JsonValue& operator=(JsonValue&& other) noexcept;
    ~JsonValue() { release(); }

private:
    void release();
};

struct JsonMember {
    JsonText first;  // the key
    JsonValue second;
};

template <class Element>
size_t JsonView<Element>::size() const {
    if constexpr (std::same_as<Element, char>)
        return kind_ == JsonValue::BOOLEAN || kind_ == JsonValue::NUMBER ||
                       kind_ == JsonValue::STRING
                   ? size_
                   : 0;
    else if constexpr (std::same_as<Element, JsonValue>)
        return kind_ == JsonValue::ARRAY ? size_ : 0;
    else if constexpr (std::same_as<Element, JsonMember>)
        return kind_ == JsonValue::OBJECT ? size_ : 0;
    else
        return 0;
}

inline bool operator==(const JsonText& a, std::string_view b) { return std::string_view(a) == b; }
std::string operator+(std::string a, const JsonText& b);
std::string operator+(const JsonText& a, std::string_view b);
std::string operator+(const JsonText& a, const JsonText& b);

// The value of the whole text, or false with the fault.  The text must
// outlive root.
bool parse_json(const std::string& text, JsonValue& root, std::string& fault);
bool parse_json(std::string&& text, JsonValue& root, std::string& fault) = delete;
// An object's member of that key, or null.
const JsonValue* json_member(const JsonValue& object, std::string_view key);
