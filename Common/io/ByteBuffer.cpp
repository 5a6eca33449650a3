// ByteBuffer: exact-size growth, bounds-tested indexed access, conversions.
#include "io/ByteBuffer.h"

#include "core/Log.h"

#include <cstring>

// n zero-filled bytes, with size and capacity both n. For 0, the buffer stays empty with no
// storage.
ByteBuffer::ByteBuffer(uint32_t n)
{
    if (n == 0)
        return;
    data = new uint8_t[n];
    std::memset(data, 0, n);
    size = capacity = n;
}

// Odd-length text leaves the buffer empty. A bad digit pair stops parsing and keeps the bytes
// decoded before it.
ByteBuffer::ByteBuffer(const std::string& hex)
{
    FromHexString(hex);
}

ByteBuffer::ByteBuffer(const void* bytes, uint32_t length)
{
    Set(bytes, length);
}

// A copy holds exactly size bytes; the source's spare capacity is not carried over.
ByteBuffer::ByteBuffer(const ByteBuffer& other)
{
    Set(other.data, other.size);
}

ByteBuffer& ByteBuffer::operator=(const ByteBuffer& other)
{
    if (this != &other)
        Set(other.data, other.size);
    return *this;
}

ByteBuffer::~ByteBuffer()
{
    delete[] data;
}

// Replaces the contents with an exact-size copy. Null bytes or zero length empty the buffer and
// free its storage.
void ByteBuffer::Set(const void* bytes, uint32_t length)
{
    uint8_t* copy = nullptr;
    if (bytes && length) {
        copy = new uint8_t[length];
        std::memcpy(copy, bytes, length);  // before the old storage goes: bytes may lie in it
    } else {
        length = 0;
    }
    delete[] data;
    data = copy;
    size = capacity = length;
}

void ByteBuffer::Clear()
{
    delete[] data;
    data = nullptr;
    size = capacity = 0;
}

// Null for any index at or past size, including index 0 of an empty buffer.
uint8_t* ByteBuffer::DataAt(uint32_t index)
{
    return data && index < size ? data + index : nullptr;
}

const uint8_t* ByteBuffer::DataAt(uint32_t index) const
{
    return data && index < size ? data + index : nullptr;
}

// Bytes up to size are copied as they are, zero bytes included.
std::string ByteBuffer::ToString() const
{
    return data ? std::string(reinterpret_cast<const char*>(data), size) : std::string();
}

// Moves to storage of exactly newCapacity bytes, keeps what fits and zeroes the rest. Shrinking
// below size cuts size: size 10 into 4 keeps 4 bytes and size 4.
void ByteBuffer::Reallocate(uint32_t newCapacity)
{
    uint8_t* storage = new uint8_t[newCapacity];
    uint32_t keep = size < newCapacity ? size : newCapacity;
    if (keep)
        std::memcpy(storage, data, keep);
    std::memset(storage + keep, 0, newCapacity - keep);
    delete[] data;
    data = storage;
    capacity = newCapacity;
    size = keep;
}

// An append that would push size past UINT32_MAX is dropped without a log. When capacity is short,
// the new storage is exactly size plus length, so repeated small appends copy each time unless
// Reserve came first.
void ByteBuffer::Append(const void* bytes, uint32_t length)
{
    if (!bytes || length == 0)
        return;
    if (static_cast<uint64_t>(size) + length > UINT32_MAX)
        return;
    if (capacity - size < length) {
        uint8_t* storage = new uint8_t[size + length];
        if (size)
            std::memcpy(storage, data, size);
        std::memcpy(storage + size, bytes, length);  // bytes may lie in the old storage
        delete[] data;
        data = storage;
        capacity = size + length;
    } else {
        // memmove, because bytes may overlap the buffer's own storage.
        std::memmove(data + size, bytes, length);
    }
    size += length;
}

void ByteBuffer::Append(const ByteBuffer& other)
{
    Append(other.data, other.size);
}

void ByteBuffer::AppendU8(uint8_t value)
{
    Append(&value, 1);
}

void ByteBuffer::AppendU16(uint16_t value)
{
    // Little-endian: 0x1234 appends 34 then 12.
    uint8_t bytes[2] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8)};
    Append(bytes, 2);
}

void ByteBuffer::AppendU16NetworkOrder(uint16_t value)
{
    // Room is reserved first, so the Append below does not reallocate.
    Reserve(size + 2);
    uint8_t bytes[2] = {static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value)};
    Append(bytes, 2);
}

void ByteBuffer::AppendU32(uint32_t value)
{
    uint8_t bytes[4];
    // Little-endian: 0x11223344 appends 44 33 22 11.
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<uint8_t>(value >> (8 * i));
    Append(bytes, 4);
}

void ByteBuffer::AppendU32NetworkOrder(uint32_t value)
{
    Reserve(size + 4);
    uint8_t bytes[4];
    // Big-endian: 0x11223344 appends 11 22 33 44.
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<uint8_t>(value >> (8 * (3 - i)));
    Append(bytes, 4);
}

void ByteBuffer::AppendU64(uint64_t value)
{
    uint8_t bytes[8];
    for (int i = 0; i < 8; ++i)
        bytes[i] = static_cast<uint8_t>(value >> (8 * i));
    Append(bytes, 8);
}

void ByteBuffer::AppendS32(int32_t value)
{
    AppendU32(static_cast<uint32_t>(value));
}

void ByteBuffer::AppendString(const std::string& text)
{
    // A 32-bit little-endian count, then the bytes with no terminator: "ab" gives 02 00 00 00 61
    // 62.
    AppendU32(static_cast<uint32_t>(text.size()));
    Append(text.data(), static_cast<uint32_t>(text.size()));
}

void ByteBuffer::AppendStringW(const std::wstring& text)
{
    // The count is in wchar_t units. Each unit is written as its low 16 bits, low byte first, so
    // bits above 16 are dropped.
    uint32_t count = static_cast<uint32_t>(text.size());
    AppendU32(count);
    std::string units;
    units.reserve(2 * static_cast<size_t>(count));
    for (wchar_t c : text) {
        uint32_t unit = static_cast<uint32_t>(c);
        units += static_cast<char>(unit & 0xFF);
        units += static_cast<char>((unit >> 8) & 0xFF);
    }
    Append(units.data(), static_cast<uint32_t>(units.size()));
}

ByteBuffer& ByteBuffer::operator+=(const ByteBuffer& other)
{
    Append(other);
    return *this;
}

ByteBuffer ByteBuffer::operator+(const ByteBuffer& other) const
{
    ByteBuffer sum(*this);
    sum.Append(other);
    return sum;
}

// The sum is taken in 64 bits so that an index near UINT32_MAX cannot wrap. A buffer without
// storage is never in range, even for length 0.
bool ByteBuffer::InRange(uint32_t index, uint32_t length) const
{
    return data && static_cast<uint64_t>(index) + length <= size;
}

// Overwrites in place and never grows; memmove allows a source inside this same buffer.
void ByteBuffer::SetDataAt(uint32_t index, const void* bytes, uint32_t length)
{
    if (!InRange(index, length)) {
        Log("ByteBuffer::SetDataAt Index zu hoch (%d > %d)", static_cast<int>(index), static_cast<int>(size));
        return;
    }
    if (bytes && length)
        std::memmove(data + index, bytes, length);
}

void ByteBuffer::SetByteAt(uint32_t index, uint8_t value)
{
    if (!InRange(index, 1)) {
        Log("ByteBuffer::SetByteAt Index zu hoch (%d > %d)", static_cast<int>(index), static_cast<int>(size));
        return;
    }
    data[index] = value;
}

void ByteBuffer::SetU16At(uint32_t index, uint16_t value)
{
    if (!InRange(index, 2)) {
        Log("ByteBuffer::SetU16At Index zu hoch (%d > %d)", static_cast<int>(index), static_cast<int>(size));
        return;
    }
    data[index] = static_cast<uint8_t>(value);
    data[index + 1] = static_cast<uint8_t>(value >> 8);
}

void ByteBuffer::SetU16NetworkOrderAt(uint32_t index, uint16_t value)
{
    if (!InRange(index, 2)) {
        Log("ByteBuffer::SetU16At Index zu hoch (%d > %d)", static_cast<int>(index), static_cast<int>(size));
        return;
    }
    // Big-endian: 0x1234 stores 12 at index and 34 after it.
    data[index] = static_cast<uint8_t>(value >> 8);
    data[index + 1] = static_cast<uint8_t>(value);
}

void ByteBuffer::SetU32At(uint32_t index, uint32_t value)
{
    if (!InRange(index, 4)) {
        Log("ByteBuffer::SetU32At Index zu hoch (%d > %d)", static_cast<int>(index), static_cast<int>(size));
        return;
    }
    for (int i = 0; i < 4; ++i)
        data[index + i] = static_cast<uint8_t>(value >> (8 * i));
}

// An out-of-range read logs and returns 0, which a caller cannot tell from a stored zero.
uint8_t ByteBuffer::ByteAt(uint32_t index) const
{
    if (!InRange(index, 1)) {
        Log("ByteBuffer::ByteAt Index zu hoch (%d > %d)", static_cast<int>(index), static_cast<int>(size));
        return 0;
    }
    return data[index];
}

uint16_t ByteBuffer::U16At(uint32_t index) const
{
    if (!InRange(index, 2)) {
        Log("ByteBuffer::U16At Index zu hoch (%d > %d)", static_cast<int>(index), static_cast<int>(size));
        return 0;
    }
    return static_cast<uint16_t>(data[index] | (data[index + 1] << 8));
}

uint16_t ByteBuffer::U16NetworkOrderAt(uint32_t index) const
{
    if (!InRange(index, 2)) {
        Log("ByteBuffer::U16NetworkOrderAt Index zu hoch (%d > %d)", static_cast<int>(index), static_cast<int>(size));
        return 0;
    }
    return static_cast<uint16_t>((data[index] << 8) | data[index + 1]);
}

uint32_t ByteBuffer::U32At(uint32_t index) const
{
    if (!InRange(index, 4)) {
        Log("ByteBuffer::U32At Index zu hoch (%d > %d)", static_cast<int>(index), static_cast<int>(size));
        return 0;
    }
    uint32_t value = 0;
    // Reading from the highest byte down puts the first byte lowest: 44 33 22 11 reads as
    // 0x11223344.
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | data[index + i];
    return value;
}

uint32_t ByteBuffer::U32NetworkOrderAt(uint32_t index) const
{
    if (!InRange(index, 4)) {
        Log("ByteBuffer::U32At Index zu hoch (%d > %d)", static_cast<int>(index), static_cast<int>(size));
        return 0;
    }
    uint32_t value = 0;
    // Reading from the first byte makes it the highest: 11 22 33 44 reads as 0x11223344.
    for (int i = 0; i < 4; ++i)
        value = (value << 8) | data[index + i];
    return value;
}

uint64_t ByteBuffer::U64At(uint32_t index) const
{
    if (!InRange(index, 8)) {
        Log("ByteBuffer::U64At Index zu hoch (%d > %d)", static_cast<int>(index), static_cast<int>(size));
        return 0;
    }
    uint64_t value = 0;
    for (int i = 7; i >= 0; --i)
        value = (value << 8) | data[index + i];
    return value;
}

void ByteBuffer::Reserve(uint32_t n)
{
    // Only grows; since Reallocate keeps every byte up to size, reserving never changes the
    // contents.
    if (n < capacity || n == 0)
        return;
    Reallocate(n);
}

void ByteBuffer::Resize(uint32_t n)
{
    if (n == size)
        return;
    // Shrinking goes through Truncate and keeps the storage; growing reserves n and then moves
    // size up to n.
    if (n < size) {
        Truncate(size - n);
        return;
    }
    Reserve(n);
    size = n;
}

// Adds n to capacity, not to size. From capacity 10, Grow(5, true) gives capacity and size 15, and
// Grow(5, false) keeps the old size. The new bytes are zeroed by Reallocate.
void ByteBuffer::Grow(uint32_t n, bool setSize)
{
    uint64_t grown = static_cast<uint64_t>(capacity) + n;
    if (grown == 0 || grown > UINT32_MAX)
        return;
    uint32_t oldSize = size;
    Reallocate(static_cast<uint32_t>(grown));
    size = setSize ? capacity : oldSize;
}

bool ByteBuffer::Truncate(uint32_t n)
{
    // Drops n bytes from the end without freeing storage; more than size logs and changes nothing.
    if (n > size) {
        Log("ByteBuffer::Truncate Trying to trunc %d bytes of %d", static_cast<int>(n), static_cast<int>(size));
        return false;
    }
    size -= n;
    return true;
}

bool ByteBuffer::TruncateAt(uint32_t n)
{
    // Sets size to n, which must not exceed the current size.
    if (n > size) {
        Log("ByteBuffer::TruncateAt Trying to trunc %d to %d bytes", static_cast<int>(size), static_cast<int>(n));
        return false;
    }
    size = n;
    return true;
}

bool ByteBuffer::TruncateFront(uint32_t n)
{
    if (n > size) {
        Log("ByteBuffer::TruncateFront Trying to trunc %d bytes of %d", static_cast<int>(n), static_cast<int>(size));
        return false;
    }
    if (n == size) {
        size = 0;
        return true;
    }
    // The remaining bytes shift to the front; capacity is kept.
    std::memmove(data, data + n, size - n);
    size -= n;
    return true;
}

static int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

bool ByteBuffer::FromHexString(const std::string& text)
{
    // Appends to existing contents rather than replacing them, accepting digits in either case:
    // "A0ff" appends A0 FF.
    if (text.size() % 2)
        return false;
    Reserve(static_cast<uint32_t>(text.size() / 2));
    for (size_t i = 0; i < text.size(); i += 2) {
        int high = HexValue(text[i]);
        int low = HexValue(text[i + 1]);
        if (high < 0 || low < 0)
            return false;
        AppendU8(static_cast<uint8_t>(16 * high + low));
    }
    return true;
}

bool ByteBuffer::FromDecimalDigits(const std::string& text)
{
    // One byte per character holding the digit's value, not its character code; any other
    // character becomes 0. "4x2" appends 04 00 02.
    Reserve(static_cast<uint32_t>(text.size()));
    for (char c : text)
        AppendU8(c >= '0' && c <= '9' ? static_cast<uint8_t>(c - '0') : 0);
    return true;
}

bool ByteBuffer::FromString(const std::string& text)
{
    Append(text.data(), static_cast<uint32_t>(text.size()));
    return true;
}

std::string ByteBuffer::ToHexString() const
{
    // Uppercase, two characters per byte, high nibble first.
    static const char digits[] = "0123456789ABCDEF";
    std::string text;
    text.reserve(2 * static_cast<size_t>(size));
    for (uint32_t i = 0; i < size; ++i) {
        text += digits[data[i] >> 4];
        text += digits[data[i] & 15];
    }
    return text;
}

std::string ByteBuffer::ToNibbleString() const
{
    std::string text;
    text.reserve(2 * static_cast<size_t>(size));
    for (uint32_t i = 0; i < size; ++i) {
        // Nibbles above 9 come out as the characters after '9': 0x3C gives "3<".
        text += static_cast<char>('0' + (data[i] >> 4));
        text += static_cast<char>('0' + (data[i] & 15));
    }
    return text;
}

int32_t ByteBuffer::Find(uint8_t value, uint32_t from) const
{
    // Returns the first index at or after from that holds value, or -1; a from at or past size
    // gives -1.
    if (!data || from >= size)
        return -1;
    for (uint32_t i = from; i < size; ++i)
        if (data[i] == value)
            return static_cast<int32_t>(i);
    return -1;
}

int32_t ByteBuffer::Find(const ByteBuffer& pattern) const
{
    if (pattern.size > size)
        return -1;
    // An empty pattern matches at 0, even in an empty buffer.
    if (pattern.size == 0)
        return 0;
    for (uint32_t start = 0; start + pattern.size <= size; ++start)
        if (std::memcmp(data + start, pattern.data, pattern.size) == 0)
            return static_cast<int32_t>(start);
    return -1;
}

ByteBuffer ByteBuffer::SubBuffer(uint32_t from) const
{
    // A from at or past size gives an empty buffer.
    if (from >= size)
        return ByteBuffer();
    return ByteBuffer(data + from, size - from);
}

ByteBuffer ByteBuffer::SubBuffer(uint32_t from, uint32_t length) const
{
    // A length running past the end gives an empty buffer, not a shorter piece.
    if (from >= size || static_cast<uint64_t>(from) + length > size)
        return ByteBuffer();
    return ByteBuffer(data + from, length);
}

int ByteBuffer::Compare(const void* bytes, uint32_t length) const
{
    if (size == 0)
        return -1;
    if (length == 0 || !bytes)
        return 1;
    // Buffers order by length first and by bytes only when the lengths are equal, so a shorter
    // buffer is below a longer one whatever their contents.
    if (size < length)
        return -1;
    if (size > length)
        return 1;
    return std::memcmp(data, bytes, size);
}

int ByteBuffer::Compare(const ByteBuffer& other) const
{
    return Compare(other.data, other.size);
}
