// Named file mappings over process memory, their handles in the kernel handle table.
#include "plat/mapping.h"

#include "files/file_handles.h"
#include "system/last_error.h"
#include "plat/error.h"

#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace plat {

namespace {

// Mappings larger than this are refused.
const uint64_t kMappingLimit = uint64_t(1) << 30;

// Storage is whole 64-bit words, zero-filled, so the bytes are 8-byte aligned and size may end
// inside the last word.
struct Mapping {
    std::string name;
    std::unique_ptr<uint64_t[]> storage;  // 8-byte aligned
    size_t size = 0;
    bool writable = true;
    unsigned char* Bytes() { return reinterpret_cast<unsigned char*>(storage.get()); }
};

struct MappingHandle : KernelObject {
    std::shared_ptr<Mapping> mapping;
    DWORD access = FILE_MAP_ALL_ACCESS;
};

// byName holds weak references, so a name lapses when its mapping's last handle and view are gone;
// views holds one strong reference per view address, which keeps a mapping alive after its handles
// close.
struct Registry {
    std::mutex lock;
    std::map<std::string, std::weak_ptr<Mapping>> byName;
    std::map<const void*, std::shared_ptr<Mapping>> views;
};

Registry& TheRegistry()
{
    static Registry* registry = new Registry;
    return *registry;
}

HANDLE NewHandle(std::shared_ptr<Mapping> mapping, DWORD access)
{
    auto* handle = new MappingHandle;
    handle->mapping = std::move(mapping);
    handle->access = access;
    return AddHandle(handle);
}

}  // namespace

}  // namespace plat

// Only memory-backed mappings are made, and any file handle is refused. An existing live name gets
// a new handle to that mapping with ERROR_ALREADY_EXISTS; that mapping keeps its size and
// protection, and the call's are ignored.
HANDLE CreateFileMappingA(HANDLE file, SECURITY_ATTRIBUTES*, DWORD protection, DWORD sizeHigh, DWORD sizeLow,
                          LPCSTR name)
{
    if (file != INVALID_HANDLE_VALUE) {
        plat::SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    uint64_t size = (static_cast<uint64_t>(sizeHigh) << 32) | sizeLow;
    // Sizes run from 1 byte up to 1 GiB.
    if (size == 0 || size > plat::kMappingLimit || (protection != PAGE_READWRITE && protection != PAGE_READONLY)) {
        plat::SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    plat::Registry& registry = plat::TheRegistry();
    std::lock_guard<std::mutex> guard(registry.lock);
    if (name) {
        auto it = registry.byName.find(name);
        if (it != registry.byName.end()) {
            // An expired entry falls through and is overwritten below.
            if (std::shared_ptr<plat::Mapping> existing = it->second.lock()) {
                HANDLE handle = plat::NewHandle(existing, FILE_MAP_ALL_ACCESS);
                plat::SetLastError(ERROR_ALREADY_EXISTS);
                return handle;
            }
        }
    }
    auto mapping = std::make_shared<plat::Mapping>();
    mapping->size = static_cast<size_t>(size);
    // A size of 10 gives (10 + 7) / 8 = 2 words, or 16 bytes; the () zero-fills them.
    mapping->storage.reset(new uint64_t[(mapping->size + 7) / 8]());
    mapping->writable = protection == PAGE_READWRITE;
    if (name) {
        mapping->name = name;
        registry.byName[name] = mapping;
    }
    plat::SetLastError(ERROR_SUCCESS);
    return plat::NewHandle(mapping, FILE_MAP_ALL_ACCESS);
}

// A null name or a lapsed mapping gives ERROR_FILE_NOT_FOUND; write access is refused on a
// read-only mapping.
HANDLE OpenFileMappingA(DWORD access, BOOL, LPCSTR name)
{
    plat::Registry& registry = plat::TheRegistry();
    std::lock_guard<std::mutex> guard(registry.lock);
    auto it = name ? registry.byName.find(name) : registry.byName.end();
    std::shared_ptr<plat::Mapping> mapping = it != registry.byName.end() ? it->second.lock() : nullptr;
    if (!mapping) {
        plat::SetLastError(ERROR_FILE_NOT_FOUND);
        return nullptr;
    }
    if ((access & FILE_MAP_WRITE) && !mapping->writable) {
        plat::SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    return plat::NewHandle(mapping, access);
}

LPVOID MapViewOfFile(HANDLE handle, DWORD access, DWORD offsetHigh, DWORD offsetLow, size_t bytes)
{
    auto* object = plat::FindHandleAs<plat::MappingHandle>(handle);
    if (!object) {
        plat::SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    bool wantsWrite = (access & FILE_MAP_WRITE) != 0;
    // FILE_MAP_READ is satisfied by a handle with read or write access.
    if ((wantsWrite && !(object->access & FILE_MAP_WRITE)) ||
        ((access & FILE_MAP_READ) && !(object->access & (FILE_MAP_READ | FILE_MAP_WRITE)))) {
        plat::SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    std::shared_ptr<plat::Mapping> mapping = object->mapping;
    uint64_t offset = (static_cast<uint64_t>(offsetHigh) << 32) | offsetLow;
    // bytes 0 maps to the end; with size 16 and offset 8, 8 bytes pass and 9 are refused.
    if (offset >= mapping->size || (bytes && bytes > mapping->size - offset)) {
        plat::SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    unsigned char* view = mapping->Bytes() + offset;
    plat::Registry& registry = plat::TheRegistry();
    std::lock_guard<std::mutex> guard(registry.lock);
    // A second map of the same address keeps the one entry, so a single UnmapViewOfFile releases
    // it.
    if (registry.views.count(view))
        return view;  // one view per address is enough to keep the mapping
    registry.views[view] = mapping;
    return view;
}

BOOL UnmapViewOfFile(LPCVOID view)
{
    plat::Registry& registry = plat::TheRegistry();
    std::lock_guard<std::mutex> guard(registry.lock);
    // When the entry holds the last strong reference, erasing it frees the storage; an address
    // that was never mapped gives FALSE.
    return registry.views.erase(view) ? TRUE : FALSE;
}
