// The worker threads of the rasteriser.
#include "WorkerPool.h"

#include "plat/thread_signals.h"

#include <system_error>

namespace Raster {

WorkerPool::WorkerPool(int threads)
{
    // The workers are born with the termination signals blocked.
    plat::TerminationSignalsBlocked blocked;
    // A thread the system refuses leaves the pool smaller.
    try {
        // The count starts at 1 because the calling thread is one of the threads, so threads below
        // 2 make no workers.
        for (int i = 1; i < threads; ++i)
            workers.emplace_back([this] { Work(); });
    } catch (const std::system_error&) {
    }
}

WorkerPool::~WorkerPool()
{
    {
        std::lock_guard<std::mutex> hold(lock);
        // Set under the lock so that a worker between its predicate check and its wait cannot miss
        // it.
        stopping = true;
    }
    wake.notify_all();
    for (std::thread& worker : workers)
        worker.join();
}

void WorkerPool::TakeTasks()
{
    try {
        // fetch_add gives each index to exactly one thread, and a thread leaves once it draws an
        // index at or past taskCount.
        for (int task; (task = nextTask.fetch_add(1, std::memory_order_relaxed)) < taskCount;)
            (*job)(task);
    } catch (...) {
        nextTask.store(taskCount, std::memory_order_relaxed);  // no more tasks are handed out
        std::lock_guard<std::mutex> hold(lock);
        // Only the first exception is kept, for Run to rethrow.
        if (!failure)
            failure = std::current_exception();
    }
}

void WorkerPool::Work()
{
    // Starts equal to the initial generation, so a new worker waits for the first Run.
    uint64_t seen = 0;
    std::unique_lock<std::mutex> hold(lock);
    for (;;) {
        wake.wait(hold, [&] { return stopping || generation != seen; });
        if (stopping)
            return;
        seen = generation;
        // The lock is released while tasks run so that the other threads can wake and check in.
        hold.unlock();
        TakeTasks();
        hold.lock();
        if (--busy == 0)
            finished.notify_one();
    }
}

void WorkerPool::Run(int count, const std::function<void(int)>& task)
{
    if (count <= 0)
        return;
    // With no workers, or with one task, the tasks run inline and an exception reaches the caller
    // directly.
    if (workers.empty() || count == 1) {
        for (int i = 0; i < count; ++i)
            task(i);
        return;
    }
    {
        std::lock_guard<std::mutex> hold(lock);
        job = &task;
        taskCount = count;
        nextTask.store(0, std::memory_order_relaxed);
        // Every worker must check in, even one that finds no task left, before job is cleared
        // below and the task reference goes out of scope.
        busy = int(workers.size());
        ++generation;
    }
    wake.notify_all();
    TakeTasks();
    std::exception_ptr thrown;
    {
        std::unique_lock<std::mutex> hold(lock);
        finished.wait(hold, [&] { return busy == 0; });
        job = nullptr;
        thrown.swap(failure);
    }
    if (thrown)
        std::rethrow_exception(thrown);
}

}  // namespace Raster
