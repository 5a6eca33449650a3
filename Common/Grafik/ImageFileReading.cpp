// Helpers of the image-file readers.
#include "Grafik/ImageFileReading.h"

#include <algorithm>
#include <cstring>
#include <vector>

void ReadStoredRows(IIOStream& file, uint64_t fileSize, QV::Graphic::ImageData& image, uint32_t storedRowBytes,
                    bool bottomUp)
{
    const int32_t height = image.GetHeight();
    const int32_t rowBytes = image.GetRowSize();
    if (!image.GetData() || rowBytes <= 0 || height <= 0 || storedRowBytes == 0)
        return;
    const uint64_t position = file.GetPosition();
    const uint64_t left = position < fileSize ? fileSize - position : 0;
    const uint64_t wanted = std::min<uint64_t>(static_cast<uint64_t>(storedRowBytes) * static_cast<uint64_t>(height), left);
    if (wanted == 0)
        return;
    std::vector<uint8_t> block(static_cast<size_t>(wanted));
    const size_t got = file.ReadBlock(block.data(), static_cast<uint32_t>(block.size()));
    for (int32_t r = 0; r < height; ++r) {
        const size_t offset = static_cast<size_t>(r) * storedRowBytes;
        if (offset >= got)
            break;
        const size_t count = std::min<size_t>(static_cast<size_t>(rowBytes), got - offset);
        std::memcpy(image.GetRow(bottomUp ? height - 1 - r : r), block.data() + offset, count);
    }
}
