// Test hooks of the window model: drive the headless backend's input, clock and screen, and
// read what windows presented. Any hook starts the headless backend when none runs yet.
#pragma once

#include "plat/export.h"

#include "plat/window.h"

#include <functional>
#include <string>
#include <vector>

namespace plat::test {

// The backend in use ("headless", "sdl2"), starting the headless one when none runs.
QV_EXPORT std::string BackendName();
QV_EXPORT void SetScreenSize(int width, int height);

// Keys by virtual key (the left one of a pair) or by set-1 scan code.
QV_EXPORT void KeyDown(int virtualKey);
QV_EXPORT void KeyUp(int virtualKey);
QV_EXPORT void PressKey(int virtualKey);  // down, then up
QV_EXPORT void KeyByScan(int scanCode, bool extended, bool down);

// The mouse over a top-level window, in its client coordinates; button 0 left, 1 right, 2 middle.
QV_EXPORT void MouseMove(HWND topLevel, int x, int y);
QV_EXPORT void MouseButton(HWND topLevel, int button, bool down, int x, int y);
QV_EXPORT void MouseWheel(HWND topLevel, int notches);

// What a window manager or the user does to a top-level window.
QV_EXPORT void RequestClose(HWND topLevel);
QV_EXPORT void ResizeClient(HWND topLevel, int width, int height);
QV_EXPORT void MoveClient(HWND topLevel, int screenX, int screenY);
QV_EXPORT void Focus(HWND topLevel, bool gained);
QV_EXPORT void Expose(HWND topLevel);

// The last frame a top-level window presented: 0x00RRGGBB, top-down. False when none yet.
QV_EXPORT bool PresentedFrame(HWND topLevel, std::vector<uint32_t>* pixels, int* width, int* height);
// One pixel of that frame; 0xFFFFFFFF outside it or without one.
QV_EXPORT uint32_t PresentedPixel(HWND topLevel, int x, int y);
QV_EXPORT unsigned PresentCount(HWND topLevel);
// A pixel of the window's own client surface (children not composed in).
QV_EXPORT uint32_t SurfacePixel(HWND window, int x, int y);

// The message clock is GetTickCount's: with the fake clock of plat/testhooks_time.h, waits
// that only time can end (a timer, a time-out) pass at once.
// Called when a message wait finds nothing to do: return true after queueing input, false
// when there is nothing more (the wait then fails instead of blocking). Null removes it.
QV_EXPORT void SetIdleHandler(std::function<bool()> handler);

QV_EXPORT POINT CursorPosition();
QV_EXPORT bool CursorVisible();
// Texts of message boxes shown so far ("caption: text").
QV_EXPORT std::vector<std::string> MessageBoxes();

}  // namespace plat::test
