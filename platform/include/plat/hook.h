// Window hooks. Only the CBT hook exists: it runs for window creation (HCBT_CREATEWND, before
// the window's first message) and destruction (HCBT_DESTROYWND) on the thread it was set for.
#pragma once

#include "plat/export.h"

#include "plat/window.h"

QV_DECLARE_HANDLE(HHOOK);
typedef LRESULT(CALLBACK* HOOKPROC)(int code, WPARAM wParam, LPARAM lParam);

#define WH_CBT 5
#define HCBT_MOVESIZE 0
#define HCBT_MINMAX 1
#define HCBT_CREATEWND 3
#define HCBT_DESTROYWND 4
#define HCBT_ACTIVATE 5
#define HCBT_SETFOCUS 9

// lParam of HCBT_CREATEWND.
struct CBT_CREATEWNDA {
    CREATESTRUCTA* lpcs;
    HWND hwndInsertAfter;
};

// threadId 0 (all threads) is not supported: the hook belongs to one thread.
QV_EXPORT HHOOK SetWindowsHookExA(int type, HOOKPROC procedure, HINSTANCE module, DWORD threadId);
QV_EXPORT BOOL UnhookWindowsHookEx(HHOOK hook);
// Calls the hook installed before hook; 0 when it is the last one.
QV_EXPORT LRESULT CallNextHookEx(HHOOK hook, int code, WPARAM wParam, LPARAM lParam);
