// ByteBuffer: a growable array of bytes with typed appends (little-endian, and network order
// where the name says so), bounds-tested reads and writes at an index, hexadecimal and digit
// conversions, search and comparison. Appends grow the storage to exactly the size needed.
#pragma once

#include <cstdint>
#include <string>

class ByteBuffer {
public:
    ByteBuffer() = default;
    // n zero bytes.
    explicit ByteBuffer(uint32_t n);
    // The bytes a text of hexadecimal digit pairs spells (see FromHexString).
    explicit ByteBuffer(const std::string& hex);
    ByteBuffer(const void* bytes, uint32_t length);
    ByteBuffer(const ByteBuffer& other);
    ByteBuffer& operator=(const ByteBuffer& other);
    ~ByteBuffer();

    void Set(const void* bytes, uint32_t length);
    void Clear();

    uint32_t Size() const { return size; }
    uint32_t Capacity() const { return capacity; }
    bool IsEmpty() const { return size == 0; }
    uint8_t* Data() { return data; }
    const uint8_t* Data() const { return data; }
    // The byte at index, or null past the content.
    uint8_t* DataAt(uint32_t index);
    const uint8_t* DataAt(uint32_t index) const;
    std::string ToString() const;

    void Append(const void* bytes, uint32_t length);
    void Append(const ByteBuffer& other);
    void AppendU8(uint8_t value);
    void AppendU16(uint16_t value);
    void AppendU16NetworkOrder(uint16_t value);
    void AppendU32(uint32_t value);
    void AppendU32NetworkOrder(uint32_t value);
    void AppendU64(uint64_t value);
    void AppendS32(int32_t value);
    // u32 length, then the characters, no terminator.
    void AppendString(const std::string& text);
    // u32 count of 16-bit units, then each unit little-endian (a wide character keeps its low
    // 16 bits).
    void AppendStringW(const std::wstring& text);
    ByteBuffer& operator+=(const ByteBuffer& other);
    ByteBuffer operator+(const ByteBuffer& other) const;

    // Indexed access; out of range: logs, writes nothing, reads 0.
    void SetDataAt(uint32_t index, const void* bytes, uint32_t length);
    void SetByteAt(uint32_t index, uint8_t value);
    void SetU16At(uint32_t index, uint16_t value);
    void SetU16NetworkOrderAt(uint32_t index, uint16_t value);
    void SetU32At(uint32_t index, uint32_t value);
    uint8_t ByteAt(uint32_t index) const;
    uint16_t U16At(uint32_t index) const;
    uint16_t U16NetworkOrderAt(uint32_t index) const;
    uint32_t U32At(uint32_t index) const;
    uint32_t U32NetworkOrderAt(uint32_t index) const;
    uint64_t U64At(uint32_t index) const;

    void Reserve(uint32_t n);
    void Resize(uint32_t n);
    void Grow(uint32_t n, bool setSize);
    bool Truncate(uint32_t n);
    bool TruncateAt(uint32_t n);
    bool TruncateFront(uint32_t n);

    bool FromHexString(const std::string& text);
    bool FromDecimalDigits(const std::string& text);
    bool FromString(const std::string& text);
    std::string ToHexString() const;
    std::string ToNibbleString() const;
    int32_t Find(uint8_t value, uint32_t from) const;
    int32_t Find(const ByteBuffer& pattern) const;
    ByteBuffer SubBuffer(uint32_t from) const;
    ByteBuffer SubBuffer(uint32_t from, uint32_t length) const;
    int Compare(const void* bytes, uint32_t length) const;
    int Compare(const ByteBuffer& other) const;
    bool operator==(const ByteBuffer& other) const { return Compare(other) == 0; }
    bool operator!=(const ByteBuffer& other) const { return Compare(other) != 0; }

private:
    // True when bytes [index, index + length) lie inside the content, without 32-bit wrap.
    bool InRange(uint32_t index, uint32_t length) const;
    void Reallocate(uint32_t newCapacity);

    uint8_t* data = nullptr;
    uint32_t size = 0;
    uint32_t capacity = 0;
};
