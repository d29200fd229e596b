#include "fleet/json_value.h"

#include <cstdint>

#include "fleet/output_text.h"

namespace {

constexpr int MAX_DEPTH = 8;

class Parser {
public:
    explicit Parser(const std::string& s) : s_(s) {}

    bool parse(JsonValue& v, std::string& fault) {
        if (!value(v, 0) || (skip(), i_ != s_.size())) {
            fault = "no valid JSON at byte " + std::to_string(i_ + 1);
            return false;
        }
        return true;
    }

private:
    void skip() {
        while (i_ < s_.size() &&
               (s_[i_] == ' ' || s_[i_] == '\t' || s_[i_] == '\n' || s_[i_] == '\r'))
            ++i_;
    }
    bool word(const char* w) {
        const std::string ws = w;
        if (s_.compare(i_, ws.size(), ws) != 0) return false;
        i_ += ws.size();
        return true;
    }
    bool string(std::string& out) {
        if (i_ >= s_.size() || s_[i_] != '"') return false;
        ++i_;
        while (i_ < s_.size() && s_[i_] != '"') {
            char c = s_[i_++];
            if (static_cast<uint8_t>(c) < 0x20) return false;
            if (c != '\\') {
                out.push_back(c);
                continue;
            }
            if (i_ >= s_.size()) return false;
            c = s_[i_++];
            switch (c) {
            case '"':
            case '\\':
            case '/':
                out.push_back(c);
                break;
            case 'b':
                out.push_back('\b');
                break;
            case 'f':
                out.push_back('\f');
                break;
            case 'n':
                out.push_back('\n');
                break;
            case 'r':
                out.push_back('\r');
                break;
            case 't':
                out.push_back('\t');
                break;
            case 'u': {
                if (i_ + 4 > s_.size()) return false;
                unsigned u = 0;
                for (int k = 0; k < 4; ++k) {
                    const char h = s_[i_++];
                    u <<= 4;
                    if (h >= '0' && h <= '9')
                        u |= static_cast<unsigned>(h - '0');
                    else if (h >= 'a' && h <= 'f')
                        u |= static_cast<unsigned>(h - 'a' + 10);
                    else if (h >= 'A' && h <= 'F')
                        u |= static_cast<unsigned>(h - 'A' + 10);
                    else
                        return false;
                }
                // Surrogate halves are kept as they come.
                append_utf8(out, u);
                break;
            }
            default:
                return false;
            }
        }
        if (i_ >= s_.size()) return false;
        ++i_;
        return true;
    }
    bool number(std::string& out) {
        const size_t start = i_;
        if (i_ < s_.size() && s_[i_] == '-') ++i_;
        size_t digits = 0;
        auto run = [&] {
            while (i_ < s_.size() && s_[i_] >= '0' && s_[i_] <= '9') ++i_, ++digits;
        };
        run();
        if (i_ < s_.size() && s_[i_] == '.') {
            ++i_;
            run();
        }
        if (i_ < s_.size() && (s_[i_] == 'e' || s_[i_] == 'E')) {
            ++i_;
            if (i_ < s_.size() && (s_[i_] == '+' || s_[i_] == '-')) ++i_;
            run();
        }
        if (digits == 0) return false;
        out = s_.substr(start, i_ - start);
        return true;
    }
    bool value(JsonValue& v, int depth) {
        if (depth > MAX_DEPTH) return false;
        skip();
        if (i_ >= s_.size()) return false;
        const char c = s_[i_];
        if (c == '{') {
            v.kind = JsonValue::OBJECT;
            ++i_;
            skip();
            if (i_ < s_.size() && s_[i_] == '}') return ++i_, true;
            for (;;) {
                skip();
                std::string key;
                if (!string(key)) return false;
                skip();
                if (i_ >= s_.size() || s_[i_++] != ':') return false;
                JsonValue member;
                if (!value(member, depth + 1)) return false;
                v.members.emplace_back(std::move(key), std::move(member));
                skip();
                if (i_ < s_.size() && s_[i_] == ',') {
                    ++i_;
                    continue;
                }
                if (i_ < s_.size() && s_[i_] == '}') return ++i_, true;
                return false;
            }
        }
        if (c == '[') {
            v.kind = JsonValue::ARRAY;
            ++i_;
            skip();
            if (i_ < s_.size() && s_[i_] == ']') return ++i_, true;
            for (;;) {
                JsonValue item;
                if (!value(item, depth + 1)) return false;
                v.items.push_back(std::move(item));
                skip();
                if (i_ < s_.size() && s_[i_] == ',') {
                    ++i_;
                    continue;
                }
                if (i_ < s_.size() && s_[i_] == ']') return ++i_, true;
                return false;
            }
        }
        if (c == '"') return v.kind = JsonValue::STRING, string(v.text);
        if (word("true")) return v.kind = JsonValue::BOOLEAN, v.text = "true", true;
        if (word("false")) return v.kind = JsonValue::BOOLEAN, v.text = "false", true;
        if (word("null")) return v.kind = JsonValue::NUL, true;
        v.kind = JsonValue::NUMBER;
        return number(v.text);
    }

    const std::string& s_;
    size_t i_ = 0;
};

}  // namespace

bool parse_json(const std::string& text, JsonValue& root, std::string& fault) {
    return Parser(text).parse(root, fault);
}

const JsonValue* json_member(const JsonValue& object, const std::string& key) {
    for (const auto& m : object.members)
        if (m.first == key) return &m.second;
    return nullptr;
}
