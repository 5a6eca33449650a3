// Image::PutImage: drawing a sprite image straight into a page's pixel memory, with colour key,
// mirroring, 50 % blends, shadows, run lists and alpha.
#include "Grafik/GFXPage.h"
#include "Grafik/Image.h"
#include "Grafik/PageArea.h"
#include "Grafik/Palette.h"
#include "core/Log.h"

#include <algorithm>
#include <cstring>

using QV::Graphic::GFXPage;

namespace {

typedef QV::Graphic::tPageArea Visible;

// Reads a little-endian pixel of 1 to 3 bytes; the 4-byte case copies the word in host byte order.
uint32_t ReadPixel(const uint8_t* p, int32_t bytes)
{
    switch (bytes) {
    case 1: return p[0];
    case 2: return static_cast<uint32_t>(p[0] | p[1] << 8);
    case 3: return p[0] | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16;
    default: {
        uint32_t v;
        std::memcpy(&v, p, 4);
        return v;
    }
    }
}

// Writes the lowest bytes first, keeping only as many bytes as the pixel has.
void WritePixel(uint8_t* p, int32_t bytes, uint32_t v)
{
    for (int32_t i = 0; i < bytes; ++i)
        p[i] = static_cast<uint8_t>(v >> (8 * i));
}

// Each 5-5-5 or 5-6-5 channel without its lowest bit, so that halves of two pixels add up.
uint32_t HalfMask(uint8_t depth)
{
    // Example for 5-6-5: white 0xFFFF masks to 0xF79E. Added to black and shifted right once, it
    // gives 0x7BCF, a middle grey, with no carry crossing into the next channel.
    return depth == 15 ? 0x7BDE : 0xF79E;
}

uint8_t* PageAt(GFXPage* page, int32_t x, int32_t y, int32_t bytes)
{
    // With bytes = 1, x is a byte index, which is how CopyPackedRows addresses packed rows.
    return page->GetData() + static_cast<ptrdiff_t>(y) * page->GetPitch() + static_cast<ptrdiff_t>(x) * bytes;
}

// Rows of whole bytes: 1- and 4-bit pages take the visible bytes only.
void CopyPackedRows(const Image& image, GFXPage* page, const Visible& v, int32_t pixelsPerByte)
{
    // Example on a 4-bit page: left 5 and width 6 give pageByte 2 and lastPageByte 5, and bytes is
    // 6/2 = 3. A 1-bit page counts from pageByte through lastPageByte. Both are then limited by
    // the image row and the page pitch.
    const int32_t pageByte = v.left / pixelsPerByte;
    const int32_t lastPageByte = (v.left + v.width - 1) / pixelsPerByte;
    const int32_t imageByte = v.clipX / pixelsPerByte;
    int32_t bytes = pixelsPerByte == 8 ? lastPageByte - pageByte + 1 : v.width / 2;
    bytes = std::min(bytes, static_cast<int32_t>(image.GetRowSize()) - imageByte);
    bytes = std::min(bytes, page->GetPitch() - pageByte);
    if (bytes <= 0)
        return;
    for (int32_t i = 0; i < v.height; ++i)
        std::memcpy(PageAt(page, pageByte, v.top + i, 1),
                    image.GetData() + static_cast<size_t>(v.clipY + i) * image.GetRowSize() + imageByte,
                    static_cast<size_t>(bytes));
}

void CopyRows(const Image& image, GFXPage* page, const Visible& v, int32_t bytes)
{
    // Image and page share the depth here, so rows are copied unchanged.
    for (int32_t i = 0; i < v.height; ++i)
        std::memcpy(PageAt(page, v.left, v.top + i, bytes),
                    image.GetData() + static_cast<size_t>(v.clipY + i) * image.GetRowSize() +
                        static_cast<size_t>(v.clipX) * bytes,
                    static_cast<size_t>(v.width) * bytes);
}

// Plain writes the source pixel, Half averages it with the page pixel, and Shadow halves it where
// the shadow image is not transparent.
enum class KeyedEffect { Plain, Shadow, Half };

// The colour-keyed draw, mirrored when asked; keyMask selects the compared bits.
void CopyKeyed(const Image& image, GFXPage* page, const Visible& v, int32_t bytes, uint32_t flags, uint32_t keyMask,
               KeyedEffect effect, const Image* shadow)
{
    // The key is compared after masking: 0xFF on 8-bit pages, 0xFFFF on 15/16-bit pages and
    // 0xFFFFFF on 24-bit pages.
    const uint32_t key = image.GetTransparentValue() & keyMask;
    const uint32_t half = HalfMask(page->GetDepth());
    for (int32_t i = 0; i < v.height; ++i) {
        // Mirroring reads rows from the other end. With height 10, clipY 0 and i 0, row 9 is read.
        const int32_t row = (flags & Image::PUT_MIRROR_Y) ? image.GetHeight() - 1 - v.clipY - i : v.clipY + i;
        const uint8_t* source = image.GetData() + static_cast<size_t>(row) * image.GetRowSize();
        uint8_t* target = PageAt(page, v.left, v.top + i, bytes);
        for (int32_t j = 0; j < v.width; ++j, target += bytes) {
            const int32_t column = (flags & Image::PUT_MIRROR_X) ? image.GetWidth() - 1 - v.clipX - j : v.clipX + j;
            uint32_t s = ReadPixel(source + static_cast<size_t>(column) * bytes, bytes);
            if ((s & keyMask) == key)
                continue;
            if (effect == KeyedEffect::Half)
                s = ((s & half) + (ReadPixel(target, bytes) & half)) >> 1;
            else if (effect == KeyedEffect::Shadow && shadow->GetPixel(column, row) != shadow->GetTransparentValue())
                s = (s & half) >> 1;
            WritePixel(target, bytes, s);
        }
    }
}

// The shadow image must have the image's size and, after a conversion if needed, the page's depth.
bool ShadowUsable(const Image& image, Image* shadow, uint8_t pageDepth)
{
    // The shadow is converted in place when its depth differs, so the caller's shadow image keeps
    // the new depth.
    if (!shadow || !shadow->GetData() || shadow->GetWidth() != image.GetWidth() ||
        shadow->GetHeight() != image.GetHeight()) {
        Log("Fehler: Image.PutImage No MaskImage found for Mask Operation.");
        return false;
    }
    if (shadow->GetDepth() != pageDepth)
        shadow->Convert(pageDepth, nullptr);
    if (shadow->GetDepth() != pageDepth) {
        Log("Fehler: Image.PutImage MaskImage depth does not match");
        return false;
    }
    return true;
}

}  // namespace

int Image::PutImage(GFXPage* page, int32_t x, int32_t y, uint32_t flags, Image* second)
{
    if (!pixels)
        return 0;
    if (!page) {
        Log("Image.PutImage: pPage = NULL");
        return 0;
    }
    const uint8_t pageDepth = page->GetDepth();
    // Only flags exactly equal to PUT_ALPHA keep an 8-bit image unconverted. Any other mismatch
    // converts this image in place, and its depth stays changed.
    if (depth != pageDepth && !(flags == PUT_ALPHA && depth == 8)) {
        // Indexed images take the page's palette on 8-bit pages, a grey ramp elsewhere.
        Palette palette(Palette::GetGreyPalette(256));
        if (pageDepth == 8)
            page->GetPalette(&palette);
        if (!Convert(pageDepth, &palette)) {
            Log("Image.PutImage: Depth %u is not equal to actual screen %d.", static_cast<unsigned>(depth),
                static_cast<int>(pageDepth));
            return 0;
        }
    }
    // PUT_AUTO becomes a compressed draw when a run list exists, and a plain copy otherwise.
    if (flags == PUT_AUTO)
        flags = runList ? static_cast<uint32_t>(PUT_COMPRESSED) : 0u;

    x += page->GetOriginX();
    y += page->GetOriginY();
    Visible v;
    // Fully clipped counts as success. From here on only a failed conversion, a null page or
    // missing pixels have returned 0.
    if (!QV::Graphic::ClipToPage(*page, x, y, width, height, v))
        return 1;

    QV::Graphic::PageAccess access(page);
    if (!page->GetData())
        return 1;
    // A pixel size of 0 leaves pageAt null.
    const int32_t bytes = static_cast<int32_t>(BytesPerPixel(pageDepth));
    const int32_t imageBytes = static_cast<int32_t>(BytesPerPixel(depth));
    uint8_t* pageAt = bytes ? PageAt(page, v.left, v.top, bytes) : nullptr;
    // imageAt points at the first visible image pixel, for the compressed and alpha paths.
    const uint8_t* imageAt = pixels + static_cast<size_t>(v.clipY) * GetRowSize() +
                             static_cast<size_t>(v.clipX) * imageBytes;
    const bool keyed = (flags & PUT_TRANSPARENT) != 0;
    // The order of the tests in each case is the precedence of the flags.
    switch (pageDepth) {
    case 1:
    case 4:
        // 1- and 4-bit pages only get plain copies; compressed and transparent draws are just
        // logged.
        if (flags & PUT_COMPRESSED)
            Log(pageDepth == 1 ? "1-bit-Compressed not supported yet\n" : "4-bit-Compressed not supported yet\n");
        else if (keyed)
            Log(pageDepth == 1 ? "1-bit transparent not supported yet\n" : "4-bit transparent not supported yet\n");
        else
            CopyPackedRows(*this, page, v, pageDepth == 1 ? 8 : 2);
        break;
    case 8:
        if (flags & PUT_COMPRESSED)
            PutCompressed(page, pageAt, imageAt, v.width, v.height, v.clipX, v.clipY, bytes);
        else if (keyed)
            CopyKeyed(*this, page, v, bytes, flags, 0xFF, KeyedEffect::Plain, nullptr);
        else
            CopyRows(*this, page, v, bytes);
        break;
    case 15:
    case 16:
        // The precedence is compressed, alpha, alpha mask, shadow, half, then plain. Shadow and
        // half apply only together with PUT_TRANSPARENT.
        if (flags & PUT_COMPRESSED)
            PutCompressed(page, pageAt, imageAt, v.width, v.height, v.clipX, v.clipY, bytes);
        else if (flags & PUT_ALPHA)
            PutCompressedAlpha(page, pageAt, imageAt, v.width, v.height, v.clipX, v.clipY, bytes, second);
        else if (flags & PUT_ALPHAMASK)
            PutCompressedAlphaMask(page, pageAt, imageAt, v.width, v.height, v.clipX, v.clipY, bytes, second);
        else if (keyed && (flags & PUT_SHADOW)) {
            if (ShadowUsable(*this, second, pageDepth))
                CopyKeyed(*this, page, v, bytes, flags, 0xFFFF, KeyedEffect::Shadow, second);
        } else if (keyed)
            CopyKeyed(*this, page, v, bytes, flags, 0xFFFF, (flags & PUT_HALF) ? KeyedEffect::Half : KeyedEffect::Plain,
                      nullptr);
        else
            CopyRows(*this, page, v, bytes);
        break;
    case 24:
    case 32:
        // On 24- and 32-bit pages alpha is used only without PUT_TRANSPARENT, and a transparent
        // shadow draw only logs.
        if (flags & PUT_COMPRESSED)
            PutCompressed(page, pageAt, imageAt, v.width, v.height, v.clipX, v.clipY, bytes);
        else if (!keyed && (flags & PUT_ALPHA))
            PutCompressedAlpha(page, pageAt, imageAt, v.width, v.height, v.clipX, v.clipY, bytes, second);
        else if (!keyed)
            CopyRows(*this, page, v, bytes);
        else if (flags & PUT_SHADOW)
            Log("Status: Image.PutImage Baustelle.");
        else
            CopyKeyed(*this, page, v, bytes, flags, pageDepth == 24 ? 0xFFFFFF : 0xFFFFFFFF, KeyedEffect::Plain,
                      nullptr);
        break;
    default: Log("Fehler: Image.PutImage Unsupported Format %lu.", static_cast<unsigned long>(depth)); break;
    }
    return 1;
}
