// Internal: headless runs of a real program, frame by frame (see scripted_run.cpp). The
// message queue tells the driver where frames begin and end.
#pragma once

namespace plat {

// Before PeekMessageA looks at the queue: the current frame's scripted input, once a frame.
void ScriptedFrameBegins();
// When an unfiltered PeekMessageA finds no message: the frame is over.
void ScriptedFrameEnded();

}  // namespace plat
