// Window classes and windows of the in-process window model: creation and destruction, the
// window longs and procedures, text, geometry, visibility, activation, focus and capture,
// parent and child relations, dialogs, scroll bars, carets and the cursor.
//
// Threads: the window model and the message queue belong to the process's main thread. Other
// threads (a sound plug-in's audio thread, a loader) must not call them: from another thread
// FindWindowA, CreateWindowExA, DestroyWindow, SendMessageA and PostMessageA fail (null, 0 or
// FALSE, last error ERROR_INVALID_THREAD_ID) and the first such call is reported on stderr.
#pragma once

#include "plat/types.h"

typedef intptr_t INT_PTR;
typedef uintptr_t UINT_PTR;
typedef int16_t SHORT;
typedef uint16_t USHORT;

typedef LRESULT(CALLBACK* WNDPROC)(HWND, UINT, WPARAM, LPARAM);
typedef INT_PTR(CALLBACK* DLGPROC)(HWND, UINT, WPARAM, LPARAM);
typedef BOOL(CALLBACK* WNDENUMPROC)(HWND, LPARAM);

QV_DECLARE_HANDLE(HRGN);
QV_DECLARE_HANDLE(HDWP);

// Messages.
#define WM_NULL 0x0000
#define WM_CREATE 0x0001
#define WM_DESTROY 0x0002
#define WM_MOVE 0x0003
#define WM_SIZE 0x0005
#define WM_ACTIVATE 0x0006
#define WM_SETFOCUS 0x0007
#define WM_KILLFOCUS 0x0008
#define WM_ENABLE 0x000A
#define WM_SETREDRAW 0x000B
#define WM_SETTEXT 0x000C
#define WM_GETTEXT 0x000D
#define WM_GETTEXTLENGTH 0x000E
#define WM_PAINT 0x000F
#define WM_CLOSE 0x0010
#define WM_QUERYENDSESSION 0x0011
#define WM_QUIT 0x0012
#define WM_ERASEBKGND 0x0014
#define WM_ENDSESSION 0x0016
#define WM_SHOWWINDOW 0x0018
#define WM_ACTIVATEAPP 0x001C
#define WM_SETCURSOR 0x0020
#define WM_MOUSEACTIVATE 0x0021
#define WM_SETFONT 0x0030
#define WM_GETFONT 0x0031
#define WM_COPYDATA 0x004A
#define WM_GETICON 0x007F
#define WM_SETICON 0x0080
#define WM_NCCREATE 0x0081
#define WM_NCDESTROY 0x0082
#define WM_NCHITTEST 0x0084
#define WM_KEYFIRST 0x0100
#define WM_KEYDOWN 0x0100
#define WM_KEYUP 0x0101
#define WM_CHAR 0x0102
#define WM_SYSKEYDOWN 0x0104
#define WM_SYSKEYUP 0x0105
#define WM_SYSCHAR 0x0106
#define WM_KEYLAST 0x0109
#define WM_INITDIALOG 0x0110
#define WM_COMMAND 0x0111
#define WM_SYSCOMMAND 0x0112
#define WM_TIMER 0x0113
#define WM_HSCROLL 0x0114
#define WM_VSCROLL 0x0115
#define WM_MOUSEFIRST 0x0200
#define WM_MOUSEMOVE 0x0200
#define WM_LBUTTONDOWN 0x0201
#define WM_LBUTTONUP 0x0202
#define WM_LBUTTONDBLCLK 0x0203
#define WM_RBUTTONDOWN 0x0204
#define WM_RBUTTONUP 0x0205
#define WM_RBUTTONDBLCLK 0x0206
#define WM_MBUTTONDOWN 0x0207
#define WM_MBUTTONUP 0x0208
#define WM_MBUTTONDBLCLK 0x0209
#define WM_MOUSEWHEEL 0x020A
#define WM_MOUSELAST 0x020E
#define WM_ENTERSIZEMOVE 0x0231
#define WM_EXITSIZEMOVE 0x0232
#define WM_DROPFILES 0x0233
#define WM_USER 0x0400
#define WM_APP 0x8000

// WM_ACTIVATE, WM_SIZE, WM_NCHITTEST, WM_SYSCOMMAND, WM_SETICON, WM_MOUSEACTIVATE values.
#define WA_INACTIVE 0
#define WA_ACTIVE 1
#define WA_CLICKACTIVE 2
#define SIZE_RESTORED 0
#define SIZE_MINIMIZED 1
#define SIZE_MAXIMIZED 2
#define HTERROR (-2)
#define HTTRANSPARENT (-1)
#define HTNOWHERE 0
#define HTCLIENT 1
#define HTCAPTION 2
#define HTBORDER 18
#define SC_CLOSE 0xF060
#define ICON_SMALL 0
#define ICON_BIG 1
#define MA_ACTIVATE 1
#define WHEEL_DELTA 120

// Class styles.
#define CS_VREDRAW 0x0001
#define CS_HREDRAW 0x0002
#define CS_DBLCLKS 0x0008
#define CS_OWNDC 0x0020

// Window styles.
#define WS_OVERLAPPED 0x00000000u
#define WS_POPUP 0x80000000u
#define WS_CHILD 0x40000000u
#define WS_MINIMIZE 0x20000000u
#define WS_VISIBLE 0x10000000u
#define WS_DISABLED 0x08000000u
#define WS_CLIPSIBLINGS 0x04000000u
#define WS_CLIPCHILDREN 0x02000000u
#define WS_MAXIMIZE 0x01000000u
#define WS_CAPTION 0x00C00000u
#define WS_BORDER 0x00800000u
#define WS_DLGFRAME 0x00400000u
#define WS_VSCROLL 0x00200000u
#define WS_HSCROLL 0x00100000u
#define WS_SYSMENU 0x00080000u
#define WS_THICKFRAME 0x00040000u
#define WS_GROUP 0x00020000u
#define WS_TABSTOP 0x00010000u
#define WS_MINIMIZEBOX 0x00020000u
#define WS_MAXIMIZEBOX 0x00010000u
#define WS_OVERLAPPEDWINDOW (WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX)
#define WS_POPUPWINDOW (WS_POPUP | WS_BORDER | WS_SYSMENU)

#define WS_EX_DLGMODALFRAME 0x00000001u
#define WS_EX_TOPMOST 0x00000008u
#define WS_EX_ACCEPTFILES 0x00000010u
#define WS_EX_TOOLWINDOW 0x00000080u
#define WS_EX_WINDOWEDGE 0x00000100u
#define WS_EX_CLIENTEDGE 0x00000200u
#define WS_EX_APPWINDOW 0x00040000u

#define CW_USEDEFAULT (static_cast<int>(0x80000000))

// Window longs.
#define GWL_WNDPROC (-4)
#define GWL_HINSTANCE (-6)
#define GWL_HWNDPARENT (-8)
#define GWL_ID (-12)
#define GWL_STYLE (-16)
#define GWL_EXSTYLE (-20)
#define GWL_USERDATA (-21)
#define DWLP_MSGRESULT 0

// SetWindowPos.
#define SWP_NOSIZE 0x0001
#define SWP_NOMOVE 0x0002
#define SWP_NOZORDER 0x0004
#define SWP_NOREDRAW 0x0008
#define SWP_NOACTIVATE 0x0010
#define SWP_FRAMECHANGED 0x0020
#define SWP_SHOWWINDOW 0x0040
#define SWP_HIDEWINDOW 0x0080
#define SWP_NOOWNERZORDER 0x0200
#define HWND_TOP (reinterpret_cast<HWND>(static_cast<intptr_t>(0)))
#define HWND_BOTTOM (reinterpret_cast<HWND>(static_cast<intptr_t>(1)))
#define HWND_TOPMOST (reinterpret_cast<HWND>(static_cast<intptr_t>(-1)))
#define HWND_NOTOPMOST (reinterpret_cast<HWND>(static_cast<intptr_t>(-2)))

// ShowWindow.
#define SW_HIDE 0
#define SW_SHOWNORMAL 1
#define SW_NORMAL 1
#define SW_SHOWMINIMIZED 2
#define SW_SHOWMAXIMIZED 3
#define SW_MAXIMIZE 3
#define SW_SHOWNOACTIVATE 4
#define SW_SHOW 5
#define SW_MINIMIZE 6
#define SW_SHOWMINNOACTIVE 7
#define SW_SHOWNA 8
#define SW_RESTORE 9
#define SW_SHOWDEFAULT 10

// GetWindow.
#define GW_HWNDFIRST 0
#define GW_HWNDLAST 1
#define GW_HWNDNEXT 2
#define GW_HWNDPREV 3
#define GW_OWNER 4
#define GW_CHILD 5

// GetSystemMetrics.
#define SM_CXSCREEN 0
#define SM_CYSCREEN 1
#define SM_CXVSCROLL 2
#define SM_CYHSCROLL 3
#define SM_CYCAPTION 4
#define SM_CXBORDER 5
#define SM_CYBORDER 6
#define SM_CXDLGFRAME 7
#define SM_CYDLGFRAME 8
#define SM_CXICON 11
#define SM_CYICON 12
#define SM_CXCURSOR 13
#define SM_CYCURSOR 14
#define SM_CYMENU 15
#define SM_MOUSEPRESENT 19
#define SM_CXFRAME 32
#define SM_CYFRAME 33
#define SM_CXDOUBLECLK 36
#define SM_CYDOUBLECLK 37
#define SM_CMOUSEBUTTONS 43
#define SM_CXSMICON 49
#define SM_CYSMICON 50

// Scroll bars.
#define SB_HORZ 0
#define SB_VERT 1
#define SB_CTL 2
#define SB_BOTH 3
#define ESB_ENABLE_BOTH 0
#define ESB_DISABLE_BOTH 3

// Message boxes.
#define MB_OK 0x00000000u
#define MB_OKCANCEL 0x00000001u
#define MB_YESNO 0x00000004u
#define MB_ICONERROR 0x00000010u
#define MB_ICONWARNING 0x00000030u
#define MB_ICONINFORMATION 0x00000040u
#define IDOK 1
#define IDCANCEL 2
#define IDYES 6
#define IDNO 7

// Integer resource names.
#define MAKEINTRESOURCEA(i) (reinterpret_cast<LPSTR>(static_cast<ULONG_PTR>(static_cast<WORD>(i))))
#define MAKEINTRESOURCE MAKEINTRESOURCEA
#define IS_INTRESOURCE(r) ((reinterpret_cast<ULONG_PTR>(r) >> 16) == 0)
#define IDC_ARROW MAKEINTRESOURCEA(32512)
#define IDC_IBEAM MAKEINTRESOURCEA(32513)
#define IDC_WAIT MAKEINTRESOURCEA(32514)
#define IDC_CROSS MAKEINTRESOURCEA(32515)
#define IDC_HAND MAKEINTRESOURCEA(32649)
#define IDI_APPLICATION MAKEINTRESOURCEA(32512)

#define MAKEWPARAM(l, h) (static_cast<WPARAM>(static_cast<DWORD>(MAKELONG(l, h))))
#define MAKELPARAM(l, h) (static_cast<LPARAM>(static_cast<DWORD>(MAKELONG(l, h))))
#define GET_X_LPARAM(lp) (static_cast<int>(static_cast<SHORT>(LOWORD(lp))))
#define GET_Y_LPARAM(lp) (static_cast<int>(static_cast<SHORT>(HIWORD(lp))))
#define GET_WHEEL_DELTA_WPARAM(wp) (static_cast<SHORT>(HIWORD(wp)))

struct WNDCLASSA {
    UINT style;
    WNDPROC lpfnWndProc;
    int cbClsExtra;
    int cbWndExtra;
    HINSTANCE hInstance;
    HICON hIcon;
    HCURSOR hCursor;
    HBRUSH hbrBackground;
    LPCSTR lpszMenuName;
    LPCSTR lpszClassName;
};

struct CREATESTRUCTA {
    LPVOID lpCreateParams;
    HINSTANCE hInstance;
    HMENU hMenu;
    HWND hwndParent;
    int cy;
    int cx;
    int y;
    int x;
    LONG style;
    LPCSTR lpszName;
    LPCSTR lpszClass;
    DWORD dwExStyle;
};

struct COPYDATASTRUCT {
    ULONG_PTR dwData;
    DWORD cbData;
    PVOID lpData;
};
typedef COPYDATASTRUCT* PCOPYDATASTRUCT;

// The fixed part of a dialog template; the menu, class and title follow as 16-bit units.
#pragma pack(push, 2)
struct DLGTEMPLATE {
    DWORD style;
    DWORD dwExtendedStyle;
    WORD cdit;
    SHORT x;
    SHORT y;
    SHORT cx;
    SHORT cy;
};
struct DLGITEMTEMPLATE {
    DWORD style;
    DWORD dwExtendedStyle;
    SHORT x;
    SHORT y;
    SHORT cx;
    SHORT cy;
    WORD id;
};
#pragma pack(pop)
typedef const DLGTEMPLATE* LPCDLGTEMPLATEA;

// Classes.
QV_EXPORT ATOM RegisterClassA(const WNDCLASSA* windowClass);
QV_EXPORT BOOL UnregisterClassA(LPCSTR className, HINSTANCE instance);
QV_EXPORT BOOL GetClassInfoA(HINSTANCE instance, LPCSTR className, WNDCLASSA* windowClass);

// Creation and destruction. CreateWindowExA runs the thread's CBT hooks (HCBT_CREATEWND) before
// the first message, then sends WM_NCCREATE (FALSE refuses the window), WM_CREATE (-1 refuses it),
// WM_SIZE and WM_MOVE, and shows the window when WS_VISIBLE is given.
QV_EXPORT HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                               int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param);
// Sends WM_DESTROY, destroys children and owned windows, then sends WM_NCDESTROY as the last
// message. Messages posted to the window and its timers go with it.
QV_EXPORT BOOL DestroyWindow(HWND window);
QV_EXPORT BOOL IsWindow(HWND window);

// Window longs. The values are pointer-sized, so GWL_WNDPROC carries a procedure.
QV_EXPORT LONG_PTR GetWindowLongA(HWND window, int index);
QV_EXPORT LONG_PTR SetWindowLongA(HWND window, int index, LONG_PTR value);

QV_EXPORT LRESULT DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
QV_EXPORT LRESULT CallWindowProcA(WNDPROC procedure, HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Delivers the message to the window's procedure and returns when it has been handled.
QV_EXPORT LRESULT SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Top-level windows.
QV_EXPORT HWND FindWindowA(LPCSTR className, LPCSTR windowName);
QV_EXPORT BOOL EnumWindows(WNDENUMPROC callback, LPARAM parameter);

// Text.
QV_EXPORT BOOL SetWindowTextA(HWND window, LPCSTR text);
QV_EXPORT int GetWindowTextA(HWND window, LPSTR buffer, int capacity);
QV_EXPORT int GetWindowTextLengthA(HWND window);
QV_EXPORT int GetClassNameA(HWND window, LPSTR buffer, int capacity);

// Relations.
QV_EXPORT HWND GetParent(HWND window);
QV_EXPORT HWND SetParent(HWND child, HWND newParent);
QV_EXPORT HWND GetWindow(HWND window, UINT relation);
QV_EXPORT HWND GetDesktopWindow();
QV_EXPORT int GetDlgCtrlID(HWND window);
QV_EXPORT HWND GetDlgItem(HWND dialog, int id);
QV_EXPORT BOOL SetDlgItemTextA(HWND dialog, int id, LPCSTR text);
QV_EXPORT LRESULT SendDlgItemMessageA(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam);
QV_EXPORT HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous);
QV_EXPORT HMENU GetMenu(HWND window);

// Geometry. Client rectangles are (0, 0, width, height); window rectangles are in screen coordinates.
QV_EXPORT BOOL GetWindowRect(HWND window, RECT* rect);
QV_EXPORT BOOL GetClientRect(HWND window, RECT* rect);
QV_EXPORT BOOL ClientToScreen(HWND window, POINT* point);
QV_EXPORT BOOL ScreenToClient(HWND window, POINT* point);
QV_EXPORT BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint);
QV_EXPORT BOOL SetWindowPos(HWND window, HWND insertAfter, int x, int y, int width, int height, UINT flags);
QV_EXPORT BOOL AdjustWindowRectEx(RECT* rect, DWORD style, BOOL hasMenu, DWORD exStyle);
QV_EXPORT HDWP BeginDeferWindowPos(int count);
QV_EXPORT HDWP DeferWindowPos(HDWP positions, HWND window, HWND insertAfter, int x, int y, int width, int height,
                              UINT flags);
QV_EXPORT BOOL EndDeferWindowPos(HDWP positions);
QV_EXPORT int GetSystemMetrics(int index);
QV_EXPORT BOOL BringWindowToTop(HWND window);

// Visibility and state.
QV_EXPORT BOOL ShowWindow(HWND window, int command);
QV_EXPORT BOOL IsWindowVisible(HWND window);
QV_EXPORT BOOL EnableWindow(HWND window, BOOL enable);
QV_EXPORT BOOL IsWindowEnabled(HWND window);
QV_EXPORT BOOL IsIconic(HWND window);
QV_EXPORT BOOL IsZoomed(HWND window);
// Minimises the window; it is not destroyed.
QV_EXPORT BOOL CloseWindow(HWND window);
QV_EXPORT BOOL LockWindowUpdate(HWND window);
QV_EXPORT void DragAcceptFiles(HWND window, BOOL accept);
// The window takes ownership of the region; GetWindowRgn copies it into an existing region.
QV_EXPORT int SetWindowRgn(HWND window, HRGN region, BOOL redraw);
QV_EXPORT int GetWindowRgn(HWND window, HRGN region);

// Painting. A window collects one update rectangle; WM_PAINT comes while it is not empty and
// the window is visible. GetDC gives a device context on the client area's pixels, which
// the display backend shows when the context is released or painting ends.
struct PAINTSTRUCT {
    HDC hdc;
    BOOL fErase;
    RECT rcPaint;
    BOOL fRestore;
    BOOL fIncUpdate;
    BYTE rgbReserved[32];
};
QV_EXPORT BOOL InvalidateRect(HWND window, const RECT* rect, BOOL erase);
QV_EXPORT BOOL ValidateRect(HWND window, const RECT* rect);
QV_EXPORT BOOL GetUpdateRect(HWND window, RECT* rect, BOOL erase);
QV_EXPORT BOOL UpdateWindow(HWND window);
QV_EXPORT HDC BeginPaint(HWND window, PAINTSTRUCT* paint);
QV_EXPORT BOOL EndPaint(HWND window, const PAINTSTRUCT* paint);
// A null window gives the screen's context, on which drawing has no effect.
QV_EXPORT HDC GetDC(HWND window);
QV_EXPORT int ReleaseDC(HWND window, HDC dc);

// System colours (COLOR_* indices), 0x00BBGGRR. A class brush may be a colour index + 1.
#define COLOR_SCROLLBAR 0
#define COLOR_BACKGROUND 1
#define COLOR_ACTIVECAPTION 2
#define COLOR_INACTIVECAPTION 3
#define COLOR_MENU 4
#define COLOR_WINDOW 5
#define COLOR_WINDOWFRAME 6
#define COLOR_MENUTEXT 7
#define COLOR_WINDOWTEXT 8
#define COLOR_CAPTIONTEXT 9
#define COLOR_ACTIVEBORDER 10
#define COLOR_INACTIVEBORDER 11
#define COLOR_APPWORKSPACE 12
#define COLOR_HIGHLIGHT 13
#define COLOR_HIGHLIGHTTEXT 14
#define COLOR_BTNFACE 15
#define COLOR_BTNSHADOW 16
#define COLOR_GRAYTEXT 17
#define COLOR_BTNTEXT 18
#define COLOR_INACTIVECAPTIONTEXT 19
#define COLOR_BTNHIGHLIGHT 20
#define COLOR_3DDKSHADOW 21
#define COLOR_3DLIGHT 22
#define COLOR_INFOTEXT 23
#define COLOR_INFOBK 24
#define COLOR_HOTLIGHT 26
#define COLOR_GRADIENTACTIVECAPTION 27
#define COLOR_GRADIENTINACTIVECAPTION 28
#define COLOR_MENUHILIGHT 29
#define COLOR_MENUBAR 30
QV_EXPORT DWORD GetSysColor(int index);

// Activation, focus and capture.
QV_EXPORT HWND GetActiveWindow();
QV_EXPORT HWND SetActiveWindow(HWND window);
QV_EXPORT HWND GetForegroundWindow();
QV_EXPORT BOOL SetForegroundWindow(HWND window);
QV_EXPORT HWND GetFocus();
QV_EXPORT HWND SetFocus(HWND window);
QV_EXPORT HWND GetCapture();
QV_EXPORT HWND SetCapture(HWND window);
QV_EXPORT BOOL ReleaseCapture();

// Scroll bars of a window (SB_HORZ, SB_VERT).
QV_EXPORT BOOL GetScrollRange(HWND window, int bar, int* minimum, int* maximum);
QV_EXPORT BOOL SetScrollRange(HWND window, int bar, int minimum, int maximum, BOOL redraw);
QV_EXPORT int GetScrollPos(HWND window, int bar);
QV_EXPORT int SetScrollPos(HWND window, int bar, int position, BOOL redraw);
QV_EXPORT BOOL EnableScrollBar(HWND window, UINT bars, UINT arrows);
QV_EXPORT BOOL ShowScrollBar(HWND window, int bar, BOOL show);

// Caret (one per thread; drawn by nobody).
QV_EXPORT BOOL CreateCaret(HWND window, void* bitmap, int width, int height);
QV_EXPORT BOOL ShowCaret(HWND window);
QV_EXPORT BOOL HideCaret(HWND window);
QV_EXPORT BOOL SetCaretPos(int x, int y);

// Dialogs from an in-memory template (DLGTEMPLATE, not the extended form). Controls must be of
// registered classes; the predefined control classes do not exist here, so a template that
// uses them creates no dialog.
QV_EXPORT HWND CreateDialogIndirectParamA(HINSTANCE instance, LPCDLGTEMPLATEA dialogTemplate, HWND parent,
                                          DLGPROC procedure, LPARAM initParam);

// Text in a message box: shown by the display backend, written to stderr when headless.
QV_EXPORT int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type);

// Cursors and icons. Only the system's shared ones exist (module null); resources give null.
QV_EXPORT HCURSOR LoadCursorA(HINSTANCE instance, LPCSTR name);
QV_EXPORT HICON LoadIconA(HINSTANCE instance, LPCSTR name);
QV_EXPORT HCURSOR SetCursor(HCURSOR cursor);
QV_EXPORT HCURSOR GetCursor();
QV_EXPORT BOOL GetCursorPos(POINT* point);
QV_EXPORT BOOL SetCursorPos(int x, int y);
QV_EXPORT BOOL ClipCursor(const RECT* rect);
QV_EXPORT BOOL GetClipCursor(RECT* rect);

// Rectangles.
QV_EXPORT BOOL SetRect(RECT* rect, int left, int top, int right, int bottom);
QV_EXPORT BOOL IsRectEmpty(const RECT* rect);
QV_EXPORT BOOL OffsetRect(RECT* rect, int dx, int dy);

// The program's module (null name). Libraries loaded with LoadLibraryA have their own handles.
QV_EXPORT HMODULE GetModuleHandleA(LPCSTR moduleName);
