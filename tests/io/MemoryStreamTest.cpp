/*
 * Tests a stream that either reads bytes the caller owns or collects written bytes into a
 * ByteBuffer. At the end of data, reads return what is left and set Failed, and a later complete
 * read clears the flag. Writes are checked for their exact wire format and read back. Length
 * prefixes are checked against the bytes really left, line readers against CR and LF, seeks
 * against the three origins, and opening against mode and state rules.
 */
#include "io/MemoryStream.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

std::vector<uint8_t> Bytes(const ByteBuffer& buffer)
{
    return std::vector<uint8_t>(buffer.Data(), buffer.Data() + buffer.Size());
}

}  // namespace

TEST(MemoryStream, TypedReadsPastTheEndReturnZeroAndSetFailed)
{
    const uint8_t bytes[] = {1, 2, 3, 4, 5, 6};
    MemoryStream stream(bytes, sizeof bytes, 1);
    EXPECT_TRUE(stream.opened);
    EXPECT_EQ(stream.ReadU32(), 0x04030201u);
    EXPECT_FALSE(stream.Failed());
    // Only two bytes remain for a four-byte read. The result is 0, Failed is set, and the two
    // bytes are still consumed, as the position of 6 shows.
    EXPECT_EQ(stream.ReadU32(), 0u);
    EXPECT_TRUE(stream.Failed());
    EXPECT_EQ(stream.GetPosition(), 6u);
    EXPECT_EQ(stream.SetPosition(0, 0), 0u);
    EXPECT_EQ(stream.ReadU16(), 0x0201u);
    EXPECT_FALSE(stream.Failed());  // a complete read clears the flag

    uint8_t block[8] = {};
    // From position 2 only bytes 3 to 6 remain, so 4 of the 8 are copied.
    EXPECT_EQ(stream.ReadBlock(block, 8), 4u);
    EXPECT_TRUE(stream.Failed());
    EXPECT_EQ(block[0], 3);
    EXPECT_EQ(block[3], 6);
}

TEST(MemoryStream, EveryEncodingReadsBackWhatWasWritten)
{
    MemoryStream out;
    ASSERT_TRUE(out.Open(2));
    out.WriteU8(0xFE);
    out.WriteU16(0xBEEF);
    out.WriteU32(0xDEADBEEF);
    out.WriteU64(0x0123456789ABCDEFull);
    out.WriteS32(-5);
    out.WriteLong(-70000);
    out.WriteF32(3.25f);
    // The text holds a zero byte and a byte above 0x7F, so its length has to come from the count
    // prefix rather than a terminator.
    out.WriteString(std::string("a\0b\xE4", 4));
    out.WriteStringAlt("alt");
    out.WriteStringW(L"w\x00E4\x1234");
    out.WriteZString("zero");
    // A null pointer writes just the terminator, which reads back below as one byte and an empty
    // string.
    out.WriteZString(nullptr);
    out.WriteLine("line one");
    out.WriteLineZ("line two");
    out.WriteBlock("blk", 3);

    ByteBuffer content = out.GetBuffer();
    MemoryStream in(content, 1);
    EXPECT_EQ(in.ReadU8(), 0xFEu);
    EXPECT_EQ(in.ReadU16(), 0xBEEFu);
    EXPECT_EQ(in.ReadU32(), 0xDEADBEEFu);
    EXPECT_EQ(in.ReadU64(), 0x0123456789ABCDEFull);
    EXPECT_EQ(in.ReadS32(), -5);
    EXPECT_EQ(in.ReadLong(), -70000);
    EXPECT_EQ(in.ReadF32(), 3.25f);
    EXPECT_EQ(in.ReadStringCopy(), std::string("a\0b\xE4", 4));
    EXPECT_EQ(in.ReadStringAltCopy(), "alt");
    EXPECT_EQ(in.ReadStringWCopy(), L"w\x00E4\x1234");
    char z[16];
    // 5 counts the four letters and the terminator consumed.
    EXPECT_EQ(in.ReadZString(z, sizeof z), 5u);
    EXPECT_STREQ(z, "zero");
    EXPECT_EQ(in.ReadZString(z, sizeof z), 1u);
    EXPECT_STREQ(z, "");
    std::string line;
    EXPECT_TRUE(in.ReadLine(line));
    EXPECT_EQ(line, "line one");
    EXPECT_TRUE(in.ReadLine(line));
    EXPECT_EQ(line, "line two");
    char blk[3];
    EXPECT_EQ(in.ReadBlock(blk, 3), 3u);
    EXPECT_EQ(std::memcmp(blk, "blk", 3), 0);
    EXPECT_FALSE(in.Failed());
    // The position equals the size, so nothing was left unread.
    EXPECT_EQ(in.GetPosition(), content.Size());
}

TEST(MemoryStream, WireFormatOfStringsAndLines)
{
    MemoryStream out;
    out.Open(2);
    // 4 count bytes plus 3 letters. WriteLine adds CR LF to 3 letters, and WriteZString adds a
    // single zero.
    EXPECT_EQ(out.WriteString("abc"), 7u);
    EXPECT_EQ(out.WriteLine("abc"), 5u);
    EXPECT_EQ(out.WriteStringW(L"\x00E4"), 6u);  // a u32 count and 16-bit units
    EXPECT_EQ(out.WriteZString("ab"), 3u);
    EXPECT_EQ(Bytes(out.GetBuffer()), (std::vector<uint8_t>{3,  0, 0, 0, 'a', 'b',  'c', 'a', 'b', 'c', 13,
                                                            10, 1, 0, 0, 0,   0xE4, 0,   'a', 'b', 0}));
}

TEST(MemoryStream, LengthPrefixesAreNotTrusted)
{
    const uint8_t shortText[] = {5, 0, 0, 0, 'x', 'y', 'z'};
    MemoryStream stream(shortText, sizeof shortText, 1);
    std::string text;
    EXPECT_EQ(stream.ReadString(text), 3u);
    EXPECT_EQ(text, "xyz");
    // The count says 5 but only 3 bytes follow, so those 3 are returned and Failed is set.
    EXPECT_TRUE(stream.Failed());

    // A count of 4 G over a few bytes reserves no more than the bytes left.
    const uint8_t huge[] = {0xFF, 0xFF, 0xFF, 0xFF, 'a', 'b'};
    MemoryStream narrow(huge, sizeof huge, 1);
    EXPECT_EQ(narrow.ReadString(text), 2u);
    EXPECT_LT(text.capacity(), 1000u);
    EXPECT_TRUE(narrow.Failed());
    MemoryStream wide(huge, sizeof huge, 1);
    std::wstring wideText;
    // The same 0xFFFFFFFF count over two bytes yields one 16-bit unit, built little-endian from
    // 'a' then 'b'.
    EXPECT_EQ(wide.ReadStringW(wideText), 1u);
    EXPECT_EQ(wideText, L"\x6261");
    EXPECT_LT(wideText.capacity(), 1000u);
    EXPECT_TRUE(wide.Failed());

    MemoryStream empty(huge, 2, 1);
    EXPECT_EQ(empty.ReadString(text), 0u);  // the count itself could not be read
    // The earlier text is cleared even though nothing was read.
    EXPECT_TRUE(text.empty());

    // Long texts, whole and cut short, with what follows them.
    for (uint32_t length : {255u, 256u, 257u, 1000u}) {
        // 255, 256 and 257 cross into the count's second byte, and 1000 is a longer text. The
        // trailing 7 shows the read stops right after the text.
        std::vector<uint8_t> bytes{uint8_t(length), uint8_t(length >> 8), 0, 0};
        for (uint32_t i = 0; i < length; ++i)
            bytes.push_back(uint8_t('a' + i % 26));
        bytes.push_back(7);
        MemoryStream whole(bytes.data(), uint32_t(bytes.size()), 1);
        EXPECT_EQ(whole.ReadString(text), length);
        EXPECT_EQ(text, std::string(bytes.begin() + 4, bytes.end() - 1));
        EXPECT_EQ(whole.ReadU8(), 7);
        EXPECT_FALSE(whole.Failed());
        // Dropping the last two bytes removes the 7 and the final letter, leaving length-1 bytes
        // of text.
        MemoryStream cut(bytes.data(), uint32_t(bytes.size() - 2), 1);
        EXPECT_EQ(cut.ReadString(text), length - 1);
        EXPECT_EQ(text, std::string(bytes.begin() + 4, bytes.end() - 2));
        EXPECT_TRUE(cut.Failed());
    }
}

TEST(MemoryStream, TextLines)
{
    struct Case {
        std::string bytes;
        std::string line;
        bool result;
    };
    // A CR inside a line is kept, and a CR that ends the data is dropped. Empty data returns false
    // and still clears the old line. Text with no terminator counts as a line.
    const Case cases[] = {
        {"a\rb\r\n", "a\rb", true}, {"a\r", "a", true},     {"", "", false},
        {"\n", "", true},           {"\r\r\n", "\r", true}, {"tail", "tail", true},
    };
    for (const Case& c : cases) {
        MemoryStream stream(c.bytes.data(), static_cast<uint32_t>(c.bytes.size()), 1);
        std::string line = "old";
        EXPECT_EQ(stream.ReadLine(line), c.result) << c.bytes;
        EXPECT_EQ(line, c.line) << c.bytes;
    }

    const uint8_t wideLine[] = {'a', 0, 13, 0, 'b', 0, 13, 0, 10, 0, 'c', 0};
    MemoryStream wide(wideLine, sizeof wideLine, 1);
    std::wstring line;
    // Unlike the narrow reader above, the wide reader drops the lone CR between a and b.
    EXPECT_TRUE(wide.ReadLineW(line));
    EXPECT_EQ(line, L"ab");
    EXPECT_TRUE(wide.ReadLineW(line));
    EXPECT_EQ(line, L"c");
    EXPECT_FALSE(wide.ReadLineW(line));

    const char text[] = "abcdef\r\nxy";
    MemoryStream stream(text, sizeof text - 1, 1);
    char buffer[4];
    // A 4-byte buffer holds 3 characters and the terminator.
    EXPECT_TRUE(stream.ReadLineToBuffer(buffer, 4));
    EXPECT_STREQ(buffer, "abc");  // the d is consumed and dropped
    EXPECT_TRUE(stream.ReadLineToBuffer(buffer, 4));
    // The rest of the long line comes back as its own line, and its CR LF is consumed.
    EXPECT_STREQ(buffer, "ef");
    EXPECT_TRUE(stream.ReadLineToBuffer(buffer, 4));
    EXPECT_STREQ(buffer, "xy");
    // A zero-sized buffer gives false, and ReadZString with size 0 returns 0.
    EXPECT_FALSE(stream.ReadLineToBuffer(buffer, 0));
    EXPECT_EQ(stream.ReadZString(buffer, 0), 0u);

    MemoryStream zeros("abcdef\0", 7, 1);
    // The zero string is cut the same way: 4 bytes are consumed and 3 kept, with the d dropped.
    // The next call reads ef and the terminator.
    EXPECT_EQ(zeros.ReadZString(buffer, 4), 4u);
    EXPECT_STREQ(buffer, "abc");
    EXPECT_EQ(zeros.ReadZString(buffer, 4), 3u);
    EXPECT_STREQ(buffer, "ef");
}

TEST(MemoryStream, Seeking)
{
    const uint8_t bytes[10] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    MemoryStream stream(bytes, sizeof bytes, 1);
    EXPECT_EQ(stream.SetPosition(2, 2), 8u);  // from the end, counting backwards
    EXPECT_EQ(stream.ReadU8(), 8u);
    // -3 from position 9 gives 6.
    EXPECT_EQ(stream.SetPosition(-3, 1), 6u);
    // Seeks past the 10-byte end, before 0 or with method 7 fail and leave the position at 6. A
    // seek to exactly 10 is allowed.
    EXPECT_EQ(stream.SetPosition(11, 0), 0xFFFFFFFFu);
    EXPECT_EQ(stream.SetPosition(-1, 0), 0xFFFFFFFFu);
    EXPECT_EQ(stream.SetPosition(0, 7), 0xFFFFFFFFu);
    EXPECT_EQ(stream.GetPosition(), 6u);
    EXPECT_EQ(stream.SetPosition(10, 0), 10u);
    stream.SetPosition(3, 0);
    EXPECT_EQ(*stream.CurrentData(), 3u);
    // Data returns the caller's array itself, not a copy.
    EXPECT_EQ(stream.Data(), bytes);

    MemoryStream closed;
    EXPECT_EQ(closed.SetPosition(0, 0), 0xFFFFFFFFu);
    EXPECT_EQ(closed.GetPosition(), 0xFFFFFFFFu);
}

TEST(MemoryStream, WritingCollectsIntoABuffer)
{
    MemoryStream stream;
    // With no memory given, mode 1 has nothing to read and Open fails. Mode 2 starts collecting.
    EXPECT_FALSE(stream.Open(1));
    ASSERT_TRUE(stream.Open(2));
    stream.WriteU32(1);
    stream.WriteU8(2);
    EXPECT_EQ(stream.GetSize(), 5u);
    EXPECT_EQ(stream.GetPosition(), 5u);
    EXPECT_EQ(Bytes(stream.GetBuffer()), (std::vector<uint8_t>{1, 0, 0, 0, 2}));
    EXPECT_EQ(stream.Data()[4], 2u);
    // There is no read pointer while writing.
    EXPECT_EQ(stream.CurrentData(), nullptr);
    EXPECT_TRUE(stream.IsGood());
    EXPECT_TRUE(stream.Flush());
    uint8_t byte;
    EXPECT_EQ(stream.ReadBlock(&byte, 1), 0u);  // no reading while writing

    ASSERT_TRUE(stream.Open(2));  // opening again starts a new content
    EXPECT_EQ(stream.GetSize(), 0u);
    stream.Close();
    EXPECT_TRUE(stream.GetBuffer().IsEmpty());
    EXPECT_EQ(stream.mode, 0);

    ByteBuffer target;
    target.AppendU8(9);
    MemoryStream into(target, 2);
    into.WriteU8(8);
    EXPECT_EQ(Bytes(target), (std::vector<uint8_t>{9, 8}));  // written behind the earlier content
    // The position counts the byte that was already in the buffer.
    EXPECT_EQ(into.GetPosition(), 2u);
    into.Close();  // detaches the caller's buffer
    into.Open(2);
    into.WriteU8(7);
    // Later writes go into the stream's own buffer, and target keeps its two bytes.
    EXPECT_EQ(Bytes(target), (std::vector<uint8_t>{9, 8}));
    EXPECT_EQ(Bytes(into.GetBuffer()), (std::vector<uint8_t>{7}));
}

TEST(MemoryStream, OpeningRules)
{
    const uint8_t first[] = {1};
    const uint8_t second[] = {2};
    MemoryStream stream(first, 1, 1);
    // An open stream refuses a second OpenMemory and keeps reading its first bytes.
    EXPECT_FALSE(stream.OpenMemory(second, 1, 1));
    EXPECT_EQ(stream.ReadU8(), 1u);
    stream.Close();
    EXPECT_TRUE(stream.OpenMemory(second, 1, 1));
    EXPECT_EQ(stream.ReadU8(), 2u);

    MemoryStream none;
    // A null pointer fails even with a non-zero size.
    EXPECT_FALSE(none.OpenMemory(nullptr, 5, 1));
    EXPECT_FALSE(none.opened);
    EXPECT_EQ(none.ReadU8(), 0u);
    EXPECT_TRUE(none.Failed());
    EXPECT_FALSE(none.OpenMemory(first, 1, 7));
    EXPECT_EQ(none.mode, 7);  // the mode is stored before it is checked
    // Opening by file name is refused.
    EXPECT_FALSE(none.Open("file", 1));

    ByteBuffer payload(first, 1);
    const ByteBuffer& constPayload = payload;
    MemoryStream shared;
    // A const buffer cannot be written, so mode 2 fails and mode stays 0.
    EXPECT_FALSE(shared.OpenConstBuffer(constPayload, 2));
    EXPECT_EQ(shared.mode, 0);
    ASSERT_TRUE(shared.OpenConstBuffer(constPayload, 5));
    EXPECT_EQ(shared.ReadU8(), 1u);  // mode 5 reads as mode 1 does
    EXPECT_EQ(shared.WriteU8(3), 0u);
    ByteBuffer nothing;
    // An empty buffer does not open.
    EXPECT_FALSE(MemoryStream(nothing, 1).opened);

    // The copy views the same bytes as stream, so Data matches below.
    MemoryStream copy(stream);
    stream.SetPosition(0, 0);
    EXPECT_EQ(copy.Data(), stream.Data());
    EXPECT_EQ(copy.GetPosition(), 1u);  // positions are the copy's own
    EXPECT_EQ(stream.ReadU8(), 2u);
}
