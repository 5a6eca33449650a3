// How much pixel memory an image file may make a loader take: never more than its own bytes
// could describe. Run-length data packs at most a few hundred pixel bytes into one file
// byte, so 1024 leaves room for every real file, short ones included, while a size field
// alone cannot ask for gigabytes.
#pragma once

#include <cstdint>

constexpr int64_t kMaxPixelBytesPerFileByte = 1024;

inline bool PixelBytesFitFile(int64_t pixelBytes, uint64_t fileSize)
{
    return pixelBytes >= 0 && static_cast<uint64_t>(pixelBytes) <= fileSize * kMaxPixelBytesPerFileByte;
}
