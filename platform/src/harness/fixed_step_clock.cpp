// The fixed-step clock of headless runs: PIMBLE_FIXED_DT read once, and the fake clock
// (time/time.cpp) moved on by it as each frame ends (harness/scripted_run.cpp).
#include "harness/fixed_step_clock.h"

#include "time/clock.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace plat {

namespace {

constexpr double NanosecondsPerSecond = 1e9;

int64_t ReadFixedFrameStep()
{
    const char* text = std::getenv("PIMBLE_FIXED_DT");
    if (!text || !*text)
        return 0;
    char* end = nullptr;
    double seconds = std::strtod(text, &end);
    int64_t step = std::isfinite(seconds) ? static_cast<int64_t>(std::llround(seconds * NanosecondsPerSecond)) : 0;
    if (*end != 0 || step <= 0 || seconds > 60.0) {
        std::fprintf(stderr, "platform: PIMBLE_FIXED_DT=\"%s\" is not a frame time in seconds (0 < t <= 60)\n", text);
        std::fflush(stderr);
        _exit(2);
    }
    return step;
}

}  // namespace

int64_t FixedFrameStep()
{
    static const int64_t step = ReadFixedFrameStep();
    return step;
}

void AdvanceFixedFrameClock()
{
    if (int64_t step = FixedFrameStep())
        StepFakeClock(step);
}

}  // namespace plat
