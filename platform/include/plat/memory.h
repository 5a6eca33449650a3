// Global heap: fixed blocks handed out by handle, as the engine's container allocator uses them.
#pragma once

#include "plat/types.h"

#define GMEM_FIXED 0x0000
#define GMEM_ZEROINIT 0x0040
#define GPTR (GMEM_FIXED | GMEM_ZEROINIT)

// Returns a pointer-valued handle to at least `bytes` bytes, or null when out of memory.
QV_EXPORT HGLOBAL GlobalAlloc(UINT flags, size_t bytes);
// Returns null on success, the handle itself on failure.
QV_EXPORT HGLOBAL GlobalFree(HGLOBAL memory);
