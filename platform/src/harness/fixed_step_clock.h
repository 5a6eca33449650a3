// Internal: the fixed-step clock of headless runs. With PIMBLE_FIXED_DT=<seconds> set, the
// clocks start on the fake clock and move only by that step at the end of each frame and by
// what Sleep asks for, so that a run's timing is the same on every machine.
#pragma once

#include <cstdint>

namespace plat {

// Nanoseconds a frame under PIMBLE_FIXED_DT, 0 without it. A value that is not a time of up
// to a minute ends the program, as a run on an unknown clock would prove nothing.
int64_t FixedFrameStep();
// At the end of a frame: the clocks move on by one frame's step (nothing without
// PIMBLE_FIXED_DT).
void AdvanceFixedFrameClock();

}  // namespace plat
