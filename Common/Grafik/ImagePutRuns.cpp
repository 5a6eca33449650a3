// The run-list draws of Image: opaque runs copied, blended by an alpha mask, or used as alpha
// values for one colour.
#include "Grafik/CompressList.h"
#include "Grafik/GFXPage.h"
#include "Grafik/Image.h"
#include "core/Log.h"

#include <cstring>

using QV::Graphic::ForEachDrawnRun;
using QV::Graphic::GFXPage;

namespace {

// Assembles a 16-bit value from two bytes, low byte first, so the result does not depend on the
// host's byte order or on alignment.
uint16_t ReadWord(const uint8_t* p)
{
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}

void WriteWord(uint8_t* p, uint32_t v)
{
    // Only the low 16 bits of v are stored, low byte first; any higher bits are dropped.
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}

// (a × w + b × (32 − w)) >> 5 for one channel.
uint32_t Mix(uint32_t a, uint32_t b, uint32_t w)
{
    // The weight w runs from 0 to 31 (alpha >> 3), so w = 0 returns b unchanged and w = 31 still
    // keeps 1/32 of b. Example: a = 31, b = 0, w = 16 gives 496 >> 5 = 15.
    return (a * w + b * (32 - w)) >> 5;
}

// Field layouts of 15- and 16-bit pixels.
struct Fields {
    uint32_t redShift, greenShift, greenMask;
};

Fields FieldsOf(uint8_t depth)
{
    // Any depth other than 15 gets the 5-6-5 layout.
    return depth == 15 ? Fields{10, 5, 31} : Fields{11, 5, 63};
}

uint32_t MixWords(uint32_t c, uint32_t d, uint32_t w, const Fields& f)
{
    // c is the colour weighted by w and d the colour under it. Bits outside the three fields, such
    // as bit 15 of a 15-bit word, come out as zero.
    const uint32_t red = Mix((c >> f.redShift) & 31, (d >> f.redShift) & 31, w);
    const uint32_t green = Mix((c >> f.greenShift) & f.greenMask, (d >> f.greenShift) & f.greenMask, w);
    const uint32_t blue = Mix(c & 31, d & 31, w);
    return red << f.redShift | green << f.greenShift | blue;
}

}  // namespace

void Image::PutCompressed(GFXPage* page, uint8_t* pageAt, const uint8_t* imageAt, int32_t w, int32_t h, int32_t clipX,
                          int32_t clipY, int32_t bytesPerPixel)
{
    if (!runList) {
        Log("Fehler: Image.PutCompressed No CompressList found.");
        return;
    }
    // A zero-sized area or a negative clip draws nothing and logs nothing.
    if (!page || !pageAt || !imageAt || w <= 0 || h <= 0 || clipX < 0 || clipY < 0)
        return;
    const int32_t pitch = page->GetPitch();
    const uint32_t rowSize = GetRowSize();
    ForEachDrawnRun(runList, runListSize, width, clipX, clipY, w, h, [&](uint32_t row, uint32_t column, uint32_t n) {
        // row and column are added to pageAt and imageAt as offsets, so both pointers must already
        // address the first visible pixel. Page rows step by the pitch and image rows by the
        // image's row size, and these two may differ.
        std::memcpy(pageAt + static_cast<ptrdiff_t>(row) * pitch + column * bytesPerPixel,
                    imageAt + static_cast<size_t>(row) * rowSize + column * bytesPerPixel,
                    static_cast<size_t>(n) * bytesPerPixel);
    });
}

void Image::PutCompressedAlphaMask(GFXPage* page, uint8_t* pageAt, const uint8_t* imageAt, int32_t w, int32_t h,
                                   int32_t clipX, int32_t clipY, int32_t bytesPerPixel, Image* mask)
{
    // The mask's alpha values are read at the image's places: it must match the image's size.
    if (!mask || !mask->GetData() || mask->GetWidth() != width || mask->GetHeight() != height ||
        mask->GetDepth() != 8) {
        Log("Fehler: Image.PutCompressedAlphaMask No MaskImage found.");
        return;
    }
    if (!mask->GetCompressList()) {
        Log("Fehler: Image.PutCompressedAlphaMask No CompressList found.");
        return;
    }
    if (depth != 15 && depth != 16) {
        Log("Fehler: Image.PutAlphaMaskSector Unsupported Imageformat for Operation.");
        return;
    }
    if (!page || !pageAt || !imageAt || w <= 0 || h <= 0 || clipX < 0 || clipY < 0 || bytesPerPixel != 2)
        return;
    const int32_t pitch = page->GetPitch();
    const uint32_t rowSize = GetRowSize();
    // imageAt arrives already at the visible start, but the mask is addressed from its own data.
    // That is why its pointer is moved here by the clip offset.
    const uint8_t* alpha = mask->GetData() + static_cast<size_t>(clipY) * mask->GetRowSize() + clipX;
    const bool sixteen = depth == 16;
    // The runs come from the mask's compress list, not from the image's, so the mask alone decides
    // which pixels are touched.
    ForEachDrawnRun(mask->GetCompressList(), mask->GetCompressListSize(), width, clipX, clipY, w, h,
                    [&](uint32_t row, uint32_t column, uint32_t n) {
                        uint8_t* d = pageAt + static_cast<ptrdiff_t>(row) * pitch + column * 2;
                        const uint8_t* s = imageAt + static_cast<size_t>(row) * rowSize + column * 2;
                        const uint8_t* a = alpha + static_cast<size_t>(row) * mask->GetRowSize() + column;
                        for (uint32_t i = 0; i < n; ++i, d += 2, s += 2) {
                            // Alpha 0 gives weight 0, which leaves the page pixel as it was. Alpha
                            // 255 gives weight 31.
                            const uint32_t weight = a[i] >> 3;
                            const uint32_t sv = ReadWord(s), dv = ReadWord(d);
                            if (!sixteen) {
                                WriteWord(d, MixWords(sv, dv, weight, FieldsOf(15)));
                                continue;
                            }
                            // 6-bit green is blended at 5 bits and keeps its lowest bit clear.
                            const uint32_t red = Mix(sv >> 11, dv >> 11, weight);
                            // Worked example: source green 63, page green 0, weight 31 gives 1953
                            // >> 6 = 30, then << 1 = 60.
                            const uint32_t green = (((sv >> 5 & 63) * weight + (dv >> 5 & 63) * (32 - weight)) >> 6)
                                                   << 1;
                            const uint32_t blue = Mix(sv & 31, dv & 31, weight);
                            WriteWord(d, red << 11 | green << 5 | blue);
                        }
                    });
}

void Image::PutCompressedAlpha(GFXPage* page, uint8_t* pageAt, const uint8_t* imageAt, int32_t w, int32_t h,
                               int32_t clipX, int32_t clipY, int32_t bytesPerPixel, Image* colourSource)
{
    if (!page) {
        Log("Fehler: Image.PutCompressedAlpha No ActualPage found.");
        return;
    }
    if (!runList) {
        Log("Fehler: Image.PutCompressedAlpha No CompressList found.");
        return;
    }
    const uint8_t pageDepth = page->GetDepth();
    if (pageDepth != 15 && pageDepth != 16 && pageDepth != 24 && pageDepth != 32) {
        Log("Fehler: Image.PutAlphaSector Unsupported Imageformat for Operation.");
        return;
    }
    if (!pageAt || !imageAt || w <= 0 || h <= 0 || clipX < 0 || clipY < 0 || bytesPerPixel <= 0)
        return;
    // Without a colour source the colour is 0. For a 2-byte page it is read as a 15- or 16-bit
    // word; for wider pages byte k of it blends into byte k of the pixel.
    const uint32_t c = colourSource ? colourSource->GetTransparentValue() : 0;
    const int32_t pitch = page->GetPitch();
    const uint32_t rowSize = GetRowSize();
    // Only the first byte of each image pixel is read, as the alpha. The byte count is used only
    // to step to the next pixel.
    const uint32_t imageBytes = depth == 15 ? 2 : depth / 8;
    const Fields fields = FieldsOf(pageDepth);
    ForEachDrawnRun(runList, runListSize, width, clipX, clipY, w, h, [&](uint32_t row, uint32_t column, uint32_t n) {
        uint8_t* d = pageAt + static_cast<ptrdiff_t>(row) * pitch + column * bytesPerPixel;
        const uint8_t* a = imageAt + static_cast<size_t>(row) * rowSize + column * imageBytes;
        for (uint32_t i = 0; i < n; ++i, d += bytesPerPixel, a += imageBytes) {
            // Alpha 0 to 7 gives weight 0, which would leave the pixel unchanged, so the blend is
            // skipped.
            if (*a <= 7)
                continue;
            const uint32_t weight = *a >> 3;
            // The field layout was chosen from the page depth, so 15 and 16-bit pages take this
            // path. 24 and 32-bit pages blend bytes instead.
            if (bytesPerPixel == 2) {
                WriteWord(d, MixWords(c, ReadWord(d), weight, fields));
                continue;
            }
            // Only the three colour bytes are blended; a fourth byte of a 32-bit pixel is kept as
            // it was.
            for (int32_t k = 0; k < 3; ++k)
                d[k] = static_cast<uint8_t>(Mix((c >> (8 * k)) & 0xFF, d[k], weight));
        }
    });
}
