// The window wrapper: the shared handle map and library list, the creation hook, the shared
// window and dialog procedures, and CWnd's members.
#include "win/Wnd.h"

#include "core/Log.h"
#include "win/WinUtils.h"

#include "plat/clipboard.h"
#include "plat/environment.h"
#include "plat/error.h"
#include "plat/file.h"
#include "plat/heap.h"
#include "plat/hook.h"
#include "plat/library.h"
#include "plat/mapping.h"
#include "plat/process.h"
#include "plat/resource.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

namespace {

// Names of the process environment variables through which every module in the process shares one
// creating-window slot. The helper name is only ever cleared here.
const char* const kCreatingWindowVariable = "QVCWnd-CreatingWnd";
const char* const kHelperVariable = "QVCWnd-WNDHELPER";
HANDLE const kNoHandle = INVALID_HANDLE_VALUE;

// Per-module state: the cached helper address, the hook, the two mapping handles and the
// module's own creating-window slot.
CWndHelper* cachedHelper = nullptr;
// Handle of the CBT hook, installed at static initialisation for the thread that runs it;
// CWndCreationHook passes it to CallNextHookEx.
HHOOK hookHandle = nullptr;
// Kept open after Instance creates the named mapping, so that the mapping, and the helper address
// in it, stays findable by every module for as long as this module lives.
HANDLE creationMapping = kNoHandle;
// Set only briefly while Instance reads a mapping created elsewhere; it is closed and reset before
// Instance returns.
HANDLE openMapping = kNoHandle;
// Slot that CreatingWindowSlot publishes when no module has published one yet; it then holds the
// CWnd waiting for its window to be created.
CWnd* ownSlot = nullptr;
// Set by the helper's destructor so that Instance returns null after exit instead of building a
// new helper.
bool helperGone = false;

std::string MappingName()
{
    char name[64];
    // The process id in hex, so every module of one process computes the same name and other
    // processes compute different ones.
    std::snprintf(name, sizeof name, "QV_CWND_HELPER_%0x", static_cast<unsigned>(GetCurrentProcessId()));
    return name;
}

}  // namespace

// This module's helper, built in place once and destroyed at exit.
struct CWndHelperStorage {
    // Raw, suitably aligned storage. The helper is built here on demand and destroyed by hand,
    // instead of being an ordinary static with its own construction order.
    alignas(CWndHelper) unsigned char bytes[sizeof(CWndHelper)];
    bool built = false;

    // Builds the helper on the first call only. Later calls return the same address, so Instance
    // can call this without checking.
    CWndHelper* Build()
    {
        if (!built) {
            new (bytes) CWndHelper();
            built = true;
        }
        return reinterpret_cast<CWndHelper*>(bytes);
    }

    // Runs at module exit through the function-local static. The helper's destructor closes the
    // mappings and sets helperGone.
    ~CWndHelperStorage()
    {
        if (built)
            reinterpret_cast<CWndHelper*>(bytes)->~CWndHelper();
        built = false;
    }
};

namespace {

CWndHelperStorage& HelperStorage()
{
    // Function-local, so the storage exists from its first use, even during other static
    // initialisation.
    static CWndHelperStorage storage;
    return storage;
}

}  // namespace

// CHandleList

CHandleList::Node* CHandleList::Find(const void* key) const
{
    // Linear search from the head. On a duplicate key the first match wins, though Add never
    // stores one.
    for (Node* node = head; node; node = node->next)
        if (node->key == key)
            return node;
    return nullptr;
}

void* CHandleList::Lookup(const void* key) const
{
    Node* node = Find(key);
    return node ? node->value : nullptr;
}

// An existing key keeps its node and only gets the new value, so each key appears at most once.
// New pairs go at the tail.
void CHandleList::Add(void* key, void* value)
{
    if (Node* node = Find(key)) {
        node->value = value;
        return;
    }
    // Nodes come from the process heap rather than operator new. Remove frees them back to that
    // same heap.
    Node* node = static_cast<Node*>(HeapAlloc(GetProcessHeap(), 0, sizeof(Node)));
    if (!node)
        return;  // out of memory: the pair is not recorded
    node->previous = tail;
    node->next = nullptr;
    node->key = key;
    node->value = value;
    if (tail)
        tail->next = node;
    else
        head = node;
    tail = node;
}

// Unlinks the node and patches head or tail when it was at an end. An unknown key is ignored.
void CHandleList::Remove(const void* key)
{
    Node* node = Find(key);
    if (!node)
        return;
    if (node->previous)
        node->previous->next = node->next;
    else
        head = node->next;
    if (node->next)
        node->next->previous = node->previous;
    else
        tail = node->previous;
    HeapFree(GetProcessHeap(), 0, node);
}

// Removes from the head until the list is empty. Each step finds the head at once, so clearing
// takes linear time.
void CHandleList::Clear()
{
    while (head)
        Remove(head->key);
}

// CWndHelper

CWndHelper* CWndHelper::Instance()
{
    // Loops so that, after creating and publishing a new helper, the next pass reads the address
    // back through the shared mapping like any other module would.
    for (;;) {
        if (cachedHelper || helperGone)
            return cachedHelper;
        std::string name = MappingName();
        // If another module of this process already published a helper, its address is read from
        // the mapping and used instead of building one here.
        if (openMapping == kNoHandle) {
            HANDLE opened = OpenFileMappingA(FILE_MAP_READ, FALSE, name.c_str());
            if (opened) {
                openMapping = opened;
                void* view = MapViewOfFile(openMapping, FILE_MAP_READ, 0, 0, 0);
                if (view) {
                    // The mapping holds exactly one pointer: the address of the helper that lives
                    // in the module that created it.
                    std::memcpy(&cachedHelper, view, sizeof cachedHelper);
                    UnmapViewOfFile(view);
                }
                // The read handle is closed at once. The creating module's own handle keeps the
                // mapping alive.
                CloseHandle(openMapping);
                openMapping = kNoHandle;
                return cachedHelper;
            }
            openMapping = kNoHandle;
        }
        // This module already created the mapping, yet reading it back failed. Returning null here
        // stops the loop from repeating forever.
        if (creationMapping != kNoHandle)
            return nullptr;
        // A page-file-backed mapping just big enough for one pointer, named by process id.
        HANDLE created = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0,
                                            static_cast<DWORD>(sizeof(CWndHelper*)), name.c_str());
        creationMapping = created ? created : kNoHandle;
        // ERROR_ALREADY_EXISTS means another module created the mapping after the open above
        // failed. No second helper is built, and the call returns null.
        if (!created || GetLastError() == ERROR_ALREADY_EXISTS)
            return nullptr;
        // Only the module that created the mapping builds a helper. The next pass then reads back
        // the address written below.
        CWndHelper* helper = HelperStorage().Build();
        HANDLE writer = OpenFileMappingA(FILE_MAP_WRITE, FALSE, name.c_str());
        if (writer) {
            void* view = MapViewOfFile(writer, FILE_MAP_WRITE, 0, 0, 0);
            if (view) {
                std::memcpy(view, &helper, sizeof helper);
                UnmapViewOfFile(view);
            }
            CloseHandle(writer);
        }
        // Again from the top: the mapping now gives the address just written.
    }
}

CWnd* CWndHelper::Lookup(HWND window) const
{
    return static_cast<CWnd*>(windows.Lookup(window));
}

void CWndHelper::Add(HWND window, CWnd* object)
{
    windows.Add(window, object);
}

void CWndHelper::Remove(HWND window)
{
    windows.Remove(window);
}

void CWndHelper::Clear()
{
    windows.Clear();
}

// Releases both mapping handles and empties both lists. Only the helper's owning module ever runs
// this.
CWndHelper::~CWndHelper()
{
    if (openMapping != kNoHandle)
        CloseHandle(openMapping);
    // Only a failed close of the creation mapping is logged.
    if (creationMapping != kNoHandle && !CloseHandle(creationMapping))
        Log("Close FileMapping Handle -failed!");
    openMapping = kNoHandle;
    creationMapping = kNoHandle;
    libraries.Clear();
    windows.Clear();
    // The helper only forgets its own address. A module holding a foreign helper is not reached by
    // this code.
    if (cachedHelper == this)
        cachedHelper = nullptr;
    // From here on, Instance in this module returns cachedHelper without trying to rebuild.
    helperGone = true;
}

// The shared procedures and the hook.

LRESULT CALLBACK CWndSharedWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Routes the message to the CWnd mapped to this window. Windows without an object get default
    // handling.
    CWndHelper* helper = CWndHelper::Instance();
    CWnd* object = helper ? helper->Lookup(window) : nullptr;
    if (!object)
        return DefWindowProcA(window, message, wParam, lParam);
    LRESULT result = 0;
    // The object only handles messages for the window it currently wraps. A stale map entry yields
    // 0 without calling WindowProc.
    if (window == object->handle) {
        object->currentMessage.hwnd = window;
        object->currentMessage.message = message;
        object->currentMessage.wParam = wParam;
        object->currentMessage.lParam = lParam;
        result = object->WindowProc(message, wParam, lParam);
    }
    // Updated even when WindowProc was skipped, so after a nested message it holds the last
    // message handled.
    object->previousMessage = object->currentMessage;
    return result;
}

INT_PTR CALLBACK CWndSharedDialogProc(HWND window, UINT message, WPARAM, LPARAM)
{
    CWndHelper* helper = CWndHelper::Instance();
    CWnd* object = helper ? helper->Lookup(window) : nullptr;
    // Only WM_INITDIALOG is forwarded. Returning 0 for everything else leaves all other messages
    // to the system's default dialog handling.
    if (message == WM_INITDIALOG && object)
        return object->OnInitDialog() ? TRUE : FALSE;
    return 0;
}

LRESULT CALLBACK CWndCreationHook(int code, WPARAM wParam, LPARAM lParam)
{
    // HCBT_CREATEWND arrives before the window gets WM_NCCREATE. Subclassing here lets the object
    // see the window's first messages.
    if (code == HCBT_CREATEWND) {
        CWnd** slot = CWnd::CreatingWindowSlot();
        CWnd* object = *slot;
        // The slot is emptied before anything else, so windows created during this creation, such
        // as children, are not claimed by the same object.
        if (object) {
            *slot = nullptr;
            HWND window = reinterpret_cast<HWND>(wParam);
            CWndHelper* helper = CWndHelper::Instance();
            if (object->handle) {
                Log("OVERRIDE HWND!!!!\n");
                // The object lets go of its old window completely, so that no entry is left
                // pointing at it.
                HWND old = object->handle;
                // The old window's procedure is only restored while the shared procedure is still
                // installed, so a later subclass on top of it is not overwritten.
                if (IsWindow(old) && object->previousProcedure &&
                    reinterpret_cast<WNDPROC>(GetWindowLongA(old, GWL_WNDPROC)) == &CWndSharedWindowProc)
                    SetWindowLongA(old, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(object->previousProcedure));
                if (helper && helper->Lookup(old) == object)
                    helper->Remove(old);
                object->previousProcedure = nullptr;
                object->subclassed = 0;
            }
            object->handle = window;
            // Without a helper the object records the handle but is neither mapped nor subclassed.
            if (helper) {
                helper->Add(window, object);
                WNDPROC current = reinterpret_cast<WNDPROC>(GetWindowLongA(window, GWL_WNDPROC));
                // A class whose procedure is already the shared one is left as is. Storing it as
                // the previous procedure would make it call itself.
                if (current != &CWndSharedWindowProc) {
                    object->previousProcedure = current;
                    SetWindowLongA(window, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&CWndSharedWindowProc));
                }
            }
        }
    }
    return CallNextHookEx(hookHandle, code, wParam, lParam);
}

namespace {

// Static initialisation of the module: inherited values of the shared variables go, and the
// creation hook is installed for this thread; both are undone when the module ends.
struct CreationHookInstaller {
    CreationHookInstaller()
    {
        // Environment variables pass to child processes, so values inherited from a parent would
        // hold addresses from another process. They are cleared before first use.
        SetEnvironmentVariableA(kCreatingWindowVariable, nullptr);
        SetEnvironmentVariableA(kHelperVariable, nullptr);
        hookHandle = SetWindowsHookExA(WH_CBT, &CWndCreationHook, GetModuleHandleA(nullptr), GetCurrentThreadId());
    }
    ~CreationHookInstaller()
    {
        if (hookHandle)
            UnhookWindowsHookEx(hookHandle);
        hookHandle = nullptr;
        // A module that published its own slot takes it back as it goes, so that nobody is
        // left with its address.
        char text[64];
        // The slot is withdrawn only when the published address is this module's own. A slot
        // published by another module stays in place.
        if (GetEnvironmentVariableA(kCreatingWindowVariable, text, sizeof text) &&
            std::strtoll(text, nullptr, 10) == static_cast<long long>(reinterpret_cast<intptr_t>(&ownSlot)))
            SetEnvironmentVariableA(kCreatingWindowVariable, nullptr);
    }
};

CreationHookInstaller hookInstaller;

}  // namespace

// CWnd

CWnd::CWnd()
{
    // Both message records start zeroed, so AfterMessage and Default see null fields until the
    // first message arrives.
    std::memset(&currentMessage, 0, sizeof currentMessage);
    std::memset(&previousMessage, 0, sizeof previousMessage);
}

CWnd::~CWnd()
{
    // Only a window this object created or owns is destroyed. An attached one is just released by
    // Detach.
    if (ownsWindow && handle)
        Destroy();
    Detach();
}

CWnd** CWnd::CreatingWindowSlot()
{
    // The slot address is passed as a decimal string. For example, an address of 4096 is stored as
    // "4096" and read back by strtoll.
    char text[260] = {};
    if (GetEnvironmentVariableA(kCreatingWindowVariable, text, sizeof text)) {
        // Another module published first, so its slot is used. All modules then hand objects to
        // the same hook through one slot.
        long long address = std::strtoll(text, nullptr, 10);
        return reinterpret_cast<CWnd**>(static_cast<intptr_t>(address));
    }
    // No module has published a slot yet, so this one publishes its own and uses it.
    std::snprintf(text, sizeof text, "%lld", static_cast<long long>(reinterpret_cast<intptr_t>(&ownSlot)));
    SetEnvironmentVariableA(kCreatingWindowVariable, text);
    return &ownSlot;
}

CWnd* CWnd::FromHandle(HWND window)
{
    CWndHelper* helper = CWndHelper::Instance();
    return helper ? helper->Lookup(window) : nullptr;
}

DWORD CWnd::GetStyle()
{
    return static_cast<DWORD>(::GetWindowLongA(handle, GWL_STYLE));
}

DWORD CWnd::GetExStyle()
{
    return static_cast<DWORD>(::GetWindowLongA(handle, GWL_EXSTYLE));
}

bool CWnd::ModifyStyle(DWORD remove, DWORD add, UINT swpFlags)
{
    // Bits in remove are cleared before add is applied. For example, 0x00CF0000 with remove
    // 0x00C00000 and add 0 gives 0x000F0000.
    DWORD style = (GetStyle() & ~remove) | add;
    ::SetWindowLongA(handle, GWL_STYLE, static_cast<LONG_PTR>(style));
    // The position call is only made when flags are given. It keeps size, position, z-order and
    // activation, so only the frame is refreshed. The result is always true.
    if (swpFlags)
        ::SetWindowPos(handle, nullptr, 0, 0, 0, 0, swpFlags | SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    return true;
}

bool CWnd::ModifyStyleEx(DWORD remove, DWORD add, UINT swpFlags)
{
    DWORD style = (GetExStyle() & ~remove) | add;
    ::SetWindowLongA(handle, GWL_EXSTYLE, static_cast<LONG_PTR>(style));
    if (swpFlags)
        ::SetWindowPos(handle, nullptr, 0, 0, 0, 0, swpFlags | SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    return true;
}

HWND CWnd::GetOwner()
{
    // An owner set through SetOwner or CreateWindowFor wins. Otherwise the system parent is used.
    return owner ? owner : ::GetParent(handle);
}

CWnd* CWnd::SetOwner(HWND newOwner)
{
    owner = newOwner;
    return this;
}

bool CWnd::PreTranslateMessage(HWND, UINT, WPARAM, LPARAM, LRESULT*)
{
    return false;
}

bool CWnd::Attach(HWND window)
{
    CWndHelper* helper = CWndHelper::Instance();
    // Whatever window the object holds is let go first, the one it created included, so that
    // no map entry points at the object for a window it no longer wraps.
    if (::IsWindow(handle) && (subclassed || ownsWindow)) {
        // The old procedure is restored only while the shared one is still in place, so a
        // procedure installed later is not overwritten.
        if (previousProcedure &&
            reinterpret_cast<WNDPROC>(::GetWindowLongA(handle, GWL_WNDPROC)) == &CWndSharedWindowProc)
            ::SetWindowLongA(handle, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(previousProcedure));
        if (helper)
            helper->Remove(handle);
        previousProcedure = nullptr;
        subclassed = 0;
        ownsWindow = false;
    }
    // The handle is stored even when it names no window. Attach reports success in every case.
    handle = window;
    if (!::IsWindow(window))
        return true;
    // A window already mapped, to this object or any other, is neither subclassed nor mapped
    // again.
    if (!helper || helper->Lookup(window))
        return true;  // another object wraps it: nothing is bound
    // The current procedure is saved before the shared one replaces it. WindowProc and Default
    // forward to the saved procedure.
    previousProcedure = reinterpret_cast<WNDPROC>(::GetWindowLongA(window, GWL_WNDPROC));
    ::SetWindowLongA(window, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&CWndSharedWindowProc));
    helper->Add(window, this);
    subclassed = 1;
    OnAttached();
    return true;
}

void CWnd::OnAttached()
{
}

HWND CWnd::Detach()
{
    // Only releases windows bound through Attach, since subclassed is set only there. Otherwise
    // the handle stays and null is returned.
    if (!handle || !subclassed)
        return nullptr;
    // For a window that is already gone, only the map entry is removed.
    if (::IsWindow(handle) && previousProcedure)
        ::SetWindowLongA(handle, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(previousProcedure));
    if (CWndHelper* helper = CWndHelper::Instance())
        helper->Remove(handle);
    HWND old = handle;
    handle = nullptr;
    subclassed = 0;
    return old;
}

bool CWnd::CreateWindowFor(DWORD exStyle, const char* className, const char* title, DWORD style, int x, int y,
                           int width, int height, HWND parent, HMENU menu, void* param)
{
    // The object waits in the slot until the hook, running inside CreateWindowExA, takes it and
    // binds the new window.
    CWnd** slot = CreatingWindowSlot();
    *slot = this;
    HWND window = ::CreateWindowExA(exStyle, className, title, style, x, y, width, height, parent, menu,
                                    GetModuleHandleA(nullptr), param);
    // The slot is cleared only if it still holds this object, so a leftover cannot be given to the
    // next window created in this process.
    if (*slot == this)
        *slot = nullptr;  // the hook never took the object
    handle = window;
    if (!window)
        return false;
    // Set only on success, so the destructor destroys only windows this object actually created.
    ownsWindow = true;
    if (parent)
        owner = parent;
    return true;
}

bool CWnd::Create(const char* className, const char* title, DWORD style, const tRect* rect, HWND parent, HMENU menu,
                  void* param)
{
    return CreateEx(0, className, title, style, rect, parent, menu, param);
}

bool CWnd::CreateEx(DWORD exStyle, const char* className, const char* title, DWORD style, int x, int y, int width,
                    int height, HWND parent, HMENU menu, void* param)
{
    return CreateWindowFor(exStyle, className, title, style, x, y, width, height, parent, menu, param);
}

bool CWnd::CreateEx(DWORD exStyle, const char* className, const char* title, DWORD style, const tRect* rect,
                    HWND parent, HMENU menu, void* param)
{
    // With no rectangle, the system picks both position and size.
    if (!rect)
        return CreateWindowFor(exStyle, className, title, style, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                               CW_USEDEFAULT, parent, menu, param);
    return CreateWindowFor(exStyle, className, title, style, rect->left, rect->top, rect->Width(), rect->Height(),
                           parent, menu, param);
}

bool CWnd::CreateDialogIndirect(const void* dialogTemplate, HWND parent, HINSTANCE instance)
{
    CWnd** slot = CreatingWindowSlot();
    *slot = this;
    // Marked as a dialog before creation. The dialog procedure only forwards WM_INITDIALOG to
    // OnInitDialog.
    dialog = 1;
    HWND window = ::CreateDialogIndirectParamA(instance, static_cast<LPCDLGTEMPLATEA>(dialogTemplate), parent,
                                               &CWndSharedDialogProc, 0);
    if (*slot == this)
        *slot = nullptr;
    handle = window;
    if (!window)
        return false;
    ownsWindow = true;
    return true;
}

bool CWnd::Destroy()
{
    if (handle)
        ::DestroyWindow(handle);
    handle = nullptr;
    return true;
}

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    return ::SendMessageA(handle, message, wParam, lParam);
}

bool CWnd::SetWindowPos(HWND insertAfter, int x, int y, int width, int height, UINT flags)
{
    return ::SetWindowPos(handle, insertAfter, x, y, width, height, flags) != FALSE;
}

void CWnd::EndModalLoop(int result)
{
    // Ignored unless a modal loop is running.
    if (!modalLoop)
        return;
    modalResult = result;
    // The loop is cleared before the post. WM_NULL wakes a loop blocked waiting for messages, so
    // it notices the end.
    modalLoop = 0;
    ::PostMessageA(handle, WM_NULL, 0, 0);
}

bool CWnd::OnInitDialog()
{
    return false;
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT result;
    // Skips calling the shared procedure or DefWindowProcA through CallWindowProcA. Calling the
    // shared one would send the message back into this object.
    if (previousProcedure && previousProcedure != &CWndSharedWindowProc && previousProcedure != &DefWindowProcA)
        result = CallWindowProcA(previousProcedure, handle, message, wParam, lParam);
    else
        result = DefWindowProcA(handle, message, wParam, lParam);
    AfterMessage(message, &result);
    // After the final message the object no longer holds or owns a window, so the destructor will
    // not destroy it again.
    if (message == WM_NCDESTROY) {
        handle = nullptr;
        ownsWindow = false;
    }
    return result;
}

void CWnd::AfterMessage(UINT message, LRESULT*)
{
    // Acts only on WM_NCDESTROY of the window the object currently wraps and is handling. Then the
    // window is unmapped and released.
    if (!handle || handle != currentMessage.hwnd || message != WM_NCDESTROY)
        return;
    HWND window = handle;
    Detach();
    if (CWndHelper* helper = CWndHelper::Instance())
        helper->Remove(window);
    if (previousProcedure) {
        ::SetWindowLongA(handle, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(previousProcedure));
        previousProcedure = nullptr;
    }
}

LRESULT CWnd::Default()
{
    // With no saved procedure, or only the shared one, the current message gets default handling.
    if (!previousProcedure || previousProcedure == &CWndSharedWindowProc)
        return DefWindowProcA(currentMessage.hwnd, currentMessage.message, currentMessage.wParam,
                              currentMessage.lParam);
    MSG message = currentMessage;
    LRESULT result = CallWindowProcA(previousProcedure, message.hwnd, message.message, message.wParam, message.lParam);
    AfterMessage(message.message, &result);
    return result;
}

bool CWnd::MoveTo(int x, int y, bool repaint)
{
    RECT rect;
    ::GetWindowRect(handle, &rect);
    return ::MoveWindow(handle, x, y, rect.right - rect.left, rect.bottom - rect.top, repaint ? TRUE : FALSE) != FALSE;
}

bool CWnd::MoveWindow(const tRect* rect, bool repaint)
{
    if (!rect)
        return false;
    return ::MoveWindow(handle, rect->left, rect->top, rect->Width(), rect->Height(), repaint ? TRUE : FALSE) != FALSE;
}

bool CWnd::CenterWindow(HWND center)
{
    RECT self;
    ::GetWindowRect(handle, &self);
    RECT around;
    bool usable = false;
    if (center) {
        usable = ::GetWindowRect(center, &around) != FALSE;
    } else {
        HWND parent = ::GetParent(handle);
        usable = ::IsWindow(parent) && ::GetWindowRect(parent, &around);
    }
    int x, y;
    if (usable) {
        // Centres on the other window. For example, a parent at left 100 and 800 wide with a
        // 200-wide window gives x = (800 - 200) / 2 + 100 = 400.
        x = ((around.right - around.left) - (self.right - self.left)) / 2 + around.left;
        y = ((around.bottom - around.top) - (self.bottom - self.top)) / 2 + around.top;
    } else {
        // Without a usable window to centre on, the screen is used. For example, a 1920-wide
        // screen and a 200-wide window give x = (1920 - 200) / 2 = 860.
        x = (GetSystemMetrics(SM_CXSCREEN) + self.left - self.right) / 2;
        y = (GetSystemMetrics(SM_CYSCREEN) + self.top - self.bottom) / 2;
    }
    return MoveTo(x, y, true);
}

bool CWnd::CenterOnScreen()
{
    RECT self;
    ::GetWindowRect(handle, &self);
    int x = (GetSystemMetrics(SM_CXSCREEN) + self.left - self.right) / 2;
    int y = (GetSystemMetrics(SM_CYSCREEN) + self.top - self.bottom) / 2;
    return MoveTo(x, y, true);
}

void CWnd::ClientToScreen(tRect* rect)
{
    if (!rect)
        return;
    // Both corners are converted. The rectangle is rebuilt as its new top-left point plus the
    // width and height between the converted corners.
    POINT topLeft{rect->left, rect->top}, bottomRight{rect->right, rect->bottom};
    ::ClientToScreen(handle, &topLeft);
    ::ClientToScreen(handle, &bottomRight);
    *rect = tRect(topLeft.x, topLeft.y, bottomRight.x - topLeft.x, bottomRight.y - topLeft.y);
}

void CWnd::ScreenToClient(tRect* rect)
{
    if (!rect)
        return;
    POINT topLeft{rect->left, rect->top}, bottomRight{rect->right, rect->bottom};
    ::ScreenToClient(handle, &topLeft);
    ::ScreenToClient(handle, &bottomRight);
    *rect = tRect(topLeft.x, topLeft.y, bottomRight.x - topLeft.x, bottomRight.y - topLeft.y);
}

std::string CWnd::GetText()
{
    int length = static_cast<int>(::SendMessageA(handle, WM_GETTEXTLENGTH, 0, 0));
    if (length < 0)
        length = 0;
    // Zero-filled and a little longer than needed, so the text always ends in a null even if fewer
    // characters are copied.
    std::vector<char> buffer(static_cast<size_t>(length) + 3, 0);
    ::GetWindowTextA(handle, buffer.data(), length + 1);
    return std::string(buffer.data());
}

void CWnd::SetText(const std::string& text)
{
    ::SetWindowTextA(handle, text.c_str());
}

void CWnd::SetDlgItemText(int id, const std::string& text)
{
    ::SetDlgItemTextA(handle, id, text.c_str());
}

void CWnd::SetTextFromResource(int id)
{
    // Id 0 means the window's own control id is used as the string id.
    int resource = id ? id : ::GetDlgCtrlID(handle);
    ::SetWindowTextA(handle, CWinUtils::LoadString(static_cast<UINT>(resource)).c_str());
}

void CWnd::LocaliseChildTexts()
{
    for (HWND child = ::GetWindow(handle, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
        int id = ::GetDlgCtrlID(child);
        // Children with id -1 keep their text. Every other child gets the string of its control
        // id, which is empty when that string is missing.
        if (id != -1)
            ::SetWindowTextA(child, CWinUtils::LoadString(static_cast<UINT>(id)).c_str());
    }
}

void CWnd::SetFont(HFONT font, bool redraw)
{
    ::SendMessageA(handle, WM_SETFONT, reinterpret_cast<WPARAM>(font), MAKELPARAM(redraw ? 1 : 0, 0));
}

HFONT CWnd::GetFont()
{
    return reinterpret_cast<HFONT>(::SendMessageA(handle, WM_GETFONT, 0, 0));
}

void CWnd::SetIcon(HICON icon, bool big)
{
    ::SendMessageA(handle, WM_SETICON, big ? 1 : 0, reinterpret_cast<LPARAM>(icon));
}

void CWnd::UnlockWindowUpdate()
{
    ::LockWindowUpdate(nullptr);
}

void CWnd::CloseWindow()
{
    if (handle)
        ::CloseWindow(handle);
}

bool CWnd::IsIconic()
{
    return ::IsIconic(handle) != FALSE;
}

bool CWnd::IsZoomed()
{
    return ::IsZoomed(handle) != FALSE;
}

bool CWnd::IsWindow()
{
    return ::IsWindow(handle) != FALSE;
}

HWND CWnd::GetNextDlgTabItem(HWND dialogWindow, bool previous)
{
    return ::GetNextDlgTabItem(dialogWindow, handle, previous ? TRUE : FALSE);
}

BOOL CWnd::OpenClipboard()
{
    return ::OpenClipboard(handle);
}

HMODULE CWnd::LoadModule(const char* name)
{
    // Each loaded library is recorded, so FindResourceModule can search it. FreeModule takes it
    // off the list again.
    HMODULE module = LoadLibraryA(name);
    if (module)
        if (CWndHelper* helper = CWndHelper::Instance())
            helper->Libraries().Add(module, module);
    return module;
}

bool CWnd::FreeModule(HMODULE module)
{
    if (CWndHelper* helper = CWndHelper::Instance())
        helper->Libraries().Remove(module);
    return FreeLibrary(module) != FALSE;
}

HMODULE CWnd::FindResourceModule(const char* name, const char* type)
{
    if (CWndHelper* helper = CWndHelper::Instance()) {
        // Libraries are searched from the most recently loaded. The first one holding the resource
        // wins.
        void* found = helper->Libraries().FindFromNewest(
            [&](void* library) { return FindResourceA(static_cast<HMODULE>(library), name, type) != nullptr; });
        if (found)
            return static_cast<HMODULE>(found);
    }
    // If no recorded library has the resource, the program's own module is tried. Null means the
    // resource was found nowhere.
    HMODULE program = GetModuleHandleA(nullptr);
    return FindResourceA(program, name, type) ? program : nullptr;
}

int PumpMessage()
{
    MSG message;
    // Returns 0 for WM_QUIT and -1 on failure without dispatching. Otherwise the message result is
    // returned.
    int result = GetMessageA(&message, nullptr, 0, 0);
    if (result == 0 || result == -1)
        return result;
    LRESULT scratch = 0;
    CWndHelper* helper = CWndHelper::Instance();
    // Each wrapped window, from the target up through its parents, gets PreTranslateMessage. The
    // first one that returns true consumes the message before translation and dispatch.
    for (HWND window = message.hwnd; window; window = GetParent(window)) {
        CWnd* object = helper ? helper->Lookup(window) : nullptr;
        if (object &&
            object->PreTranslateMessage(message.hwnd, message.message, message.wParam, message.lParam, &scratch))
            return result;
    }
    TranslateMessage(&message);
    DispatchMessageA(&message);
    return result;
}
