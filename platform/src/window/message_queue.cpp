// The thread's message queue: posted messages, the quit flag, input, paint and timer messages,
// waiting, translation and dispatch. The program runs its windows on one thread, so there is
// one queue.
#include "window/input.h"

#include "backend/backend.h"
#include "harness/scripted_run.h"
#include "window/termination.h"
#include "window/window_model.h"

#include "plat/message.h"
#include "plat/process.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <deque>
#include <vector>

namespace plat {

namespace {

// due is an absolute Now() time in milliseconds. A null callback makes the timer a WM_TIMER for
// the window's procedure.
struct Timer {
    HWND window;
    UINT_PTR id;
    UINT interval;
    DWORD due;
    TIMERPROC callback;
};

// posted and input are FIFO queues; posted messages are always retrieved before input. quit is a
// flag rather than a queued message, reported once posted messages are drained.
struct Queue {
    std::deque<MSG> posted;
    std::deque<MSG> input;
    bool quit = false;
    int quitCode = 0;
    std::vector<Timer> timers;
    UINT_PTR nextTimerId = 1;
};

Queue& TheQueue()
{
    // Immortal: windows are destroyed (and their messages purged) by statics' destructors at exit.
    static Queue* queue = new Queue;
    return *queue;
}

DWORD Now()
{
    // Uses the running backend's clock, or else the monotonic clock in milliseconds truncated to
    // 32 bits. Elapsed handles the wraparound.
    if (Backend* backend = RunningBackend())
        return backend->NowMs();
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<DWORD>(now.tv_sec * 1000 + now.tv_nsec / 1000000);
}

POINT CursorNow()
{
    Backend* backend = RunningBackend();
    return backend ? backend->CursorPosition() : POINT{0, 0};
}

MSG MakeMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    MSG result{};
    result.hwnd = window;
    result.message = message;
    result.wParam = wParam;
    result.lParam = lParam;
    result.time = Now();
    result.pt = CursorNow();
    return result;
}

bool WindowMatches(HWND filter, HWND window)
{
    if (!filter)
        return true;
    // A filter of -1 matches only messages with no window. Any other filter also matches its
    // descendants.
    if (filter == reinterpret_cast<HWND>(static_cast<intptr_t>(-1)))
        return window == nullptr;
    return window == filter || IsDescendant(filter, window);
}

bool RangeMatches(UINT filterMin, UINT filterMax, UINT message)
{
    // A range of 0 to 0 means every message.
    if (filterMin == 0 && filterMax == 0)
        return true;
    return message >= filterMin && message <= filterMax;
}

bool TakeFrom(std::deque<MSG>& from, MSG* out, HWND filter, UINT filterMin, UINT filterMax, bool remove)
{
    // Takes the first match in arrival order. Earlier messages that do not match stay queued in
    // place, and without remove the message is only copied.
    for (auto it = from.begin(); it != from.end(); ++it) {
        if (WindowMatches(filter, it->hwnd) && RangeMatches(filterMin, filterMax, it->message)) {
            *out = *it;
            if (remove)
                from.erase(it);
            return true;
        }
    }
    return false;
}

bool Elapsed(DWORD now, DWORD due)
{
    // A signed difference survives wraparound: due 0xFFFFFFF0 and now 0x10 differ by 32, so the
    // timer counts as elapsed.
    return static_cast<int32_t>(now - due) >= 0;
}

// The next message in retrieval order: posted, quit, input, paint, timer.
bool Retrieve(MSG* out, HWND filter, UINT filterMin, UINT filterMax, bool remove)
{
    // Pumping first turns pending backend events into queued input before anything is chosen.
    if (Backend* backend = RunningBackend())
        backend->PumpEvents();
    DeliverTermination();
    Queue& queue = TheQueue();
    if (TakeFrom(queue.posted, out, filter, filterMin, filterMax, remove))
        return true;
    bool nullWindowsOnly = filter == reinterpret_cast<HWND>(static_cast<intptr_t>(-1));
    // The quit message is seen only with no window filter or the -1 filter, and only if WM_QUIT is
    // in range. Removing it clears the flag, so it is reported once.
    if (queue.quit && (!filter || nullWindowsOnly) && RangeMatches(filterMin, filterMax, WM_QUIT)) {
        *out = MakeMessage(nullptr, WM_QUIT, static_cast<WPARAM>(queue.quitCode), 0);
        if (remove)
            queue.quit = false;
        return true;
    }
    if (TakeFrom(queue.input, out, filter, filterMin, filterMax, remove)) {
        if (remove)
            TakeInputMessage(*out);
        return true;
    }
    WindowModel& model = WindowModel::Instance();
    if (RangeMatches(filterMin, filterMax, WM_PAINT)) {
        for (HWND handle : model.zOrder) {
            Window* window = model.Find(handle);
            // Nothing here clears updatePending, so the window keeps producing WM_PAINT until
            // painting clears it. The first window in zOrder wins.
            if (window && window->updatePending && IsVisibleOnScreen(handle) && WindowMatches(filter, handle)) {
                *out = MakeMessage(handle, WM_PAINT, 0, 0);
                return true;
            }
        }
    }
    if (RangeMatches(filterMin, filterMax, WM_TIMER)) {
        DWORD now = Now();
        for (Timer& timer : queue.timers) {
            if (Elapsed(now, timer.due) && WindowMatches(filter, timer.window)) {
                *out = MakeMessage(timer.window, WM_TIMER, timer.id, reinterpret_cast<LPARAM>(timer.callback));
                if (remove)
                    timer.due = now + timer.interval;
                return true;
            }
        }
    }
    return false;
}

// Milliseconds until the next timer is due; -1 without timers.
int NextTimerDelay()
{
    Queue& queue = TheQueue();
    if (queue.timers.empty())
        return -1;
    DWORD now = Now();
    int delay = -1;
    for (const Timer& timer : queue.timers) {
        // An overdue timer counts as 0, so the wait returns at once.
        int left = Elapsed(now, timer.due) ? 0 : static_cast<int>(timer.due - now);
        if (delay < 0 || left < delay)
            delay = left;
    }
    return delay;
}

void ReportEndlessWait()
{
    std::fprintf(stderr, "platform: a message wait with nothing that could end it (no display input, no timer)\n");
}

}  // namespace

void QueueInputMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    TheQueue().input.push_back(MakeMessage(window, message, wParam, lParam));
}

void PurgeQueuedMessages(HWND handle)
{
    Queue& queue = TheQueue();
    // Removes the window's posted and input messages; its timers go through KillWindowTimers.
    auto forWindow = [handle](const MSG& message) { return message.hwnd == handle; };
    queue.posted.erase(std::remove_if(queue.posted.begin(), queue.posted.end(), forWindow), queue.posted.end());
    queue.input.erase(std::remove_if(queue.input.begin(), queue.input.end(), forWindow), queue.input.end());
}

void KillWindowTimers(HWND handle)
{
    std::vector<Timer>& timers = TheQueue().timers;
    timers.erase(std::remove_if(timers.begin(), timers.end(),
                                [handle](const Timer& timer) { return timer.window == handle; }),
                 timers.end());
}

}  // namespace plat

BOOL PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (plat::OffMainThread("PostMessageA"))
        return FALSE;
    // A null window is allowed and posts a thread message.
    if (window && !IsWindow(window))
        return FALSE;
    plat::TheQueue().posted.push_back(plat::MakeMessage(window, message, wParam, lParam));
    return TRUE;
}

void PostQuitMessage(int exitCode)
{
    plat::Queue& queue = plat::TheQueue();
    queue.quit = true;
    // Only the latest exit code is kept.
    queue.quitCode = exitCode;
}

BOOL PeekMessageA(MSG* message, HWND window, UINT filterMin, UINT filterMax, UINT removal)
{
    if (plat::OffMainThread("PeekMessageA"))
        return FALSE;
    if (!message)
        return FALSE;
    plat::ScriptedFrameBegins();
    // Dirty windows are presented on every peek, even one that finds nothing.
    plat::PresentDirtyWindows();
    if (!plat::Retrieve(message, window, filterMin, filterMax, (removal & PM_REMOVE) != 0)) {
        // An empty queue ends the main loop's pumping: the program now runs its frame.
        if (!window && filterMin == 0 && filterMax == 0)
            plat::ScriptedFrameEnded();
        return FALSE;
    }
    return TRUE;
}

BOOL GetMessageA(MSG* message, HWND window, UINT filterMin, UINT filterMax)
{
    if (plat::OffMainThread("GetMessageA"))
        return -1;
    if (!message)
        return -1;
    for (;;) {
        plat::PresentDirtyWindows();
        // The result is 0 for WM_QUIT and 1 for anything else; -1 comes from bad arguments or a
        // wait that nothing can end.
        if (plat::Retrieve(message, window, filterMin, filterMax, true))
            return message->message == WM_QUIT ? 0 : 1;
        plat::Backend* backend = plat::CurrentBackend();
        // The backend wait is bounded by the next timer, or unbounded (-1) when there are no
        // timers.
        if (!backend || !backend->WaitForEvents(plat::NextTimerDelay())) {
            plat::ReportEndlessWait();
            return -1;
        }
    }
}

BOOL TranslateMessage(const MSG* message)
{
    if (!message)
        return FALSE;
    bool system = message->message == WM_SYSKEYDOWN;
    if (message->message != WM_KEYDOWN && !system)
        return message->message == WM_KEYUP || message->message == WM_SYSKEYUP;
    // Reads the taken state, which TakeInputMessage brought up to this message as it was removed.
    bool shift = plat::KeyIsDown(VK_SHIFT);
    bool caps = plat::KeyIsToggled(VK_CAPITAL);
    // Control is ignored for system keys, so Alt with a letter still gives a WM_SYSCHAR.
    bool control = !system && plat::KeyIsDown(VK_CONTROL);
    int character = plat::KeyCharacter(static_cast<int>(message->wParam), shift, caps, control);
    // The character is posted, so the next retrieval returns it before any further input. Key
    // messages return TRUE even when they give no character.
    if (character)
        PostMessageA(message->hwnd, system ? WM_SYSCHAR : WM_CHAR, static_cast<WPARAM>(character), message->lParam);
    return TRUE;
}

LRESULT DispatchMessageA(const MSG* message)
{
    if (plat::OffMainThread("DispatchMessageA"))
        return 0;
    if (!message)
        return 0;
    // A timer with a callback calls the callback, passing the message time instead of an lParam,
    // and the window procedure is not called.
    if (message->message == WM_TIMER && message->lParam) {
        TIMERPROC callback = reinterpret_cast<TIMERPROC>(message->lParam);
        callback(message->hwnd, WM_TIMER, message->wParam, message->time);
        return 0;
    }
    // Thread messages have no procedure to go to and are dropped.
    if (!message->hwnd)
        return 0;
    return SendMessageA(message->hwnd, message->message, message->wParam, message->lParam);
}

BOOL CallMsgFilterA(MSG*, int)
{
    return FALSE;
}

DWORD MsgWaitForMultipleObjects(DWORD count, const HANDLE*, BOOL, DWORD milliseconds, DWORD)
{
    // Waiting on handles is not supported, so any handle count fails.
    if (count > 0)
        return WAIT_FAILED;
    MSG message;
    DWORD start = plat::Now();
    for (;;) {
        plat::PresentDirtyWindows();
        // Peeks without removing: any retrievable message ends the wait with WAIT_OBJECT_0.
        if (plat::Retrieve(&message, nullptr, 0, 0, false))
            return WAIT_OBJECT_0;
        DWORD elapsed = plat::Now() - start;
        if (milliseconds != INFINITE && elapsed >= milliseconds)
            return WAIT_TIMEOUT;
        // Each wait lasts for the time left or until the next timer is due, whichever comes first.
        int timeout = milliseconds == INFINITE ? -1 : static_cast<int>(milliseconds - elapsed);
        int timer = plat::NextTimerDelay();
        if (timer >= 0 && (timeout < 0 || timer < timeout))
            timeout = timer;
        plat::Backend* backend = plat::CurrentBackend();
        if (!backend || !backend->WaitForEvents(timeout)) {
            plat::ReportEndlessWait();
            return WAIT_FAILED;
        }
    }
}

UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT milliseconds, TIMERPROC callback)
{
    if (window && !IsWindow(window))
        return 0;
    plat::Queue& queue = plat::TheQueue();
    // Intervals shorter than 10 ms are raised to 10.
    UINT interval = std::max<UINT>(milliseconds, 10);
    auto existing = std::find_if(queue.timers.begin(), queue.timers.end(),
                                 [&](const plat::Timer& timer) { return timer.window == window && timer.id == id; });
    // A windowless timer is identified by its id. A new one always gets a fresh id from the
    // counter, while a window timer keeps the caller's id.
    if (!window && existing == queue.timers.end())
        id = queue.nextTimerId++;
    plat::Timer timer{window, id, interval, plat::Now() + interval, callback};
    // An existing timer with the same window and id is replaced, which restarts its interval.
    if (existing != queue.timers.end())
        *existing = timer;
    else
        queue.timers.push_back(timer);
    return window ? (id ? id : 1) : id;
}

BOOL KillTimer(HWND window, UINT_PTR id)
{
    std::vector<plat::Timer>& timers = plat::TheQueue().timers;
    // Only an exact match of both window and id is removed.
    auto it = std::find_if(timers.begin(), timers.end(),
                           [&](const plat::Timer& timer) { return timer.window == window && timer.id == id; });
    if (it == timers.end())
        return FALSE;
    timers.erase(it);
    return TRUE;
}
