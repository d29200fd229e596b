/*
 * Gives calendar and monotonic time in milliseconds, from one global source when it is set and
 * otherwise from clock_gettime. Reported waits reach only such a source; the system's clocks run
 * on by themselves.
 */
#include "platform/clock.h"

#include <ctime>

namespace clk {
namespace {

ClockSource* g_source = nullptr;

int64_t read_ms(clockid_t id) {
    timespec ts{};
    clock_gettime(id, &ts);
    return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1'000'000;
}

}  // namespace

int64_t now_seconds() { return now_ms() / 1000; }

int64_t now_ms() { return g_source != nullptr ? g_source->realtime_ms() : read_ms(CLOCK_REALTIME); }

int64_t monotonic_ms() {
    return g_source != nullptr ? g_source->monotonic_ms() : read_ms(CLOCK_MONOTONIC);
}

void set_source(ClockSource* source) { g_source = source; }

void waited_ms(int64_t ms) {
    if (g_source != nullptr) g_source->waited_ms(ms);
}

}  // namespace clk
