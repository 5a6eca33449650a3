// Test hooks of the time functions: a fake clock, a settable local time, a missing
// high-resolution counter, and a record of affinity requests.
#pragma once

#include "plat/time.h"

#include <cstdint>

namespace plat::test {

// While on, QueryPerformanceCounter, timeGetTime and GetTickCount read the fake clock and
// Sleep advances it instead of waiting. The fake clock starts far from zero (one day), as a
// real counter does.
void UseFakeClock(bool on);
void AdvanceFakeClock(double seconds);
// Makes GetLocalTime report `time`; null restores the real local time.
void SetFakeLocalTime(const SYSTEMTIME* time);
// With false, QueryPerformanceFrequency and QueryPerformanceCounter fail.
void SetPerformanceCounterAvailable(bool available);
// The mask of the last SetThreadAffinityMask call and the number of calls so far.
DWORD_PTR LastThreadAffinityRequest();
int ThreadAffinityRequestCount();

}  // namespace plat::test
