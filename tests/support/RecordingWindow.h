// Test helper: a window class whose procedure records every message it receives and can be
// given answers for chosen messages; the rest go to DefWindowProcA.
#pragma once

#include "plat/message.h"

#include <functional>
#include <map>
#include <vector>

struct RecordedMessage {
    HWND window;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

class MessageRecorder {
public:
    MessageRecorder();
    ~MessageRecorder();

    // A window of the recording class; top-level unless a parent is given with WS_CHILD.
    HWND Create(const char* title, DWORD style, int x, int y, int width, int height, HWND parent = nullptr, int id = 0,
                void* param = nullptr);

    const std::vector<RecordedMessage>& Messages() const { return messages; }
    // The recorded message numbers, optionally only those in the list.
    std::vector<UINT> Sequence(const std::vector<UINT>& only = {}) const;
    size_t Count(UINT message) const;
    const RecordedMessage* Last(UINT message) const;
    void Clear() { messages.clear(); }

    // Handles message itself: the function's result is the answer.
    void Answer(UINT message, std::function<LRESULT(HWND, WPARAM, LPARAM)> handler) { answers[message] = handler; }

    static const char* ClassName() { return "TestRecorder"; }

private:
    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    std::vector<RecordedMessage> messages;
    std::map<UINT, std::function<LRESULT(HWND, WPARAM, LPARAM)>> answers;
    std::vector<HWND> created;
};

// Takes every message waiting in the queue without blocking and dispatches it; returns them.
std::vector<MSG> PumpWaiting();
