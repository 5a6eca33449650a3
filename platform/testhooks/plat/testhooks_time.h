// Test hooks of the time functions: a fake clock, a settable local time, a missing
// high-resolution counter, and a record of affinity requests.
#pragma once

#include "plat/export.h"

#include "plat/time.h"

#include <cstdint>

namespace plat::test {

// While on, QueryPerformanceCounter, timeGetTime and GetTickCount read the fake clock and
// Sleep advances it instead of waiting. The fake clock starts far from zero (one day), as a
// real counter does.
QV_EXPORT void UseFakeClock(bool on);
QV_EXPORT void AdvanceFakeClock(double seconds);
// Makes GetLocalTime report `time`; null restores the real local time.
QV_EXPORT void SetFakeLocalTime(const SYSTEMTIME* time);
// With false, QueryPerformanceFrequency and QueryPerformanceCounter fail.
QV_EXPORT void SetPerformanceCounterAvailable(bool available);
// The mask of the last SetThreadAffinityMask call and the number of calls so far.
QV_EXPORT DWORD_PTR LastThreadAffinityRequest();
QV_EXPORT int ThreadAffinityRequestCount();

}  // namespace plat::test
