// QV::IO::FileChunk: the record structured binary files are built from. A chunk is a u16 id,
// a u32 payload size (its own 6 header bytes not counted) and the payload; chunks nest inside
// payloads, mixed with plain values in whatever order the file's user chooses. The payload is
// the chunk's ByteBuffer.
#pragma once

#include "io/ByteBuffer.h"
#include "io/IOStream.h"
#include "io/MemoryStream.h"

#include <cstdint>

namespace QV::IO {

class FileChunk : public ByteBuffer {
public:
    FileChunk() = default;
    explicit FileChunk(uint16_t chunkId) : id(chunkId) {}
    virtual ~FileChunk() = default;

    uint16_t Id() const { return id; }

    // Reads a header and its payload. False when the header is cut short, or when the size
    // announces far more bytes than the stream has left (the stream's failed flag is then
    // set and the payload empty). A payload cut short keeps its announced size, the missing
    // tail zero, and leaves the stream's failed flag set.
    bool Read(IIOStream& stream);
    // Writes header and payload; true whatever the stream reported.
    bool Write(IIOStream& stream);
    // Appends the child exactly as its Write would put it out. The payload grows once per
    // child; a writer appending many children reserves their total first.
    void AppendChunk(const FileChunk& child);
    // A read stream over the payload, without copying it: the chunk must outlive the stream.
    MemoryStream AsMemoryStream() const;

    // How far an announced size may exceed the bytes a stream has left before Read refuses
    // the chunk.
    static constexpr uint32_t SizeSlack = 64 * 1024;
    // The id and the size in front of every payload.
    static constexpr uint32_t HeaderBytes = 6;

private:
    uint16_t id = 0;
};

}  // namespace QV::IO
