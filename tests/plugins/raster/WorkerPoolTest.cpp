#include "raster/WorkerPool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <set>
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
