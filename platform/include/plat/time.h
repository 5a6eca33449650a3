// Time and processor affinity: the high-resolution counter, millisecond clocks, local time,
// sleeping, and pinning the calling thread to one processor. The counters run on
// CLOCK_MONOTONIC; tests can replace them with a fake clock (plat/testhooks_time.h).
#pragma once

#include "plat/types.h"

union LARGE_INTEGER {
    struct {
        DWORD LowPart;
        LONG HighPart;
    } u;
    int64_t QuadPart;
};

struct SYSTEMTIME {
    WORD wYear;
    WORD wMonth;
    WORD wDayOfWeek;
    WORD wDay;
    WORD wHour;
    WORD wMinute;
    WORD wSecond;
    WORD wMilliseconds;
};

typedef DWORD_PTR* PDWORD_PTR;

// Counts per second of the high-resolution counter; false when there is none.
QV_EXPORT BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency);
// The current count; false when there is no counter.
QV_EXPORT BOOL QueryPerformanceCounter(LARGE_INTEGER* count);
// Milliseconds of the monotonic clock, wrapping at 2^32.
QV_EXPORT DWORD timeGetTime();
QV_EXPORT DWORD GetTickCount();
// The local date and time, to the millisecond.
QV_EXPORT void GetLocalTime(SYSTEMTIME* time);
// Suspends the calling thread for at least `milliseconds`.
QV_EXPORT void Sleep(DWORD milliseconds);

// Pseudo handles of the current process and thread, valid only in the calling thread.
QV_EXPORT HANDLE GetCurrentProcess();
QV_EXPORT HANDLE GetCurrentThread();
// The processors the process may run on and those the system has (bit n: processor n).
QV_EXPORT BOOL GetProcessAffinityMask(HANDLE process, PDWORD_PTR processMask, PDWORD_PTR systemMask);
// Restricts the calling thread (GetCurrentThread()) to the processors of `mask`. A mask of
// one processor pins the thread to the processor it is running on, so that processes sharing
// a machine do not all crowd onto the first processor. Returns the previous mask, 0 on
// failure.
QV_EXPORT DWORD_PTR SetThreadAffinityMask(HANDLE thread, DWORD_PTR mask);
