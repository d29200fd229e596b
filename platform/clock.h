// Calendar seconds and a monotonic clock, read from the system or from a
// source put in place of it (a hand-run clock in the tests).
#pragma once

#include <cstdint>

namespace clk {

// Calendar time in whole seconds, and in milliseconds.
int64_t now_seconds();
int64_t now_ms();
// Monotonic milliseconds, for time-outs.
int64_t monotonic_ms();

// Where the time comes from in place of the system's clocks.
class ClockSource {
public:
    virtual ~ClockSource() = default;
    virtual int64_t realtime_ms() = 0;
    virtual int64_t monotonic_ms() = 0;
    // A device wait of ms ran out; a clock that does not run by itself moves on.
    virtual void waited_ms(int64_t ms) = 0;
};

// nullptr: the system's clocks.
void set_source(ClockSource* source);
// Tells the clock that a device wait of ms ran out.
void waited_ms(int64_t ms);

}  // namespace clk
