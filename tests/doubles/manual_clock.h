// A clock that stands still until moved on, so waits for a deadline cost no
// real time and dates on the screen stay the same from run to run.
#pragma once

#include <cstdint>

namespace manual_clock {

// Puts the hand-run clock in place of the system's, at its fixed start time.
void start();
// Back to the system's clocks.
void stop();
void advance_ms(int64_t ms);

}  // namespace manual_clock
