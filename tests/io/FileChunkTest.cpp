/*
 * Tests a chunk type that holds a 16-bit id and a byte payload, writes itself as id, 32-bit size
 * and payload, and reads itself back from a stream. Chunks are built with the helpers, written to
 * an in-memory stream or a file, and parsed back. Nested chunks are read by walking the parent's
 * payload through AsMemoryStream. The tests fix how reads treat cut headers, payloads shorter than
 * announced and sizes far beyond the stream.
 */
#include "io/FileChunk.h"
#include "io/FileStream.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <vector>

using QV::IO::FileChunk;

namespace {

std::vector<uint8_t> Bytes(const ByteBuffer& buffer)
{
    return std::vector<uint8_t>(buffer.Data(), buffer.Data() + buffer.Size());
}

FileChunk ChunkOf(uint16_t id, std::vector<uint8_t> payload)
{
    FileChunk chunk(id);
    chunk.Append(payload.data(), static_cast<uint32_t>(payload.size()));
    return chunk;
}

// Writes the chunk into a fresh in-memory stream opened for writing and returns its bytes; a
// failure of the EXPECT here is reported against the test that called it.
ByteBuffer Written(FileChunk& chunk)
{
    MemoryStream out;
    out.Open(2);
    EXPECT_TRUE(chunk.Write(out));
    return out.GetBuffer();
}

}  // namespace

TEST(FileChunk, EncodingIsIdSizeAndPayload)
{
    FileChunk chunk = ChunkOf(2, {1, 2, 3, 4, 5});
    // Two id bytes and four size bytes, both little-endian, come before the payload: id 2 gives
    // 2,0 and size 5 gives 5,0,0,0, making 11 bytes in all.
    EXPECT_EQ(Bytes(Written(chunk)), (std::vector<uint8_t>{2, 0, 5, 0, 0, 0, 1, 2, 3, 4, 5}));

    FileChunk empty(7);
    ByteBuffer bytes = Written(empty);
    EXPECT_EQ(Bytes(bytes), (std::vector<uint8_t>{7, 0, 0, 0, 0, 0}));
    MemoryStream in(bytes, 1);
    FileChunk back;
    EXPECT_TRUE(back.Read(in));
    EXPECT_EQ(back.Id(), 7u);
    EXPECT_TRUE(back.IsEmpty());
    // An empty payload gives a stream that never opened, so its first read fails.
    MemoryStream payload = back.AsMemoryStream();
    EXPECT_FALSE(payload.opened);
    payload.ReadU8();
    EXPECT_TRUE(payload.Failed());
}

TEST(FileChunk, ShortHeadersFailShortPayloadsKeepAZeroTail)
{
    const uint8_t header[] = {1, 0, 10, 0, 0};
    MemoryStream cut(header, sizeof header, 1);
    FileChunk chunk;
    EXPECT_FALSE(chunk.Read(cut));
    EXPECT_TRUE(chunk.IsEmpty());

    const uint8_t shortPayload[] = {3, 0, 10, 0, 0, 0, 9, 8, 7, 6};
    MemoryStream in(shortPayload, sizeof shortPayload, 1);
    EXPECT_TRUE(chunk.Read(in));
    EXPECT_EQ(chunk.Id(), 3u);
    // The header announces 10 bytes but only 4 follow. The read still succeeds, pads the payload
    // to 10 with zeros and leaves the source stream failed.
    EXPECT_EQ(Bytes(chunk), (std::vector<uint8_t>{9, 8, 7, 6, 0, 0, 0, 0, 0, 0}));
    EXPECT_TRUE(in.Failed());
}

TEST(FileChunk, AnnouncedSizesFarBeyondTheStreamAreRefused)
{
    const uint8_t huge[] = {1, 0, 0xFF, 0xFF, 0xFF, 0xFF, 1, 2};
    MemoryStream in(huge, sizeof huge, 1);
    FileChunk chunk(5);
    chunk.AppendU8(1);
    // A size of 0xFFFFFFFF with two bytes left is refused, and the byte appended earlier is
    // dropped along with the capacity.
    EXPECT_FALSE(chunk.Read(in));
    EXPECT_TRUE(chunk.IsEmpty());
    EXPECT_EQ(chunk.Capacity(), 0u);
    EXPECT_TRUE(in.Failed());

    // A size at most SizeSlack past the bytes left is read: the payload has the size announced,
    // the bytes the stream had first and zeros after them.
    ByteBuffer header;
    header.AppendU16(1);
    header.AppendU32(FileChunk::SizeSlack + 2);
    header.AppendU16(0xAAAA);
    MemoryStream near(header, 1);
    EXPECT_TRUE(chunk.Read(near));
    EXPECT_EQ(chunk.Size(), FileChunk::SizeSlack + 2);
    EXPECT_EQ(chunk.ByteAt(1), 0xAA);
    EXPECT_EQ(chunk.ByteAt(2), 0u);
}

TEST(FileChunk, NestedChunksRoundTripByteForByteThroughAFile)
{
    FileChunk first = ChunkOf(2, {1, 2, 3});
    FileChunk second = ChunkOf(2, {});
    second.AppendString("tex");
    FileChunk parent(1);
    parent.AppendU32(20);
    parent.AppendChunk(first);
    // 4 bytes for the u32, plus the first child's 6 header bytes and 3 payload bytes.
    EXPECT_EQ(parent.Size(), 4u + 9u);
    parent.AppendChunk(second);

    TempFolder folder;
    std::string name = folder.PathOf("stage1.lev");
    {
        // The enclosing scope destroys this stream, so its bytes are on disk before the folder
        // reads them.
        QV::IO::FileStream out(name.c_str(), 2);
        parent.Write(out);
    }
    std::string file = folder.Read("stage1.lev");
    ByteBuffer expected = Written(parent);
    ASSERT_EQ(file.size(), expected.Size());
    EXPECT_EQ(file, expected.ToString());

    QV::IO::FileStream in(name.c_str(), 1);
    FileChunk level;
    ASSERT_TRUE(level.Read(in));
    EXPECT_FALSE(in.Failed());
    EXPECT_EQ(level.Id(), 1u);
    MemoryStream cells = level.AsMemoryStream();
    EXPECT_EQ(cells.ReadU32(), 20u);
    FileChunk child;
    ASSERT_TRUE(child.Read(cells));
    EXPECT_EQ(child.Id(), 2u);
    EXPECT_EQ(Bytes(child), (std::vector<uint8_t>{1, 2, 3}));
    ASSERT_TRUE(child.Read(cells));
    MemoryStream text = child.AsMemoryStream();
    EXPECT_EQ(text.ReadStringCopy(), "tex");
    EXPECT_FALSE(child.Read(cells));  // nothing more

    FileChunk self = ChunkOf(4, {5, 6});
    // Appending a chunk to itself appends it as it stood before the call, so the inner header
    // announces only the 2 original bytes.
    self.AppendChunk(self);
    EXPECT_EQ(Bytes(self), (std::vector<uint8_t>{5, 6, 4, 0, 2, 0, 0, 0, 5, 6}));
}
