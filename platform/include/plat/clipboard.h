// The clipboard of this process: text and other formats held as global memory blocks.
#pragma once

#include "plat/types.h"

#define CF_TEXT 1

// Opening succeeds also without an owner window; it fails while already open.
BOOL OpenClipboard(HWND owner);
BOOL CloseClipboard();
// Frees what the clipboard holds; needs it open.
BOOL EmptyClipboard();
// The block (from GlobalAlloc) then belongs to the clipboard; null when not open.
HANDLE SetClipboardData(UINT format, HANDLE data);
HANDLE GetClipboardData(UINT format);
BOOL IsClipboardFormatAvailable(UINT format);
