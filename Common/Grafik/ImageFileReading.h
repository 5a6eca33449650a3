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

// Reads height stored rows of storedRowBytes each (the row size and any padding) from the
// stream's position straight into the image, the first into the last image row when
// bottomUp. Rows the file does not hold stay as they are.
void ReadStoredRows(IIOStream& file, uint64_t fileSize, QV::Graphic::ImageData& image, uint32_t storedRowBytes,
                    bool bottomUp);
