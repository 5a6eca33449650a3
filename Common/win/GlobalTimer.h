// GlobalTimer: the process-wide clock, one function driven by a command code, in seconds. It
// keeps an application clock that can be reset, stopped, started again and advanced by a
// tenth of a second while stopped, an absolute clock and an elapsed-time reading between
// calls. It uses the high-resolution counter when there is one and the millisecond timer
// otherwise. The first call pins the calling thread to one processor.
#pragma once

#include <cstdint>

enum class TimerCommand : int32_t {
    Reset = 0,            // application time zero is now
    Start = 1,            // a stopped clock runs again; the stopped interval does not count
    Stop = 2,             // the clock reads its stop time until Start
    Advance = 3,          // the stop time moves on by 0.1 s
    AbsoluteTime = 4,     // now
    ApplicationTime = 5,  // now minus application time zero
    ElapsedTime = 6,      // time since the last ElapsedTime (or Reset, Start, Stop)
    Reinitialise = 7,     // initialise again; returns -1
};

// Reset, Start, Stop and Advance return 0; unknown commands return -1 and change nothing.
double GlobalTimer(TimerCommand command);
