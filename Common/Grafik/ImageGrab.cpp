// The other page operations of Image: a colour-replacing draw, a horizontally scaled draw and
// taking pixels back from a page.
#include "Grafik/GFXPage.h"
#include "Grafik/Image.h"
#include "Grafik/PageArea.h"
#include "core/Log.h"

#include <algorithm>
#include <cmath>
#include <cstring>

using namespace QV::Graphic;

namespace {

uint8_t* PageRow(GFXPage* page, int32_t y)
{
    // Rows are reached through the pitch, which may be wider than width times bytes.
    return page->GetData() + static_cast<ptrdiff_t>(y) * page->GetPitch();
}

}  // namespace

int Image::PutImageReplaceColor(GFXPage* page, int32_t x, int32_t y, uint8_t from, uint8_t to)
{
    if (!page) {
        Log("Image.PutImageReplaceColor: pPage = NULL");
        return 0;
    }
    // Returns 0 when the depths differ, when there are no pixels, or when the image is clipped
    // away entirely.
    if (depth != page->GetDepth() || !pixels)
        return 0;
    x += page->GetOriginX();
    y += page->GetOriginY();
    tPageArea area;
    if (!ClipToPage(*page, x, y, width, height, area))
        return 0;
    // Only 8-bit images change page pixels. Other depths return 1 after clipping, without drawing.
    if (depth != 8)
        return 1;
    PageAccess access(page);
    if (!page->GetData())
        return 1;
    // The key is the low byte of the transparent value. Example with from = 3 and to = 9: source 3
    // writes 9, source 5 writes 5, and source pixels equal to the key leave the page pixel
    // unchanged.
    const uint8_t key = static_cast<uint8_t>(transparent);
    for (int32_t i = 0; i < area.height; ++i) {
        const uint8_t* source = pixels + static_cast<size_t>(area.clipY + i) * GetRowSize() + area.clipX;
        uint8_t* target = PageRow(page, area.top + i) + area.left;
        for (int32_t px = 0; px < area.width; ++px) {
            const uint8_t s = source[px];
            if (s != key)
                target[px] = s == from ? to : s;
        }
    }
    return 1;
}

// Each image row is drawn at width times a factor interpolated from table, centred on the image's
// own width. Only 15- and 16-bit images are drawn.
int Image::PutImageScale(GFXPage* page, int32_t x, int32_t y, const float* table, float offset, int32_t count)
{
    if (!page) {
        Log("Image.PutImageScale pPage = NULL.");
        return 0;
    }
    if (depth != page->GetDepth()) {
        Log("Image.PutImageScale Wrong Depth.");
        return 0;
    }
    if (depth == 8 || depth == 24 || depth == 32) {
        Log("Status: Image.PutImageScale %d Bit gibt's noch nicht.", depth);
        return 0;
    }
    if ((depth != 15 && depth != 16) || !pixels || !table || count <= 0)
        return 0;
    PageAccess access(page);
    if (!page->GetData())
        return 0;
    x += page->GetOriginX();
    y += page->GetOriginY();
    for (int32_t i = 0; i < height; ++i) {
        const int64_t py = static_cast<int64_t>(y) + i;
        if (py < 0 || py >= page->GetHeight())
            continue;
        // Where in the table this row stands; a one-row image stands at the offset.
        double p = (height > 1 ? static_cast<double>(count - 1) * i / (height - 1) : 0.0) + offset;
        // The wrap happens once: with count 3, p = 3.5 becomes 0.5.
        if (p >= count)
            p -= count;
        if (!std::isfinite(p))
            continue;
        // A negative p is clamped to 0, and next never passes the last table entry.
        const int32_t k = std::clamp(static_cast<int32_t>(std::max(p, 0.0)), 0, count - 1);
        const int32_t next = std::min(k + 1, count - 1);
        const double factor = table[k] + (static_cast<double>(table[next]) - table[k]) * (p - k);
        const double drawn = width * factor;
        // Rows that would come out narrower than one pixel, or not finite, are skipped.
        if (!std::isfinite(drawn) || drawn < 1.0 || drawn > INT32_MAX / 2)
            continue;
        const int64_t n = static_cast<int64_t>(drawn);
        // Drawn pixel j takes source column j·step. Example: width 100 and n 50 give step 2, and
        // start = x + 25 centres the row.
        const double step = static_cast<double>(width) / n;
        const int64_t start = static_cast<int64_t>(x) + (width - n) / 2;
        // Only the pixels that fall inside the page row are visited.
        const int64_t first = std::max<int64_t>(0, -start);
        const int64_t last = std::min<int64_t>(n, static_cast<int64_t>(page->GetWidth()) - 1 - start);
        const uint8_t* source = pixels + static_cast<size_t>(i) * GetRowSize();
        uint8_t* target = PageRow(page, static_cast<int32_t>(py));
        for (int64_t j = first; j <= last; ++j) {
            // The clamp keeps the column inside the source row when j·step rounds onto the width.
            const int64_t column = std::min<int64_t>(static_cast<int64_t>(j * step), width - 1);
            // Two bytes per pixel, since only 15- and 16-bit images reach this point.
            std::memcpy(target + (start + j) * 2, source + column * 2, 2);
        }
    }
    return 1;
}

// Copies a page rectangle into the existing pixels at the image's current size. Parts off the page
// are left as they were.
int Image::GetImage(GFXPage* page, int32_t x, int32_t y)
{
    if (!page)
        return 0;
    const uint8_t pageDepth = page->GetDepth();
    if ((depth == 15 && pageDepth == 16) || (depth == 16 && pageDepth == 15)) {
        depth = pageDepth;  // the same words, named as the page names them
    } else if (depth != pageDepth) {
        Log("Image::GetImage Depth %u is not equal to actual screen.", static_cast<unsigned>(depth));
        return 0;
    }
    // Returns 0 when the rectangle lies entirely outside the page.
    if (static_cast<int64_t>(x) + width <= 0 || static_cast<int64_t>(y) + height <= 0 || x >= page->GetWidth() ||
        y >= page->GetHeight())
        return 0;
    // Depth 15 is stored in 2 bytes per pixel.
    const uint32_t bytes = depth == 15 ? 2 : depth / 8;
    if (!pixels || bytes == 0)
        return 0;
    PageAccess access(page);
    if (!page->GetData())
        return 0;
    // Example: x = −10, width 50 on a 640-wide page gives left 0 and right 40. The copy is 40
    // pixels wide and starts at image column 10.
    const int32_t left = std::max(x, 0), top = std::max(y, 0);
    const int32_t right = static_cast<int32_t>(std::min<int64_t>(static_cast<int64_t>(x) + width, page->GetWidth()));
    const int32_t bottom = static_cast<int32_t>(std::min<int64_t>(static_cast<int64_t>(y) + height, page->GetHeight()));
    for (int32_t py = top; py < bottom; ++py)
        std::memcpy(pixels + static_cast<size_t>(py - y) * GetRowSize() + static_cast<size_t>(left - x) * bytes,
                    PageRow(page, py) + static_cast<size_t>(left) * bytes, static_cast<size_t>(right - left) * bytes);
    return 1;
}

int Image::GetNewImage(GFXPage* page, int32_t x, int32_t y, int32_t w, int32_t h)
{
    if (!page) {
        Log("Fehler: Image.GetNewImage No ActualPage.");
        return 0;
    }
    // Width and height must fit in 16 bits for Create. The return reports only these checks, not
    // what Create or GetImage did.
    if (w < 0 || h < 0 || w > 0xFFFF || h > 0xFFFF)
        return 0;
    Create(static_cast<uint16_t>(w), static_cast<uint16_t>(h), page->GetDepth(), 0);
    GetImage(page, x, y);
    return 1;
}
