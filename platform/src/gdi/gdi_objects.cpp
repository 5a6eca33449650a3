// GDI objects and device contexts: bitmaps and their pixel layouts, brushes, pens, stock
// objects, selection, object queries and copies.
#include "gdi/gdi_model.h"

#include "window/window_model.h"

#include <algorithm>
#include <cstring>

namespace plat {

namespace {

// Largest bitmap the layer makes: 256 MiB of pixels.
const size_t kBitmapByteLimit = size_t(1) << 28;
// Each side is limited to 32768 pixels, alongside the byte limit.
const int kBitmapSideLimit = 32768;

bool ValidDepth(int bitsPerPixel)
{
    return bitsPerPixel == 1 || bitsPerPixel == 4 || bitsPerPixel == 8 || bitsPerPixel == 16 || bitsPerPixel == 24 ||
           bitsPerPixel == 32;
}

// RGBQUAD stores blue, green and red in that order; the reserved byte is 0.
RGBQUAD Quad(COLORREF color)
{
    return RGBQUAD{GetBValue(color), GetGValue(color), GetRValue(color), 0};
}

COLORREF FromQuad(const RGBQUAD& quad)
{
    return RGB(quad.rgbRed, quad.rgbGreen, quad.rgbBlue);
}

// Sets the starting table: black and white for 1 bit, the fixed 16-entry kVga list for 4 bits, and
// a grey ramp for 8 bits. Deeper bitmaps get an empty table.
void DefaultColors(Bitmap& bitmap)
{
    bitmap.colors.clear();
    if (bitmap.bitsPerPixel == 1) {
        bitmap.colors = {Quad(RGB(0, 0, 0)), Quad(RGB(255, 255, 255))};
    } else if (bitmap.bitsPerPixel == 4) {
        static const COLORREF kVga[16] = {RGB(0, 0, 0),       RGB(128, 0, 0),   RGB(0, 128, 0),   RGB(128, 128, 0),
                                          RGB(0, 0, 128),     RGB(128, 0, 128), RGB(0, 128, 128), RGB(192, 192, 192),
                                          RGB(128, 128, 128), RGB(255, 0, 0),   RGB(0, 255, 0),   RGB(255, 255, 0),
                                          RGB(0, 0, 255),     RGB(255, 0, 255), RGB(0, 255, 255), RGB(255, 255, 255)};
        for (COLORREF color : kVga)
            bitmap.colors.push_back(Quad(color));
    } else if (bitmap.bitsPerPixel == 8) {
        for (int i = 0; i < 256; ++i)
            bitmap.colors.push_back(Quad(RGB(i, i, i)));
    }
}

// 16 bits start as 5-5-5 with red highest, and 24 and 32 bits as 8-8-8. Get and Set ignore the
// masks at 24 bits.
void DefaultMasks(Bitmap& bitmap)
{
    if (bitmap.bitsPerPixel == 16) {
        bitmap.masks[0] = 0x7C00;
        bitmap.masks[1] = 0x03E0;
        bitmap.masks[2] = 0x001F;
    } else if (bitmap.bitsPerPixel == 32 || bitmap.bitsPerPixel == 24) {
        bitmap.masks[0] = 0xFF0000;
        bitmap.masks[1] = 0x00FF00;
        bitmap.masks[2] = 0x0000FF;
    }
}

// One channel of a masked pixel, scaled to 0..255.
unsigned Channel(DWORD value, DWORD mask)
{
    // Finds the mask's lowest set bit and the run of set bits above it; a zero mask yields 0. A
    // run of 8 or more keeps its top 8 bits, so mask 0xFF0000 on 0x123456 gives 0x12.
    if (!mask)
        return 0;
    int shift = 0;
    while (!((mask >> shift) & 1))
        ++shift;
    DWORD bits = mask >> shift;
    int width = 0;
    while ((bits >> width) & 1)
        ++width;
    unsigned channel = (value & mask) >> shift;
    if (width >= 8)
        return channel >> (width - 8);
    // Rounded to the nearest of 0..255, as FastCopy's 5-6-5 widening does: 5 bits 31 gives 255.
    unsigned top = (1u << width) - 1;
    // Example: 16 in a 5-bit field gives (16 * 255 + 15) / 31 = 132.
    return (channel * 255 + top / 2) / top;
}

// Packing the other way truncates: a narrow field keeps the top bits of the 8-bit value, so 255
// gives 31 and 132 gives 16. A wider field gets the value shifted up with its low bits zero.
DWORD Pack(unsigned value, DWORD mask)
{
    if (!mask)
        return 0;
    int shift = 0;
    while (!((mask >> shift) & 1))
        ++shift;
    DWORD bits = mask >> shift;
    int width = 0;
    while ((bits >> width) & 1)
        ++width;
    DWORD channel = width >= 8 ? (static_cast<DWORD>(value) << (width - 8)) : (value >> (8 - width));
    return (channel << shift) & mask;
}

}  // namespace

// Pixels are packed with the first at the high end: at 1 bit, x = 0 is bit 7 of byte 0; at 4 bits,
// even x is the high nibble. Deeper formats return the colour itself.
unsigned Bitmap::Index(int x, int y) const
{
    const unsigned char* row = Row(y);
    switch (bitsPerPixel) {
    case 1: return (row[x >> 3] >> (7 - (x & 7))) & 1;
    case 4: return (row[x >> 1] >> ((x & 1) ? 0 : 4)) & 0xF;
    case 8: return row[x];
    default: return Get(x, y);
    }
}

COLORREF Bitmap::Get(int x, int y) const
{
    const unsigned char* row = Row(y);
    switch (bitsPerPixel) {
    case 1:
    case 4:
    case 8: {
        unsigned index = Index(x, y);
        if (index < colors.size())
            return FromQuad(colors[index]);
        // An index past the end of the table falls back to white for a set monochrome bit and to
        // black otherwise.
        return bitsPerPixel == 1 && index ? RGB(255, 255, 255) : RGB(0, 0, 0);
    }
    case 16: {
        // 16-bit pixels are stored low byte first.
        DWORD value = static_cast<DWORD>(row[2 * x] | (row[2 * x + 1] << 8));
        return RGB(Channel(value, masks[0]), Channel(value, masks[1]), Channel(value, masks[2]));
    }
    case 24: return RGB(row[3 * x + 2], row[3 * x + 1], row[3 * x]);
    case 32: {
        DWORD value;
        // memcpy avoids an unaligned read and takes the word in native byte order.
        std::memcpy(&value, row + 4 * x, 4);
        return RGB(Channel(value, masks[0]), Channel(value, masks[1]), Channel(value, masks[2]));
    }
    default: return 0;
    }
}

// Picks the entry with the smallest squared RGB distance; ties keep the lower index, and an empty
// table gives 0.
unsigned Bitmap::NearestIndex(COLORREF color) const
{
    unsigned best = 0;
    long bestDistance = -1;
    for (size_t i = 0; i < colors.size(); ++i) {
        long dr = static_cast<long>(colors[i].rgbRed) - GetRValue(color);
        long dg = static_cast<long>(colors[i].rgbGreen) - GetGValue(color);
        long db = static_cast<long>(colors[i].rgbBlue) - GetBValue(color);
        long distance = dr * dr + dg * dg + db * db;
        if (bestDistance < 0 || distance < bestDistance) {
            bestDistance = distance;
            best = static_cast<unsigned>(i);
        }
    }
    return best;
}

void Bitmap::Set(int x, int y, COLORREF color)
{
    unsigned char* row = Row(y);
    switch (bitsPerPixel) {
    case 1: {
        // The index is cut to the pixel's width, so a larger table cannot overflow into a
        // neighbouring pixel.
        unsigned index = NearestIndex(color) & 1;
        unsigned char bit = static_cast<unsigned char>(0x80 >> (x & 7));
        row[x >> 3] = static_cast<unsigned char>(index ? (row[x >> 3] | bit) : (row[x >> 3] & ~bit));
        break;
    }
    case 4: {
        unsigned index = NearestIndex(color) & 0xF;
        unsigned char& cell = row[x >> 1];
        cell = (x & 1) ? static_cast<unsigned char>((cell & 0xF0) | index)
                       : static_cast<unsigned char>((cell & 0x0F) | (index << 4));
        break;
    }
    case 8: row[x] = static_cast<unsigned char>(NearestIndex(color)); break;
    case 16: {
        DWORD value = Pack(GetRValue(color), masks[0]) | Pack(GetGValue(color), masks[1]) |
                      Pack(GetBValue(color), masks[2]);
        row[2 * x] = static_cast<unsigned char>(value & 0xFF);
        row[2 * x + 1] = static_cast<unsigned char>((value >> 8) & 0xFF);
        break;
    }
    case 24:
        row[3 * x] = GetBValue(color);
        row[3 * x + 1] = GetGValue(color);
        row[3 * x + 2] = GetRValue(color);
        break;
    case 32: {
        DWORD value = Pack(GetRValue(color), masks[0]) | Pack(GetGValue(color), masks[1]) |
                      Pack(GetBValue(color), masks[2]);
        std::memcpy(row + 4 * x, &value, 4);
        break;
    }
    default: break;
    }
}

// Fails, leaving bitmap unchanged, for a non-positive or oversized side or an unsupported depth.
// Example: 10 pixels at 1 bit makes a 4-byte DIB row but a 2-byte device-dependent row. The pixels
// start zeroed, and the table and masks are reset, so callers that set their own must do so
// afterwards.
bool AllocateBitmap(Bitmap& bitmap, int width, int height, int bitsPerPixel, bool dword, bool bottomUp)
{
    if (width <= 0 || height <= 0 || width > kBitmapSideLimit || height > kBitmapSideLimit || !ValidDepth(bitsPerPixel))
        return false;
    size_t bitsPerRow = static_cast<size_t>(width) * static_cast<size_t>(bitsPerPixel);
    size_t pitch = dword ? ((bitsPerRow + 31) / 32) * 4 : ((bitsPerRow + 15) / 16) * 2;
    if (pitch * static_cast<size_t>(height) > kBitmapByteLimit)
        return false;
    bitmap.width = width;
    bitmap.height = height;
    bitmap.bitsPerPixel = bitsPerPixel;
    bitmap.pitch = static_cast<int>(pitch);
    bitmap.bottomUp = bottomUp;
    bitmap.storage.assign(pitch * static_cast<size_t>(height), 0);
    bitmap.bits = bitmap.storage.data();
    DefaultColors(bitmap);
    DefaultMasks(bitmap);
    return true;
}

// A header whose biSize equals BITMAPCOREHEADER's is read as the core form; any other must be at
// least a BITMAPINFOHEADER. A positive height means bottom-up rows. The colour table or masks
// start right after the header, at biSize bytes.
bool DescribeDib(const BITMAPINFO* info, UINT usage, Bitmap& bitmap)
{
    if (!info)
        return false;
    const BITMAPINFOHEADER& header = info->bmiHeader;
    int width, height, bitsPerPixel;
    const unsigned char* table = reinterpret_cast<const unsigned char*>(info) + header.biSize;
    bool core = header.biSize == sizeof(BITMAPCOREHEADER);
    DWORD compression = BI_RGB;
    DWORD colorsUsed = 0;
    if (core) {
        const BITMAPCOREHEADER& coreHeader = *reinterpret_cast<const BITMAPCOREHEADER*>(info);
        width = coreHeader.bcWidth;
        height = coreHeader.bcHeight;
        bitsPerPixel = coreHeader.bcBitCount;
        if (coreHeader.bcPlanes != 1)
            return false;
    } else {
        if (header.biSize < sizeof(BITMAPINFOHEADER) || header.biPlanes != 1)
            return false;
        width = header.biWidth;
        height = header.biHeight;
        bitsPerPixel = header.biBitCount;
        compression = header.biCompression;
        colorsUsed = header.biClrUsed;
    }
    // INT32_MIN is rejected because negating it overflows.
    if (height == INT32_MIN || width <= 0 || height == 0 || !ValidDepth(bitsPerPixel))
        return false;
    // Only uncompressed pixels, or bit fields at 16 or 32 bits, are accepted.
    if (compression != BI_RGB && !(compression == BI_BITFIELDS && (bitsPerPixel == 16 || bitsPerPixel == 32)))
        return false;
    bitmap.width = width;
    bitmap.height = height < 0 ? -height : height;
    bitmap.bitsPerPixel = bitsPerPixel;
    bitmap.bottomUp = height > 0;
    size_t bitsPerRow = static_cast<size_t>(width) * static_cast<size_t>(bitsPerPixel);
    bitmap.pitch = static_cast<int>(((bitsPerRow + 31) / 32) * 4);
    if (static_cast<size_t>(bitmap.pitch) * static_cast<size_t>(bitmap.height) > kBitmapByteLimit ||
        bitmap.width > kBitmapSideLimit || bitmap.height > kBitmapSideLimit)
        return false;
    DefaultColors(bitmap);
    DefaultMasks(bitmap);
    if (compression == BI_BITFIELDS) {
        // Headers of 52 bytes or more hold the masks inside the header at byte 40; shorter ones
        // have the three DWORDs after the header. A zero mask is rejected, because that channel
        // would always read 0.
        const unsigned char* masks = header.biSize >= 52 ? reinterpret_cast<const unsigned char*>(info) + 40 : table;
        std::memcpy(bitmap.masks, masks, sizeof bitmap.masks);
        if (!bitmap.masks[0] || !bitmap.masks[1] || !bitmap.masks[2])
            return false;
    }
    if (bitsPerPixel <= 8) {
        // biClrUsed is capped at the full table size, and 0 means the full table. Example: 8 bits
        // with biClrUsed 16 reads 16 entries and leaves the other 240 black.
        size_t count = colorsUsed ? std::min<size_t>(colorsUsed, size_t(1) << bitsPerPixel)
                                  : (size_t(1) << bitsPerPixel);
        bitmap.colors.assign(size_t(1) << bitsPerPixel, RGBQUAD{0, 0, 0, 0});
        if (usage == DIB_PAL_COLORS) {
            // Palette indices: without realised palettes they stand for grey levels.
            const WORD* indices = reinterpret_cast<const WORD*>(table);
            // Each entry is a WORD index, and only its low byte is used as the grey level.
            for (size_t i = 0; i < count; ++i) {
                BYTE level = static_cast<BYTE>(indices[i] & 0xFF);
                bitmap.colors[i] = RGBQUAD{level, level, level, 0};
            }
        } else if (core) {
            // A core table has 3-byte entries in blue, green, red order, the same order as
            // RGBQUAD's first three fields.
            for (size_t i = 0; i < count; ++i)
                bitmap.colors[i] = RGBQUAD{table[3 * i], table[3 * i + 1], table[3 * i + 2], 0};
        } else {
            std::memcpy(bitmap.colors.data(), table, count * sizeof(RGBQUAD));
        }
    }
    return true;
}

GdiModel& GdiModel::Instance()
{
    // The model is allocated once and never destroyed, so it is still there while static objects
    // are torn down.
    static GdiModel* model = new GdiModel;
    return *model;
}

// A handle of a different kind counts as missing. The pointer stays valid until that entry is
// erased.
GdiObject* GdiModel::Find(void* handle, GdiKind kind)
{
    auto it = objects.find(handle);
    if (it == objects.end() || it->second.kind != kind)
        return nullptr;
    return &it->second;
}

DeviceContext* GdiModel::FindDC(HDC dc)
{
    auto it = contexts.find(dc);
    return it == contexts.end() ? nullptr : &it->second;
}

void* GdiModel::Add(GdiObject object)
{
    // Objects and contexts take handles from the same counter, so an object handle never equals a
    // context handle.
    void* handle = reinterpret_cast<void*>(nextHandle);
    nextHandle += 0x10;
    GdiObject& stored = objects.emplace(handle, std::move(object)).first->second;
    // bits is pointed at the stored vector's buffer, so it refers to the object in the map and not
    // to the one passed in.
    if (stored.kind == GdiKind::Bitmap && !stored.bitmap.storage.empty())
        stored.bitmap.bits = stored.bitmap.storage.data();
    return handle;
}

HDC GdiModel::AddDC(DeviceContext dc)
{
    HDC handle = reinterpret_cast<HDC>(nextHandle);
    nextHandle += 0x10;
    contexts.emplace(handle, dc);
    return handle;
}

// The 1 x 1 monochrome bitmap that memory contexts start with.
static HBITMAP DefaultBitmap()
{
    // Made once and shared by every new memory context. It is stock, so DeleteObject keeps it and
    // SelectObject does not track which context holds it.
    static HBITMAP bitmap = nullptr;
    if (!bitmap) {
        GdiObject object{GdiKind::Bitmap};
        object.stock = true;
        AllocateBitmap(object.bitmap, 1, 1, 1, false, false);
        bitmap = static_cast<HBITMAP>(GdiModel::Instance().Add(std::move(object)));
    }
    return bitmap;
}

bool BrushColor(HBRUSH brush, COLORREF* color)
{
    uintptr_t value = reinterpret_cast<uintptr_t>(brush);
    // Handle values 1 to 31 are system colour index + 1, so 6 stands for system colour 5. They are
    // checked before the table because no object has such a handle.
    if (value >= 1 && value <= 31) {
        *color = GetSysColor(static_cast<int>(value - 1));
        return true;
    }
    GdiObject* object = GdiModel::Instance().Find(brush, GdiKind::Brush);
    if (!object || object->hollow)
        return false;
    *color = object->color;
    return true;
}

// Copies at the source's depth, scaling by nearest neighbour. A DIB-section copy keeps a DIB
// section's row order and is otherwise bottom-up. A device-dependent copy is top-down with
// 2-byte-aligned rows.
HBITMAP CopyBitmap(const Bitmap& source, int width, int height, bool asDibSection)
{
    GdiObject object{GdiKind::Bitmap};
    Bitmap& copy = object.bitmap;
    bool bottomUp = asDibSection ? (source.dibSection ? source.bottomUp : true) : false;
    if (!AllocateBitmap(copy, width, height, source.bitsPerPixel, asDibSection, bottomUp))
        return nullptr;
    copy.colors = source.colors;
    std::memcpy(copy.masks, source.masks, sizeof copy.masks);
    copy.dibSection = asDibSection;
    for (int y = 0; y < height; ++y) {
        // Example: a 3-row source copied to 6 rows reads source rows 0, 0, 1, 1, 2, 2.
        int sy = static_cast<int>(static_cast<int64_t>(y) * source.height / height);
        for (int x = 0; x < width; ++x) {
            int sx = static_cast<int>(static_cast<int64_t>(x) * source.width / width);
            if (source.bitsPerPixel <= 8) {
                // Same layout: the index itself, so that equal colours in the table stay apart.
                unsigned index = source.Index(sx, sy);
                unsigned char* row = copy.Row(y);
                switch (copy.bitsPerPixel) {
                case 1: {
                    unsigned char bit = static_cast<unsigned char>(0x80 >> (x & 7));
                    row[x >> 3] = static_cast<unsigned char>(index ? (row[x >> 3] | bit) : (row[x >> 3] & ~bit));
                    break;
                }
                case 4:
                    row[x >> 1] = (x & 1) ? static_cast<unsigned char>((row[x >> 1] & 0xF0) | index)
                                          : static_cast<unsigned char>((row[x >> 1] & 0x0F) | (index << 4));
                    break;
                // The copy has the source's depth, so the default case is the 8-bit one.
                default: row[x] = static_cast<unsigned char>(index);
                }
            } else {
                copy.Set(x, y, source.Get(sx, sy));
            }
        }
    }
    return static_cast<HBITMAP>(GdiModel::Instance().Add(std::move(object)));
}

Bitmap* TargetOf(HDC dc, Bitmap& view)
{
    GdiModel& gdi = GdiModel::Instance();
    DeviceContext* context = gdi.FindDC(dc);
    if (!context)
        return nullptr;
    // A memory context draws on the bitmap object in the map; the pointer lasts until that object
    // is erased.
    if (context->kind == DeviceContext::Memory) {
        GdiObject* object = gdi.Find(context->bitmap, GdiKind::Bitmap);
        return object ? &object->bitmap : nullptr;
    }
    if (context->kind == DeviceContext::Window) {
        Window* window = WindowModel::Instance().Find(context->window);
        if (!window || window->surfaceWidth <= 0 || window->surfaceHeight <= 0)
            return nullptr;
        // The view is rebuilt on each call as a top-down 32-bit bitmap over the window's pixels,
        // with rows of width * 4 bytes and no storage of its own.
        view = Bitmap{};
        view.width = window->surfaceWidth;
        view.height = window->surfaceHeight;
        view.bitsPerPixel = 32;
        view.pitch = window->surfaceWidth * 4;
        view.bits = reinterpret_cast<unsigned char*>(window->pixels.data());
        view.masks[0] = 0xFF0000;
        view.masks[1] = 0x00FF00;
        view.masks[2] = 0x0000FF;
        view.window = context->window;
        return &view;
    }
    return nullptr;
}

void TouchTarget(HDC dc)
{
    DeviceContext* context = GdiModel::Instance().FindDC(dc);
    if (!context || context->kind != DeviceContext::Window)
        return;
    if (Window* window = WindowModel::Instance().Find(context->window))
        window->surfaceDirty = true;
}

}  // namespace plat

using plat::DeviceContext;
using plat::GdiKind;
using plat::GdiModel;
using plat::GdiObject;

HGDIOBJ GetStockObject(int index)
{
    // Each stock object is made on first request and kept for later calls; an unknown index gives
    // null and is not kept. The font and palette objects carry only their kind.
    static std::map<int, HGDIOBJ>* stock = new std::map<int, HGDIOBJ>;
    auto it = stock->find(index);
    if (it != stock->end())
        return it->second;
    GdiObject object{GdiKind::Brush};
    object.stock = true;
    switch (index) {
    case WHITE_BRUSH: object.color = RGB(255, 255, 255); break;
    case LTGRAY_BRUSH: object.color = RGB(192, 192, 192); break;
    case GRAY_BRUSH: object.color = RGB(128, 128, 128); break;
    case DKGRAY_BRUSH: object.color = RGB(64, 64, 64); break;
    case BLACK_BRUSH: object.color = RGB(0, 0, 0); break;
    case NULL_BRUSH: object.hollow = true; break;
    case WHITE_PEN:
        object.kind = GdiKind::Pen;
        object.color = RGB(255, 255, 255);
        break;
    case BLACK_PEN:
        object.kind = GdiKind::Pen;
        object.color = RGB(0, 0, 0);
        break;
    case NULL_PEN:
        object.kind = GdiKind::Pen;
        object.hollow = true;
        break;
    case OEM_FIXED_FONT:
    case ANSI_FIXED_FONT:
    case ANSI_VAR_FONT:
    case SYSTEM_FONT:
    case DEVICE_DEFAULT_FONT:
    case SYSTEM_FIXED_FONT:
    case DEFAULT_GUI_FONT: object.kind = GdiKind::Font; break;
    case DEFAULT_PALETTE: object.kind = GdiKind::Palette; break;
    default: return nullptr;
    }
    HGDIOBJ handle = GdiModel::Instance().Add(std::move(object));
    (*stock)[index] = handle;
    return handle;
}

HBRUSH CreateSolidBrush(COLORREF color)
{
    GdiObject object{GdiKind::Brush};
    // Any top byte of color is dropped.
    object.color = color & 0xFFFFFF;
    return static_cast<HBRUSH>(GdiModel::Instance().Add(std::move(object)));
}

// Icons are refused here and go through DestroyIcon. Stock objects report success but remain. A
// bitmap selected into a context, or any object selected into any context, is refused.
BOOL DeleteObject(HGDIOBJ handle)
{
    GdiModel& gdi = GdiModel::Instance();
    auto it = gdi.objects.find(handle);
    if (it == gdi.objects.end() || it->second.kind == GdiKind::Icon)
        return FALSE;
    if (it->second.stock)
        return TRUE;
    if (it->second.kind == GdiKind::Bitmap && it->second.bitmap.selectedInto)
        return FALSE;
    for (auto& entry : gdi.contexts) {
        DeviceContext& dc = entry.second;
        if (dc.brush == handle || dc.pen == handle || dc.font == handle || dc.palette == handle)
            return FALSE;
    }
    gdi.objects.erase(it);
    return TRUE;
}

// Returns the handle this one replaced, or null on failure. A bitmap can be selected only into a
// memory context, and only when no other context holds it; stock bitmaps are never tracked, so
// many contexts may share one.
HGDIOBJ SelectObject(HDC dc, HGDIOBJ handle)
{
    GdiModel& gdi = GdiModel::Instance();
    DeviceContext* context = gdi.FindDC(dc);
    auto it = gdi.objects.find(handle);
    if (!context || it == gdi.objects.end())
        return nullptr;
    GdiObject& object = it->second;
    switch (object.kind) {
    case GdiKind::Bitmap: {
        if (context->kind != DeviceContext::Memory)
            return nullptr;
        if (!object.stock && object.bitmap.selectedInto && object.bitmap.selectedInto != dc)
            return nullptr;
        HBITMAP previous = context->bitmap;
        // The old bitmap is released before the new one is claimed, so reselecting the same bitmap
        // leaves it owned by this context.
        if (GdiObject* old = gdi.Find(previous, GdiKind::Bitmap))
            old->bitmap.selectedInto = nullptr;
        context->bitmap = static_cast<HBITMAP>(handle);
        if (!object.stock)
            object.bitmap.selectedInto = dc;
        return previous;
    }
    case GdiKind::Brush: {
        HBRUSH previous = context->brush;
        context->brush = static_cast<HBRUSH>(handle);
        return previous;
    }
    case GdiKind::Pen: {
        HPEN previous = context->pen;
        context->pen = static_cast<HPEN>(handle);
        return previous;
    }
    case GdiKind::Font: {
        HFONT previous = context->font;
        context->font = static_cast<HFONT>(handle);
        return previous;
    }
    case GdiKind::Palette: {
        HPALETTE previous = context->palette;
        context->palette = static_cast<HPALETTE>(handle);
        return previous;
    }
    default: return nullptr;  // regions clip nothing here
    }
}

// With a null buffer, returns the size needed. A DIB section fills a DIBSECTION when size allows,
// and a BITMAP otherwise. bmBits is set only for DIB sections. Kinds other than bitmap and brush
// give 0.
int GetObjectA(HGDIOBJ handle, int size, LPVOID buffer)
{
    GdiModel& gdi = GdiModel::Instance();
    auto it = gdi.objects.find(handle);
    if (it == gdi.objects.end())
        return 0;
    const GdiObject& object = it->second;
    if (object.kind == GdiKind::Bitmap) {
        const plat::Bitmap& bitmap = object.bitmap;
        BITMAP info{};
        info.bmWidth = bitmap.width;
        info.bmHeight = bitmap.height;
        info.bmWidthBytes = bitmap.pitch;
        info.bmPlanes = 1;
        info.bmBitsPixel = static_cast<WORD>(bitmap.bitsPerPixel);
        info.bmBits = bitmap.dibSection ? bitmap.bits : nullptr;
        if (!buffer)
            return bitmap.dibSection ? static_cast<int>(sizeof(DIBSECTION)) : static_cast<int>(sizeof(BITMAP));
        if (bitmap.dibSection && size >= static_cast<int>(sizeof(DIBSECTION))) {
            DIBSECTION section{};
            section.dsBm = info;
            section.dsBmih.biSize = sizeof(BITMAPINFOHEADER);
            section.dsBmih.biWidth = bitmap.width;
            section.dsBmih.biHeight = bitmap.bottomUp ? bitmap.height : -bitmap.height;
            section.dsBmih.biPlanes = 1;
            section.dsBmih.biBitCount = static_cast<WORD>(bitmap.bitsPerPixel);
            section.dsBmih.biSizeImage = static_cast<DWORD>(bitmap.pitch * bitmap.height);
            section.dsBmih.biClrUsed = static_cast<DWORD>(bitmap.colors.size());
            std::memcpy(section.dsBitfields, bitmap.masks, sizeof section.dsBitfields);
            std::memcpy(buffer, &section, sizeof section);
            return sizeof section;
        }
        if (size < static_cast<int>(sizeof(BITMAP)))
            return 0;
        std::memcpy(buffer, &info, sizeof info);
        return sizeof info;
    }
    if (object.kind == GdiKind::Brush) {
        if (!buffer)
            return sizeof(LOGBRUSH);
        if (size < static_cast<int>(sizeof(LOGBRUSH)))
            return 0;
        // Every brush reports a zero hatch, and hollow brushes report BS_NULL.
        LOGBRUSH brush{object.hollow ? static_cast<UINT>(BS_NULL) : static_cast<UINT>(BS_SOLID), object.color, 0};
        std::memcpy(buffer, &brush, sizeof brush);
        return sizeof brush;
    }
    return 0;
}

// The argument is only checked to exist, and null is allowed. The new memory context starts with
// the shared monochrome bitmap and the stock brush, pen, font and palette.
HDC CreateCompatibleDC(HDC dc)
{
    GdiModel& gdi = GdiModel::Instance();
    if (dc && !gdi.FindDC(dc))
        return nullptr;
    DeviceContext context;
    context.kind = DeviceContext::Memory;
    context.bitmap = plat::DefaultBitmap();
    context.brush = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    context.pen = static_cast<HPEN>(GetStockObject(BLACK_PEN));
    context.font = static_cast<HFONT>(GetStockObject(SYSTEM_FONT));
    context.palette = static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE));
    return gdi.AddDC(context);
}

BOOL DeleteDC(HDC dc)
{
    GdiModel& gdi = GdiModel::Instance();
    DeviceContext* context = gdi.FindDC(dc);
    if (!context)
        return FALSE;
    // The bitmap is released, so it can be deleted or selected elsewhere; the objects the context
    // held are not deleted.
    if (GdiObject* bitmap = gdi.Find(context->bitmap, GdiKind::Bitmap))
        if (bitmap->bitmap.selectedInto == dc)
            bitmap->bitmap.selectedInto = nullptr;
    gdi.contexts.erase(dc);
    return TRUE;
}

int GetDeviceCaps(HDC dc, int index)
{
    GdiModel& gdi = GdiModel::Instance();
    DeviceContext* context = gdi.FindDC(dc);
    if (!context)
        return 0;
    // Window and screen contexts, and memory contexts without a bitmap, report 32 bits.
    int depth = 32;
    if (context->kind == DeviceContext::Memory)
        if (GdiObject* bitmap = gdi.Find(context->bitmap, GdiKind::Bitmap))
            depth = bitmap->bitmap.bitsPerPixel;
    switch (index) {
    case BITSPIXEL: return depth;
    case PLANES: return 1;
    // NUMCOLORS is 2 to the power of the depth, so 4 bits gives 16; deeper bitmaps report -1.
    case NUMCOLORS: return depth > 8 ? -1 : 1 << depth;
    case HORZRES: return GetSystemMetrics(SM_CXSCREEN);
    case VERTRES: return GetSystemMetrics(SM_CYSCREEN);
    case RASTERCAPS: return 0x0001 | 0x0080 | 0x0200 | 0x0800 | 0x2000;
    case SIZEPALETTE: return 0;
    default: return 0;
    }
}

COLORREF SetBkColor(HDC dc, COLORREF color)
{
    DeviceContext* context = GdiModel::Instance().FindDC(dc);
    if (!context)
        return CLR_INVALID;
    COLORREF previous = context->background;
    // The top byte is dropped; an unknown context gives CLR_INVALID.
    context->background = color & 0xFFFFFF;
    return previous;
}

COLORREF SetTextColor(HDC dc, COLORREF color)
{
    DeviceContext* context = GdiModel::Instance().FindDC(dc);
    if (!context)
        return CLR_INVALID;
    COLORREF previous = context->text;
    context->text = color & 0xFFFFFF;
    return previous;
}

int SetBkMode(HDC dc, int mode)
{
    DeviceContext* context = GdiModel::Instance().FindDC(dc);
    // Returns the previous mode, or 0 for an unknown context or a mode other than these two.
    if (!context || (mode != TRANSPARENT && mode != OPAQUE))
        return 0;
    int previous = context->backgroundMode;
    context->backgroundMode = mode;
    return previous;
}

int SetStretchBltMode(HDC dc, int mode)
{
    DeviceContext* context = GdiModel::Instance().FindDC(dc);
    if (!context || mode < BLACKONWHITE || mode > HALFTONE)
        return 0;
    int previous = context->stretchMode;
    context->stretchMode = mode;
    return previous;
}

HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits)
{
    GdiObject object{GdiKind::Bitmap};
    // The depth is planes times bits per plane, so 1 plane of 32 bits gives 32, and 4 planes of 1
    // bit give 4.
    int depth = static_cast<int>(planes * bitsPerPixel);
    if (!plat::AllocateBitmap(object.bitmap, width, height, depth, false, false))
        return nullptr;
    // bits must supply the whole storage: 2-byte-aligned rows, top row first.
    if (bits)
        std::memcpy(object.bitmap.storage.data(), bits, object.bitmap.storage.size());
    return static_cast<HBITMAP>(GdiModel::Instance().Add(std::move(object)));
}

HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height)
{
    GdiModel& gdi = GdiModel::Instance();
    DeviceContext* context = gdi.FindDC(dc);
    if (!context)
        return nullptr;
    // A zero side gives a 1 x 1 monochrome bitmap; negative sides fail in AllocateBitmap.
    if (width == 0 || height == 0)
        return CreateBitmap(1, 1, 1, 1, nullptr);
    int depth = 32;
    // A memory context holding a monochrome bitmap, such as a new context's default, gets
    // monochrome bitmaps; every other context gets 32 bits.
    if (context->kind == DeviceContext::Memory)
        if (GdiObject* selected = gdi.Find(context->bitmap, GdiKind::Bitmap))
            depth = selected->bitmap.Monochrome() ? 1 : 32;
    return CreateBitmap(width, height, 1, static_cast<UINT>(depth), nullptr);
}

HBITMAP CreateDIBSection(HDC, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section, DWORD)
{
    if (bits)
        *bits = nullptr;
    if (section)
        return nullptr;  // sections over file mappings are not supported
    GdiObject object{GdiKind::Bitmap};
    plat::Bitmap layout;
    if (!plat::DescribeDib(info, usage, layout))
        return nullptr;
    if (!plat::AllocateBitmap(object.bitmap, layout.width, layout.height, layout.bitsPerPixel, true, layout.bottomUp))
        return nullptr;
    // The table and masks are copied after AllocateBitmap, which would otherwise reset them to the
    // defaults.
    object.bitmap.colors = layout.colors;
    std::memcpy(object.bitmap.masks, layout.masks, sizeof layout.masks);
    object.bitmap.dibSection = true;
    HBITMAP handle = static_cast<HBITMAP>(GdiModel::Instance().Add(std::move(object)));
    // The pointer is looked up after Add, because Add points bits at the stored object's buffer.
    if (bits)
        *bits = GdiModel::Instance().Find(handle, GdiKind::Bitmap)->bitmap.bits;
    return handle;
}

static plat::Bitmap* SelectedDib(HDC dc)
{
    GdiModel& gdi = GdiModel::Instance();
    DeviceContext* context = gdi.FindDC(dc);
    if (!context || context->kind != DeviceContext::Memory)
        return nullptr;
    GdiObject* object = gdi.Find(context->bitmap, GdiKind::Bitmap);
    // Only indexed DIB sections selected into a memory context have a colour table here.
    if (!object || !object->bitmap.dibSection || object->bitmap.bitsPerPixel > 8)
        return nullptr;
    return &object->bitmap;
}

UINT SetDIBColorTable(HDC dc, UINT start, UINT count, const RGBQUAD* colors)
{
    plat::Bitmap* bitmap = SelectedDib(dc);
    if (!bitmap || !colors || start >= bitmap->colors.size())
        return 0;
    // The count is clipped to the table; with 16 entries, start 14 and count 5, two entries are
    // written.
    UINT n = std::min<UINT>(count, static_cast<UINT>(bitmap->colors.size()) - start);
    std::copy(colors, colors + n, bitmap->colors.begin() + start);
    return n;
}

UINT GetDIBColorTable(HDC dc, UINT start, UINT count, RGBQUAD* colors)
{
    plat::Bitmap* bitmap = SelectedDib(dc);
    if (!bitmap || !colors || start >= bitmap->colors.size())
        return 0;
    UINT n = std::min<UINT>(count, static_cast<UINT>(bitmap->colors.size()) - start);
    std::copy(bitmap->colors.begin() + start, bitmap->colors.begin() + start + n, colors);
    return n;
}

HANDLE CopyImage(HANDLE image, UINT type, int width, int height, UINT flags)
{
    GdiModel& gdi = GdiModel::Instance();
    if (type == IMAGE_BITMAP) {
        GdiObject* object = gdi.Find(image, GdiKind::Bitmap);
        if (!object)
            return nullptr;
        plat::Bitmap source = object->bitmap;  // the table may move when the copy is added
        // A width or height of zero or less keeps the source's size.
        HBITMAP copy = plat::CopyBitmap(source, width > 0 ? width : source.width, height > 0 ? height : source.height,
                                        (flags & LR_CREATEDIBSECTION) != 0);
        if (copy && (flags & LR_COPYDELETEORG))
            DeleteObject(image);
        return copy;
    }
    // Icons and cursors are copied through GetIconInfo and CreateIconIndirect at their own size,
    // ignoring width and height. The temporary bitmaps are deleted, and the original is destroyed
    // only after the copy succeeds.
    if (type == IMAGE_ICON || type == IMAGE_CURSOR) {
        ICONINFO info;
        if (!GetIconInfo(static_cast<HICON>(image), &info))
            return nullptr;
        HICON copy = CreateIconIndirect(&info);
        DeleteObject(info.hbmMask);
        if (info.hbmColor)
            DeleteObject(info.hbmColor);
        if (copy && (flags & LR_COPYDELETEORG))
            DestroyIcon(static_cast<HICON>(image));
        return copy;
    }
    return nullptr;
}
