// GlobalTimer: the counter path keeps counter values, the fallback path double seconds.
#include "win/GlobalTimer.h"

#include "plat/time.h"

namespace {

// Only one of the two field groups is used, chosen by counterAvailable; a stop value of 0 marks a
// running clock.
struct TimerState {
    bool initialised = false;
    bool counterAvailable = false;
    int64_t frequency = 0;
    // Counter path.
    int64_t base = 0;
    int64_t last = 0;
    int64_t stop = 0;  // 0 while running
    // Millisecond-timer path.
    double baseSeconds = 0;
    double lastSeconds = 0;
    double stopSeconds = 0;  // 0 while running
};

void Initialise(TimerState& timer)
{
    timer.initialised = true;
    DWORD_PTR processMask = 0;
    DWORD_PTR systemMask = 0;
    // The thread is pinned to the lowest processor in the system mask: a mask of 0b1100 gives
    // 0b0100.
    if (GetProcessAffinityMask(GetCurrentProcess(), &processMask, &systemMask) && systemMask) {
        DWORD_PTR mask = 1;
        while (mask && !(mask & systemMask))
            mask <<= 1;
        if (mask)
            SetThreadAffinityMask(GetCurrentThread(), mask);
    }
    Sleep(1);
    LARGE_INTEGER frequency;
    // A positive frequency is required, so the counter path never divides by zero.
    timer.counterAvailable = QueryPerformanceFrequency(&frequency) && frequency.QuadPart > 0;
    timer.frequency = timer.counterAvailable ? frequency.QuadPart : 0;
}

double CounterCommand(TimerState& timer, TimerCommand command)
{
    int64_t now;
    // Start and AbsoluteTime always read the live counter, even while stopped; every other command
    // on a stopped clock reads the stop time.
    if (timer.stop != 0 && command != TimerCommand::Start && command != TimerCommand::AbsoluteTime) {
        now = timer.stop;  // a stopped clock reads its stop time
    } else {
        LARGE_INTEGER count;
        QueryPerformanceCounter(&count);
        now = count.QuadPart;
    }
    const double frequency = static_cast<double>(timer.frequency);
    switch (command) {
    case TimerCommand::Reset: timer.base = timer.last = now; return 0;
    case TimerCommand::Start:
        // Moving base on by the stopped interval keeps application time where it stood: base 1000,
        // stopped at 5000 and started at 8000 gives base 4000, and 8000 - 4000 = 4000 ticks, as at
        // the stop.
        if (timer.stop != 0)
            timer.base += now - timer.stop;
        timer.stop = 0;
        timer.last = now;
        return 0;
    case TimerCommand::Stop:
        timer.stop = now;
        timer.last = now;
        return 0;
    // frequency / 10 ticks is a tenth of a second: at 10,000,000 ticks per second, 1,000,000
    // ticks.
    case TimerCommand::Advance: timer.stop += timer.frequency / 10; return 0;
    case TimerCommand::AbsoluteTime: return static_cast<double>(now) / frequency;
    case TimerCommand::ApplicationTime: return static_cast<double>(now - timer.base) / frequency;
    case TimerCommand::ElapsedTime: {
        double elapsed = static_cast<double>(now - timer.last) / frequency;
        timer.last = now;
        return elapsed;
    }
    default: return -1.0;
    }
}

double FallbackCommand(TimerState& timer, TimerCommand command)
{
    // timeGetTime counts milliseconds, so the fallback reads seconds in millisecond steps.
    double now;
    if (timer.stopSeconds != 0 && command != TimerCommand::Start && command != TimerCommand::AbsoluteTime)
        now = timer.stopSeconds;
    else
        now = timeGetTime() * 0.001;
    switch (command) {
    case TimerCommand::Reset: timer.baseSeconds = timer.lastSeconds = now; return 0;
    case TimerCommand::Start:
        if (timer.stopSeconds != 0)
            timer.baseSeconds += now - timer.stopSeconds;
        timer.stopSeconds = 0;
        timer.lastSeconds = now;
        return 0;
    case TimerCommand::Stop: timer.stopSeconds = now; return 0;
    // The float 0.1f widened to double is a value a little above 0.1.
    case TimerCommand::Advance: timer.stopSeconds += static_cast<double>(0.1f); return 0;
    case TimerCommand::AbsoluteTime: return now;
    case TimerCommand::ApplicationTime: return now - timer.baseSeconds;
    case TimerCommand::ElapsedTime: {
        double elapsed = now - timer.lastSeconds;
        timer.lastSeconds = now;
        return elapsed;
    }
    default: return -1.0;
    }
}

}  // namespace

double GlobalTimer(TimerCommand command)
{
    static TimerState timer;
    // Reinitialise runs Initialise again; the base, last and stop values are kept.
    if (command == TimerCommand::Reinitialise)
        timer.initialised = false;
    if (!timer.initialised)
        Initialise(timer);
    if (command == TimerCommand::Reinitialise)
        return -1.0;
    // The path is chosen by counterAvailable on every call.
    return timer.counterAvailable ? CounterCommand(timer, command) : FallbackCommand(timer, command);
}
