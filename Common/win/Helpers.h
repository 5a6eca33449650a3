// Small helpers beside the program folder: printf into a static buffer, a local time stamp,
// and memory fills repeating an 8-, 16-, 24- or 32-bit value.
#pragma once

#include "core/Log.h"

#include <cstdint>

// The formatted text (at most 2999 characters) in a static buffer the next call overwrites.
char* FormatStatic(const char* format, ...) QV_PRINTF_FORMAT(1, 2);
// The local time as "<dd.mm.yyyy-hh:mm:ss:mmm>", in a static buffer.
const char* TimeStamp();

// count bytes of the value's low byte.
void Fill8(void* dst, uint32_t count, uint32_t value);
// count bytes of the repeated low 16 bits (meant for even counts).
void Fill16(void* dst, uint32_t count, uint32_t value);
// The three low bytes, least significant first, over and over; a tail shorter than three
// bytes stays untouched (count is meant to be a multiple of 3).
void Fill24(void* dst, uint32_t count, uint32_t value);
// count / 4 copies of the 32-bit value; the remaining bytes stay untouched.
void Fill32(void* dst, uint32_t count, uint32_t value);
