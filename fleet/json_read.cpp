// Reading a JSON record back, turned into the NAME=VALUE words --set takes.
#include <string>
#include <vector>

#include "fleet/json_format.h"
#include "fleet/json_value.h"
#include "radio/channel_fields.h"

namespace {

using Value = JsonValue;

const Value* member(const Value& object, const std::string& key) {
    return json_member(object, key);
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

const ChannelField* field_named(const std::string& name) {
    for (const ChannelField& f : CHANNEL_FIELDS)
        if (name == f.name) return &f;
    return nullptr;
}

// A field whose rule sets other fields.
bool leads(const ChannelField& f) { return f.kind == FieldKind::FREQUENCY || f.turns_on >= 0; }

}  // namespace

bool set_words_of_json(const std::string& text, std::vector<std::string>& words,
                       std::string& fault) {
    Value root;
    if (!parse_json(text, root, fault)) return false;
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
            // The fields whose rule sets others go first, so that what the record
            // states of those others stays.
            for (const bool leading : {true, false})
                for (const auto& [name, v] : fields.members) {
                    if (name == "in_use" || v.kind == Value::NUL) continue;
                    const ChannelField* f = field_named(name);
                    if (f && leads(*f) != leading) continue;
                    std::string t;
                    if (!scalar_text(v, name, t)) {
                        fault = "channels: \"" + number + "\": \"" + name + "\" is no single value";
                        return false;
                    }
                    words.push_back(number + "." + name + "=" + t);
                }
        }
    return true;
}
