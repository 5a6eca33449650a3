// Internal: the process-wide table of kernel handles. Every object handed out as a HANDLE
// (files here; other kinds may join) derives from KernelObject and is deleted by CloseHandle.
#pragma once

#include "plat/types.h"

#include <cstddef>

namespace plat {

struct KernelObject {
    virtual ~KernelObject() = default;
};

// Takes ownership of the object and returns its new handle (never null, never
// INVALID_HANDLE_VALUE).
HANDLE AddHandle(KernelObject* object);
// The object behind a handle, or null.
KernelObject* FindHandle(HANDLE handle);
// Removes and deletes the object; false for an unknown handle.
bool RemoveHandle(HANDLE handle);
// Number of handles currently open.
size_t HandleCount();

template <class T>
T* FindHandleAs(HANDLE handle)
{
    return dynamic_cast<T*>(FindHandle(handle));
}

}  // namespace plat
