// Logical palettes: created from LOGPALETTE records, selected into contexts and read back. The
// screen has no system palette, so realising maps nothing.
#include "gdi_model.h"

#include <algorithm>

using plat::GdiKind;
using plat::GdiModel;
using plat::GdiObject;

// A null record or one with no entries gives a null handle; otherwise every entry is copied, so
// the caller's LOGPALETTE need not outlive the call.
HPALETTE CreatePalette(const LOGPALETTE* palette)
{
    if (!palette || palette->palNumEntries == 0)
        return nullptr;
    GdiObject object{GdiKind::Palette};
    object.entries.assign(palette->palPalEntry, palette->palPalEntry + palette->palNumEntries);
    return static_cast<HPALETTE>(GdiModel::Instance().Add(std::move(object)));
}

HPALETTE SelectPalette(HDC dc, HPALETTE palette, BOOL)
{
    return static_cast<HPALETTE>(SelectObject(dc, palette));
}

UINT RealizePalette(HDC dc)
{
    // Nothing is mapped, so a known DC reports zero entries realised; an unknown DC gets -1 cast
    // to UINT, the largest UINT.
    return GdiModel::Instance().FindDC(dc) ? 0 : static_cast<UINT>(-1);
}

UINT GetPaletteEntries(HPALETTE palette, UINT start, UINT count, PALETTEENTRY* entries)
{
    GdiObject* object = GdiModel::Instance().Find(palette, GdiKind::Palette);
    if (!object)
        return 0;
    UINT size = static_cast<UINT>(object->entries.size());
    // A null buffer asks for the size, so the total entry count is returned whatever start and
    // count are.
    if (!entries)
        return size;
    if (start >= size)
        return 0;
    // Clamps to the entries left: with 16 entries, start 10 and count 10, n is 6.
    UINT n = std::min(count, size - start);
    std::copy(object->entries.begin() + start, object->entries.begin() + start + n, entries);
    return n;
}

UINT GetSystemPaletteEntries(HDC, UINT, UINT, PALETTEENTRY*)
{
    return 0;
}
