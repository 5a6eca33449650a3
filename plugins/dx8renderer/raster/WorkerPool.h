// A few threads that share the tasks of a job: Run hands tasks 0 .. count - 1 out to them and
// to the calling thread, one at a time, and returns when every task is done. A task that
// throws ends the handing out; Run still waits for the tasks under way, then throws the first
// exception to its caller. Tasks must not call the platform's window, message or log
// functions: those belong to the main thread, as do SIGINT and SIGTERM, which the workers block.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace Raster {

class WorkerPool {
public:
    // threads in all, the calling thread included; fewer when the system has no more to give.
    explicit WorkerPool(int threads);
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    int Threads() const { return int(workers.size()) + 1; }
    void Run(int count, const std::function<void(int)>& task);

private:
    void Work();
    void TakeTasks();

    std::vector<std::thread> workers;
    std::mutex lock;
    std::condition_variable wake, finished;
    uint64_t generation = 0;  // one more for each job
    int busy = 0;             // workers still on the job
    bool stopping = false;
    const std::function<void(int)>* job = nullptr;
    int taskCount = 0;
    std::atomic<int> nextTask{0};
    std::exception_ptr failure;  // the job's first exception
};

}  // namespace Raster
