// The process-wide handle table.
#include "files/file_handles.h"

#include "plat/file.h"
#include "plat/testhooks_files.h"

#include <map>
#include <memory>
#include <mutex>

namespace plat {

namespace {

// Handle values start at 0x1000 and step by 4, so none is null and none is handed out twice; each
// maps to the one object it owns.
struct HandleTable {
    std::mutex lock;
    std::map<uintptr_t, std::unique_ptr<KernelObject>> objects;
    uintptr_t next = 0x1000;
};

HandleTable& Table()
{
    // Immortal: handles may still be closed by other statics' destructors at exit.
    static HandleTable* table = new HandleTable;
    return *table;
}

}  // namespace

HANDLE AddHandle(KernelObject* object)
{
    HandleTable& table = Table();
    std::lock_guard<std::mutex> guard(table.lock);
    uintptr_t value = table.next;
    table.next += 4;
    table.objects[value].reset(object);
    return reinterpret_cast<HANDLE>(value);
}

// The pointer is used after the lock is released; the object lives until RemoveHandle takes its
// entry.
KernelObject* FindHandle(HANDLE handle)
{
    HandleTable& table = Table();
    std::lock_guard<std::mutex> guard(table.lock);
    auto it = table.objects.find(reinterpret_cast<uintptr_t>(handle));
    return it == table.objects.end() ? nullptr : it->second.get();
}

bool RemoveHandle(HANDLE handle)
{
    // The object is moved out here and destroyed when doomed leaves scope, after the guard, so its
    // destructor may close descriptors or delete files and may call into the table without
    // deadlocking.
    std::unique_ptr<KernelObject> doomed;
    {
        HandleTable& table = Table();
        std::lock_guard<std::mutex> guard(table.lock);
        auto it = table.objects.find(reinterpret_cast<uintptr_t>(handle));
        if (it == table.objects.end())
            return false;
        doomed = std::move(it->second);
        table.objects.erase(it);
    }
    return true;  // the object is deleted outside the lock
}

size_t HandleCount()
{
    HandleTable& table = Table();
    std::lock_guard<std::mutex> guard(table.lock);
    return table.objects.size();
}

}  // namespace plat

// An unknown or already closed handle gives FALSE.
BOOL CloseHandle(HANDLE object)
{
    return plat::RemoveHandle(object) ? TRUE : FALSE;
}

namespace plat::test {

size_t OpenHandleCount()
{
    return plat::HandleCount();
}

}  // namespace plat::test
