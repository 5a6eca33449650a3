/*
 * Backs a test window class whose procedure records every message and can answer chosen ones. The
 * constructor registers the class with Procedure as its window procedure and makes the newest
 * recorder the one that receives messages. Create makes windows of the class and remembers them,
 * and Procedure appends each message to the current recorder before running any answer registered
 * for it. Sequence, Count and Last query that list after a test has pumped messages, for instance
 * with PumpWaiting. The destructor destroys the remembered windows, posts a quit message and
 * empties the queue.
 */
#include "support/RecordingWindow.h"

#include <algorithm>

namespace {

// The recorder that receives messages; one at a time is enough for the tests.
MessageRecorder* current = nullptr;

}  // namespace

MessageRecorder::MessageRecorder()
{
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = &MessageRecorder::Procedure;
    windowClass.lpszClassName = ClassName();
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    RegisterClassA(&windowClass);  // fails harmlessly when already registered
    current = this;
}

MessageRecorder::~MessageRecorder()
{
    // Newest first, so a child made after its parent goes before the parent; IsWindow skips
    // windows already gone, such as children destroyed along with their parent.
    for (auto it = created.rbegin(); it != created.rend(); ++it)
        if (IsWindow(*it))
            DestroyWindow(*it);
    // Only clears the pointer if no newer recorder has taken it over since.
    if (current == this)
        current = nullptr;
    // The quit message and anything else still queued are removed here without being dispatched,
    // so they do not reach the next test's pumping.
    PostQuitMessage(0);
    MSG drained;
    while (PeekMessageA(&drained, nullptr, 0, 0, PM_REMOVE)) {
    }
}

HWND MessageRecorder::Create(const char* title, DWORD style, int x, int y, int width, int height, HWND parent, int id,
                             void* param)
{
    // For a child window the menu argument carries the control id, as CreateWindowExA expects;
    // top-level windows get no menu.
    HMENU menu = (style & WS_CHILD) ? reinterpret_cast<HMENU>(static_cast<intptr_t>(id)) : nullptr;
    HWND window = CreateWindowExA(0, ClassName(), title, style, x, y, width, height, parent, menu,
                                  GetModuleHandleA(nullptr), param);
    // Only windows that were actually made are remembered for the destructor.
    if (window)
        created.push_back(window);
    return window;
}

std::vector<UINT> MessageRecorder::Sequence(const std::vector<UINT>& only) const
{
    std::vector<UINT> sequence;
    // An empty filter keeps every message; otherwise recording order and repeats stay, so the
    // filter {WM_SIZE} over SIZE, MOVE, SIZE gives SIZE, SIZE.
    for (const RecordedMessage& entry : messages)
        if (only.empty() || std::find(only.begin(), only.end(), entry.message) != only.end())
            sequence.push_back(entry.message);
    return sequence;
}

size_t MessageRecorder::Count(UINT message) const
{
    return static_cast<size_t>(std::count_if(messages.begin(), messages.end(), [message](const RecordedMessage& entry) {
        return entry.message == message;
    }));
}

const RecordedMessage* MessageRecorder::Last(UINT message) const
{
    // Searching from the end returns the most recent match; the pointer is valid only until
    // messages changes, by Clear or by further recording.
    for (auto it = messages.rbegin(); it != messages.rend(); ++it)
        if (it->message == message)
            return &*it;
    return nullptr;
}

LRESULT CALLBACK MessageRecorder::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Without a recorder every message simply goes to DefWindowProcA.
    if (current) {
        // Recording comes before the answer runs, so messages an answer causes are recorded after
        // this one.
        current->messages.push_back({window, message, wParam, lParam});
        auto answer = current->answers.find(message);
        if (answer != current->answers.end())
            return answer->second(window, wParam, lParam);
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

std::vector<MSG> PumpWaiting()
{
    std::vector<MSG> taken;
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        taken.push_back(message);
        // WM_QUIT is returned among the taken messages but not dispatched, and the loop stops
        // there, leaving later messages queued.
        if (message.message == WM_QUIT)
            break;
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    return taken;
}
