/*
 * Tests the single GlobalTimer entry point, which keeps process-wide clock state and changes or
 * reads it according to the TimerCommand passed. The fixture swaps the platform clock for a fake
 * one through the test hooks, so each Wait moves time by an exact amount and comparisons can use
 * tight tolerances. Reinitialise clears the state and pins the thread, Start and Stop switch the
 * application clock, and Reset zeroes it; each test begins from that order. AbsoluteTime follows
 * the raw counter, ApplicationTime leaves out stopped periods, and ElapsedTime measures from its
 * own previous call.
 */
#include "win/GlobalTimer.h"
#include "support/Scoped.h"

#include "plat/testhooks.h"

#include <gtest/gtest.h>

class GlobalTimerTest : public ::testing::Test {
protected:
    void SetUp() override { Begin(true); }
    // The hooks are restored before the final Reinitialise, so that the reinitialisation reads the
    // real counter and clock and later tests start from a clean timer.
    void TearDown() override
    {
        plat::test::SetPerformanceCounterAvailable(true);
        plat::test::UseFakeClock(false);
        GlobalTimer(TimerCommand::Reinitialise);
    }
    // A fresh timer on the fake clock, running, with application time zero now.
    static void Begin(bool counter)
    {
        // The fake clock and the counter setting must be in place before Reinitialise, because
        // initialisation chooses its time source from them. Reset after Start makes application
        // time zero.
        plat::test::UseFakeClock(true);
        plat::test::SetPerformanceCounterAvailable(counter);
        GlobalTimer(TimerCommand::Reinitialise);
        GlobalTimer(TimerCommand::Start);
        GlobalTimer(TimerCommand::Reset);
    }
    static void Wait(double seconds) { plat::test::AdvanceFakeClock(seconds); }
};

TEST_F(GlobalTimerTest, FirstUsePinsTheThreadAndReadsTheCounter)
{
    int before = plat::test::ThreadAffinityRequestCount();
    double start = GlobalTimer(TimerCommand::AbsoluteTime);
    // Reading the time does not touch thread affinity; only Reinitialise does.
    EXPECT_EQ(plat::test::ThreadAffinityRequestCount(), before);  // only initialisation pins
    // Reinitialise returns -1 and pins the thread. The pinning also sleeps, and on the fake clock
    // that Sleep moves time forward by 1 ms, which is why the later difference is 2.5 + 0.001.
    EXPECT_EQ(GlobalTimer(TimerCommand::Reinitialise), -1.0);
    EXPECT_EQ(plat::test::ThreadAffinityRequestCount(), before + 1);
    DWORD_PTR mask = plat::test::LastThreadAffinityRequest();
    EXPECT_NE(mask, 0u);
    // A non-zero mask with no second bit set, because clearing the lowest bit leaves zero; for
    // example 4 & 3 is 0.
    EXPECT_EQ(mask & (mask - 1), 0u);  // one processor

    EXPECT_GT(start, 1000.0);  // a counter reading, far from zero
    Wait(2.5);
    EXPECT_NEAR(GlobalTimer(TimerCommand::AbsoluteTime) - start, 2.5 + 0.001, 1e-6);  // and the pinning's Sleep(1)
}

TEST_F(GlobalTimerTest, ApplicationAndElapsedTime)
{
    EXPECT_EQ(GlobalTimer(TimerCommand::ApplicationTime), 0.0);
    Wait(0.25);
    EXPECT_NEAR(GlobalTimer(TimerCommand::ApplicationTime), 0.25, 1e-9);
    Wait(0.25);
    EXPECT_NEAR(GlobalTimer(TimerCommand::ApplicationTime), 0.5, 1e-9);

    GlobalTimer(TimerCommand::ElapsedTime);
    Wait(0.05);
    EXPECT_NEAR(GlobalTimer(TimerCommand::ElapsedTime), 0.05, 1e-9);
    Wait(0.1);
    EXPECT_NEAR(GlobalTimer(TimerCommand::ElapsedTime), 0.1, 1e-9);
    // A second ElapsedTime straight after the first gives exactly 0, because the fake clock has
    // not moved in between.
    EXPECT_EQ(GlobalTimer(TimerCommand::ElapsedTime), 0.0);

    // An unknown command returns -1 and changes no timer state: the next line still sees the 0.5 +
    // 0.05 + 0.1 = 0.65 seconds that have passed.
    EXPECT_EQ(GlobalTimer(static_cast<TimerCommand>(9)), -1.0);
    EXPECT_NEAR(GlobalTimer(TimerCommand::ApplicationTime), 0.65, 1e-9);
}

TEST_F(GlobalTimerTest, AStoppedClockStandsStillAndAdvancesByTenths)
{
    Wait(1.0);
    // Stop returns 0. From here on, application time stays at 1.0 however far the fake clock
    // moves.
    EXPECT_EQ(GlobalTimer(TimerCommand::Stop), 0.0);
    Wait(3.0);
    EXPECT_NEAR(GlobalTimer(TimerCommand::ApplicationTime), 1.0, 1e-9);
    Wait(3.0);
    EXPECT_NEAR(GlobalTimer(TimerCommand::ApplicationTime), 1.0, 1e-9);
    // While the clock is stopped, ElapsedTime reports no progress.
    EXPECT_EQ(GlobalTimer(TimerCommand::ElapsedTime), 0.0);
    double absolute = GlobalTimer(TimerCommand::AbsoluteTime);  // the absolute clock runs on
    Wait(1.0);
    EXPECT_NEAR(GlobalTimer(TimerCommand::AbsoluteTime) - absolute, 1.0, 1e-6);

    GlobalTimer(TimerCommand::Advance);
    GlobalTimer(TimerCommand::Advance);
    // Each Advance adds a tenth of a second to a stopped clock: 1.0 + 2 × 0.1 = 1.2.
    EXPECT_NEAR(GlobalTimer(TimerCommand::ApplicationTime), 1.2, 1e-9);

    GlobalTimer(TimerCommand::Start);  // the stopped interval does not count
    EXPECT_NEAR(GlobalTimer(TimerCommand::ApplicationTime), 1.2, 1e-9);
    Wait(0.5);
    EXPECT_NEAR(GlobalTimer(TimerCommand::ApplicationTime), 1.7, 1e-9);
    GlobalTimer(TimerCommand::Start);  // starting a running clock changes nothing
    EXPECT_NEAR(GlobalTimer(TimerCommand::ApplicationTime), 1.7, 1e-9);
}

TEST_F(GlobalTimerTest, WithoutACounterTheMillisecondTimerIsUsed)
{
    Begin(false);
    double start = GlobalTimer(TimerCommand::AbsoluteTime);
    EXPECT_GT(start, 1000.0);
    // Without a counter, the absolute time is the millisecond tick of timeGetTime scaled to
    // seconds.
    EXPECT_EQ(start, timeGetTime() * 0.001);
    Wait(1.5);
    EXPECT_NEAR(GlobalTimer(TimerCommand::ApplicationTime), 1.5, 1e-9);
    GlobalTimer(TimerCommand::Stop);
    GlobalTimer(TimerCommand::Advance);
    EXPECT_NEAR(GlobalTimer(TimerCommand::ApplicationTime), 1.5 + 0.10000000149011612, 1e-9);
    Wait(2.0);
    GlobalTimer(TimerCommand::Start);
    // The 2 seconds spent stopped are left out: the result is 1.5 plus the single Advance step.
    EXPECT_NEAR(GlobalTimer(TimerCommand::ApplicationTime), 1.6000000015, 1e-9);
    GlobalTimer(TimerCommand::ElapsedTime);
    Wait(0.25);
    EXPECT_NEAR(GlobalTimer(TimerCommand::ElapsedTime), 0.25, 1e-9);
}

// Checks the fake platform layer itself: Sleep moves both clocks instead of waiting, and 40 ms
// becomes 40 ticks and frequency × 40 / 1000 counter units.
TEST(PlatformTime, FakeClockDrivesTheCountersAndSleep)
{
    ScopedFakeClock clock;
    LARGE_INTEGER frequency, first, second;
    ASSERT_TRUE(QueryPerformanceFrequency(&frequency));
    ASSERT_TRUE(QueryPerformanceCounter(&first));
    DWORD ticks = GetTickCount();
    Sleep(40);  // no real wait on the fake clock
    QueryPerformanceCounter(&second);
    EXPECT_EQ(second.QuadPart - first.QuadPart, frequency.QuadPart * 40 / 1000);
    EXPECT_EQ(GetTickCount() - ticks, 40u);
    plat::test::SetPerformanceCounterAvailable(false);
    EXPECT_FALSE(QueryPerformanceFrequency(&frequency));
    EXPECT_FALSE(QueryPerformanceCounter(&first));
    plat::test::SetPerformanceCounterAvailable(true);

    DWORD_PTR processMask = 0, systemMask = 0;
    ASSERT_TRUE(GetProcessAffinityMask(GetCurrentProcess(), &processMask, &systemMask));
    EXPECT_NE(processMask & systemMask, 0u);
    // The affinity calls accept only the matching pseudo-handle: a thread handle fails for the
    // process mask, and a zero mask or a process handle makes SetThreadAffinityMask return 0.
    EXPECT_FALSE(GetProcessAffinityMask(GetCurrentThread(), &processMask, &systemMask));
    EXPECT_EQ(SetThreadAffinityMask(GetCurrentThread(), 0), 0u);
    EXPECT_EQ(SetThreadAffinityMask(GetCurrentProcess(), 1), 0u);

    SYSTEMTIME now{};
    GetLocalTime(&now);
    EXPECT_GE(now.wYear, 2020);
    EXPECT_GE(now.wMonth, 1);
    EXPECT_LE(now.wMonth, 12);
    EXPECT_LE(now.wMilliseconds, 999);
}
