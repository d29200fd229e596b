/*
 * Keeps one hand-moved time that serves as both real and monotonic clock, installed by start() and
 * advanced by advance_ms() or by reported waits.
 */
#include "doubles/manual_clock.h"

#include "platform/clock.h"

namespace manual_clock {
namespace {

// A fixed calendar moment so tests see stable dates.
constexpr int64_t START_MS = 1'767'225'600'000;  // 2026-01-01 00:00:00 UTC

class ManualClock final : public clk::ClockSource {
public:
    int64_t now = START_MS;
    int64_t realtime_ms() override { return now; }
    int64_t monotonic_ms() override { return now; }
    void waited_ms(int64_t ms) override { advance_ms(ms); }
};

ManualClock g_clock;

}  // namespace

void start() {
    g_clock.now = START_MS;
    clk::set_source(&g_clock);
}

void stop() { clk::set_source(nullptr); }

void advance_ms(int64_t ms) {
    // Zero or negative steps are ignored, so the time never runs backwards here.
    if (ms > 0) g_clock.now += ms;
}

}  // namespace manual_clock
