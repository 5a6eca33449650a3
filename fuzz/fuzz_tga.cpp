// Fuzz target: the TGA loader over arbitrary file contents, and one read of what it made.
#include "Grafik/ImageFormatManager.h"

#include "ScratchFile.h"

#include <cstddef>
#include <cstdint>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static ScratchFile scratch(".tga");
    if (!scratch.Write(data, size))
        return 0;

    // The handler registered at start-up.
    static CAbstractFormatInterface* format = ImageFormatManager::Instance()->GetFormats().at("TGA Image");
    format->IsFileOfType(scratch.Name());
    std::unique_ptr<QV::Graphic::ImageData> image(format->LoadImageData(scratch.Name()));
    if (image)
        image->GetPixelARGB(image->GetWidth() - 1, image->GetHeight() - 1);
    return 0;
}
