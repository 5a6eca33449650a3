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
    const uint64_t wanted = std::min<uint64_t>(static_cast<uint64_t>(storedRowBytes) * static_cast<uint64_t>(height),
                                               left);
    if (wanted == 0)
        return;
    // Rows without padding in an image without gaps: one read straight into the image, and
    // bottom-up rows put in order by swapping them in place.
    if (storedRowBytes == static_cast<uint32_t>(rowBytes) && image.GetPitch() == rowBytes) {
        const uint32_t got = file.ReadBlock(image.GetData(), static_cast<uint32_t>(wanted));
        if (!bottomUp)
            return;
        const int32_t rows = static_cast<int32_t>(got / storedRowBytes);
        const uint32_t partial = got % storedRowBytes;
        std::vector<uint8_t> swap(static_cast<size_t>(rowBytes));
        // The rows read stand at the top; the first belongs at the bottom.
        const int32_t full = rows + (partial ? 1 : 0);
        for (int32_t r = 0; r < full / 2; ++r) {
            uint8_t* a = image.GetRow(r);
            uint8_t* b = image.GetRow(full - 1 - r);
            std::memcpy(swap.data(), a, swap.size());
            std::memcpy(a, b, swap.size());
            std::memcpy(b, swap.data(), swap.size());
        }
        if (full < height) {
            // Rows the file did not hold stay as they were: move the read ones down.
            for (int32_t r = full - 1; r >= 0; --r)
                std::memcpy(image.GetRow(height - full + r), image.GetRow(r), static_cast<size_t>(rowBytes));
            std::memset(image.GetRow(0), 0, static_cast<size_t>(rowBytes) * static_cast<size_t>(height - full));
        }
        return;
    }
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
