// MemoryStream: an IIOStream that reads caller memory or a ByteBuffer without copying it, or
// writes into its own ByteBuffer or a caller's. A read stream's memory must outlive the stream
// and stay unchanged while it is read. Reads serve modes 1 and 5; writes need mode 2 and
// always go to the end of the buffer written.
#pragma once

#include "io/ByteBuffer.h"
#include "io/IOStream.h"

class MemoryStream : public IIOStream {
public:
    MemoryStream() = default;
    MemoryStream(const void* bytes, uint32_t size, int32_t mode);
    MemoryStream(ByteBuffer& buffer, int32_t mode);
    MemoryStream(const ByteBuffer& buffer, int32_t mode);
    // A temporary buffer would be gone before the stream reads it.
    MemoryStream(ByteBuffer&& buffer, int32_t mode) = delete;
    MemoryStream(const MemoryStream&) = default;
    MemoryStream& operator=(const MemoryStream&) = default;
    ~MemoryStream() override = default;

    using IIOStream::Open;
    // Mode 2 opens for writing into the own buffer; other modes give false.
    bool Open(int32_t mode);
    virtual bool OpenBuffer(ByteBuffer& buffer, int32_t mode);
    virtual bool OpenConstBuffer(const ByteBuffer& buffer, int32_t mode);
    virtual bool OpenMemory(const void* bytes, uint32_t size, int32_t mode);
    void Close() override;

    uint32_t ReadBlock(void* buffer, uint32_t count) override;
    uint32_t WriteBlock(const void* buffer, uint32_t count) override;
    uint32_t SetPosition(int64_t offset, int32_t method) override;
    uint64_t GetPosition() override;
    uint64_t GetSize() override;
    bool Flush() override;
    bool IsGood() override;

    // The first byte read or written.
    const uint8_t* Data() const;
    // The byte at the read position; null while writing.
    const uint8_t* CurrentData() const;
    // A copy of the content.
    ByteBuffer GetBuffer() const;

private:
    bool Writing() const { return opened && mode == STREAM_WRITE; }
    const ByteBuffer& Output() const { return externalBuffer ? *externalBuffer : ownBuffer; }

    const uint8_t* data = nullptr;
    uint32_t size = 0;
    uint32_t position = 0;
    ByteBuffer ownBuffer;
    ByteBuffer* externalBuffer = nullptr;
};
