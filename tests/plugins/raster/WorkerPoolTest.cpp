#include "raster/WorkerPool.h"

#include "support/ChildProcess.h"
#include "support/RecordingWindow.h"

#include <gtest/gtest.h>

#include <pthread.h>

#include <atomic>
#include <new>
#include <set>
#include <thread>
#include <vector>

// Every task of every job runs exactly once, whatever the pool's size, and the pool can be
// used job after job.
TEST(RasterWorkerPool, RunsEachTaskOnceJobAfterJob)
{
    for (int threads : {1, 2, 5}) {
        Raster::WorkerPool pool(threads);
        EXPECT_EQ(pool.Threads(), threads);
        for (int count : {0, 1, 7, 500}) {
            std::vector<std::atomic<int>> runs(size_t(count) + 1);
            pool.Run(count, [&](int task) { runs[size_t(task)].fetch_add(1); });
            for (int i = 0; i < count; ++i)
                ASSERT_EQ(runs[size_t(i)].load(), 1) << threads << " threads, task " << i << " of " << count;
            EXPECT_EQ(runs[size_t(count)].load(), 0);
        }
    }
}

// A task that throws, on the calling thread or on a worker, while the other threads are still
// busy with theirs: Run waits for all of them before the exception reaches its caller, and the
// pool then runs the next job whole.
TEST(RasterWorkerPool, AThrowingTaskReachesTheCallerOnceEveryThreadIsDone)
{
    const int threads = 4;
    for (bool onCaller : {true, false}) {
        SCOPED_TRACE(onCaller ? "thrown on the calling thread" : "thrown on a worker");
        Raster::WorkerPool pool(threads);
        ASSERT_EQ(pool.Threads(), threads);
        const std::thread::id caller = std::this_thread::get_id();
        std::atomic<int> entered{0}, busy{0}, finished{0};
        std::atomic<bool> thrown{false};
        auto job = [&](int) {
            ++busy;
            // The first round holds every thread in a task at once, one of them the thrower.
            if (entered.fetch_add(1) < threads) {
                while (entered.load() < threads)
                    std::this_thread::yield();
                bool mine = (std::this_thread::get_id() == caller) == onCaller;
                if (mine && !thrown.exchange(true)) {
                    --busy;
                    throw std::bad_alloc();
                }
                // The others are still at work when it is thrown.
                while (!thrown.load())
                    std::this_thread::yield();
                for (int i = 0; i < 2000; ++i)
                    std::this_thread::yield();
            }
            ++finished;
            --busy;
        };
        EXPECT_THROW(pool.Run(64, job), std::bad_alloc);
        EXPECT_TRUE(thrown.load());
        EXPECT_EQ(busy.load(), 0) << "tasks still running after Run";
        EXPECT_GE(finished.load(), threads - 1);
        int atReturn = finished.load();
        std::vector<std::atomic<int>> runs(100);
        pool.Run(100, [&](int task) { runs[size_t(task)].fetch_add(1); });
        for (size_t i = 0; i < runs.size(); ++i)
            ASSERT_EQ(runs[i].load(), 1) << "task " << i << " of the next job";
        EXPECT_EQ(finished.load(), atReturn) << "the failed job went on after Run";
    }
}

namespace {

std::atomic<int> takenOnMain{0}, takenElsewhere{0};
void (*platformHandler)(int) = nullptr;

void RecordAndPass(int signal)
{
    ++(gettid() == getpid() ? takenOnMain : takenElsewhere);
    platformHandler(signal);
}

}  // namespace

// Termination signals are the main thread's: sent many times while the workers are up and the
// main thread cannot take them, they wait for it, and it turns them into a close request.
TEST(RasterWorkerPool, TerminationSignalsAreLeftToTheMainThread)
{
    for (int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal);
        int result = RunInChild([signal] {
            MessageRecorder recorder;  // its window starts the display, which watches for signals
            HWND window = recorder.Create("main", WS_VISIBLE, 0, 0, 10, 10);
            struct sigaction platform = {};
            if (!window || sigaction(signal, nullptr, &platform) != 0 || platform.sa_handler == SIG_DFL ||
                platform.sa_handler == SIG_IGN)
                return 10;
            platformHandler = platform.sa_handler;
            struct sigaction recording = platform;
            recording.sa_handler = &RecordAndPass;
            sigaction(signal, &recording, nullptr);

            Raster::WorkerPool pool(4);
            pool.Run(16, [](int) {});
            sigset_t only;
            sigemptyset(&only);
            sigaddset(&only, signal);
            pthread_sigmask(SIG_BLOCK, &only, nullptr);
            for (int i = 0; i < 100; ++i) {
                kill(getpid(), signal);
                std::this_thread::yield();
            }
            pool.Run(16, [](int) {});
            pthread_sigmask(SIG_UNBLOCK, &only, nullptr);  // the waiting signal is taken here
            if (takenElsewhere.load() != 0)
                return 12;
            if (takenOnMain.load() != 1)
                return 13;
            PumpWaiting();
            return recorder.Count(WM_CLOSE) == 1 ? 0 : 14;
        });
        EXPECT_EQ(result, 0) << "10: no handler, 12: one was taken elsewhere, 13: not "
                                "taken once by the main thread, 14: no close request, -1: ended by a signal";
    }
}
