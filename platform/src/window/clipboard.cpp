// The clipboard: one block per format, owned by the clipboard once set.
#include "plat/clipboard.h"

#include "plat/memory.h"

#include <map>

namespace {

// Maps each format to one memory block. open is a single process-wide flag and is not tied to the
// window passed to OpenClipboard.
struct Clipboard {
    bool open = false;
    std::map<UINT, HANDLE> data;
};

Clipboard& TheClipboard()
{
    static Clipboard* clipboard = new Clipboard;
    return *clipboard;
}

}  // namespace

BOOL OpenClipboard(HWND)
{
    Clipboard& clipboard = TheClipboard();
    // A second open without a close in between fails.
    if (clipboard.open)
        return FALSE;
    clipboard.open = true;
    return TRUE;
}

BOOL CloseClipboard()
{
    Clipboard& clipboard = TheClipboard();
    if (!clipboard.open)
        return FALSE;
    clipboard.open = false;
    return TRUE;
}

BOOL EmptyClipboard()
{
    Clipboard& clipboard = TheClipboard();
    if (!clipboard.open)
        return FALSE;
    // Frees every stored block, so any handle an earlier GetClipboardData returned is no longer
    // valid afterwards.
    for (auto& entry : clipboard.data)
        GlobalFree(entry.second);
    clipboard.data.clear();
    return TRUE;
}

HANDLE SetClipboardData(UINT format, HANDLE data)
{
    Clipboard& clipboard = TheClipboard();
    if (!clipboard.open || !data)
        return nullptr;
    auto it = clipboard.data.find(format);
    // The block already stored for a format is freed when it is replaced. Setting the same handle
    // again keeps it, so the block just set is not freed.
    if (it != clipboard.data.end() && it->second != data)
        GlobalFree(it->second);
    clipboard.data[format] = data;
    return data;
}

HANDLE GetClipboardData(UINT format)
{
    Clipboard& clipboard = TheClipboard();
    if (!clipboard.open)
        return nullptr;
    auto it = clipboard.data.find(format);
    return it == clipboard.data.end() ? nullptr : it->second;
}

BOOL IsClipboardFormatAvailable(UINT format)
{
    // Unlike GetClipboardData, this works without opening the clipboard.
    return TheClipboard().data.count(format) ? TRUE : FALSE;
}
