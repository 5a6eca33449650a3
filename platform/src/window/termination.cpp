// Termination signals turned into close requests of the program's main windows.
#include "window/termination.h"

#include "window/input.h"
#include "window/window_model.h"

#include <atomic>
#include <csignal>
#include <vector>

namespace plat {

namespace {

// Set by the handler, taken by the main thread: lock-free, so safe in a handler on any thread.
std::atomic<bool> pending{false};
static_assert(std::atomic<bool>::is_always_lock_free, "the signal handler needs a lock-free flag");

void OnTerminationSignal(int signal)
{
    pending.store(true);
    // A second signal of the kind has its default effect.
    struct sigaction byDefault = {};
    byDefault.sa_handler = SIG_DFL;
    sigemptyset(&byDefault.sa_mask);
    sigaction(signal, &byDefault, nullptr);
}

void Watch(int signal)
{
    struct sigaction current = {};
    if (sigaction(signal, nullptr, &current) != 0 || current.sa_handler != SIG_DFL)
        return;  // ignored on purpose (nohup), or someone else's
    struct sigaction handler = {};
    handler.sa_handler = &OnTerminationSignal;
    sigemptyset(&handler.sa_mask);
    handler.sa_flags = SA_RESTART;  // file reads and the like go on undisturbed
    sigaction(signal, &handler, nullptr);
}

}  // namespace

void WatchTerminationSignals()
{
    static bool watching = false;
    if (watching)
        return;
    watching = true;
    Watch(SIGINT);
    Watch(SIGTERM);
}

bool TerminationPending()
{
    return pending.load();
}

void DeliverTermination()
{
    if (!pending.exchange(false))
        return;
    WindowModel& model = WindowModel::Instance();
    std::vector<HWND> mainWindows;
    for (auto& entry : model.windows) {
        const Window& window = entry.second;
        if (!window.parent && !window.owner && !window.destroying && (window.style & WS_VISIBLE))
            mainWindows.push_back(entry.first);
    }
    for (HWND handle : mainWindows)
        InputCloseRequest(handle);
}

}  // namespace plat
