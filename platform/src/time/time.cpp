// Time functions over CLOCK_MONOTONIC, CLOCK_REALTIME and sched_setaffinity, with the fake
// clock of the test hooks and of fixed-step runs (harness/fixed_step_clock.cpp), which
// moves only when told to and by what Sleep asks for.
#include "plat/time.h"
#include "plat/testhooks_time.h"

#include "harness/fixed_step_clock.h"
#include "time/clock.h"

#include <cerrno>
#include <ctime>
#include <mutex>
#include <sched.h>
#include <unistd.h>

namespace plat {

namespace {

constexpr int64_t NanosecondsPerSecond = 1000000000;
// The fake clock starts at one day (86,400 s) in nanoseconds, so its first timeGetTime reading is
// 86,400,000.
constexpr int64_t FakeClockStart = 86400 * NanosecondsPerSecond;

// All clock settings share one lock. Each function holds it only to read or write these fields,
// never across a system call or a sleep.
struct TimeState {
    std::mutex lock;
    bool fakeClock = false;
    int64_t fakeNanoseconds = FakeClockStart;
    bool fakeLocalTime = false;
    SYSTEMTIME localTime{};
    bool counterAvailable = true;
    DWORD_PTR lastAffinityRequest = 0;
    int affinityRequests = 0;
};

TimeState& State()
{
    // Made once and never destroyed. The fake clock is on from the start when a fixed frame step
    // is configured at first use.
    static TimeState* state = [] {
        auto* made = new TimeState;  // immortal, usable from exit-time code
        made->fakeClock = FixedFrameStep() != 0;
        return made;
    }();
    return *state;
}

// Fake time is read under the lock, but the real clock is read after the lock is released.
int64_t MonotonicNanoseconds()
{
    TimeState& state = State();
    {
        std::lock_guard<std::mutex> guard(state.lock);
        if (state.fakeClock)
            return state.fakeNanoseconds;
    }
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<int64_t>(now.tv_sec) * NanosecondsPerSecond + now.tv_nsec;
}

HANDLE const CurrentProcess = reinterpret_cast<HANDLE>(static_cast<intptr_t>(-1));
HANDLE const CurrentThread = reinterpret_cast<HANDLE>(static_cast<intptr_t>(-2));

// Only CPUs below the bit width of DWORD_PTR fit in the mask, and higher CPUs are dropped.
DWORD_PTR MaskFromSet(const cpu_set_t& set)
{
    DWORD_PTR mask = 0;
    for (int cpu = 0; cpu < static_cast<int>(sizeof(DWORD_PTR) * 8); ++cpu)
        if (CPU_ISSET(cpu, &set))
            mask |= static_cast<DWORD_PTR>(1) << cpu;
    return mask;
}

}  // namespace

bool RealTimeClock()
{
    TimeState& state = State();
    std::lock_guard<std::mutex> guard(state.lock);
    return !state.fakeClock;
}

void StepFakeClock(int64_t nanoseconds)
{
    TimeState& state = State();
    std::lock_guard<std::mutex> guard(state.lock);
    if (state.fakeClock)
        state.fakeNanoseconds += nanoseconds;
}

}  // namespace plat

BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency)
{
    plat::TimeState& state = plat::State();
    {
        std::lock_guard<std::mutex> guard(state.lock);
        // A test can mark the counter unavailable, and a null argument also fails.
        if (!state.counterAvailable || !frequency)
            return FALSE;
    }
    // The counter counts nanoseconds, so the frequency is 1,000,000,000 per second.
    frequency->QuadPart = plat::NanosecondsPerSecond;
    return TRUE;
}

BOOL QueryPerformanceCounter(LARGE_INTEGER* count)
{
    plat::TimeState& state = plat::State();
    {
        std::lock_guard<std::mutex> guard(state.lock);
        if (!state.counterAvailable || !count)
            return FALSE;
    }
    count->QuadPart = plat::MonotonicNanoseconds();
    return TRUE;
}

DWORD timeGetTime()
{
    // Milliseconds are cut to 32 bits, so the value wraps after 2^32 ms, about 49.7 days.
    return static_cast<DWORD>(plat::MonotonicNanoseconds() / 1000000);
}

DWORD GetTickCount()
{
    return timeGetTime();
}

void GetLocalTime(SYSTEMTIME* time)
{
    if (!time)
        return;
    plat::TimeState& state = plat::State();
    {
        std::lock_guard<std::mutex> guard(state.lock);
        // A local time set by a test is returned unchanged, day of week included.
        if (state.fakeLocalTime) {
            *time = state.localTime;
            return;
        }
    }
    timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    tm local{};
    time_t seconds = now.tv_sec;
    localtime_r(&seconds, &local);
    // tm counts years from 1900 and months from 0, so tm_mon 0 becomes month 1.
    time->wYear = static_cast<WORD>(local.tm_year + 1900);
    time->wMonth = static_cast<WORD>(local.tm_mon + 1);
    time->wDayOfWeek = static_cast<WORD>(local.tm_wday);
    time->wDay = static_cast<WORD>(local.tm_mday);
    time->wHour = static_cast<WORD>(local.tm_hour);
    time->wMinute = static_cast<WORD>(local.tm_min);
    time->wSecond = static_cast<WORD>(local.tm_sec);
    time->wMilliseconds = static_cast<WORD>(now.tv_nsec / 1000000);
}

void Sleep(DWORD milliseconds)
{
    plat::TimeState& state = plat::State();
    {
        std::lock_guard<std::mutex> guard(state.lock);
        // On the fake clock, sleeping never blocks and only moves fake time forward: 16 ms adds
        // 16,000,000 ns.
        if (state.fakeClock) {
            state.fakeNanoseconds += static_cast<int64_t>(milliseconds) * 1000000;
            return;
        }
    }
    // 1500 ms splits into 1 s and 500,000,000 ns. After a signal, nanosleep leaves the remaining
    // time in wait, and the loop sleeps only that.
    timespec wait{static_cast<time_t>(milliseconds / 1000), static_cast<long>(milliseconds % 1000) * 1000000};
    while (nanosleep(&wait, &wait) != 0 && errno == EINTR) {
    }
}

HANDLE GetCurrentProcess()
{
    return plat::CurrentProcess;
}

HANDLE GetCurrentThread()
{
    return plat::CurrentThread;
}

BOOL GetProcessAffinityMask(HANDLE process, PDWORD_PTR processMask, PDWORD_PTR systemMask)
{
    // Only the current-process pseudo handle is served.
    if (process != plat::CurrentProcess || !processMask || !systemMask)
        return FALSE;
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(getpid(), sizeof(set), &set) != 0)
        return FALSE;
    *processMask = plat::MaskFromSet(set);
    long configured = sysconf(_SC_NPROCESSORS_CONF);
    int bits = static_cast<int>(sizeof(DWORD_PTR) * 8);
    // If sysconf fails, one CPU is assumed. Four configured CPUs give 0xF, and a count at or above
    // the mask width sets all bits, avoiding an out-of-range shift.
    if (configured < 1)
        configured = 1;
    if (configured >= bits)
        *systemMask = ~static_cast<DWORD_PTR>(0);
    else
        *systemMask = (static_cast<DWORD_PTR>(1) << configured) - 1;
    return TRUE;
}

DWORD_PTR SetThreadAffinityMask(HANDLE thread, DWORD_PTR mask)
{
    plat::TimeState& state = plat::State();
    {
        std::lock_guard<std::mutex> guard(state.lock);
        // Every call is recorded, even those rejected just below, so the test hooks can read it.
        state.lastAffinityRequest = mask;
        ++state.affinityRequests;
    }
    if (thread != plat::CurrentThread || mask == 0)
        return 0;
    cpu_set_t previous;
    CPU_ZERO(&previous);
    if (sched_getaffinity(0, sizeof(previous), &previous) != 0)
        return 0;

    cpu_set_t wanted;
    CPU_ZERO(&wanted);
    // mask is non-zero here, so this test means exactly one bit is set. The thread is then pinned
    // to the CPU that sched_getcpu reports, or to CPU 0 if that call fails.
    if ((mask & (mask - 1)) == 0) {
        int cpu = sched_getcpu();
        CPU_SET(cpu >= 0 ? cpu : 0, &wanted);
    } else {
        for (int cpu = 0; cpu < static_cast<int>(sizeof(DWORD_PTR) * 8); ++cpu)
            if (mask & (static_cast<DWORD_PTR>(1) << cpu))
                CPU_SET(cpu, &wanted);
    }
    if (sched_setaffinity(0, sizeof(wanted), &wanted) != 0)
        return 0;
    DWORD_PTR old = plat::MaskFromSet(previous);
    // A previous set with no CPU in the mask's range would read as 0, which means failure, so 1 is
    // returned instead.
    return old ? old : 1;
}

namespace plat::test {

// Switching off makes the clocks read real time again, and fakeNanoseconds keeps its value for the
// next switch on.
void UseFakeClock(bool on)
{
    plat::TimeState& state = plat::State();
    std::lock_guard<std::mutex> guard(state.lock);
    state.fakeClock = on;
}

void AdvanceFakeClock(double seconds)
{
    plat::TimeState& state = plat::State();
    std::lock_guard<std::mutex> guard(state.lock);
    // Unlike StepFakeClock, this adds even while the fake clock is off. Fractions below a
    // nanosecond are truncated.
    state.fakeNanoseconds += static_cast<int64_t>(seconds * plat::NanosecondsPerSecond);
}

void SetFakeLocalTime(const SYSTEMTIME* time)
{
    plat::TimeState& state = plat::State();
    std::lock_guard<std::mutex> guard(state.lock);
    // Null switches back to the real local time.
    state.fakeLocalTime = time != nullptr;
    if (time)
        state.localTime = *time;
}

void SetPerformanceCounterAvailable(bool available)
{
    plat::TimeState& state = plat::State();
    std::lock_guard<std::mutex> guard(state.lock);
    state.counterAvailable = available;
}

DWORD_PTR LastThreadAffinityRequest()
{
    plat::TimeState& state = plat::State();
    std::lock_guard<std::mutex> guard(state.lock);
    return state.lastAffinityRequest;
}

int ThreadAffinityRequestCount()
{
    plat::TimeState& state = plat::State();
    std::lock_guard<std::mutex> guard(state.lock);
    return state.affinityRequests;
}

}  // namespace plat::test
