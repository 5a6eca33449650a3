// QV::IO::FileStream: a cached reader and plain writer over a shared file handle.
#include "io/FileStream.h"

#include "plat/file.h"

#include <cstring>

namespace QV::IO {

namespace {

struct OpenArguments {
    DWORD access;
    DWORD share;
    DWORD creation;
};

// Fills the arguments for modes 1 to 5 and returns false for any other mode, so an unknown mode is
// refused before the file system is touched. Every mode lets other handles read the file; only
// STREAM_READ_SHARED also lets them write.
bool ArgumentsForMode(int32_t mode, OpenArguments& arguments)
{
    switch (mode) {
    case STREAM_READ: arguments = {GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING}; return true;
    case STREAM_WRITE: arguments = {GENERIC_WRITE, FILE_SHARE_READ, CREATE_ALWAYS}; return true;
    case STREAM_READWRITE: arguments = {GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, OPEN_EXISTING}; return true;
    case STREAM_APPEND: arguments = {GENERIC_WRITE, FILE_SHARE_READ, OPEN_ALWAYS}; return true;
    case STREAM_READ_SHARED: arguments = {GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_EXISTING}; return true;
    default: return false;
    }
}

// The sequential-scan hint suits the forward reading the read cache is built for.
constexpr DWORD OpenFlags = FILE_FLAG_SEQUENTIAL_SCAN | FILE_ATTRIBUTE_NORMAL;
// SetFilePointer returns this value on failure when no high-order part is passed, and SetPosition
// hands the same value on to its callers.
constexpr uint32_t SeekFailed = 0xFFFFFFFFu;

// SetFilePointer is called here with a 32-bit LONG distance and no high part, so a target outside
// the signed 32-bit range is refused rather than cut down: 0x80000000 fails, 0x7FFFFFFF passes.
bool FitsSeekDistance(int64_t distance)
{
    return distance >= INT32_MIN && distance <= INT32_MAX;
}

}  // namespace

// A second call does nothing. The first resets the cache and all three positions, so a later open
// starts from zero.
void FileStream::FileStreamImpl::Close()
{
    if (!HasFile())
        return;
    CloseHandle(handle);
    handle = INVALID_HANDLE_VALUE;
    cache.Clear();
    cachePosition = 0;
    filePosition = 0;
    logicalPosition = 0;
}

// cachePosition is reset together with the cache, so ReadBlock computes 0 bytes available.
void FileStream::FileStreamImpl::DropCache()
{
    cache.Clear();
    cachePosition = 0;
}

// The stream holds an impl even before it is opened, so its methods can dereference Impl() without
// a test.
FileStream::FileStream() : impl(new FileStreamImpl(INVALID_HANDLE_VALUE))
{
}

FileStream::FileStream(const char* name, int32_t openMode) : FileStream()
{
    Open(name, openMode);
}

FileStream::FileStream(const wchar_t* name, int32_t openMode) : FileStream()
{
    OpenW(name, openMode);
}

// The impl is replaced by a fresh one that holds the handle, so copies made before the open keep
// the former impl. In append mode the seek leaves both positions at the file size.
bool FileStream::Attach(HANDLE file, int32_t openMode)
{
    impl = new FileStreamImpl(file);
    opened = true;
    if (openMode == STREAM_APPEND)
        SetPosition(0, SEEK_FROM_END);
    return true;
}

bool FileStream::Open(const char* name, int32_t openMode)
{
    if (Impl()->HasFile())
        return false;
    mode = openMode;
    OpenArguments arguments;
    if (!name || !ArgumentsForMode(openMode, arguments))
        return false;
    HANDLE file = CreateFileA(name, arguments.access, arguments.share, nullptr, arguments.creation, OpenFlags, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    return Attach(file, openMode);
}

bool FileStream::OpenW(const wchar_t* name, int32_t openMode)
{
    if (Impl()->HasFile())
        return false;
    mode = openMode;
    OpenArguments arguments;
    // OpenW refuses STREAM_READ_SHARED even though ArgumentsForMode knows it.
    if (!name || openMode == STREAM_READ_SHARED || !ArgumentsForMode(openMode, arguments))
        return false;
    HANDLE file = CreateFileW(name, arguments.access, arguments.share, nullptr, arguments.creation, OpenFlags, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    return Attach(file, openMode);
}

// The impl's Close reaches every copy that shares it, while opened and mode are reset on this
// object only.
void FileStream::Close()
{
    Impl()->Close();
    opened = false;
    mode = 0;
}

HANDLE FileStream::GetHandle()
{
    return Impl()->handle;
}

uint64_t FileStream::GetSize()
{
    // Only the low 32 bits of the size are returned, because no high-part pointer is passed.
    return GetFileSize(Impl()->handle, nullptr);
}

bool FileStream::Flush()
{
    if (!Impl()->HasFile())
        return false;
    return FlushFileBuffers(Impl()->handle) == 1;
}

bool FileStream::IsGood()
{
    return Impl() && Impl()->HasFile();
}

uint64_t FileStream::GetPosition()
{
    if (!Impl()->HasFile())
        return UINT64_MAX;
    return static_cast<uint64_t>(Impl()->logicalPosition);
}

// Reads are served from the cache first. The rest is either read straight into the caller's
// buffer, when larger than cacheSize, or taken from a refilled cache. For example, with cacheSize
// 256, 10 unread cached bytes and count 300, the 10 bytes are copied and the cache dropped; the
// other 290 exceed 256 and bypass the cache.
uint32_t FileStream::ReadBlock(void* buffer, uint32_t count)
{
    FileStreamImpl& file = *Impl();
    if (!opened || mode == STREAM_WRITE || mode == STREAM_APPEND || !file.HasFile() || (count && !buffer)) {
        failed = true;
        return 0;
    }
    failed = false;
    if (count == 0)
        return 0;
    uint8_t* out = static_cast<uint8_t*>(buffer);

    uint32_t available = static_cast<uint32_t>(file.cache.Size() - file.cachePosition);
    if (available >= count) {
        std::memcpy(out, file.cache.Data() + file.cachePosition, count);
        file.cachePosition += count;
        file.logicalPosition += count;
        return count;
    }

    uint32_t delivered = 0;
    uint32_t remaining = count;
    if (available > 0) {
        std::memcpy(out, file.cache.Data() + file.cachePosition, available);
        delivered = available;
        file.DropCache();
        remaining -= available;
        file.logicalPosition += available;
    }

    if (remaining > cacheSize) {
        // Large reads bypass the cache.
        DWORD got = 0;
        if (!ReadFile(file.handle, out + delivered, remaining, &got, nullptr) || got < remaining)
            failed = true;
        file.logicalPosition += got;
        file.filePosition += got;
        delivered += got;
        if (delivered < count)
            failed = true;
        return delivered;
    }

    // The refill asks for a full cacheSize and then shrinks the cache to what came back, so its
    // Size counts only real bytes. For example, reading 20 bytes with an empty cache reads up to
    // 256 and leaves cachePosition at 20, so the next read of 20 bytes is served from memory.
    file.cache.Resize(cacheSize);
    file.cachePosition = 0;
    DWORD got = 0;
    // This flags a read that failed with nothing returned; a short refill is caught by the count
    // test below.
    if (!ReadFile(file.handle, file.cache.Data(), cacheSize, &got, nullptr) && got == 0)
        failed = true;
    file.filePosition += got;
    file.cache.Resize(got);
    if (delivered + got < count)
        failed = true;

    // The end of the file came first, so everything that arrived is handed over and no cache is
    // kept.
    if (remaining > got) {
        if (got)
            std::memcpy(out + delivered, file.cache.Data(), got);
        file.DropCache();
        file.logicalPosition += got;
        return delivered + got;
    }
    std::memcpy(out + delivered, file.cache.Data(), remaining);
    file.cachePosition = remaining;
    file.logicalPosition += remaining;
    return delivered + remaining;
}

// The system's pointer stands at filePosition, ahead of logicalPosition by the unread cache;
// seeking to logicalPosition realigns the two.
bool FileStream::SyncFilePointer()
{
    FileStreamImpl& file = *Impl();
    if (!FitsSeekDistance(file.logicalPosition))
        return false;
    DWORD moved = SetFilePointer(file.handle, static_cast<LONG>(file.logicalPosition), nullptr, FILE_BEGIN);
    if (moved == SeekFailed)
        return false;
    file.DropCache();
    file.filePosition = file.logicalPosition = moved;
    return true;
}

// Returns the number of bytes WriteFile reports, 0 when it fails; unlike ReadBlock, the failed
// flag is left alone.
uint32_t FileStream::WriteBlock(const void* buffer, uint32_t count)
{
    FileStreamImpl& file = *Impl();
    if (!file.HasFile() || mode == STREAM_READ)
        return 0;
    // Land the write at the position the caller sees, not behind the read-ahead.
    if (file.cache.Size() > 0 && !SyncFilePointer())
        return 0;
    DWORD written = 0;
    WriteFile(file.handle, buffer, count, &written, nullptr);
    file.filePosition += written;
    file.logicalPosition += written;
    return written;
}

// A seek from the current position is turned into an absolute one from logicalPosition, because
// the system's pointer may stand ahead by the read-ahead. For example, at logical 100 with
// filePosition 256, an offset of -10 seeks to 90 from the start. Begin and end go straight to
// SetFilePointer, whose FILE_BEGIN and FILE_END share the values 0 and 2.
uint32_t FileStream::SetPosition(int64_t offset, int32_t method)
{
    FileStreamImpl& file = *Impl();
    if (!file.HasFile())
        return SeekFailed;
    int64_t distance = offset;
    DWORD seekMethod = static_cast<DWORD>(method);
    if (method == SEEK_FROM_CURRENT) {
        if (offset == 0)
            return static_cast<uint32_t>(file.logicalPosition);  // a tell: the cache stays
        distance = file.logicalPosition + offset;
        seekMethod = FILE_BEGIN;
    }
    if (!FitsSeekDistance(distance))
        return SeekFailed;
    // A failed seek leaves positions and cache as they were.
    DWORD moved = SetFilePointer(file.handle, static_cast<LONG>(distance), nullptr, seekMethod);
    if (moved == SeekFailed)
        return SeekFailed;
    file.DropCache();
    file.filePosition = file.logicalPosition = moved;
    return moved;
}

// Later refills use n. With n = 0 every non-empty read that the cache cannot serve takes the
// direct path. Syncing drops the current cache and realigns the file pointer.
void FileStream::SetCacheSize(uint32_t n)
{
    cacheSize = n;
    if (Impl()->HasFile())
        SyncFilePointer();
}

}  // namespace QV::IO
