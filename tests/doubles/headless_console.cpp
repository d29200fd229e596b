/*
 * Feeds the program from a queue of script entries and counts what it asks of the console. The
 * scripting functions append entries, and wait_input() consumes them whenever the program waits,
 * pushing keys into the keyboard buffer or moving the manual clock. The single global backend
 * holds the queue and counters, so start() must clear them between tests.
 */
#include "doubles/headless_console.h"

#include <deque>

#include "doubles/manual_clock.h"
#include "platform/console.h"
#include "platform/console_backend.h"
#include "platform/key_decoder.h"
#include "platform/key_words.h"
#include "platform/keyboard.h"

namespace headless {
namespace {

// The fields decide the kind in this order: an action if set, else a pause when word is 0, else a
// key.
struct Entry {
    uint16_t word = 0;
    uint8_t shift = 0;
    char32_t typed = 0;
    int64_t pause = 0;
    std::function<void()> action;
};

class HeadlessBackend final : public con::ConsoleBackend {
public:
    std::deque<Entry> script;
    int bell_count = 0;
    int present_count = 0;

    void present(const con::Cell*, int, int, uint16_t, bool) override { ++present_count; }
    void pump_keys() override {}
    void bell() override { ++bell_count; }

    void wait_input(int timeout_ms) override {
        while (!script.empty()) {
            // The entry leaves the queue before its action runs, so the action may script more
            // entries and pending() does not count it.
            Entry e = std::move(script.front());
            script.pop_front();
            if (e.action) {
                e.action();
                // An action does not end the wait; the next entry is handled in the same call.
                continue;
            }
            if (e.word == 0) {
                manual_clock::advance_ms(e.pause);
                return;  // the waiting loop looks at the clock again
            }
            kbd::push_key(e.word, e.shift, e.typed);
            return;
        }
        // A negative timeout would wait forever, so the exception ends it. A finite one passes at
        // once: 50 moves the clock 50 ms.
        if (timeout_ms < 0) throw ScriptEnd();
        manual_clock::advance_ms(timeout_ms);
    }
};

HeadlessBackend g_backend;

}  // namespace

void start() {
    g_backend.script.clear();
    g_backend.bell_count = 0;
    g_backend.present_count = 0;
    con::reset();
    kbd::reset();
    manual_clock::start();
    con::set_backend(&g_backend);
}

void stop() {
    con::set_backend(nullptr);
    manual_clock::stop();
}

void key(uint16_t word, uint8_t shift) {
    Entry e;
    e.word = word;
    e.shift = shift;
    g_backend.script.push_back(std::move(e));
}

void keys(std::initializer_list<uint16_t> words) {
    for (uint16_t w : words) key(w);
}

void text(const char* chars) {
    for (; *chars; ++chars) key(key::word_for_char(static_cast<uint8_t>(*chars)));
}

void typed(const char* bytes) {
    // One byte sequence may decode to fewer keys than bytes, so entries follow the decoded keys.
    for (const keydec::Key& k : keydec::KeyDecoder().decode_all(bytes)) {
        Entry e;
        e.word = k.word;
        e.shift = k.shift;
        e.typed = k.typed;
        g_backend.script.push_back(std::move(e));
    }
}

void pause_ms(int64_t ms) {
    Entry e;
    e.pause = ms;
    g_backend.script.push_back(std::move(e));
}

void at_wait(std::function<void()> action) {
    Entry e;
    e.action = std::move(action);
    g_backend.script.push_back(std::move(e));
}

void resize(int cols, int rows) { con::set_terminal_size(cols, rows); }

void resize_at_wait(int cols, int rows) {
    at_wait([cols, rows] { resize(cols, rows); });
}

size_t pending() { return g_backend.script.size(); }

std::string row(int y) { return text_at(1, y, con::SCREEN_COLS); }

std::string text_at(int x, int y, int len) {
    std::string s;
    for (int i = 0; i < len; ++i) s.push_back(static_cast<char>(con::cell_at(x + i, y).ch));
    return s;
}

uint8_t ch(int x, int y) { return con::cell_at(x, y).ch; }
uint8_t attr(int x, int y) { return con::cell_at(x, y).attr; }
int bells() { return g_backend.bell_count; }
int presents() { return g_backend.present_count; }

}  // namespace headless
