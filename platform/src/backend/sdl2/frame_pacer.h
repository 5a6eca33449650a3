// Internal: holds presented frames to the display's pace, as a page flip would. Each Wait
// returns one refresh period after the previous one at the earliest; a frame that comes later
// than that is not held, and the pace starts again from it.
#pragma once

#include <cstdint>

namespace plat {

class FramePacer {
public:
    // refreshRate in frames a second; 0 (unknown) counts as 60.
    void Wait(int refreshRate);

private:
    int64_t due = 0;  // CLOCK_MONOTONIC nanoseconds
};

}  // namespace plat
