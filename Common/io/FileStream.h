// QV::IO::FileStream: the IIOStream over a file handle, with a small read cache. The open
// file, its cache and its positions live in a reference-counted FileStreamImpl that copies
// of a stream share: they read and write the same file at the same position, and the last
// copy closes it (or any copy, by Close). Files are usable up to 2 GiB - 1 bytes.
#pragma once

#include "io/ByteBuffer.h"
#include "io/IOStream.h"
#include "io/RefCount.h"

#include "plat/types.h"

namespace QV::IO {

class FileStream : public IIOStream {
public:
    class FileStreamImpl : public QV::CRefCountObject {
    public:
        explicit FileStreamImpl(HANDLE file) : handle(file) {}
        ~FileStreamImpl() override { Close(); }
        void Close();
        bool HasFile() const { return handle != INVALID_HANDLE_VALUE; }
        // Drops the read-ahead bytes; the file pointer then stands past them.
        void DropCache();

        ByteBuffer cache;             // read-ahead; its size is the number of cached bytes
        int64_t cachePosition = 0;    // read offset inside the cache
        int64_t filePosition = 0;     // where the system's file pointer stands
        int64_t logicalPosition = 0;  // the position the caller sees
        HANDLE handle;
    };

    FileStream();
    FileStream(const char* name, int32_t mode);
    FileStream(const wchar_t* name, int32_t mode);
    FileStream(const FileStream&) = default;
    FileStream& operator=(const FileStream&) = default;
    ~FileStream() override = default;

    bool Open(const char* name, int32_t mode) override;
    void Close() override;
    bool Flush() override;
    bool IsGood() override;
    uint64_t GetSize() override;
    uint32_t ReadBlock(void* buffer, uint32_t count) override;
    uint32_t WriteBlock(const void* buffer, uint32_t count) override;
    uint32_t SetPosition(int64_t offset, int32_t method) override;
    uint64_t GetPosition() override;
    // Modes 1 to 4 only.
    virtual bool OpenW(const wchar_t* name, int32_t mode);
    virtual HANDLE GetHandle();

    void SetCacheSize(uint32_t n);

private:
    FileStreamImpl* Impl() const { return impl.Get(); }
    bool Attach(HANDLE file, int32_t openMode);
    // Moves the system's file pointer back to the caller's position, dropping the cache.
    bool SyncFilePointer();

    uint32_t cacheSize = 256;
    QV::CRefCountPtr<FileStreamImpl> impl;
};

}  // namespace QV::IO
