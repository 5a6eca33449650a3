// Internal: headless runs of a real program, frame by frame (see scripted_run.cpp). The
// message queue tells the driver where frames begin and end.
#pragma once

namespace plat {

// Before PeekMessageA looks at the queue: the current frame's scripted input, once a frame.
void ScriptedFrameBegins();
// When an unfiltered PeekMessageA finds no message: the frame is over.
void ScriptedFrameEnded();

// The fixed-step clock (files/time.cpp): advances it by one frame's time when PIMBLE_FIXED_DT
// is set, otherwise does nothing.
void AdvanceFixedFrameClock();
// False while the clocks run on the fake clock (PIMBLE_FIXED_DT, or a test's): waiting for the
// display then makes no sense.
bool RealTimeClock();

}  // namespace plat
