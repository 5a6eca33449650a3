// FormatStatic, TimeStamp and the memory fills.
#include "win/Helpers.h"

#include "plat/time.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

char* FormatStatic(const char* format, ...)
{
    static char buffer[3000];
    va_list args;
    va_start(args, format);
    // A null format or a formatting error leaves an empty string.
    if (!format || std::vsnprintf(buffer, sizeof buffer, format, args) < 0)
        buffer[0] = 0;
    va_end(args);
    return buffer;
}

const char* TimeStamp()
{
    static char buffer[1000];
    SYSTEMTIME now{};
    GetLocalTime(&now);
    // Day first, then month and the four-digit year.
    std::snprintf(buffer, sizeof buffer, "<%02d.%02d.%04d-%02d:%02d:%02d:%03d>", now.wDay, now.wMonth, now.wYear,
                  now.wHour, now.wMinute, now.wSecond, now.wMilliseconds);
    return buffer;
}

namespace {

// Writes little-endian, whatever the host order, and moves out past what it wrote.
void Put16(uint8_t*& out, uint16_t value)
{
    out[0] = static_cast<uint8_t>(value);
    out[1] = static_cast<uint8_t>(value >> 8);
    out += 2;
}

void Put32(uint8_t*& out, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out[i] = static_cast<uint8_t>(value >> (8 * i));
    out += 4;
}

// One byte, then one 16-bit word, then 32-bit words of the pattern, by the bits of count.
void FillPattern(void* dst, uint32_t count, uint32_t pattern)
{
    // A count of 7 gives one byte, one 16-bit word and one 32-bit word, 7 bytes in all; the low
    // bytes of the pattern go first.
    uint8_t* out = static_cast<uint8_t*>(dst);
    if (count & 1)
        *out++ = static_cast<uint8_t>(pattern);
    if (count & 2)
        Put16(out, static_cast<uint16_t>(pattern));
    for (uint32_t words = count / 4; words; --words)
        Put32(out, pattern);
}

}  // namespace

void Fill8(void* dst, uint32_t count, uint32_t value)
{
    // Multiplying spreads the low byte over all four bytes: 0xAB gives 0xABABABAB.
    FillPattern(dst, count, (value & 0xFF) * 0x01010101u);
}

void Fill16(void* dst, uint32_t count, uint32_t value)
{
    // 0x1234 gives 0x12341234.
    FillPattern(dst, count, (value & 0xFFFF) * 0x00010001u);
}

void Fill24(void* dst, uint32_t count, uint32_t value)
{
    // Four copies of the three bytes make a 12-byte group, so whole-group copies keep the byte
    // order: 0x112233 gives 33 22 11 33 22 11 and so on.
    uint8_t group[12];
    for (int i = 0; i < 12; ++i)
        group[i] = static_cast<uint8_t>(value >> (8 * (i % 3)));
    uint8_t* out = static_cast<uint8_t*>(dst);
    while (count >= 12) {
        std::memcpy(out, group, 12);
        out += 12;
        count -= 12;
    }
    // The remaining whole triples are copied one at a time.
    while (count >= 3) {
        std::memcpy(out, group, 3);
        out += 3;
        count -= 3;
    }
}

void Fill32(void* dst, uint32_t count, uint32_t value)
{
    uint8_t* out = static_cast<uint8_t*>(dst);
    for (uint32_t words = count / 4; words; --words)
        Put32(out, value);
}
