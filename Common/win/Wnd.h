// CWnd: an object bound to one window. The window's messages reach the object's virtual
// WindowProc, and the members call the window functions with the object's handle.
//
// Binding goes through a CBT hook that every module carrying this code installs at start-up:
// CWnd::Create puts the object into the creating-window slot, and the hook binds it to the new
// window before its first message. The map from window handles to objects, the list of
// libraries loaded through CWnd and the creating-window slot are shared by every module of the
// process: the map and the list live in one CWndHelper, whose address is published in the
// named mapping "QV_CWND_HELPER_<process id in hex>", and the slot's address is published in
// the environment variable "QVCWnd-CreatingWnd".
#pragma once

#include "math/Rect.h"

#include "plat/gdi.h"
#include "plat/message.h"

#include <string>

class CWnd;

// A doubly linked list of (key, value) pairs on the process heap, so that any module may add
// and remove nodes. A key appears at most once; lookups run from the head.
class CHandleList {
public:
    CHandleList() = default;
    CHandleList(const CHandleList&) = delete;
    CHandleList& operator=(const CHandleList&) = delete;

    void* Lookup(const void* key) const;
    // Appends at the tail, or replaces the value of an existing key.
    void Add(void* key, void* value);
    void Remove(const void* key);
    // Removes nodes from the head until the list is empty.
    void Clear();
    // Calls visit(key) from the newest node to the oldest until it returns true; that key.
    template <typename Visit>
    void* FindFromNewest(Visit visit) const
    {
        for (Node* node = tail; node; node = node->previous)
            if (visit(node->key))
                return node->key;
        return nullptr;
    }

private:
    struct Node {
        Node* previous;
        Node* next;
        void* key;
        void* value;
    };
    Node* Find(const void* key) const;

    Node* head = nullptr;
    Node* tail = nullptr;
};

// The process's one helper, owned by the module that created it.
class CWndHelper {
public:
    // The process's helper: the one published in the mapping, or this module's own, created
    // and published now. Null when the mapping can be neither opened nor created.
    static CWndHelper* Instance();

    CWnd* Lookup(HWND window) const;
    void Add(HWND window, CWnd* object);
    void Remove(HWND window);
    void Clear();
    CHandleList& Libraries() { return libraries; }

    ~CWndHelper();

private:
    CWndHelper() = default;
    friend struct CWndHelperStorage;

    CHandleList windows;
    CHandleList libraries;
};

// Takes the next message and hands it on: offered first to the PreTranslateMessage of every
// bound window from the message's window up its parents, then translated and dispatched.
// 0 for WM_QUIT, -1 when GetMessageA fails.
int PumpMessage();

class CWnd {
public:
    CWnd();
    virtual ~CWnd();
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;

    virtual DWORD GetStyle();
    virtual DWORD GetExStyle();
    // New style = (old & ~remove) | add; with swpFlags the frame is refreshed by SetWindowPos.
    virtual bool ModifyStyle(DWORD remove, DWORD add, UINT swpFlags);
    virtual bool ModifyStyleEx(DWORD remove, DWORD add, UINT swpFlags);
    virtual HWND GetOwner();
    virtual CWnd* SetOwner(HWND owner);
    // True when the object consumed the message (PumpMessage then neither translates nor
    // dispatches it).
    virtual bool PreTranslateMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
    // Takes over an existing window (subclassing it); the object does not own it.
    virtual bool Attach(HWND window);
    virtual void OnAttached();
    // Gives back a window taken over by Attach, with its old procedure; null otherwise.
    virtual HWND Detach();
    virtual bool Create(const char* className, const char* title, DWORD style, const tRect* rect, HWND parent,
                        HMENU menu, void* param);
    virtual bool Destroy();
    virtual LRESULT SendMessage(UINT message, WPARAM wParam, LPARAM lParam);
    virtual bool SetWindowPos(HWND insertAfter, int x, int y, int width, int height, UINT flags);
    // Ends a running modal loop of a derived class with result; nothing without one.
    virtual void EndModalLoop(int result);
    virtual bool OnInitDialog();
    // The window's messages: passed to the procedure the window had before, then unbinding at
    // WM_NCDESTROY. Derived classes handle what they need and call this for the rest.
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);

    bool CreateEx(DWORD exStyle, const char* className, const char* title, DWORD style, int x, int y, int width,
                  int height, HWND parent, HMENU menu, void* param);
    bool CreateEx(DWORD exStyle, const char* className, const char* title, DWORD style, const tRect* rect, HWND parent,
                  HMENU menu, void* param);
    bool CreateDialogIndirect(const void* dialogTemplate, HWND parent, HINSTANCE instance);

    // The object bound to a window, or null.
    static CWnd* FromHandle(HWND window);
    // The process's creating-window slot.
    static CWnd** CreatingWindowSlot();

    // Libraries: loaded ones join the process's list; resources are searched newest first.
    static HMODULE LoadModule(const char* name);
    static bool FreeModule(HMODULE module);
    static HMODULE FindResourceModule(const char* name, const char* type);

    HWND Handle() const { return handle; }
    int ModalResult() const { return modalResult; }

    // Passes the current message on, as WindowProc would.
    LRESULT Default();
    bool MoveTo(int x, int y, bool repaint);
    bool MoveWindow(const tRect* rect, bool repaint);
    bool CenterWindow(HWND center);
    bool CenterOnScreen();
    void ClientToScreen(tRect* rect);
    void ScreenToClient(tRect* rect);
    std::string GetText();
    void SetText(const std::string& text);
    void SetDlgItemText(int id, const std::string& text);
    // The text of string resource id, or of the window's own control id when id is 0.
    void SetTextFromResource(int id);
    // Every child whose control id is not -1 gets the text of the string resource of its id.
    void LocaliseChildTexts();
    void SetFont(HFONT font, bool redraw);
    HFONT GetFont();
    void SetIcon(HICON icon, bool big);
    void UnlockWindowUpdate();
    void CloseWindow();
    bool IsIconic();
    bool IsZoomed();
    bool IsWindow();
    HWND GetNextDlgTabItem(HWND dialog, bool previous);

    // Plain wrappers of the window functions of the same name.
    BOOL GetClientRect(tRect* rect) { return ::GetClientRect(handle, AsRect(rect)); }
    BOOL GetWindowRect(tRect* rect) { return ::GetWindowRect(handle, AsRect(rect)); }
    LRESULT SendDlgItemMessageA(int id, UINT message, WPARAM wParam, LPARAM lParam)
    {
        return ::SendDlgItemMessageA(handle, id, message, wParam, lParam);
    }
    BOOL PostMessageA(UINT message, WPARAM wParam, LPARAM lParam)
    {
        return ::PostMessageA(handle, message, wParam, lParam);
    }
    BOOL InvalidateRect() { return ::InvalidateRect(handle, nullptr, TRUE); }
    BOOL InvalidateRect(BOOL erase) { return ::InvalidateRect(handle, nullptr, erase); }
    BOOL InvalidateRect(const tRect* rect, BOOL erase) { return ::InvalidateRect(handle, AsRect(rect), erase); }
    BOOL ValidateRect(const tRect* rect) { return ::ValidateRect(handle, AsRect(rect)); }
    HWND SetFocus() { return ::SetFocus(handle); }
    BOOL GetScrollRange(int bar, int* minimum, int* maximum) { return ::GetScrollRange(handle, bar, minimum, maximum); }
    int SetScrollPos(int bar, int position, BOOL redraw) { return ::SetScrollPos(handle, bar, position, redraw); }
    BOOL SetScrollRange(int bar, int minimum, int maximum, BOOL redraw)
    {
        return ::SetScrollRange(handle, bar, minimum, maximum, redraw);
    }
    BOOL EnableScrollBar(UINT bars, UINT arrows) { return ::EnableScrollBar(handle, bars, arrows); }
    BOOL ShowScrollBar(int bar, BOOL show) { return ::ShowScrollBar(handle, bar, show); }
    BOOL LockWindowUpdate() { return ::LockWindowUpdate(handle); }
    BOOL EnableWindow(BOOL enable) { return ::EnableWindow(handle, enable); }
    BOOL ShowWindow(int command) { return ::ShowWindow(handle, command); }
    BOOL MoveWindow(int x, int y, int width, int height, BOOL repaint)
    {
        return ::MoveWindow(handle, x, y, width, height, repaint);
    }
    BOOL SetWindowTextA(const char* text) { return ::SetWindowTextA(handle, text); }
    int GetWindowTextA(char* buffer, int capacity) { return ::GetWindowTextA(handle, buffer, capacity); }
    int GetWindowTextLengthA() { return ::GetWindowTextLengthA(handle); }
    int GetDlgCtrlID() { return ::GetDlgCtrlID(handle); }
    HWND SetCapture() { return ::SetCapture(handle); }
    BOOL UpdateWindow() { return ::UpdateWindow(handle); }
    BOOL IsWindowVisible() { return ::IsWindowVisible(handle); }
    BOOL GetUpdateRect(tRect* rect, BOOL erase) { return ::GetUpdateRect(handle, AsRect(rect), erase); }
    HWND GetDlgItem(int id) { return ::GetDlgItem(handle, id); }
    int MessageBoxA(const char* text, const char* caption, UINT type)
    {
        return ::MessageBoxA(handle, text, caption, type);
    }
    HWND SetActiveWindow() { return ::SetActiveWindow(handle); }
    BOOL SetForegroundWindow() { return ::SetForegroundWindow(handle); }
    HWND GetParent() { return ::GetParent(handle); }
    BOOL SetDlgItemTextA(int id, const char* text) { return ::SetDlgItemTextA(handle, id, text); }
    HWND SetParent(HWND parent) { return ::SetParent(handle, parent); }
    void DragAcceptFiles(BOOL accept) { ::DragAcceptFiles(handle, accept); }
    UINT_PTR SetTimer(UINT_PTR id, UINT milliseconds, TIMERPROC callback)
    {
        return ::SetTimer(handle, id, milliseconds, callback);
    }
    BOOL KillTimer(UINT_PTR id) { return ::KillTimer(handle, id); }
    HDC GetDC() { return ::GetDC(handle); }
    int ReleaseDC(HDC dc) { return ::ReleaseDC(handle, dc); }
    LONG_PTR SetWindowLongA(int index, LONG_PTR value) { return ::SetWindowLongA(handle, index, value); }
    LONG_PTR GetWindowLongA(int index) { return ::GetWindowLongA(handle, index); }
    BOOL IsWindowEnabled() { return ::IsWindowEnabled(handle); }
    int SetWindowRgn(HRGN region, BOOL redraw) { return ::SetWindowRgn(handle, region, redraw); }
    int GetWindowRgn(HRGN region) { return ::GetWindowRgn(handle, region); }
    BOOL BringWindowToTop() { return ::BringWindowToTop(handle); }
    BOOL CreateCaret(int width, int height) { return ::CreateCaret(handle, nullptr, width, height); }
    BOOL HideCaret() { return ::HideCaret(handle); }
    BOOL ShowCaret() { return ::ShowCaret(handle); }
    BOOL OpenClipboard();
    HMENU GetMenu() { return ::GetMenu(handle); }
    HWND GetWindow(UINT relation) { return ::GetWindow(handle, relation); }

    static HWND GetActiveWindow() { return ::GetActiveWindow(); }
    static HWND GetForegroundWindow() { return ::GetForegroundWindow(); }
    static HWND GetCapture() { return ::GetCapture(); }
    static HWND GetFocus() { return ::GetFocus(); }
    static BOOL SetCaretPos(int x, int y) { return ::SetCaretPos(x, y); }

protected:
    // After a message: at WM_NCDESTROY of the bound window the object lets go of it.
    void AfterMessage(UINT message, LRESULT* result);

    HWND handle = nullptr;
    HWND owner = nullptr;
    uint8_t subclassed = 0;  // the window was taken over by Attach
    uint8_t modalLoop = 0;
    uint8_t dialog = 0;
    MSG currentMessage;
    MSG previousMessage;
    int modalResult = 0;
    WNDPROC previousProcedure = nullptr;
    // Set only when this object created its window: only such a window is destroyed with the object.
    bool ownsWindow = false;

private:
    static RECT* AsRect(tRect* rect) { return reinterpret_cast<RECT*>(rect); }
    static const RECT* AsRect(const tRect* rect) { return reinterpret_cast<const RECT*>(rect); }
    bool CreateWindowFor(DWORD exStyle, const char* className, const char* title, DWORD style, int x, int y, int width,
                         int height, HWND parent, HMENU menu, void* param);

    friend LRESULT CALLBACK CWndSharedWindowProc(HWND, UINT, WPARAM, LPARAM);
    friend LRESULT CALLBACK CWndCreationHook(int, WPARAM, LPARAM);
    friend INT_PTR CALLBACK CWndSharedDialogProc(HWND, UINT, WPARAM, LPARAM);
};

static_assert(sizeof(tRect) == sizeof(RECT), "tRect and RECT share their layout");
