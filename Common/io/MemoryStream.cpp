// MemoryStream: reading borrowed memory, writing into a ByteBuffer.
#include "io/MemoryStream.h"

#include <cstring>

MemoryStream::MemoryStream(const void* bytes, uint32_t size, int32_t mode)
{
    OpenMemory(bytes, size, mode);
}

MemoryStream::MemoryStream(ByteBuffer& buffer, int32_t mode)
{
    OpenBuffer(buffer, mode);
}

MemoryStream::MemoryStream(const ByteBuffer& buffer, int32_t mode)
{
    OpenConstBuffer(buffer, mode);
}

bool MemoryStream::Open(int32_t openMode)
{
    if (openMode != 2)
        return false;
    return OpenMemory(nullptr, 0, STREAM_WRITE);
}

bool MemoryStream::OpenMemory(const void* bytes, uint32_t byteCount, int32_t openMode)
{
    if (data)
        return false;
    mode = openMode;
    externalBuffer = nullptr;
    if (openMode == STREAM_READ) {
        data = static_cast<const uint8_t*>(bytes);
        size = bytes ? byteCount : 0;
        position = 0;
        opened = data != nullptr;
        return opened;
    }
    if (openMode == STREAM_WRITE) {
        ownBuffer.Clear();
        size = 0;
        position = 0;
        opened = true;
        return true;
    }
    return false;
}

bool MemoryStream::OpenBuffer(ByteBuffer& buffer, int32_t openMode)
{
    if (data)
        return false;
    mode = openMode;
    if (openMode == STREAM_READ) {
        externalBuffer = nullptr;
        data = buffer.Data();
        size = data ? buffer.Size() : 0;
        position = 0;
        opened = data != nullptr;
        return opened;
    }
    if (openMode == STREAM_WRITE) {
        externalBuffer = &buffer;  // its earlier content stays; writes append behind it
        size = 0;
        position = 0;
        opened = true;
        return true;
    }
    return false;
}

bool MemoryStream::OpenConstBuffer(const ByteBuffer& buffer, int32_t openMode)
{
    if (data || (openMode != 1 && openMode != 5))
        return false;
    mode = openMode;
    externalBuffer = nullptr;
    data = buffer.Data();
    size = data ? buffer.Size() : 0;
    position = 0;
    opened = data != nullptr;
    return opened;
}

void MemoryStream::Close()
{
    data = nullptr;
    size = 0;
    position = 0;
    externalBuffer = nullptr;
    opened = false;
    mode = 0;
}

// Fails and sets failed on a stream with no read memory or not opened, or on a null destination
// for a nonzero count. A stream opened for writing has no read memory, so reading it lands here.
uint32_t MemoryStream::ReadBlock(void* buffer, uint32_t count)
{
    if (!data || !opened || (count && !buffer)) {
        failed = true;
        return 0;
    }
    // A read-side mode other than 1 or 5 returns 0 without touching failed.
    if (mode != STREAM_READ && mode != STREAM_READ_SHARED)
        return 0;
    // The sum is taken in 64 bits so a huge count cannot wrap past size. Example: size 10,
    // position 8, count 5 copies the last 2 bytes, moves position to 10, sets failed and returns
    // 2.
    if (static_cast<uint64_t>(position) + count > size) {
        uint32_t left = size - position;
        if (left)
            std::memcpy(buffer, data + position, left);
        position = size;
        failed = true;
        return left;
    }
    if (count)
        std::memcpy(buffer, data + position, count);
    position += count;
    failed = false;
    return count;
}

uint32_t MemoryStream::WriteBlock(const void* buffer, uint32_t count)
{
    // Needs an open write stream. Bytes always go to the end of the target buffer, whatever
    // position holds.
    if (!Writing() || (count && !buffer))
        return 0;
    ByteBuffer& target = externalBuffer ? *externalBuffer : ownBuffer;
    target.Append(buffer, count);
    // For a caller's buffer, size counts the content it held before the stream opened as well.
    size = target.Size();
    return count;
}

// Works only on read memory, so a write stream cannot seek. Any failure returns 0xFFFFFFFF and
// leaves position unchanged. Example: size 10, SEEK_FROM_END with offset 3 lands on 7.
uint32_t MemoryStream::SetPosition(int64_t offset, int32_t method)
{
    if (!data)
        return 0xFFFFFFFFu;
    int64_t target;
    switch (method) {
    case SEEK_FROM_BEGIN: target = offset; break;
    case SEEK_FROM_CURRENT: target = static_cast<int64_t>(position) + offset; break;
    case SEEK_FROM_END: target = static_cast<int64_t>(size) - offset; break;  // counts back from the end
    default: return 0xFFFFFFFFu;
    }
    // The end itself is a valid position, where the next read reports a short read.
    if (target < 0 || target > static_cast<int64_t>(size))
        return 0xFFFFFFFFu;
    position = static_cast<uint32_t>(target);
    return position;
}

// While writing, the position is the length of the output buffer, because writes always append.
uint64_t MemoryStream::GetPosition()
{
    if (Writing())
        return Output().Size();
    return data ? position : 0xFFFFFFFFu;
}

uint64_t MemoryStream::GetSize()
{
    return size;
}

bool MemoryStream::Flush()
{
    return true;
}

bool MemoryStream::IsGood()
{
    return Writing() || mode == STREAM_READ || mode == STREAM_READ_SHARED || data || externalBuffer;
}

const uint8_t* MemoryStream::Data() const
{
    if (Writing())
        return Output().Data();
    return data;
}

const uint8_t* MemoryStream::CurrentData() const
{
    if (Writing() || !data)
        return nullptr;
    return data + position;
}

// A closed stream gives an empty buffer. A write stream gives its output, and a read stream gives
// its size bytes.
ByteBuffer MemoryStream::GetBuffer() const
{
    if (!opened)
        return ByteBuffer();
    if (mode == STREAM_WRITE)
        return Output();
    return ByteBuffer(data, size);
}
