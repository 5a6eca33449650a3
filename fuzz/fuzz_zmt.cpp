// Fuzz target: the ZMT loader over arbitrary file contents, then a conversion of what it made.
#include "Grafik/ImageFormatManager.h"

#include "ScratchFile.h"

#include <cstddef>
#include <cstdint>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static ScratchFile scratch(".zmt");
    if (!scratch.Write(data, size))
        return 0;

    // The handler registered at start-up.
    static CAbstractFormatInterface* format = ImageFormatManager::Instance()->GetFormats().at("ZMT Image");
    format->IsFileOfType(scratch.Name());
    std::unique_ptr<QV::Graphic::ImageData> image(format->LoadImageData(scratch.Name()));
    if (image) {
        std::unique_ptr<QV::Graphic::ImageData> wide(image->ConvertTo(QV::Graphic::X8R8G8B8));
        image->GetPixelARGB(image->GetWidth() - 1, image->GetHeight() - 1);
    }
    return 0;
}
