// What of a w x h rectangle at (x, y) (the page's origin already added) a page shows: its
// clip rectangle (inclusive) held to the page itself. And the drawing bracket of pages whose
// memory must be locked (format flag bit 31).
#pragma once

#include "Grafik/GFXPage.h"

#include <algorithm>
#include <cstdint>

namespace QV::Graphic {

struct tPageArea {
    int32_t left, top;     // page position of the first visible pixel
    int32_t clipX, clipY;  // what was cut at the rectangle's left and top
    int32_t width, height;
};

// False when nothing of the rectangle is visible.
inline bool ClipToPage(const GFXPage& page, int32_t x, int32_t y, int32_t w, int32_t h, tPageArea& area)
{
    const int64_t left = std::max<int64_t>({x, page.GetClipLeft(), 0});
    const int64_t top = std::max<int64_t>({y, page.GetClipTop(), 0});
    const int64_t right = std::min<int64_t>(
        {static_cast<int64_t>(x) + w - 1, page.GetClipRight(), static_cast<int64_t>(page.GetWidth()) - 1});
    const int64_t bottom = std::min<int64_t>(
        {static_cast<int64_t>(y) + h - 1, page.GetClipBottom(), static_cast<int64_t>(page.GetHeight()) - 1});
    if (left > right || top > bottom)
        return false;
    area = {static_cast<int32_t>(left),
            static_cast<int32_t>(top),
            static_cast<int32_t>(left - x),
            static_cast<int32_t>(top - y),
            static_cast<int32_t>(right - left + 1),
            static_cast<int32_t>(bottom - top + 1)};
    return true;
}

class PageAccess {
public:
    explicit PageAccess(GFXPage* accessed) : page(accessed), locked((accessed->GetFormatFlags() & kLockedPage) != 0)
    {
        if (locked)
            page->BeginDraw();
    }
    ~PageAccess()
    {
        if (locked)
            page->EndDraw();
    }
    PageAccess(const PageAccess&) = delete;
    PageAccess& operator=(const PageAccess&) = delete;

    static constexpr uint32_t kLockedPage = 0x80000000u;

private:
    GFXPage* page;
    bool locked;
};

}  // namespace QV::Graphic
