// Key scripts for the channel editors written as text: a printable character
// is its key, "\r" Enter, "\b" Backspace, and names in braces the other keys
// ({F1} {F4} {ESC} {LEFT} {RIGHT} {INS} {DEL} ..., {^Z} and {^Y} for Ctrl+Z and
// Ctrl+Y, {^G}, {^K} and the like for the other Ctrl keys); {S} holds Shift for the next key.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "doubles/headless_console.h"
#include "platform/console.h"
#include "platform/key_words.h"
#include "screen/toolkit.h"

struct ScriptKey {
    uint16_t word;
    uint8_t shift;
};

inline std::vector<ScriptKey> parse_keys(const char* script) {
    static const struct {
        const char* name;
        uint16_t word;
    } NAMED[] = {{"F1", key::F1},
                 {"F2", key::F2},
                 {"F3", key::F3},
                 {"F4", key::F4},
                 {"F7", key::F7},
                 {"F8", key::F8},
                 {"ESC", key::ESC},
                 {"LEFT", key::LEFT},
                 {"RIGHT", key::RIGHT},
                 {"UP", key::UP},
                 {"DOWN", key::DOWN},
                 {"PGDN", key::PGDN},
                 {"PGUP", key::PGUP},
                 {"HOME", key::HOME},
                 {"END", key::END},
                 {"INS", key::INS},
                 {"DEL", key::DEL},
                 {"^Z", key::CTRL_Z},
                 {"^Y", key::CTRL_Y},
                 {"^HOME", key::CTRL_HOME},
                 {"^END", key::CTRL_END},
                 {"^G", key::CTRL_G},
                 {"^F", key::CTRL_F},
                 {"^B", key::CTRL_B},
                 {"^C", key::CTRL_C},
                 {"^X", key::CTRL_X},
                 {"^V", key::CTRL_V},
                 {"^K", key::CTRL_K},
                 {"^E", key::CTRL_E},
                 {"CTRL_SPACE", key::CTRL_SPACE}};
    std::vector<ScriptKey> out;
    uint8_t shift = 0;
    for (const char* p = script; *p;) {
        if (*p != '{') {
            out.push_back({key::word_for_char(static_cast<uint8_t>(*p++)), shift});
            shift = 0;
            continue;
        }
        const char* end = std::strchr(p, '}');
        const std::string name(p + 1, end);
        p = end + 1;
        if (name == "S") {
            shift = key::LEFT_SHIFT;
            continue;
        }
        uint16_t word = 0;
        for (const auto& n : NAMED)
            if (name == n.name) word = n.word;
        EXPECT_NE(word, 0) << "unknown key {" << name << "}";
        out.push_back({word, shift});
        shift = 0;
    }
    return out;
}

// Runs an editor the way the main key loop does: the first key of the script
// is read and handed to it, the rest wait for it.  before_last runs when the
// editor waits for the last key; after_last is scripted after every key.
template <typename Editor, typename BeforeLast, typename AfterLast>
void run_editor(Editor edit, const char* script, BeforeLast before_last, AfterLast after_last) {
    const std::vector<ScriptKey> keys = parse_keys(script);
    ASSERT_FALSE(keys.empty());
    for (size_t i = 0; i < keys.size(); ++i) {
        if (i + 1 == keys.size() && i > 0) headless::at_wait(before_last);
        headless::key(keys[i].word, keys[i].shift);
    }
    after_last();
    try {
        const uint16_t first = wait_key();
        edit(first);
    } catch (const headless::ScriptEnd&) {
        // One case that waits for more keys than it has must not stop the table.
        ADD_FAILURE() << "the editor waited for a key after \"" << script << "\"";
    }
}

template <typename Editor>
void run_editor(Editor edit, const char* script) {
    run_editor(
        edit, script, [] {}, [] {});
}

// Queues a script's keys for an editor that reads them all itself.
inline void queue_keys(const std::string& script) {
    for (const ScriptKey& k : parse_keys(script.c_str())) headless::key(k.word, k.shift);
}

// Runs an editor that reads its own keys on a script that must leave it.
template <typename Editor>
void run_to_leave(Editor edit, const std::string& script) {
    queue_keys(script);
    try {
        edit();
    } catch (const headless::ScriptEnd&) {
        ADD_FAILURE() << "the editor waited for a key after " << script;
    }
}
