// The typed reads and writes, strings and lines of IIOStream, on top of the block operations.
#include "io/IOStream.h"

#include <cstring>
#include <vector>

// These base versions cannot open, flush or report a size; stream kinds override what they
// support.
bool IIOStream::Open(const char*, int32_t)
{
    return false;
}

// Only the flag is cleared here; the kinds release their own resources.
void IIOStream::Close()
{
    opened = false;
}

bool IIOStream::Failed()
{
    return failed;
}

bool IIOStream::Flush()
{
    return false;
}

bool IIOStream::IsGood()
{
    return false;
}

uint64_t IIOStream::GetSize()
{
    return 0;
}

// With size 100 and position 40 this gives 60. A position at or past the size gives 0, and so does
// the base GetSize of 0.
uint64_t IIOStream::BytesLeft()
{
    uint64_t size = GetSize();
    uint64_t position = GetPosition();
    return position < size ? size - position : 0;
}

// Bytes are assembled from the last one down, so the bytes 34 12 give 0x1234. A short read returns
// 0, and the stream's failed flag tells it apart from a real zero.
template <class T>
T IIOStream::ReadValue()
{
    uint8_t bytes[sizeof(T)];
    if (ReadBlock(bytes, sizeof(T)) != sizeof(T))
        return 0;
    T value = 0;
    for (int i = static_cast<int>(sizeof(T)) - 1; i >= 0; --i)
        value = static_cast<T>((static_cast<uint64_t>(value) << 8) | bytes[i]);
    return value;
}

// Byte i holds bits 8i to 8i+7, so 0x1234 is written as 34 12; the result is whatever WriteBlock
// reports.
template <class T>
uint32_t IIOStream::WriteValue(T value)
{
    uint8_t bytes[sizeof(T)];
    for (size_t i = 0; i < sizeof(T); ++i)
        bytes[i] = static_cast<uint8_t>(static_cast<uint64_t>(value) >> (8 * i));
    return WriteBlock(bytes, sizeof(T));
}

uint8_t IIOStream::ReadU8()
{
    return ReadValue<uint8_t>();
}

uint16_t IIOStream::ReadU16()
{
    return ReadValue<uint16_t>();
}

uint32_t IIOStream::ReadU32()
{
    return ReadValue<uint32_t>();
}

uint64_t IIOStream::ReadU64()
{
    return ReadValue<uint64_t>();
}

// The unsigned value is reinterpreted, so 0xFFFFFFFF gives -1; ReadLong reads the same bytes the
// same way.
int32_t IIOStream::ReadS32()
{
    return static_cast<int32_t>(ReadValue<uint32_t>());
}

int32_t IIOStream::ReadLong()
{
    return static_cast<int32_t>(ReadValue<uint32_t>());
}

float IIOStream::ReadF32()
{
    uint8_t bytes[4];
    if (ReadBlock(bytes, 4) != 4)
        return 0.0f;
    // The top byte is widened before its shift by 24, so the shift happens in unsigned 32-bit
    // arithmetic.
    uint32_t bits = bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) | (static_cast<uint32_t>(bytes[3]) << 24);
    float value;
    std::memcpy(&value, &bits, 4);
    return value;
}

// Reads 16-bit units. An LF ends the line and returns true even for an empty line, and a CR is
// dropped wherever it appears. At the end of the stream it returns true only when something was
// collected, so a last line without LF still counts.
bool IIOStream::ReadLineW(std::wstring& line)
{
    line.clear();
    for (;;) {
        uint16_t unit = ReadU16();
        if (Failed())
            break;
        if (unit == 10)
            return true;
        if (unit != 13)
            line += static_cast<wchar_t>(unit);
    }
    return !line.empty();
}

// A CR is held back until the next byte shows whether an LF follows: "a\r\n" gives "a", while
// "a\rb\n" gives "a\rb". A CR just before the end of the stream is lost.
bool IIOStream::ReadLine(std::string& line)
{
    line.clear();
    bool heldReturn = false;  // a CR is kept only when no LF follows it
    for (;;) {
        uint8_t c = ReadU8();
        if (Failed())
            break;
        if (c == 10)
            return true;
        if (heldReturn)
            line += '\r';
        heldReturn = c == 13;
        if (!heldReturn)
            line += static_cast<char>(c);
    }
    return !line.empty();
}

// Returns true even at the end of the stream. At most capacity - 1 characters are stored; with
// capacity 4 and "abcdef\n" it stores "abc", consumes 'd' and leaves "ef\n" in the stream.
bool IIOStream::ReadLineToBuffer(char* buffer, uint32_t capacity)
{
    if (!buffer || capacity == 0)
        return false;
    uint32_t stored = 0;
    for (;;) {
        uint8_t c = ReadU8();
        if (Failed() || c == 10)
            break;
        if (c == 13)
            continue;
        if (stored + 1 >= capacity)
            break;  // no room left for the terminator: the byte is dropped
        buffer[stored++] = static_cast<char>(c);
    }
    buffer[stored] = 0;
    return true;
}

// The reservation is capped by BytesLeft, so a corrupt count cannot force a huge allocation; when
// the size is unknown nothing is reserved and the text grows as it is read. Returns the number of
// characters read, fewer than count after a short read.
uint32_t IIOStream::ReadString(std::string& text)
{
    text.clear();
    uint32_t count = ReadU32();
    uint64_t left = BytesLeft();
    text.reserve(static_cast<size_t>(count < left ? count : left));
    // Taken in blocks, not byte by byte: the same characters, up to where the stream fails.
    uint32_t appended = 0;
    char block[256];
    while (appended < count) {
        uint32_t wanted = count - appended < sizeof block ? count - appended : uint32_t(sizeof block);
        uint32_t got = ReadBlock(block, wanted);
        if (got > wanted)
            got = wanted;
        text.append(block, got);
        appended += got;
        if (got < wanted || Failed())
            break;
    }
    return appended;
}

std::string IIOStream::ReadStringCopy()
{
    std::string text;
    ReadString(text);
    return text;
}

// Returns stored + 1, counting the terminator even when the stream ended before a zero byte;
// capacity 1 gives an empty string and 1.
uint32_t IIOStream::ReadZString(char* buffer, uint32_t capacity)
{
    if (!buffer || capacity == 0)
        return 0;
    uint32_t stored = 0;
    for (;;) {
        uint8_t c = ReadU8();
        if (Failed() || c == 0)
            break;
        if (stored + 1 >= capacity)
            break;  // no room left for the terminator: the byte is dropped
        buffer[stored++] = static_cast<char>(c);
    }
    buffer[stored] = 0;
    return stored + 1;
}

// Same format as ReadString.
uint32_t IIOStream::ReadStringAlt(std::string& text)
{
    return ReadString(text);
}

std::string IIOStream::ReadStringAltCopy()
{
    std::string text;
    ReadStringAlt(text);
    return text;
}

uint32_t IIOStream::ReadStringW(std::wstring& text)
{
    text.clear();
    uint32_t count = ReadU32();
    // Each unit takes 2 bytes, so the bytes left are halved to cap the reservation.
    uint64_t left = BytesLeft() / 2;
    text.reserve(static_cast<size_t>(count < left ? count : left));
    uint32_t appended = 0;
    while (appended < count) {
        uint16_t unit = ReadU16();
        if (Failed())
            break;
        text += static_cast<wchar_t>(unit);
        ++appended;
    }
    return appended;
}

std::wstring IIOStream::ReadStringWCopy()
{
    std::wstring text;
    ReadStringW(text);
    return text;
}

uint32_t IIOStream::WriteU8(uint8_t value)
{
    return WriteValue(value);
}

uint32_t IIOStream::WriteU16(uint16_t value)
{
    return WriteValue(value);
}

uint32_t IIOStream::WriteU32(uint32_t value)
{
    return WriteValue(value);
}

uint32_t IIOStream::WriteU64(uint64_t value)
{
    return WriteValue(value);
}

uint32_t IIOStream::WriteS32(int32_t value)
{
    return WriteValue(static_cast<uint32_t>(value));
}

uint32_t IIOStream::WriteLong(int32_t value)
{
    return WriteValue(static_cast<uint32_t>(value));
}

uint32_t IIOStream::WriteF32(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, 4);
    return WriteValue(bits);
}

uint32_t IIOStream::WriteBlock(const void*, uint32_t)
{
    return 0;
}

// 0x0A0D written little-endian puts out CR then LF. The result adds those 2 bytes to the text's
// count.
uint32_t IIOStream::WriteLine(const std::string& text)
{
    uint32_t written = WriteBlock(text.data(), static_cast<uint32_t>(text.size()));
    return written + WriteU16(0x0A0D);
}

// A null text writes a bare CR LF.
uint32_t IIOStream::WriteLineZ(const char* text)
{
    return WriteLine(text ? std::string(text) : std::string());
}

uint32_t IIOStream::WriteString(const std::string& text)
{
    uint32_t written = WriteU32(static_cast<uint32_t>(text.size()));
    return written + WriteBlock(text.data(), static_cast<uint32_t>(text.size()));
}

// The result counts the full text length, whatever WriteBlock reported for it, plus the
// terminator.
uint32_t IIOStream::WriteZString(const char* text)
{
    uint32_t length = text ? static_cast<uint32_t>(std::strlen(text)) : 0;
    if (length)
        WriteBlock(text, length);
    return length + WriteU8(0);
}

// Each character keeps only its low 16 bits, stored low byte first, and the units go out as a
// single block after the count, the layout ReadStringW reads back.
uint32_t IIOStream::WriteStringW(const std::wstring& text)
{
    uint32_t count = static_cast<uint32_t>(text.size());
    std::vector<uint8_t> units;
    units.reserve(2 * static_cast<size_t>(count));
    for (wchar_t c : text) {
        uint32_t unit = static_cast<uint32_t>(c);
        units.push_back(static_cast<uint8_t>(unit & 0xFF));
        units.push_back(static_cast<uint8_t>((unit >> 8) & 0xFF));
    }
    uint32_t written = WriteU32(count);
    return written + WriteBlock(units.data(), static_cast<uint32_t>(units.size()));
}

uint32_t IIOStream::WriteStringAlt(const std::string& text)
{
    return WriteString(text);
}

// The base stream has no position; kinds with one override this and GetPosition.
uint32_t IIOStream::SetPosition(int64_t, int32_t)
{
    return 0;
}

uint64_t IIOStream::GetPosition()
{
    return 0;
}
