#include "platform/keyboard.h"

#include <deque>

#include "platform/console.h"
#include "platform/console_backend.h"

namespace kbd {
namespace {

struct QueuedKey {
    uint16_t word;
    uint8_t shift;
};

std::deque<QueuedKey> g_queue;
uint8_t g_shift = 0;

void pump() {
    if (con::ConsoleBackend* b = con::backend()) b->pump_keys();
}

}  // namespace

void push_key(uint16_t word, uint8_t shift) {
    if (word != 0) g_queue.push_back({word, shift});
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
    return k.word;
}

uint8_t shift_flags() { return g_shift; }

void reset() {
    g_queue.clear();
    g_shift = 0;
}

void idle_wait(int timeout_ms) {
    con::flush();
    if (!g_queue.empty()) return;
    if (con::ConsoleBackend* b = con::backend()) b->wait_input(timeout_ms);
}

}  // namespace kbd
