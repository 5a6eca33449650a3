// Icons: a mask and a colour bitmap with a hot spot; the system's shared icons.
#include "gdi/gdi_model.h"

namespace plat {

HICON SystemIcon(uintptr_t id)
{
    // One icon is kept per id, in a map that is allocated once and never freed; each distinct id
    // gets its own icon object.
    static std::map<uintptr_t, HICON>* icons = new std::map<uintptr_t, HICON>;
    auto it = icons->find(id);
    if (it != icons->end())
        return it->second;
    // A plain 32 x 32 picture: a dark frame around a light square, fully opaque.
    HBITMAP mask = CreateBitmap(32, 32, 1, 1, nullptr);
    HBITMAP color = CreateBitmap(32, 32, 1, 32, nullptr);
    GdiModel& gdi = GdiModel::Instance();
    Bitmap& pixels = gdi.Find(color, GdiKind::Bitmap)->bitmap;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            pixels.Set(x, y, (x < 2 || y < 2 || x > 29 || y > 29) ? RGB(0, 0, 128) : RGB(224, 224, 255));
    // fIcon is TRUE, so the hot spot is computed as the centre anyway, which gives the same 16,
    // 16.
    ICONINFO info{TRUE, 16, 16, mask, color};
    HICON icon = CreateIconIndirect(&info);
    DeleteObject(mask);
    DeleteObject(color);
    // Marked shared, so DestroyIcon leaves it alive and later calls with the same id return it.
    gdi.Find(icon, GdiKind::Icon)->icon.shared = true;
    (*icons)[id] = icon;
    return icon;
}

}  // namespace plat

using plat::GdiKind;
using plat::GdiModel;
using plat::GdiObject;

// The icon owns copies of the bitmaps passed in, so the caller still owns and must delete its own.
// Fails when the mask is missing or a given colour bitmap is unknown.
HICON CreateIconIndirect(ICONINFO* info)
{
    GdiModel& gdi = GdiModel::Instance();
    if (!info)
        return nullptr;
    GdiObject* mask = gdi.Find(info->hbmMask, GdiKind::Bitmap);
    GdiObject* color = info->hbmColor ? gdi.Find(info->hbmColor, GdiKind::Bitmap) : nullptr;
    if (!mask || (info->hbmColor && !color))
        return nullptr;
    plat::Bitmap maskBitmap = mask->bitmap;
    plat::Bitmap colorBitmap = color ? color->bitmap : plat::Bitmap{};
    GdiObject object{GdiKind::Icon};
    object.icon.isIcon = info->fIcon != FALSE;
    object.icon.mask = plat::CopyBitmap(maskBitmap, maskBitmap.width, maskBitmap.height, false);
    if (color)
        object.icon.color = plat::CopyBitmap(colorBitmap, colorBitmap.width, colorBitmap.height,
                                             colorBitmap.dibSection);
    // On a partial failure, whichever copy was made is deleted, so nothing leaks.
    if (!object.icon.mask || (color && !object.icon.color)) {
        if (object.icon.mask)
            DeleteObject(object.icon.mask);
        if (object.icon.color)
            DeleteObject(object.icon.color);
        return nullptr;
    }
    // An icon's hot spot is its centre; a colourless icon's mask holds the AND and XOR halves.
    int height = color ? colorBitmap.height : maskBitmap.height / 2;
    int width = color ? colorBitmap.width : maskBitmap.width;
    object.icon.hotX = object.icon.isIcon ? width / 2 : static_cast<int>(info->xHotspot);
    object.icon.hotY = object.icon.isIcon ? height / 2 : static_cast<int>(info->yHotspot);
    return static_cast<HICON>(gdi.Add(std::move(object)));
}

// Hands out fresh device-dependent copies of the mask and colour bitmaps, which the caller must
// delete, as CopyImage does.
BOOL GetIconInfo(HICON icon, ICONINFO* info)
{
    GdiModel& gdi = GdiModel::Instance();
    GdiObject* object = gdi.Find(icon, GdiKind::Icon);
    if (!object || !info)
        return FALSE;
    plat::Icon source = object->icon;
    plat::Bitmap mask = gdi.Find(source.mask, GdiKind::Bitmap)->bitmap;
    info->fIcon = source.isIcon ? TRUE : FALSE;
    info->xHotspot = static_cast<DWORD>(source.hotX);
    info->yHotspot = static_cast<DWORD>(source.hotY);
    info->hbmMask = plat::CopyBitmap(mask, mask.width, mask.height, false);
    info->hbmColor = nullptr;
    if (source.color) {
        plat::Bitmap color = gdi.Find(source.color, GdiKind::Bitmap)->bitmap;
        info->hbmColor = plat::CopyBitmap(color, color.width, color.height, false);
    }
    return info->hbmMask ? TRUE : FALSE;
}

BOOL DestroyIcon(HICON icon)
{
    GdiModel& gdi = GdiModel::Instance();
    GdiObject* object = gdi.Find(icon, GdiKind::Icon);
    if (!object)
        return FALSE;
    if (object->icon.shared)
        return TRUE;
    // The handles are read before erase, because object points into the map entry that erase
    // destroys. The entry is erased directly because DeleteObject refuses icons.
    HBITMAP mask = object->icon.mask, color = object->icon.color;
    gdi.objects.erase(icon);
    DeleteObject(mask);
    if (color)
        DeleteObject(color);
    return TRUE;
}

// Only the system icons are available: an integer id in 32512 to 32518 with a null instance;
// anything else gives null.
HICON LoadIconA(HINSTANCE instance, LPCSTR name)
{
    if (instance || !IS_INTRESOURCE(name))
        return nullptr;  // no icon resources
    uintptr_t id = reinterpret_cast<uintptr_t>(name);
    if (id < 32512 || id > 32518)
        return nullptr;
    return plat::SystemIcon(id);
}
