#include "platform/clock.h"

#include <ctime>

namespace clk {
namespace {

bool g_manual = false;
// Manual time starts at a fixed calendar moment so tests see stable dates.
int64_t g_manual_ms = 1'767'225'600'000;  // 2026-01-01 00:00:00 UTC

int64_t read_ms(clockid_t id) {
    timespec ts{};
    clock_gettime(id, &ts);
    return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1'000'000;
}

}  // namespace

int64_t now_seconds() { return now_ms() / 1000; }

int64_t now_ms() { return g_manual ? g_manual_ms : read_ms(CLOCK_REALTIME); }

int64_t monotonic_ms() { return g_manual ? g_manual_ms : read_ms(CLOCK_MONOTONIC); }

void set_manual(bool on) { g_manual = on; }
bool manual() { return g_manual; }
void advance_ms(int64_t ms) {
    if (ms > 0) g_manual_ms += ms;
}

}  // namespace clk
