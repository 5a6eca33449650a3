// IIOStream: the one stream interface. Each stream kind supplies a block read and a block
// write; the byte encodings of every typed value are fixed here once: little-endian integers
// and IEEE floats, strings as a u32 count and the characters (wide ones as 16-bit units),
// zero-terminated strings and text lines ending in CR LF.
//
// Open modes (tStreamMode) and seek methods (tSeekMethod) are the same for every kind; a
// failed seek returns 0xFFFFFFFF. A short read returns what it got (a typed read
// returns 0) and sets the failed flag, so callers may read a group of values and test
// Failed() once.
#pragma once

#include <cstdint>
#include <string>

// Open modes shared by every stream kind; the numbers are what stored calls and callers pass.
enum tStreamMode : int32_t {
    STREAM_READ = 1,
    STREAM_WRITE = 2,  // creates or truncates
    STREAM_READWRITE = 3,
    STREAM_APPEND = 4,       // creates when missing, positions at the end
    STREAM_READ_SHARED = 5,  // read while others may write
};

// Origins of SetPosition.
enum tSeekMethod : int32_t {
    SEEK_FROM_BEGIN = 0,
    SEEK_FROM_CURRENT = 1,
    SEEK_FROM_END = 2,
};

struct IIOStream {
    IIOStream() = default;
    virtual ~IIOStream() = default;

    virtual bool Open(const char* name, int32_t mode);
    virtual void Close();
    virtual bool Failed();
    virtual bool Flush();
    virtual bool IsGood();
    virtual uint64_t GetSize();

    virtual uint8_t ReadU8();
    virtual uint16_t ReadU16();
    virtual uint32_t ReadU32();
    virtual uint64_t ReadU64();
    virtual int32_t ReadS32();
    virtual int32_t ReadLong();
    virtual float ReadF32();
    // Reads up to count bytes; returns the number delivered.
    virtual uint32_t ReadBlock(void* buffer, uint32_t count) = 0;
    virtual bool ReadLineW(std::wstring& line);
    virtual bool ReadLine(std::string& line);
    virtual bool ReadLineToBuffer(char* buffer, uint32_t capacity);
    virtual uint32_t ReadString(std::string& text);
    virtual std::string ReadStringCopy();
    virtual uint32_t ReadZString(char* buffer, uint32_t capacity);
    virtual uint32_t ReadStringAlt(std::string& text);
    virtual std::string ReadStringAltCopy();
    virtual uint32_t ReadStringW(std::wstring& text);
    virtual std::wstring ReadStringWCopy();

    virtual uint32_t WriteU8(uint8_t value);
    virtual uint32_t WriteU16(uint16_t value);
    virtual uint32_t WriteU32(uint32_t value);
    virtual uint32_t WriteU64(uint64_t value);
    virtual uint32_t WriteS32(int32_t value);
    virtual uint32_t WriteLong(int32_t value);
    virtual uint32_t WriteF32(float value);
    // Writes count bytes; returns the number written.
    virtual uint32_t WriteBlock(const void* buffer, uint32_t count);
    virtual uint32_t WriteLine(const std::string& text);
    virtual uint32_t WriteLineZ(const char* text);
    virtual uint32_t WriteString(const std::string& text);
    virtual uint32_t WriteZString(const char* text);
    virtual uint32_t WriteStringW(const std::wstring& text);
    virtual uint32_t WriteStringAlt(const std::string& text);

    virtual uint32_t SetPosition(int64_t offset, int32_t method);
    virtual uint64_t GetPosition();

    bool opened = false;  // set by a successful open, cleared by Close
    bool failed = false;  // set when a read delivered fewer bytes than asked for
    int32_t mode = 0;     // the mode last opened with; 0 when closed

    // Bytes between the position and the end, 0 when unknown: bounds what a length prefix
    // may make a read reserve.
    uint64_t BytesLeft();

protected:
    IIOStream(const IIOStream&) = default;
    IIOStream& operator=(const IIOStream&) = default;

private:
    template <class T>
    T ReadValue();
    template <class T>
    uint32_t WriteValue(T value);
};
