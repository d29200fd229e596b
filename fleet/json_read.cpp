// Reading a JSON record back: a small parser for what the dump writes (and
// any JSON of that shape), bounded in depth and size so no input can run it
// away, turned into the NAME=VALUE words --set takes.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "fleet/json_format.h"
#include "fleet/output_text.h"

namespace {

struct Value {
    enum Kind {
        NUL,
        BOOLEAN,
        NUMBER,
        STRING,
        ARRAY,
        OBJECT
    } kind = NUL;
    std::string text;  // the number as written, the string, "true"/"false"
    std::vector<Value> items;
    std::vector<std::pair<std::string, Value>> members;  // in their order
};

constexpr int MAX_DEPTH = 8;

class Parser {
public:
    explicit Parser(const std::string& s) : s_(s) {}

    bool parse(Value& v, std::string& fault) {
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
    bool value(Value& v, int depth) {
        if (depth > MAX_DEPTH) return false;
        skip();
        if (i_ >= s_.size()) return false;
        const char c = s_[i_];
        if (c == '{') {
            v.kind = Value::OBJECT;
            ++i_;
            skip();
            if (i_ < s_.size() && s_[i_] == '}') return ++i_, true;
            for (;;) {
                skip();
                std::string key;
                if (!string(key)) return false;
                skip();
                if (i_ >= s_.size() || s_[i_++] != ':') return false;
                Value member;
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
            v.kind = Value::ARRAY;
            ++i_;
            skip();
            if (i_ < s_.size() && s_[i_] == ']') return ++i_, true;
            for (;;) {
                Value item;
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
        if (c == '"') return v.kind = Value::STRING, string(v.text);
        if (word("true")) return v.kind = Value::BOOLEAN, v.text = "true", true;
        if (word("false")) return v.kind = Value::BOOLEAN, v.text = "false", true;
        if (word("null")) return v.kind = Value::NUL, true;
        v.kind = Value::NUMBER;
        return number(v.text);
    }

    const std::string& s_;
    size_t i_ = 0;
};

const Value* member(const Value& object, const std::string& key) {
    for (const auto& m : object.members)
        if (m.first == key) return &m.second;
    return nullptr;
}

// A scalar as the word --set takes; false for an object or array.
bool scalar_text(const Value& v, const std::string& name, std::string& out) {
    switch (v.kind) {
    case Value::BOOLEAN:
        out = v.text;
        return true;
    case Value::NUMBER:
    case Value::STRING:
        out = v.text;
        return true;
    default:
        return false;
    }
    (void)name;
}

}  // namespace

bool set_words_of_json(const std::string& text, std::vector<std::string>& words,
                       std::string& fault) {
    Value root;
    if (!Parser(text).parse(root, fault)) return false;
    if (root.kind != Value::OBJECT) {
        fault = "not a JSON object";
        return false;
    }
    const Value* format = member(root, "format");
    const Value* version = member(root, "version");
    if (!format || format->text != JSON_FORMAT_NAME || !version ||
        version->text != std::to_string(JSON_FORMAT_VERSION)) {
        fault = std::string("not a record of format \"") + JSON_FORMAT_NAME + "\" version " +
                std::to_string(JSON_FORMAT_VERSION);
        return false;
    }
    for (const auto& [key, v] : root.members) {
        if (key == "format" || key == "version" || key == "level") continue;
        if (key != "options" && key != "channels" && key != "factory") {
            fault = "unknown key \"" + key + "\"";
            return false;
        }
        if (v.kind != Value::OBJECT) {
            fault = "\"" + key + "\" is no object";
            return false;
        }
    }
    // Options first: the range settings bound the channel frequencies.
    if (const Value* options = member(root, "options"))
        for (const auto& [name, v] : options->members) {
            if (v.kind == Value::NUL) continue;
            std::string t;
            if (!scalar_text(v, name, t)) {
                fault = "options: \"" + name + "\" is no single value";
                return false;
            }
            words.push_back(name + "=" + t);
        }
    if (const Value* factory = member(root, "factory"))
        for (const auto& [name, v] : factory->members) {
            std::string t;
            if (v.kind == Value::ARRAY) {
                for (size_t k = 0; k < v.items.size(); ++k) {
                    if (v.items[k].kind != Value::NUMBER) {
                        fault = "factory: \"" + name + "\" holds a value that is no number";
                        return false;
                    }
                    t += (k ? "," : "") + v.items[k].text;
                }
            } else if (v.kind != Value::NUMBER) {
                fault = "factory: \"" + name + "\" is no number";
                return false;
            } else {
                t = v.text;
            }
            words.push_back("factory." + name + "=" + t);
        }
    if (const Value* channels = member(root, "channels"))
        for (const auto& [number, fields] : channels->members) {
            if (fields.kind != Value::OBJECT) {
                fault = "channels: \"" + number + "\" is no object";
                return false;
            }
            const Value* in_use = member(fields, "in_use");
            if (in_use && in_use->kind == Value::BOOLEAN) {
                words.push_back(number + ".in_use=" + (in_use->text == "true" ? "yes" : "no"));
                if (in_use->text == "false") continue;
            }
            const Value* tx_off = member(fields, "tx_off");
            const Value* tx = member(fields, "tx_frequency");
            for (const auto& [name, v] : fields.members) {
                if (name == "in_use" || v.kind == Value::NUL) continue;
                std::string t;
                if (!scalar_text(v, name, t)) {
                    fault = "channels: \"" + number + "\": \"" + name + "\" is no single value";
                    return false;
                }
                if (v.kind == Value::BOOLEAN) t = t == "true" ? "on" : "off";
                words.push_back(number + "." + name + "=" + t);
            }
            // Tx off gives no transmit frequency: it follows the receive one.
            if (tx_off && tx_off->text == "true" && tx && tx->kind == Value::NUL)
                if (const Value* rx = member(fields, "rx_frequency");
                    rx && rx->kind == Value::NUMBER)
                    words.push_back(number + ".tx_frequency=" + rx->text);
        }
    return true;
}
