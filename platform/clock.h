// Calendar seconds and a monotonic clock; tests can run them by hand.
#pragma once

#include <cstdint>

namespace clk {

// Calendar time in whole seconds, and in milliseconds.
int64_t now_seconds();
int64_t now_ms();
// Monotonic milliseconds, for time-outs.
int64_t monotonic_ms();

// Manual mode: the clocks stand still until advanced.
void set_manual(bool on);
bool manual();
void advance_ms(int64_t ms);

}  // namespace clk
