// File handles as the image library's own files use them: opened for shared sequential reading
// of an existing file, or created anew without sharing; whole reads and writes; the bytes left.
#pragma once

#include "plat/file.h"

#include <cstdint>

namespace QV::Graphic {

inline bool IsValidHandle(HANDLE file)
{
    return file && file != INVALID_HANDLE_VALUE;
}

inline HANDLE OpenForReading(const char* fileName)
{
    if (!fileName)
        return INVALID_HANDLE_VALUE;
    return CreateFileA(fileName, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                       FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
}

inline HANDLE CreateForWriting(const char* fileName)
{
    if (!fileName)
        return INVALID_HANDLE_VALUE;
    return CreateFileA(fileName, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                       FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
}

// True when all count bytes came.
inline bool ReadBytes(HANDLE file, void* buffer, DWORD count)
{
    DWORD read = 0;
    return ReadFile(file, buffer, count, &read, nullptr) && read == count;
}

// True when all count bytes went out.
inline bool WriteBytes(HANDLE file, const void* buffer, DWORD count)
{
    DWORD written = 0;
    return WriteFile(file, buffer, count, &written, nullptr) && written == count;
}

// Bytes from the handle's position to the end of its file; 0 when either is unknown.
inline uint64_t BytesLeft(HANDLE file)
{
    DWORD sizeHigh = 0;
    const DWORD sizeLow = GetFileSize(file, &sizeHigh);
    LONG positionHigh = 0;
    const DWORD positionLow = SetFilePointer(file, 0, &positionHigh, FILE_CURRENT);
    if (sizeLow == INVALID_FILE_SIZE || positionLow == INVALID_SET_FILE_POINTER)
        return 0;
    const uint64_t size = static_cast<uint64_t>(sizeHigh) << 32 | sizeLow;
    const uint64_t position = static_cast<uint64_t>(static_cast<DWORD>(positionHigh)) << 32 | positionLow;
    return position < size ? size - position : 0;
}

}  // namespace QV::Graphic
