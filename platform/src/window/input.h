// Internal: input as a display backend (or a test) reports it, turned into the messages of
// the model: keys to the focus window, the mouse to the capture window or the window under
// it, and changes of focus, size, position and visibility of top-level windows.
#pragma once

#include "plat/message.h"

namespace plat {

// One key of the PC keyboard: its USB usage id (as SDL numbers its scancodes), its set-1 scan
// code with the extended flag, and its virtual key.
struct KeyInfo {
    int usb;
    int scan;
    bool extended;
    int virtualKey;
};

const KeyInfo* KeyByUsb(int usb);
const KeyInfo* KeyByScan(int scan, bool extended);
const KeyInfo* KeyByVirtualKey(int virtualKey);
// The character a key gives on the US layout, 0 for none.
int KeyCharacter(int virtualKey, bool shift, bool capsLock, bool control);

void InputKey(const KeyInfo& key, bool down, bool repeat);
// Positions are in the top-level window's client coordinates.
void InputMouseMove(HWND topLevel, int x, int y);
void InputMouseButton(HWND topLevel, int button, bool down, int x, int y);  // 0 left, 1 right, 2 middle
void InputMouseWheel(HWND topLevel, int delta);
// The window manager gives or takes the focus. A window it activates also gets a WM_NULL,
// which ends a message wait that the activation alone would not.
void InputFocus(HWND topLevel, bool gained);
void InputCloseRequest(HWND topLevel);
void InputClientResized(HWND topLevel, int width, int height);
void InputClientMoved(HWND topLevel, int screenX, int screenY);
void InputExposed(HWND topLevel);
void InputMinimized(HWND topLevel, bool minimized);

// The message queue's side: input messages wait behind posted ones; taking one from the queue
// brings the keyboard state that KeyIsDown and KeyIsToggled report up to it.
void QueueInputMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
void TakeInputMessage(const MSG& message);

// A key as the messages taken so far left it: held down, or toggled on (Caps Lock).
bool KeyIsDown(int virtualKey);
bool KeyIsToggled(int virtualKey);
// A key as the latest input left it, whether or not its message has been taken yet.
bool KeyIsDownNow(int virtualKey);

}  // namespace plat
