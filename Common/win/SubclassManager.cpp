// The message-handler chain.
#include "win/SubclassManager.h"

#include "core/Log.h"

bool CSubclassManager::AddHandler(const char* name, tMessageHandler handler)
{
    // A null name is treated like the empty name.
    std::string key = name ? name : "";
    // A known name gets its new handler in the same place in the chain, so the order of existing
    // handlers never changes. The result is always true.
    for (tHandlerEntry& entry : handlers) {
        if (entry.name == key) {
            entry.handler = handler;
            return true;
        }
    }
    // New names go in front, so the handler added last sees messages first.
    handlers.push_front(tHandlerEntry{handler, key});
    return true;
}

bool CSubclassManager::RemoveHandler(const char* name)
{
    std::string key = name ? name : "";
    // Only the first entry of that name is erased. A missing name changes nothing.
    for (auto it = handlers.begin(); it != handlers.end(); ++it) {
        if (it->name == key) {
            handlers.erase(it);
            break;
        }
    }
    return true;
}

bool CSubclassManager::IsEmpty()
{
    return handlers.empty();
}

LRESULT CSubclassManager::CallHandlers(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Without handlers the window gets default processing.
    if (handlers.empty())
        return DefWindowProcA(window, message, wParam, lParam);
    // A copy: the handler may remove itself while it runs.
    tHandlerEntry front = handlers.front();
    // The stack depth is recorded before the call. CallNext only replaces the back entry, so after
    // the handler returns the depth must match again.
    size_t depth = currentNames.size();
    currentNames.push_back(front.name);
    LRESULT result = front.handler.Invoke(window, message, wParam, lParam);
    currentNames.pop_back();
    if (currentNames.size() != depth)
        LogError("CSubclassManager: Handler list size corrupted!");
    return result;
}

// Finds the running handler by the innermost name on the stack and calls the entry behind it. That
// entry's name replaces the back of the stack, so a handler further down can call CallNext in
// turn.
LRESULT CSubclassManager::CallNext(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    for (auto it = handlers.begin(); it != handlers.end(); ++it) {
        if (currentNames.empty()) {
            LogError("SubclassManager: Ran out of current handlers! This should never happen!");
            return 0;
        }
        if (it->name == currentNames.back()) {
            auto next = std::next(it);
            // The last handler in the chain passes to DefWindowProcA, and the stack stays
            // unchanged.
            if (next == handlers.end())
                return DefWindowProcA(window, message, wParam, lParam);
            currentNames.pop_back();
            currentNames.push_back(next->name);
            tMessageHandler handler = next->handler;
            return handler.Invoke(window, message, wParam, lParam);
        }
    }
    // Reached when the running handler's name is no longer in the list, for instance after it
    // removed itself.
    LogError("SubclassManager: Callnext - List is empty! This should never happen!");
    return 0;
}
