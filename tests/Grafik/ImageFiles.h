// Test support for the image-file handlers: a temporary folder per test, byte files, and
// ImageMagick's convert as the independent writer of inputs and reader of our outputs.
#pragma once

#include "Grafik/ImageData.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace imagefiles {

typedef std::vector<uint8_t> Bytes;

Bytes ReadBytes(const std::string& path);
void WriteBytes(const std::string& path, const Bytes& bytes);

// Little-endian field access in byte vectors.
uint32_t U32At(const Bytes& bytes, size_t offset);
uint16_t U16At(const Bytes& bytes, size_t offset);
void PutU32(Bytes& bytes, size_t offset, uint32_t value);
void PutU16(Bytes& bytes, size_t offset, uint16_t value);

// The 14 bytes that open an engine image file: kind, depth, the u32 1, width, height and the
// transparent colour.
Bytes ZmtHeader(uint8_t kind, uint8_t depth, uint16_t width, uint16_t height, uint32_t transparent = 0);

// Sides whose pixel bytes pass 2^32 at 16, 24 and 32 bits: counted in 32 bits they come to a
// small block, or to none at all, under the full sides.
struct WrappingSides {
    uint8_t depth;
    uint16_t width;
    uint16_t height;
};
constexpr WrappingSides kWrappingSides[] = {
    {16, 65535, 32769},  // 2^32 + 65534 bytes
    {24, 43691, 32768},  // 2^32 + 32768
    {32, 32769, 32768},  // 2^32 + 131072
    {32, 32768, 32768},  // exactly 2^32
};

// The convert program, or "" when ImageMagick is missing.
std::string ConvertProgram();
// Runs convert with the arguments (no shell); false with its messages when it fails.
bool RunConvert(const std::vector<std::string>& arguments, std::string* messages);

// A test picture as 8-bit RGBA rows: few colours so that palette files keep them exactly,
// runs for the run-length writers, and an alpha ramp.
Bytes MakePattern(int width, int height, int colours);
// Has convert write the pattern into path with the given options and coder ("bmp3:", "tga:");
// fails the test otherwise.
void WriteWithImageMagick(const Bytes& rgba, int width, int height, const std::vector<std::string>& options,
                          const std::string& coder, const std::string& path);

// A picture as ImageMagick reads it: 8-bit RGBA, rows top to bottom as the file's row order says.
struct Decoded {
    int width = 0;
    int height = 0;
    Bytes rgba;
};
Decoded DecodeWithImageMagick(const std::string& path);

// How exactly two pictures must agree: channel bits compared (5-5-5, 5-6-5 or 8-8-8) and alpha.
struct Precision {
    int redBits = 8;
    int greenBits = 8;
    int blueBits = 8;
    bool alpha = false;
};
constexpr Precision kExact{8, 8, 8, false};
constexpr Precision kExactWithAlpha{8, 8, 8, true};
constexpr Precision k555{5, 5, 5, false};
constexpr Precision k565{5, 6, 5, false};

// Every pixel of ours (through GetPixelARGB) against ImageMagick's picture.
testing::AssertionResult SamePixels(const QV::Graphic::ImageData& ours, const Decoded& theirs, Precision precision);

}  // namespace imagefiles
