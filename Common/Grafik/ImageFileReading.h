// Helpers of the image-file readers: how much pixel memory a file may make a loader take,
// and reading a file's stored rows into a buffer.
#pragma once

#include "Grafik/ImageData.h"
#include "io/IOStream.h"

#include <cstdint>

// Never more pixel memory than a file's own bytes could describe. Run-length data packs at
// most a few hundred pixel bytes into one file byte, so 1024 leaves room for every real
// file, short ones included, while a size field alone cannot ask for gigabytes.
constexpr int64_t kMaxPixelBytesPerFileByte = 1024;

inline bool PixelBytesFitFile(int64_t pixelBytes, uint64_t fileSize)
{
    return pixelBytes >= 0 && static_cast<uint64_t>(pixelBytes) <= fileSize * kMaxPixelBytesPerFileByte;
}

// The largest image there is in this system: 16384 pixels on a side and 256 MiB of pixels.
// A file's size fields are held against it before anything is allocated, since run-length
// data can make a small file ask for gigabytes.
constexpr int64_t kMaxImageSide = 16384;
constexpr int64_t kMaxImagePixelBytes = int64_t(256) << 20;

inline bool ImageSizeAllowed(int64_t width, int64_t height, int64_t pixelBytes)
{
    return width >= 0 && height >= 0 && width <= kMaxImageSide && height <= kMaxImageSide && pixelBytes >= 0 &&
           pixelBytes <= kMaxImagePixelBytes;
}

// Reads height stored rows of storedRowBytes each (the row size and any padding) from the
// stream's position straight into the image, the first into the last image row when
// bottomUp. Rows the file does not hold stay as they are.
void ReadStoredRows(IIOStream& file, uint64_t fileSize, QV::Graphic::ImageData& image, uint32_t storedRowBytes,
                    bool bottomUp);
