// Fuzz target: the BMP loader over arbitrary file contents, then a conversion of what it made.
#include "Grafik/ImageFormatManager.h"

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

namespace {

// One scratch file per process; the loaders read files by name.
// Removed when the run ends.
struct Scratch {
    std::string name;
    ~Scratch() { unlink(name.c_str()); }
};

const std::string& ScratchFile()
{
    static Scratch scratch{"/tmp/qvfuzz-bmp-" + std::to_string(getpid()) + ".bmp"};
    return scratch.name;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FILE* file = std::fopen(ScratchFile().c_str(), "wb");
    if (!file)
        return 0;
    std::fwrite(data, 1, size, file);
    std::fclose(file);

    // The handler registered at start-up.
    static CAbstractFormatInterface* format = ImageFormatManager::Instance()->GetFormats().at("BMP Image");
    format->IsFileOfType(ScratchFile().c_str());
    std::unique_ptr<QV::Graphic::ImageData> image(format->LoadImageData(ScratchFile().c_str()));
    if (image) {
        std::unique_ptr<QV::Graphic::ImageData> wide(image->ConvertTo(QV::Graphic::R8G8B8));
        image->GetPixelARGB(image->GetWidth() - 1, image->GetHeight() - 1);
    }
    return 0;
}
