/*
 * Keys wait in one first-in, first-out queue, and taking one out copies its shift state and typed
 * character into globals that later calls answer from. So the flags and character of a key must be
 * asked for before the next key is read.
 */
#include "platform/keyboard.h"

#include <deque>

#include "platform/console.h"
#include "platform/console_backend.h"
#include "platform/cp437.h"
#include "platform/key_words.h"

namespace kbd {
namespace {

struct QueuedKey {
    uint16_t word;
    uint8_t shift;
    char32_t typed;
};

std::deque<QueuedKey> g_queue;
uint8_t g_shift = 0;
uint16_t g_word = 0;
char32_t g_typed = 0;

void pump() {
    if (con::ConsoleBackend* b = con::backend()) b->pump_keys();
}

}  // namespace

void push_key(uint16_t word, uint8_t shift, char32_t typed) {
    // An empty buffer reads as 0, so that word is never queued.
    if (word != 0) g_queue.push_back({word, shift, typed});
}

bool key_waiting() {
    // Whoever looks for keys has finished drawing for now: let it be seen.
    con::flush();
    if (g_queue.empty()) pump();
    return !g_queue.empty();
}

uint16_t read_key() {
    if (!key_waiting()) return 0;
    QueuedKey k = g_queue.front();
    g_queue.pop_front();
    g_shift = k.shift;
    g_word = k.word;
    g_typed = k.typed;
    return k.word;
}

uint8_t shift_flags() { return g_shift; }

char32_t typed_char(uint16_t word) {
    if (word == g_word && g_typed != 0) return g_typed;
    if (word == key::OTHER_CHAR) return 0;
    const uint8_t c = key::char_of(word);
    // Control characters type nothing: 0x011B has character 0x1B, below 0x20, and gives 0.
    return c >= 0x20 && c != 0x7F ? cp437::to_unicode(c) : 0;
}

void drop_typed_ahead() {
    pump();
    // Pumping first brings in input the backend still holds, so that it is dropped too.
    g_queue.clear();
}

void reset() {
    g_queue.clear();
    g_shift = 0;
    g_word = 0;
    g_typed = 0;
}

void idle_wait(int timeout_ms) {
    con::flush();
    if (!g_queue.empty()) return;
    if (con::ConsoleBackend* b = con::backend()) b->wait_input(timeout_ms);
}

}  // namespace kbd
