/*
 * Describes a rectangle of a texture in pixels, turns it into normalized texture coordinates, and
 * hands out the four corner coordinates after optional mirroring and quarter-turn rotation. The
 * constructor settles the size and then calls UpdateUVs. GetCornerUVs reads only the cached
 * u0..v1, so UpdateUVs must run again after x, y, width, height or texture change.
 */
#include "math/ImageSection.h"

#include <utility>

tImageSection::tImageSection(tTextureHeader* tex, int32_t px, int32_t py, int32_t w, int32_t h, int32_t f)
    : texture(tex), width(w), height(h), x(px), y(py), flags(f)
{
    // Only when both are -1 and a texture exists. For example, a 256x128 texture with (-1, -1)
    // gives a 256x128 section.
    if (texture && width == -1 && height == -1) {
        width = texture->width;
        height = texture->height;
    }
    if (width == -1)
        width = 0;
    if (height == -1)
        height = 0;
    UpdateUVs();
}

void tImageSection::UpdateUVs()
{
    // A missing or zero-sized texture would divide by zero below, so every coordinate collapses to
    // 0.
    if (!texture || texture->width == 0 || texture->height == 0) {
        u0 = u1 = v0 = v1 = 0.0f;
        return;
    }
    float texW = static_cast<float>(texture->width);
    float texH = static_cast<float>(texture->height);
    // Example: x = 64 and width = 64 on a 256-wide texture give u0 = 0.25 and u1 = 0.5.
    u0 = static_cast<float>(x) / texW;
    v0 = static_cast<float>(y) / texH;
    u1 = static_cast<float>(x + width) / texW;
    v1 = static_cast<float>(y + height) / texH;
}

void tImageSection::GetCornerUVs(vector2& topLeft, vector2& topRight, vector2& bottomLeft, vector2& bottomRight) const
{
    vector2 tl(u0, v0), tr(u1, v0), bl(u0, v1), br(u1, v1);
    // Mirroring happens before rotation, so the rotation turns the already mirrored image.
    if (flags & MIRROR_H) {
        std::swap(tl.x, tr.x);
        std::swap(bl.x, br.x);
    }
    if (flags & MIRROR_V) {
        std::swap(tl.y, bl.y);
        std::swap(tr.y, br.y);
    }
    // The two low bits select quarter turns. At 1 the top-left output takes the source top-right,
    // so the source top edge runs along the left side. 2 is a half turn and 3 is the opposite
    // quarter turn.
    switch (flags & ROTATION_MASK) {
    case 1:
        topLeft = tr;
        topRight = br;
        bottomRight = bl;
        bottomLeft = tl;
        break;
    case 2:
        topLeft = br;
        topRight = bl;
        bottomRight = tl;
        bottomLeft = tr;
        break;
    case 3:
        topLeft = bl;
        topRight = tl;
        bottomRight = tr;
        bottomLeft = br;
        break;
    default:
        topLeft = tl;
        topRight = tr;
        bottomRight = br;
        bottomLeft = bl;
        break;
    }
}
