/*
 * Tests ByteBuffer's construction and deep copies, its little-endian and network-order appends,
 * its bounds-tested indexed reads and writes, its truncation and growth, its text conversions, its
 * searches and sub-buffers, and its comparison. The helpers Bytes and Of move content between
 * vectors and buffers, so each expectation is written as a plain byte list. A refused call writes
 * a log line instead of failing, so LogViewer captures those lines and the tests match them word
 * for word.
 */
#include "io/ByteBuffer.h"
#include "support/LogViewer.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

// For an empty buffer, Data is null and Size is zero, so the range is empty and the vector stays
// empty.
std::vector<uint8_t> Bytes(const ByteBuffer& buffer)
{
    return std::vector<uint8_t>(buffer.Data(), buffer.Data() + buffer.Size());
}

// The vector lives only for this call, so the tests rely on the buffer holding bytes of its own
// afterwards.
ByteBuffer Of(std::vector<uint8_t> bytes)
{
    return ByteBuffer(bytes.data(), static_cast<uint32_t>(bytes.size()));
}

}  // namespace

TEST(ByteBuffer, ConstructionAndDeepCopies)
{
    ByteBuffer empty;
    EXPECT_EQ(empty.Data(), nullptr);
    EXPECT_EQ(empty.Size(), 0u);
    EXPECT_EQ(empty.Capacity(), 0u);
    EXPECT_TRUE(empty.IsEmpty());
    EXPECT_EQ(empty.DataAt(0), nullptr);

    ByteBuffer zeros(3u);
    EXPECT_EQ(Bytes(zeros), (std::vector<uint8_t>{0, 0, 0}));
    EXPECT_EQ(ByteBuffer(0u).Data(), nullptr);
    EXPECT_EQ(ByteBuffer(nullptr, 5).Data(), nullptr);
    const char text[] = "abc";
    EXPECT_EQ(ByteBuffer(text, 0).Size(), 0u);

    ByteBuffer grown;
    grown.Reserve(100);
    grown.AppendU8(7);
    ByteBuffer copy(grown);
    EXPECT_EQ(copy.Capacity(), 1u);  // a copy allocates exactly the content
    EXPECT_NE(copy.Data(), grown.Data());
    ByteBuffer& same = copy;  // self-assignment, spelled so that the compiler does not flag it
    copy = same;
    EXPECT_EQ(Bytes(copy), (std::vector<uint8_t>{7}));
    copy.Set(copy.Data(), copy.Size());  // from its own storage
    EXPECT_EQ(Bytes(copy), (std::vector<uint8_t>{7}));
    // A hex string passed to the constructor is parsed in pairs, and parsing stops at the first
    // bad pair: "0aZZ" keeps only 0x0A, just as FromHexString does below.
    EXPECT_EQ(ByteBuffer(std::string("0aFF")).ToHexString(), "0AFF");
    EXPECT_EQ(ByteBuffer(std::string("0aZZ")).ToHexString(), "0A");
}

TEST(ByteBuffer, AppendsWriteLittleEndianAndNetworkOrderAndGrowExactly)
{
    ByteBuffer buffer;
    buffer.AppendU8(0x01);
    buffer.AppendU16(0x0302);
    buffer.AppendU32(0x07060504);
    buffer.AppendU16NetworkOrder(0x0809);
    buffer.AppendU32NetworkOrder(0x0A0B0C0D);
    buffer.AppendS32(-2);
    buffer.AppendU64(0x1112131415161718ull);
    // Multi-byte values go low byte first: 0x0302 gives 2, 3, and -2 gives FE FF FF FF. The
    // network-order forms go high byte first: 0x0809 gives 8, 9.
    EXPECT_EQ(Bytes(buffer),
              (std::vector<uint8_t>{1,    2,    3,    4,    5,    6,    7,    8,    9,    10,   11,   12,  13,
                                    0xFE, 0xFF, 0xFF, 0xFF, 0x18, 0x17, 0x16, 0x15, 0x14, 0x13, 0x12, 0x11}));
    // Capacity equal to Size after seven appends shows that each append grows the storage by
    // exactly what it adds.
    EXPECT_EQ(buffer.Capacity(), buffer.Size());

    ByteBuffer strings;
    strings.AppendString("ab");
    strings.AppendStringW(L"\x00E4z");
    // Each string is preceded by a 32-bit little-endian count of its characters. The wide string
    // then takes two bytes per character, low byte first.
    EXPECT_EQ(Bytes(strings), (std::vector<uint8_t>{2, 0, 0, 0, 'a', 'b', 2, 0, 0, 0, 0xE4, 0, 'z', 0}));

    ByteBuffer sum = Of({1}) + Of({2, 3});
    sum += Of({4});
    sum.Append(sum);  // appending itself doubles the content
    EXPECT_EQ(Bytes(sum), (std::vector<uint8_t>{1, 2, 3, 4, 1, 2, 3, 4}));
}

TEST(ByteBuffer, IndexedAccessIsBoundsTestedWithoutWrapAround)
{
    LogViewer viewer;
    ByteBuffer buffer = Of({1, 2, 3, 4, 5});
    // Bytes 1 to 4 are 2, 3, 4, 5; read low byte first they give 0x05040302.
    EXPECT_EQ(buffer.U32At(1), 0x05040302u);
    EXPECT_EQ(buffer.U32NetworkOrderAt(1), 0x02030405u);
    EXPECT_EQ(buffer.U16At(3), 0x0504u);
    EXPECT_EQ(buffer.U16NetworkOrderAt(3), 0x0405u);
    EXPECT_EQ(buffer.ByteAt(4), 5u);
    EXPECT_TRUE(viewer.Lines().empty());

    struct Refused {
        std::function<void()> call;
        const char* message;
    };
    // Each refused call returns zero or writes nothing and logs exactly one line. The messages
    // show the index, not the end of the range. 0xFFFFFFFE appears as -2, and 0xFFFFFFFE + 4 would
    // wrap to 2, which is within the five bytes; it is still refused. The network-order reads and
    // writes are expected to log under the plain names U32At and SetU16At.
    const Refused cases[] = {
        {[&] { EXPECT_EQ(buffer.U32At(2), 0u); }, "ByteBuffer::U32At Index zu hoch (2 > 5)\n"},
        {[&] { EXPECT_EQ(buffer.U32NetworkOrderAt(2), 0u); }, "ByteBuffer::U32At Index zu hoch (2 > 5)\n"},
        {[&] { EXPECT_EQ(buffer.U16At(4), 0u); }, "ByteBuffer::U16At Index zu hoch (4 > 5)\n"},
        {[&] { EXPECT_EQ(buffer.U16NetworkOrderAt(4), 0u); }, "ByteBuffer::U16NetworkOrderAt Index zu hoch (4 > 5)\n"},
        {[&] { EXPECT_EQ(buffer.ByteAt(5), 0u); }, "ByteBuffer::ByteAt Index zu hoch (5 > 5)\n"},
        {[&] { EXPECT_EQ(buffer.U64At(0), 0u); }, "ByteBuffer::U64At Index zu hoch (0 > 5)\n"},
        {[&] { EXPECT_EQ(buffer.U32At(0xFFFFFFFEu), 0u); }, "ByteBuffer::U32At Index zu hoch (-2 > 5)\n"},
        {[&] { buffer.SetDataAt(4, "xy", 2); }, "ByteBuffer::SetDataAt Index zu hoch (4 > 5)\n"},
        {[&] { buffer.SetDataAt(0xFFFFFFFFu, "xy", 2); }, "ByteBuffer::SetDataAt Index zu hoch (-1 > 5)\n"},
        {[&] { buffer.SetByteAt(5, 9); }, "ByteBuffer::SetByteAt Index zu hoch (5 > 5)\n"},
        {[&] { buffer.SetU16At(4, 9); }, "ByteBuffer::SetU16At Index zu hoch (4 > 5)\n"},
        {[&] { buffer.SetU16NetworkOrderAt(4, 9); }, "ByteBuffer::SetU16At Index zu hoch (4 > 5)\n"},
        {[&] { buffer.SetU32At(2, 9); }, "ByteBuffer::SetU32At Index zu hoch (2 > 5)\n"},
    };
    for (const Refused& refused : cases) {
        viewer.Clear();
        refused.call();
        ASSERT_EQ(viewer.Lines().size(), 1u);
        EXPECT_EQ(viewer.Lines()[0], refused.message);
    }
    EXPECT_EQ(Bytes(buffer), (std::vector<uint8_t>{1, 2, 3, 4, 5}));

    buffer.SetDataAt(3, "xy", 2);  // index + length equal to the size: the last bytes
    buffer.SetU16NetworkOrderAt(0, 0x0102);
    buffer.SetU32At(1, 0xAABBCCDD);
    // Writing 0x0102 at index 0 sets bytes 0 and 1 to 1 and 2. SetU32At(1) then overwrites bytes 1
    // to 4 low byte first, so only the leading 1 survives, and "xy" is overwritten too.
    EXPECT_EQ(Bytes(buffer), (std::vector<uint8_t>{1, 0xDD, 0xCC, 0xBB, 0xAA}));
    EXPECT_EQ(*buffer.DataAt(4), 0xAA);
    EXPECT_EQ(buffer.DataAt(5), nullptr);
}

TEST(ByteBuffer, TruncationsKeepStorageAndResizeReusesIt)
{
    LogViewer viewer;
    ByteBuffer buffer = Of({1, 2, 3, 4, 5, 6});
    const uint8_t* storage = buffer.Data();
    // Truncate removes the given number of bytes from the end: 6 - 2 leaves 4.
    EXPECT_TRUE(buffer.Truncate(2));
    EXPECT_EQ(Bytes(buffer), (std::vector<uint8_t>{1, 2, 3, 4}));
    buffer.Resize(5);  // no reallocation: the cut byte shows again
    EXPECT_EQ(Bytes(buffer), (std::vector<uint8_t>{1, 2, 3, 4, 5}));
    EXPECT_EQ(buffer.Data(), storage);
    buffer.Resize(8);  // reallocation: the new bytes are zero
    EXPECT_EQ(Bytes(buffer), (std::vector<uint8_t>{1, 2, 3, 4, 5, 0, 0, 0}));
    EXPECT_EQ(buffer.Capacity(), 8u);

    // TruncateFront removes bytes from the start and keeps the capacity of 8, even when the buffer
    // becomes empty.
    EXPECT_TRUE(buffer.TruncateFront(3));
    EXPECT_EQ(Bytes(buffer), (std::vector<uint8_t>{4, 5, 0, 0, 0}));
    EXPECT_TRUE(buffer.TruncateAt(2));
    EXPECT_EQ(Bytes(buffer), (std::vector<uint8_t>{4, 5}));
    EXPECT_TRUE(viewer.Lines().empty());

    // A count larger than the size is refused and logged. The content stays, so TruncateFront(2)
    // afterwards still succeeds.
    EXPECT_FALSE(buffer.Truncate(3));
    EXPECT_EQ(viewer.Last(), "ByteBuffer::Truncate Trying to trunc 3 bytes of 2");
    EXPECT_FALSE(buffer.TruncateAt(3));
    EXPECT_EQ(viewer.Last(), "ByteBuffer::TruncateAt Trying to trunc 2 to 3 bytes");
    EXPECT_FALSE(buffer.TruncateFront(3));
    EXPECT_EQ(viewer.Last(), "ByteBuffer::TruncateFront Trying to trunc 3 bytes of 2");
    EXPECT_TRUE(buffer.TruncateFront(2));
    EXPECT_TRUE(buffer.IsEmpty());
    EXPECT_EQ(buffer.Capacity(), 8u);

    ByteBuffer grown = Of({9});
    grown.Grow(3, false);
    EXPECT_EQ(grown.Size(), 1u);
    EXPECT_EQ(grown.Capacity(), 4u);
    grown.Grow(1, true);
    EXPECT_EQ(Bytes(grown), (std::vector<uint8_t>{9, 0, 0, 0, 0}));
}

TEST(ByteBuffer, TextConversions)
{
    ByteBuffer hex;
    EXPECT_TRUE(hex.FromHexString("0aFF"));
    EXPECT_EQ(Bytes(hex), (std::vector<uint8_t>{0x0A, 0xFF}));
    ByteBuffer odd;
    // An odd number of digits is refused before anything is stored, unlike a bad pair.
    EXPECT_FALSE(odd.FromHexString("0aF"));
    EXPECT_TRUE(odd.IsEmpty());
    ByteBuffer bad;
    EXPECT_FALSE(bad.FromHexString("0aZZ"));
    EXPECT_EQ(Bytes(bad), (std::vector<uint8_t>{0x0A}));

    ByteBuffer digits;
    // A character that is not a decimal digit yields a zero byte rather than a failure.
    EXPECT_TRUE(digits.FromDecimalDigits("1a9"));
    EXPECT_EQ(Bytes(digits), (std::vector<uint8_t>{1, 0, 9}));
    ByteBuffer text;
    EXPECT_TRUE(text.FromString(std::string("a\0b", 3)));
    EXPECT_EQ(text.ToString(), std::string("a\0b", 3));

    // Each nibble is added to '0': 0xA gives ':' and 0xF gives '?'.
    EXPECT_EQ(Of({0xAF}).ToNibbleString(), ":?");
    EXPECT_EQ(Of({0xAF, 0x01}).ToHexString(), "AF01");
    EXPECT_EQ(ByteBuffer().ToHexString(), "");
}

TEST(ByteBuffer, SearchSubBuffersAndComparison)
{
    ByteBuffer buffer = Of({1, 2, 3, 1, 2});
    // Find returns the first index at or after the start, or -1. A start equal to the size, as in
    // Find(1, 5), finds nothing.
    EXPECT_EQ(buffer.Find(2, 0), 1);
    EXPECT_EQ(buffer.Find(2, 2), 4);
    EXPECT_EQ(buffer.Find(9, 0), -1);
    EXPECT_EQ(buffer.Find(1, 5), -1);
    EXPECT_EQ(ByteBuffer().Find(0, 0), -1);
    EXPECT_EQ(buffer.Find(Of({3, 1})), 2);
    EXPECT_EQ(buffer.Find(Of({2, 9})), -1);
    // An empty pattern is found at index 0, while a pattern longer than the buffer is not found.
    EXPECT_EQ(buffer.Find(ByteBuffer()), 0);
    EXPECT_EQ(Of({1}).Find(buffer), -1);

    EXPECT_EQ(Bytes(buffer.SubBuffer(3)), (std::vector<uint8_t>{1, 2}));
    EXPECT_TRUE(buffer.SubBuffer(5).IsEmpty());
    // The two-argument SubBuffer takes a start and a length. A range past the end yields an empty
    // buffer, including the length 0xFFFFFFFF, whose sum with the start would wrap around.
    EXPECT_EQ(Bytes(buffer.SubBuffer(1, 3)), (std::vector<uint8_t>{2, 3, 1}));
    EXPECT_TRUE(buffer.SubBuffer(3, 3).IsEmpty());
    EXPECT_TRUE(buffer.SubBuffer(1, 0xFFFFFFFFu).IsEmpty());

    EXPECT_EQ(ByteBuffer().Compare(ByteBuffer()), -1);
    EXPECT_FALSE(ByteBuffer() == ByteBuffer());
    EXPECT_EQ(ByteBuffer().Compare(buffer), -1);
    EXPECT_EQ(buffer.Compare(ByteBuffer()), 1);
    // A buffer that is a prefix of another compares lower; otherwise the first differing byte
    // decides.
    EXPECT_EQ(Of({1, 2}).Compare(buffer), -1);
    EXPECT_EQ(buffer.Compare(Of({1, 2})), 1);
    EXPECT_LT(Of({1, 2}).Compare(Of({1, 3})), 0);
    EXPECT_TRUE(buffer == Of({1, 2, 3, 1, 2}));
    EXPECT_TRUE(buffer != Of({1, 2, 3, 1, 3}));
}
