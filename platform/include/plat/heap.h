// The process heap, shared by every module of the process, and movable global memory.
#pragma once

#include "plat/export.h"

#include "plat/memory.h"

#define HEAP_ZERO_MEMORY 0x00000008
#define GMEM_MOVEABLE 0x0002
#define GMEM_DDESHARE 0x2000
#define GHND (GMEM_MOVEABLE | GMEM_ZEROINIT)

QV_EXPORT HANDLE GetProcessHeap();
// Null when out of memory; HEAP_ZERO_MEMORY clears the block.
QV_EXPORT LPVOID HeapAlloc(HANDLE heap, DWORD flags, size_t bytes);
QV_EXPORT BOOL HeapFree(HANDLE heap, DWORD flags, LPVOID block);

// Global blocks (GlobalAlloc, any flags) are never moved while allocated: a handle is its
// block's address, so locking gives the handle back. GlobalReAlloc may move the block and
// returns its new handle; grown bytes are cleared only with GMEM_ZEROINIT. GlobalSize gives a
// block's byte count as last allocated (0 for null).
QV_EXPORT LPVOID GlobalLock(HGLOBAL memory);
QV_EXPORT BOOL GlobalUnlock(HGLOBAL memory);
QV_EXPORT HGLOBAL GlobalReAlloc(HGLOBAL memory, size_t bytes, UINT flags);
QV_EXPORT size_t GlobalSize(HGLOBAL memory);
