// Internal: what other parts of the platform ask of the clocks (time/time.cpp).
#pragma once

#include <cstdint>

namespace plat {

// False while the clocks run on the fake clock (a fixed-step run or a test's): waiting for
// the display then makes no sense.
bool RealTimeClock();
// Moves the fake clock on by `nanoseconds` while the clocks run on it; nothing otherwise.
void StepFakeClock(int64_t nanoseconds);

}  // namespace plat
