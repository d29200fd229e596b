#include "fleet/json_value.h"

#include <cstdint>
#include <string_view>

#include "fleet/output_text.h"

namespace {

constexpr int MAX_DEPTH = 8;

class Parser {
public:
    explicit Parser(const std::string& s) : s_(s) {}
    // The scans below read through locals: a write to a value's text could
    // otherwise be taken to change the text being read.

    bool parse(JsonValue& v, std::string& fault) {
        if (!value(v, 0) || (skip(), i_ != s_.size())) {
            fault = "no valid JSON at byte " + std::to_string(i_ + 1);
            return false;
        }
        return true;
    }

private:
    void skip() {
        const char* d = s_.data();
        const size_t n = s_.size();
        size_t i = i_;
        while (i < n && (d[i] == ' ' || d[i] == '\t' || d[i] == '\n' || d[i] == '\r')) ++i;
        i_ = i;
    }
    bool word(std::string_view w) {
        if (s_.compare(i_, w.size(), w) != 0) return false;
        i_ += w.size();
        return true;
    }
    bool string(std::string& out) {
        if (i_ >= s_.size() || s_[i_] != '"') return false;
        ++i_;
        while (i_ < s_.size() && s_[i_] != '"') {
            // The plain run up to the next quote or escape goes in at once.
            const char* d = s_.data();
            const size_t n = s_.size();
            size_t end = i_;
            while (end < n && d[end] != '"' && d[end] != '\\') {
                if (static_cast<uint8_t>(d[end]) < 0x20) return false;
                ++end;
            }
            out.append(d + i_, end - i_);
            i_ = end;
            if (i_ >= s_.size() || s_[i_] == '"') break;
            ++i_;
            if (i_ >= s_.size()) return false;
            const char c = s_[i_++];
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
        const char* d = s_.data();
        const size_t n = s_.size();
        const size_t start = i_;
        size_t i = i_;
        if (i < n && d[i] == '-') ++i;
        size_t digits = 0;
        auto run = [&] {
            while (i < n && d[i] >= '0' && d[i] <= '9') ++i, ++digits;
        };
        run();
        if (i < n && d[i] == '.') {
            ++i;
            run();
        }
        if (i < n && (d[i] == 'e' || d[i] == 'E')) {
            ++i;
            if (i < n && (d[i] == '+' || d[i] == '-')) ++i;
            run();
        }
        i_ = i;
        if (digits == 0) return false;
        out.assign(d + start, i - start);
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
            // A channel's fields fit, without a move on the way.
            v.members.reserve(16);
            for (;;) {
                skip();
                // Read in place: a member is never moved once made.
                auto& [key, member] = v.members.emplace_back();
                if (!string(key)) return false;
                skip();
                if (i_ >= s_.size() || s_[i_++] != ':') return false;
                if (!value(member, depth + 1)) return false;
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
                if (!value(v.items.emplace_back(), depth + 1)) return false;
                skip();
                if (i_ < s_.size() && s_[i_] == ',') {
                    ++i_;
                    continue;
                }
                if (i_ < s_.size() && s_[i_] == ']') return ++i_, true;
                return false;
            }
        }
        switch (c) {
        case '"':
            return v.kind = JsonValue::STRING, string(v.text);
        case 't':
            return word("true") && (v.kind = JsonValue::BOOLEAN, v.text = "true", true);
        case 'f':
            return word("false") && (v.kind = JsonValue::BOOLEAN, v.text = "false", true);
        case 'n':
            return word("null") && (v.kind = JsonValue::NUL, true);
        default:
            v.kind = JsonValue::NUMBER;
            return number(v.text);
        }
    }

    const std::string& s_;
    size_t i_ = 0;
};

}  // namespace

bool parse_json(const std::string& text, JsonValue& root, std::string& fault) {
    return Parser(text).parse(root, fault);
}

const JsonValue* json_member(const JsonValue& object, std::string_view key) {
    for (const auto& m : object.members)
        if (m.first == key) return &m.second;
    return nullptr;
}
