// Helpers of the image-file readers.
#include "Grafik/ImageFileReading.h"

#include <algorithm>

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
    // Top-down rows without padding in an image without gaps: one read does it all.
    if (!bottomUp && storedRowBytes == static_cast<uint32_t>(rowBytes) && image.GetPitch() == rowBytes) {
        file.ReadBlock(image.GetData(), static_cast<uint32_t>(wanted));
        return;
    }
    // Otherwise each row goes straight to its place; padding is read into a scrap buffer.
    const uint32_t padding = storedRowBytes > static_cast<uint32_t>(rowBytes) ? storedRowBytes - rowBytes : 0;
    uint8_t scrap[64];
    uint64_t remaining = wanted;
    for (int32_t r = 0; r < height && remaining > 0; ++r) {
        const uint32_t count = static_cast<uint32_t>(std::min<uint64_t>(static_cast<uint64_t>(rowBytes), remaining));
        if (file.ReadBlock(image.GetRow(bottomUp ? height - 1 - r : r), count) < count)
            return;
        remaining -= count;
        uint32_t skip = static_cast<uint32_t>(std::min<uint64_t>(padding, remaining));
        remaining -= skip;
        while (skip > 0) {
            const uint32_t piece = std::min<uint32_t>(skip, sizeof scrap);
            if (file.ReadBlock(scrap, piece) < piece)
                return;
            skip -= piece;
        }
    }
}
