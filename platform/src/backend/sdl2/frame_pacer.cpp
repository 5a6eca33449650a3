#include "backend/sdl2/frame_pacer.h"

#include <ctime>

namespace plat {

namespace {

const int64_t kNanoseconds = 1000000000;
const int kUnknownRefreshRate = 60;

int64_t Now()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return int64_t(now.tv_sec) * kNanoseconds + now.tv_nsec;
}

}  // namespace

void FramePacer::Wait(int refreshRate)
{
    int64_t period = kNanoseconds / (refreshRate > 0 ? refreshRate : kUnknownRefreshRate);
    int64_t now = Now();
    if (due > now && due - now <= period) {
        timespec until{static_cast<time_t>(due / kNanoseconds), static_cast<long>(due % kNanoseconds)};
        // A signal ends the wait early: the frame after it is shown sooner, nothing more.
        clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr);
        due += period;  // on the display's beat, not drifting by each wake-up's lateness
        return;
    }
    due = now + period;
}

}  // namespace plat
