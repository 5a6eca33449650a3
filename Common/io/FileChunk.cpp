// QV::IO::FileChunk: reading, writing and nesting chunks.
#include "io/FileChunk.h"

namespace QV::IO {

bool FileChunk::Read(IIOStream& stream)
{
    Clear();
    id = stream.ReadU16();
    uint32_t size = stream.ReadU32();
    if (stream.Failed())
        return false;

    // A corrupt size must not dictate the allocation.
    uint64_t length = stream.GetSize();
    uint64_t position = stream.GetPosition();
    uint64_t left = position < length ? length - position : 0;
    if (size > left + SizeSlack) {
        stream.failed = true;
        return false;
    }
    if (size == 0)
        return true;
    Resize(size);
    stream.ReadBlock(Data(), size);
    return true;
}

bool FileChunk::Write(IIOStream& stream)
{
    stream.WriteU16(id);
    stream.WriteU32(Size());
    if (!IsEmpty())
        stream.WriteBlock(Data(), Size());
    return true;
}

void FileChunk::AppendChunk(const FileChunk& child)
{
    uint32_t length = child.Size();  // taken first: the child may be this chunk
    // Room for the header and the payload in one step rather than a reallocation for each.
    uint64_t needed = uint64_t(Size()) + HeaderBytes + length;
    if (needed <= UINT32_MAX && Capacity() < needed)
        Reserve(uint32_t(needed));
    AppendU16(child.Id());
    AppendU32(length);
    Append(child.Data(), length);
}

MemoryStream FileChunk::AsMemoryStream() const
{
    MemoryStream stream;
    stream.OpenConstBuffer(*this, STREAM_READ);
    return stream;
}

}  // namespace QV::IO
