// Fuzz target: device-independent bitmap blocks as the clipboard hands them over, read into an
// image buffer and written back into a block.
#include "Grafik/DIBConvert.h"
#include "plat/heap.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    HGLOBAL block = GlobalAlloc(GHND, size);
    if (!block)
        return 0;
    if (size)
        std::memcpy(GlobalLock(block), data, size);
    GlobalUnlock(block);
    QV::Graphic::ImageData image = CreateImageFromHDIB(block);
    GlobalFree(block);
    if (image.GetData()) {
        HGLOBAL again = CreateHDIBFromImage(image);
        GlobalFree(again);
    }
    return 0;
}
