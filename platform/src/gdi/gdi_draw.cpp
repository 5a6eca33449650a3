// Drawing: block transfers with ternary raster operations (plain, stretched, from DIB bits),
// pattern fills, rectangles and single pixels.
#include "gdi/gdi_model.h"
#include "gdi/gdi_stretch.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace plat {

namespace {

// The ternary raster operation: bit i of code gives the result for P = bit 2, S = bit 1, D = bit 0.
DWORD Rop3(unsigned code, DWORD pattern, DWORD source, DWORD target)
{
    // Each set bit i of code adds the product term where P, S and D match bits 2, 1 and 0 of i.
    // For 0xCC the set bits are 2, 3, 6 and 7, all with bit 1 set, so the result is the source.
    // The complements fill the top byte, so the result is cut back to 24 bits.
    DWORD result = 0;
    for (unsigned i = 0; i < 8; ++i)
        if ((code >> i) & 1)
            result |= ((i & 4) ? pattern : ~pattern) & ((i & 2) ? source : ~source) & ((i & 1) ? target : ~target);
    return result & 0xFFFFFF;
}

bool UsesSource(unsigned code)
{
    // The source matters when some pair of terms differing only in the S bit (i and i + 2, for i
    // in 0, 1, 4 and 5) disagree. 0xCC gives 0x33 here, so it reads the source; 0xF0 gives 0, so
    // it does not.
    return (((code >> 2) ^ code) & 0x33) != 0;
}
bool UsesPattern(unsigned code)
{
    // The pattern matters when terms i and i + 4 disagree for some i below 4. 0xF0 reads the
    // brush; 0xCC does not.
    return (((code >> 4) ^ code) & 0x0F) != 0;
}
bool UsesTarget(unsigned code)
{
    // The target matters when terms i and i + 1 disagree for some even i. 0xCC does not read the
    // target, so a plain copy never fetches target pixels.
    return (((code >> 1) ^ code) & 0x55) != 0;
}

struct TransferSource {
    const Bitmap* bitmap = nullptr;
    COLORREF background = RGB(255, 255, 255);  // colour that becomes 1 on a monochrome target
};

// Copies (and stretches or mirrors, with negative sizes) the source rectangle onto the target
// rectangle of dc, combining source, target and the context's brush by rop.
bool Transfer(HDC dc, int x, int y, int width, int height, const TransferSource& source, int sourceX, int sourceY,
              int sourceWidth, int sourceHeight, DWORD rop)
{
    // TargetOf may return a pointer into view for a window context, so view has to live until the
    // last pixel is written.
    Bitmap view;
    GdiModel& gdi = GdiModel::Instance();
    DeviceContext* context = gdi.FindDC(dc);
    if (!context)
        return false;
    Bitmap* target = TargetOf(dc, view);
    if (!target)
        return context->kind == DeviceContext::Screen;  // drawing on the screen shows nothing
    // Only bits 16 to 23 of rop choose the operation; for 0x00CC0020 the code is 0xCC, and the low
    // word is ignored.
    unsigned code = (rop >> 16) & 0xFF;
    bool useSource = UsesSource(code);
    // BitBlt with a null source DC leaves source.bitmap null, so only operations that read no
    // source can succeed.
    if (useSource && !source.bitmap)
        return false;
    COLORREF pattern = 0;
    // The brush colour is looked up only when the operation reads the pattern; otherwise pattern
    // stays 0.
    if (UsesPattern(code) && !BrushColor(context->brush, &pattern))
        return true;  // a hollow brush paints nothing

    int targetWidth = std::abs(width), targetHeight = std::abs(height);
    int absSourceWidth = std::abs(sourceWidth), absSourceHeight = std::abs(sourceHeight);
    // Source sizes are checked only when the source is read; an empty area draws nothing and still
    // succeeds.
    if (!targetWidth || !targetHeight || (useSource && (!absSourceWidth || !absSourceHeight)))
        return true;
    // The rectangles are normalised to their top-left corners. With x = 10 and width = -4, left is
    // 6, covering columns 6 to 9.
    int left = std::min(x, x + width), top = std::min(y, y + height);
    int sourceLeft = std::min(sourceX, sourceX + sourceWidth), sourceTop = std::min(sourceY, sourceY + sourceHeight);
    // The result is mirrored only when exactly one side has a negative size; two negative sizes
    // cancel out.
    bool mirrorX = (width < 0) != (sourceWidth < 0);
    bool mirrorY = (height < 0) != (sourceHeight < 0);

    // The bounds are offsets from left and top, clipped to the bitmap. With left = -3, width 10
    // and a 5-wide bitmap, fromX = 3 and toX = 8, which covers bitmap columns 0 to 4.
    int fromX = std::max(0, -left), toX = std::min(targetWidth, target->width - left);
    int fromY = std::max(0, -top), toY = std::min(targetHeight, target->height - top);
    if (fromX >= toX || fromY >= toY)
        return true;

    // Whole rows of true-colour pixels, as they are or stretched.
    StretchArea area{left,  top, targetWidth, targetHeight, fromX,          toX,
                     fromY, toY, sourceLeft,  sourceTop,    absSourceWidth, absSourceHeight};
    // The fast path takes only a plain copy (0xCC) without mirroring; 0xCC reads the source, so
    // source.bitmap was already checked for null.
    if (code == 0xCC && !mirrorX && !mirrorY && FastStretchApplies(*target, *source.bitmap, area)) {
        FastStretch(*target, *source.bitmap, area);
        TouchTarget(dc);
        return true;
    }

    bool sourceMono = useSource && source.bitmap->Monochrome();
    for (int j = fromY; j < toY; ++j) {
        int sy = 0;
        if (useSource) {
            // Each target row offset is mapped to the nearest source row, using 64 bits so the
            // product cannot overflow. With 4 target rows and 2 source rows, j = 0..3 gives v = 0,
            // 0, 1, 1; mirroring then reads v from the far end.
            int v = static_cast<int>(static_cast<int64_t>(j) * absSourceHeight / targetHeight);
            sy = sourceTop + (mirrorY ? absSourceHeight - 1 - v : v);
            // A target pixel whose source row or column falls outside the source bitmap is skipped
            // and left as it was.
            if (sy < 0 || sy >= source.bitmap->height)
                continue;
        }
        for (int i = fromX; i < toX; ++i) {
            DWORD s = 0;
            if (useSource) {
                int u = static_cast<int>(static_cast<int64_t>(i) * absSourceWidth / targetWidth);
                int sx = sourceLeft + (mirrorX ? absSourceWidth - 1 - u : u);
                if (sx < 0 || sx >= source.bitmap->width)
                    continue;
                // A monochrome source on a colour target uses the target context's colours: index
                // 1 becomes its background, 0 its text colour. A colour source on a monochrome
                // target becomes white where it equals the source context's background, and black
                // elsewhere.
                if (sourceMono && !target->Monochrome())
                    s = source.bitmap->Index(sx, sy) ? context->background : context->text;
                else if (!sourceMono && target->Monochrome())
                    s = source.bitmap->Get(sx, sy) == source.background ? RGB(255, 255, 255) : RGB(0, 0, 0);
                else
                    s = source.bitmap->Get(sx, sy);
            }
            int tx = left + i, ty = top + j;
            DWORD d = UsesTarget(code) ? target->Get(tx, ty) : 0;
            target->Set(tx, ty, Rop3(code, pattern, s, d));
        }
    }
    // Only changed pixels need presenting; for window contexts this sets the window's dirty flag.
    TouchTarget(dc);
    return true;
}

// A source context must have a drawable bitmap; the screen context, which has none, fails. The
// source's background colour is taken for the monochrome conversion.
bool SourceOf(HDC dc, TransferSource& source, Bitmap& view)
{
    DeviceContext* context = GdiModel::Instance().FindDC(dc);
    if (!context)
        return false;
    source.bitmap = TargetOf(dc, view);
    source.background = context->background;
    return source.bitmap != nullptr;
}

}  // namespace

}  // namespace plat

// Both rectangles have the same size, so BitBlt never stretches; the mirror flags cancel out when
// width or height is negative.
BOOL BitBlt(HDC target, int x, int y, int width, int height, HDC source, int sourceX, int sourceY, DWORD rop)
{
    plat::TransferSource from;
    plat::Bitmap view;
    if (source && !plat::SourceOf(source, from, view))
        return FALSE;
    return plat::Transfer(target, x, y, width, height, from, sourceX, sourceY, width, height, rop) ? TRUE : FALSE;
}

BOOL StretchBlt(HDC target, int x, int y, int width, int height, HDC source, int sourceX, int sourceY, int sourceWidth,
                int sourceHeight, DWORD rop)
{
    plat::TransferSource from;
    plat::Bitmap view;
    if (source && !plat::SourceOf(source, from, view))
        return FALSE;
    return plat::Transfer(target, x, y, width, height, from, sourceX, sourceY, sourceWidth, sourceHeight, rop) ? TRUE
                                                                                                               : FALSE;
}

// Returns the number of source lines, |sourceHeight|, on success and 0 on failure. The caller's
// bits are only read, and their layout must match what DescribeDib derived from info.
int StretchDIBits(HDC dc, int x, int y, int width, int height, int sourceX, int sourceY, int sourceWidth,
                  int sourceHeight, const void* bits, const BITMAPINFO* info, UINT usage, DWORD rop)
{
    plat::Bitmap view;
    if (!bits || !plat::DescribeDib(info, usage, view))
        return 0;
    // The view owns no storage; Row reads straight from the caller's buffer, using the pitch and
    // row order from DescribeDib.
    view.bits = static_cast<unsigned char*>(const_cast<void*>(bits));
    // A bottom-up DIB counts source rows from its bottom line.
    int top = view.bottomUp ? view.height - sourceY - sourceHeight : sourceY;
    plat::TransferSource from;
    from.bitmap = &view;
    if (!plat::Transfer(dc, x, y, width, height, from, sourceX, top, sourceWidth, sourceHeight, rop))
        return 0;
    return std::abs(sourceHeight);
}

// Returns 1 with nothing drawn for a hollow brush or the screen context. Returns 0 for an unknown
// context, a null rect, or a context that has no bitmap.
int FillRect(HDC dc, const RECT* rect, HBRUSH brush)
{
    plat::GdiModel& gdi = plat::GdiModel::Instance();
    plat::DeviceContext* context = gdi.FindDC(dc);
    if (!context || !rect)
        return 0;
    COLORREF color;
    if (!plat::BrushColor(brush, &color))
        return 1;
    plat::Bitmap view;
    plat::Bitmap* target = plat::TargetOf(dc, view);
    if (!target)
        return context->kind == plat::DeviceContext::Screen ? 1 : 0;
    // The rectangle is clamped to the bitmap; right and bottom are exclusive.
    int left = std::max(0, static_cast<int>(rect->left)),
        right = std::min(target->width, static_cast<int>(rect->right));
    int top = std::max(0, static_cast<int>(rect->top)),
        bottom = std::min(target->height, static_cast<int>(rect->bottom));
    if (plat::Plain32(*target)) {
        // The word holds red in bits 16 to 23, the layout of the window view's masks and of
        // DefaultMasks for 32 bits; RGB(1, 2, 3) becomes 0x010203.
        uint32_t value = (static_cast<uint32_t>(GetRValue(color)) << 16) | (GetGValue(color) << 8) | GetBValue(color);
        for (int yy = top; yy < bottom; ++yy) {
            uint32_t* row = reinterpret_cast<uint32_t*>(target->Row(yy));
            // std::max keeps the range from running backwards when the clamped right lies left of
            // left.
            std::fill(row + left, row + std::max(left, right), value);
        }
    } else {
        for (int yy = top; yy < bottom; ++yy)
            for (int xx = left; xx < right; ++xx)
                target->Set(xx, yy, color);
    }
    plat::TouchTarget(dc);
    return 1;
}

// Returns the colour actually stored, read back after Set. On a monochrome bitmap, RGB(200, 200,
// 200) comes back as white, the nearest table entry.
COLORREF SetPixel(HDC dc, int x, int y, COLORREF color)
{
    plat::Bitmap view;
    plat::Bitmap* target = plat::TargetOf(dc, view);
    if (!target || !target->Contains(x, y))
        return CLR_INVALID;
    target->Set(x, y, color & 0xFFFFFF);
    plat::TouchTarget(dc);
    return target->Get(x, y);
}

// Returns CLR_INVALID for a point outside the bitmap or a context without one.
COLORREF GetPixel(HDC dc, int x, int y)
{
    plat::Bitmap view;
    plat::Bitmap* target = plat::TargetOf(dc, view);
    if (!target || !target->Contains(x, y))
        return CLR_INVALID;
    return target->Get(x, y);
}
