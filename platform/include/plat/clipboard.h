// The clipboard of this process: text and other formats held as global memory blocks.
#pragma once

#include "plat/types.h"

#define CF_TEXT 1

// Opening succeeds also without an owner window; it fails while already open.
QV_EXPORT BOOL OpenClipboard(HWND owner);
QV_EXPORT BOOL CloseClipboard();
// Frees what the clipboard holds; needs it open.
QV_EXPORT BOOL EmptyClipboard();
// The block (from GlobalAlloc) then belongs to the clipboard; null when not open.
QV_EXPORT HANDLE SetClipboardData(UINT format, HANDLE data);
QV_EXPORT HANDLE GetClipboardData(UINT format);
QV_EXPORT BOOL IsClipboardFormatAvailable(UINT format);
