// Window hooks: the per-thread CBT hook chain.
#include "window/hook_chain.h"

#include "plat/hook.h"
#include "plat/process.h"

#include <algorithm>
#include <vector>

namespace {

struct Hook {
    HHOOK handle;
    HOOKPROC procedure;
    DWORD thread;
};

// Newest first. Immortal, as hooks are removed by other statics' destructors at exit.
std::vector<Hook>& Hooks()
{
    static std::vector<Hook>* hooks = new std::vector<Hook>;
    return *hooks;
}

}  // namespace

HHOOK SetWindowsHookExA(int type, HOOKPROC procedure, HINSTANCE, DWORD threadId)
{
    // Only thread-specific CBT hooks are accepted; a global hook (thread 0) or any other hook type
    // gets null.
    if (type != WH_CBT || !procedure || threadId == 0)
        return nullptr;
    static uintptr_t nextHook = 0x1000;
    HHOOK handle = reinterpret_cast<HHOOK>(nextHook);
    nextHook += 0x10;
    // Inserting at the front keeps the vector newest first. RunCbtHooks and CallNextHookEx depend
    // on this order.
    Hooks().insert(Hooks().begin(), Hook{handle, procedure, threadId});
    return handle;
}

BOOL UnhookWindowsHookEx(HHOOK hook)
{
    std::vector<Hook>& hooks = Hooks();
    auto it = std::find_if(hooks.begin(), hooks.end(), [&](const Hook& entry) { return entry.handle == hook; });
    if (it == hooks.end())
        return FALSE;
    hooks.erase(it);
    return TRUE;
}

LRESULT CallNextHookEx(HHOOK hook, int code, WPARAM wParam, LPARAM lParam)
{
    // A copy: a hook procedure may install or remove hooks.
    std::vector<Hook> hooks = Hooks();
    auto it = std::find_if(hooks.begin(), hooks.end(), [&](const Hook& entry) { return entry.handle == hook; });
    if (it == hooks.end())
        return 0;
    DWORD thread = it->thread;
    // The next hook is the next older one installed for the same thread as the given hook. With no
    // older hook on that thread, or an unknown handle, the result is 0.
    for (++it; it != hooks.end(); ++it)
        if (it->thread == thread)
            return it->procedure(code, wParam, lParam);
    return 0;
}

namespace plat {

LRESULT RunCbtHooks(int code, WPARAM wParam, LPARAM lParam)
{
    DWORD thread = GetCurrentThreadId();
    // Works on a copy so the hook may install or remove hooks while it runs. Only the newest hook
    // of the calling thread is called here; older ones run only if it passes the call on through
    // CallNextHookEx.
    std::vector<Hook> hooks = Hooks();
    for (const Hook& hook : hooks)
        if (hook.thread == thread)
            return hook.procedure(code, wParam, lParam);
    return 0;
}

}  // namespace plat
