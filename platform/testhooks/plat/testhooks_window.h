// Test hooks of the window model: drive the headless backend's input, clock and screen, and
// read what windows presented. Any hook starts the headless backend when none runs yet.
#pragma once

#include "plat/window.h"

#include <functional>
#include <string>
#include <vector>

namespace plat::test {

// The backend in use ("headless", "sdl2"), starting the headless one when none runs.
std::string BackendName();
void SetScreenSize(int width, int height);

// Keys by virtual key (the left one of a pair) or by set-1 scan code.
void KeyDown(int virtualKey);
void KeyUp(int virtualKey);
void PressKey(int virtualKey);  // down, then up
void KeyByScan(int scanCode, bool extended, bool down);

// The mouse over a top-level window, in its client coordinates; button 0 left, 1 right, 2 middle.
void MouseMove(HWND topLevel, int x, int y);
void MouseButton(HWND topLevel, int button, bool down, int x, int y);
void MouseWheel(HWND topLevel, int notches);

// What a window manager or the user does to a top-level window.
void RequestClose(HWND topLevel);
void ResizeClient(HWND topLevel, int width, int height);
void MoveClient(HWND topLevel, int screenX, int screenY);
void Focus(HWND topLevel, bool gained);
void Expose(HWND topLevel);

// The last frame a top-level window presented: 0x00RRGGBB, top-down. False when none yet.
bool PresentedFrame(HWND topLevel, std::vector<uint32_t>* pixels, int* width, int* height);
// One pixel of that frame; 0xFFFFFFFF outside it or without one.
uint32_t PresentedPixel(HWND topLevel, int x, int y);
unsigned PresentCount(HWND topLevel);
// A pixel of the window's own client surface (children not composed in).
uint32_t SurfacePixel(HWND window, int x, int y);

// The message clock is GetTickCount's: with the fake clock of plat/testhooks_time.h, waits
// that only time can end (a timer, a time-out) pass at once.
// Called when a message wait finds nothing to do: return true after queueing input, false
// when there is nothing more (the wait then fails instead of blocking). Null removes it.
void SetIdleHandler(std::function<bool()> handler);

POINT CursorPosition();
bool CursorVisible();
// Texts of message boxes shown so far ("caption: text").
std::vector<std::string> MessageBoxes();

// The registry starts over from the file under configHome/pimbleland (the environment's
// configuration home again when null): what is in memory and every open key is dropped.
void UseRegistryIn(const char* configHome);
// The rights the process token reports: 0 a plain user, 1 a member of the administrators
// (not elevated), 2 the superuser; -1 the user's own again.
void SetUserRights(int rights);

}  // namespace plat::test
