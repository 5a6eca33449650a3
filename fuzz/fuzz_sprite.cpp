// Fuzz target: sprite-image files (engine image files with run lists, button images, TGA
// files) over arbitrary contents, each drawn through its run list and keyed onto a small page.
#include "Grafik/GFXPage.h"
#include "Grafik/Image.h"
#include "io/MemoryStream.h"

#include "ScratchFile.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

class Page : public QV::Graphic::GFXPage {
public:
    explicit Page(uint8_t pageDepth)
    {
        Create(nullptr, 24, 16, pageDepth);
        memory.assign(static_cast<size_t>(pitch) * height, 0);
        pixels = memory.data();
        SetClip(2, 1, 20, 13);
    }
    std::vector<uint8_t> memory;
};

void Draw(Image& image, int32_t x, int32_t y)
{
    static Page pages[] = {Page(8), Page(16), Page(24), Page(32)};
    Page& page = pages[(x & 0x7FFFFFFF) % 4];
    // The first draw takes the image to the page's depth for good; the later ones start from
    // copies of what it made, as a sprite drawn again onto the same page would.
    Image copy(image);
    copy.PutImage(&page, x % 32 - 8, y % 24 - 6, Image::PUT_COMPRESSED, nullptr);
    Image keyed(copy);
    keyed.PutImage(&page, y % 32 - 8, x % 24 - 6, Image::PUT_TRANSPARENT | Image::PUT_MIRROR_X, nullptr);
    Image alpha(copy);
    alpha.PutImage(&page, 0, 0, Image::PUT_ALPHAMASK, &image);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static ScratchFile scratch(".zmt");
    if (!scratch.Write(data, size))
        return 0;
    const int32_t x = size > 1 ? data[size - 1] : 0;
    const int32_t y = size > 2 ? data[size - 2] : 0;

    Image zmt(scratch.Name());
    Draw(zmt, x, y);
    MemoryStream stream(data, static_cast<uint32_t>(size), 1);
    Image streamed(&stream);
    Draw(streamed, y, x);

    Image button;
    button.LoadBTN(scratch.Name(), static_cast<uint8_t>(size % 2 ? 16 : 8));
    Draw(button, x, x);
    Image tga;
    tga.LoadTGA(scratch.Name());
    Draw(tga, y, y);
    return 0;
}
