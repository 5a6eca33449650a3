// ContextDescriptor and sprite images: views on an image's pixels and new images from a context.
#include "Grafik/ContextDescriptor.h"
#include "Grafik/Image.h"

#include <algorithm>
#include <cstring>

namespace QV::Graphic {

// Attach does all the work; with a null image it returns false and leaves the context as the
// default constructor made it, apart from disabled.
ContextDescriptor::ContextDescriptor(Image* image, Palette* imagePalette) : ContextDescriptor()
{
    disabled = 0;
    Attach(image, imagePalette);
}

ContextDescriptor::ContextDescriptor(Image* image, int32_t x, int32_t y, int32_t w, int32_t h, Palette* imagePalette)
    : ContextDescriptor()
{
    if (!image)
        return;
    disabled = 0;
    const int32_t imageWidth = image->GetWidth(), imageHeight = image->GetHeight();
    if (w == 0)
        w = imageWidth;
    if (h == 0)
        h = imageHeight;
    depth = image->GetDepth();
    format = FormatFromDepth(depth);
    // SetupDepth sizes rows from the current width, so it gets the image's full width here; pitch
    // and rowSize are set again below for the cut view.
    width = imageWidth;
    SetupDepth();
    const int32_t bytes = GetBytesPerPixel();
    // Below 8 bits the view starts at the row's first byte whatever x is.
    if (bytes == 0)
        x = 0;
    // The view is cut to the image: writes through it never leave the image's pixels.
    const int64_t left = std::max(x, 0), top = std::max(y, 0);
    // Worked example: an image 100 wide, x 90, w 20 gives left 90, right min(110, 100) = 100, so
    // the view is 10 wide.
    const int64_t right = std::min<int64_t>(static_cast<int64_t>(x) + w, imageWidth);
    const int64_t bottom = std::min<int64_t>(static_cast<int64_t>(y) + h, imageHeight);
    // The view steps through whole image rows, so its pitch is the image's row size even when the
    // view is narrower.
    pitch = static_cast<int32_t>(image->GetRowSize());
    if (!image->GetData() || right <= left || bottom <= top) {
        width = height = 0;
        disabled = 1;
        clipLeft = clipTop = 0;
        clipRight = clipBottom = -1;
        return;
    }
    width = static_cast<int32_t>(right - left);
    height = static_cast<int32_t>(bottom - top);
    // Points at the cut rectangle's top-left pixel inside the image's buffer; the image keeps
    // owning the memory.
    data = image->GetData() + top * pitch + left * bytes;
    rowSize = static_cast<int32_t>(RowSizeFor(format, width));
    clipLeft = clipTop = 0;
    clipRight = width - 1;
    clipBottom = height - 1;
    if (depth <= 8 && imagePalette)
        SetPalette(imagePalette);
    // Images with a compress list hand their transparent colour over as the context's colour key.
    if (image->GetCompressList())
        SetColorKey(image->GetTransparentColor(nullptr));
}

bool ContextDescriptor::Attach(Image* image, Palette* imagePalette)
{
    if (!image)
        return false;
    // Pixels and palette the context owned are released before it points at the image's.
    ReleasePixels();
    ReleasePalette();
    disabled = 0;
    data = image->GetData();
    width = image->GetWidth();
    height = image->GetHeight();
    depth = image->GetDepth();
    if (depth <= 8 && imagePalette)
        SetPalette(imagePalette);
    format = FormatFromDepth(depth);
    SetupDepth();
    pitch = rowSize = static_cast<int32_t>(image->GetRowSize());  // image rows follow each other without gaps
    clipLeft = clipTop = 0;
    clipRight = width - 1;
    clipBottom = height - 1;
    // An image without pixels still gives a context with its size and full clip, but disabled.
    if (!data)
        disabled = 1;
    if (image->GetCompressList())
        SetColorKey(image->GetTransparentColor(nullptr));
    return true;
}

Image* ContextDescriptor::CreateImage() const
{
    // Image takes 16-bit sizes, so larger contexts cannot become one.
    if (!data || width <= 0 || height <= 0 || width > 0xFFFF || height > 0xFFFF)
        return nullptr;
    Image* image = new Image(static_cast<uint16_t>(width), static_cast<uint16_t>(height), depth, 0);
    if (!image->GetData())
        return image;
    // Each row copies the shorter of the two row lengths, so neither buffer is overrun.
    const size_t bytes = std::min<size_t>(static_cast<size_t>(rowSize), image->GetRowSize());
    for (int32_t r = 0; r < height; ++r)
        CopyRowTo(r, image->GetData() + static_cast<size_t>(r) * image->GetRowSize(), bytes);
    return image;
}

Image* ContextDescriptor::CreateImage(int32_t x, int32_t y, int32_t w, int32_t h) const
{
    if (!data || w <= 0 || h <= 0 || w > 0xFFFF || h > 0xFFFF)
        return nullptr;
    Image* image = new Image(static_cast<uint16_t>(w), static_cast<uint16_t>(h), depth, 0);
    const int64_t bytes = GetBytesPerPixel();
    // Without memory in the new image, or below 8 bits, the image comes back with no pixels
    // copied.
    if (!image->GetData() || bytes == 0)
        return image;
    // The span that lies on the context's memory; nothing when the rectangle misses it.
    const int64_t left = std::max<int64_t>(x, memoryLeft);
    const int64_t right = std::min<int64_t>(static_cast<int64_t>(x) + w, width);
    if (right <= left)
        return image;
    const int64_t span = right - left;
    // Rows are cut the same way, between memoryTop and the context's last row.
    const int64_t last = std::min<int64_t>(static_cast<int64_t>(y) + h - 1, height - 1);
    for (int64_t r = std::max<int64_t>(y, memoryTop); r <= last; ++r)
        std::memcpy(image->GetData() + (r - y) * image->GetRowSize() + (left - x) * bytes,
                    RowByte(static_cast<int32_t>(r), static_cast<ptrdiff_t>(left * bytes)),
                    static_cast<size_t>(span * bytes));
    return image;
}

}  // namespace QV::Graphic
