// Regions: sets of pixels kept as horizontal bands of disjoint spans, combined band by band.
#include "gdi/gdi_model.h"

#include "window/window_model.h"

#include <algorithm>
#include <cstring>

namespace plat {

namespace {

// Each pair is a half-open x range [first, second).
typedef std::vector<std::pair<int, int>> Spans;

// Sorts by start, drops empty or inverted spans, and joins overlapping or touching ones: (0,5),
// (3,8), (8,10) become (0,10).
Spans MergeSpans(Spans spans)
{
    std::sort(spans.begin(), spans.end());
    Spans merged;
    for (const auto& span : spans) {
        if (span.first >= span.second)
            continue;
        if (!merged.empty() && span.first <= merged.back().second)
            merged.back().second = std::max(merged.back().second, span.second);
        else
            merged.push_back(span);
    }
    return merged;
}

// A linear scan with the same half-open rule, so x equal to a span's second is outside.
bool Inside(const Spans& spans, int x)
{
    for (const auto& span : spans)
        if (x >= span.first && x < span.second)
            return true;
    return false;
}

// Unknown modes, RGN_COPY among them, keep A as it is.
bool Keep(int mode, bool inA, bool inB)
{
    switch (mode) {
    case RGN_AND: return inA && inB;
    case RGN_OR: return inA || inB;
    case RGN_XOR: return inA != inB;
    case RGN_DIFF: return inA && !inB;
    default: return inA;
    }
}

// The edges of both inputs cut x into pieces that are wholly in or out of each input, so each
// piece is tested at its left edge: with a (0,4), b (2,6) and RGN_XOR, the edges 0,2,4,6 keep
// [0,2) and [4,6) and drop [2,4).
Spans CombineSpans(const Spans& a, const Spans& b, int mode)
{
    std::vector<int> edges;
    for (const auto& span : a) {
        edges.push_back(span.first);
        edges.push_back(span.second);
    }
    for (const auto& span : b) {
        edges.push_back(span.first);
        edges.push_back(span.second);
    }
    std::sort(edges.begin(), edges.end());
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
    Spans result;
    for (size_t i = 0; i + 1 < edges.size(); ++i) {
        int x0 = edges[i], x1 = edges[i + 1];
        if (!Keep(mode, Inside(a, x0), Inside(b, x0)))
            continue;
        // Joining adjacent kept pieces keeps the result sorted and merged, like MergeSpans output.
        if (!result.empty() && result.back().second == x0)
            result.back().second = x1;
        else
            result.emplace_back(x0, x1);
    }
    return result;
}

// Null when y falls in a gap between bands or outside the region.
const Spans* SpansAt(const Region& region, int y)
{
    for (const RegionBand& band : region.bands)
        if (y >= band.top && y < band.bottom)
            return &band.spans;
    return nullptr;
}

// Empty bands are never stored, and a band that continues the last one with equal spans extends
// it, so RegionBounds can read front() and back() and RegionKind sees one band for a plain
// rectangle.
void AppendBand(Region& region, int top, int bottom, Spans spans)
{
    if (spans.empty() || top >= bottom)
        return;
    if (!region.bands.empty() && region.bands.back().bottom == top && region.bands.back().spans == spans) {
        region.bands.back().bottom = bottom;
        return;
    }
    region.bands.push_back(RegionBand{top, bottom, std::move(spans)});
}

}  // namespace

// Cuts y at every top and bottom of a non-empty rectangle; between two neighbouring cuts no
// rectangle starts or ends, so the set of rectangles covering a band is fixed.
Region RegionFromRects(const std::vector<RECT>& rects)
{
    std::vector<int> edges;
    for (const RECT& rect : rects) {
        if (rect.left >= rect.right || rect.top >= rect.bottom)
            continue;
        edges.push_back(rect.top);
        edges.push_back(rect.bottom);
    }
    std::sort(edges.begin(), edges.end());
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
    Region region;
    for (size_t i = 0; i + 1 < edges.size(); ++i) {
        Spans spans;
        for (const RECT& rect : rects)
            if (rect.left < rect.right && rect.top <= edges[i] && rect.bottom > edges[i])
                spans.emplace_back(rect.left, rect.right);
        AppendBand(region, edges[i], edges[i + 1], MergeSpans(std::move(spans)));
    }
    return region;
}

// The same cutting as RegionFromRects, done over both regions' band edges, with CombineSpans
// applied band by band.
Region CombineRegions(const Region& a, const Region& b, int mode)
{
    if (mode == RGN_COPY)
        return a;
    std::vector<int> edges;
    for (const RegionBand& band : a.bands) {
        edges.push_back(band.top);
        edges.push_back(band.bottom);
    }
    for (const RegionBand& band : b.bands) {
        edges.push_back(band.top);
        edges.push_back(band.bottom);
    }
    std::sort(edges.begin(), edges.end());
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
    // Stands for a gap in either region, so OR and XOR still keep the other region's spans there.
    static const Spans kNone;
    Region result;
    for (size_t i = 0; i + 1 < edges.size(); ++i) {
        const Spans* inA = SpansAt(a, edges[i]);
        const Spans* inB = SpansAt(b, edges[i]);
        AppendBand(result, edges[i], edges[i + 1], CombineSpans(inA ? *inA : kNone, inB ? *inB : kNone, mode));
    }
    return result;
}

int RegionKind(const Region& region)
{
    if (region.bands.empty())
        return NULLREGION;
    // Simple only when one band holds one span, that is a single rectangle.
    return region.bands.size() == 1 && region.bands[0].spans.size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

RECT RegionBounds(const Region& region)
{
    if (region.bands.empty())
        return RECT{0, 0, 0, 0};
    // Bands are sorted by y and hold sorted, non-empty spans, so top and bottom come from the
    // first and last bands and only left and right need the scan.
    RECT bounds{region.bands[0].spans.front().first, region.bands.front().top, region.bands[0].spans.back().second,
                region.bands.back().bottom};
    for (const RegionBand& band : region.bands) {
        bounds.left = std::min(bounds.left, static_cast<LONG>(band.spans.front().first));
        bounds.right = std::max(bounds.right, static_cast<LONG>(band.spans.back().second));
    }
    return bounds;
}

static HRGN AddRegion(Region region)
{
    GdiObject object{GdiKind::Region};
    object.region = std::move(region);
    return static_cast<HRGN>(GdiModel::Instance().Add(std::move(object)));
}

static Region* FindRegion(HRGN handle)
{
    GdiObject* object = GdiModel::Instance().Find(handle, GdiKind::Region);
    return object ? &object->region : nullptr;
}

}  // namespace plat

// Only untransformed RDH_RECTANGLES data is taken. nCount is checked against the bytes after the
// header, so the copy stays within size: with 32 bytes after the header and 16-byte RECTs, at most
// two rectangles fit.
HRGN ExtCreateRegion(const XFORM* transform, DWORD size, const RGNDATA* data)
{
    if (transform || !data || size < sizeof(RGNDATAHEADER))
        return nullptr;
    const RGNDATAHEADER& header = data->rdh;
    if (header.dwSize != sizeof(RGNDATAHEADER) || header.iType != RDH_RECTANGLES)
        return nullptr;
    if (header.nCount > (size - sizeof(RGNDATAHEADER)) / sizeof(RECT))
        return nullptr;
    std::vector<RECT> rects(header.nCount);
    if (header.nCount)
        std::memcpy(rects.data(), data->Buffer, header.nCount * sizeof(RECT));
    return plat::AddRegion(plat::RegionFromRects(rects));
}

int CombineRgn(HRGN target, HRGN a, HRGN b, int mode)
{
    plat::Region* destination = plat::FindRegion(target);
    plat::Region* first = plat::FindRegion(a);
    // RGN_COPY ignores b, so b may be any handle then.
    plat::Region* second = mode == RGN_COPY ? first : plat::FindRegion(b);
    // The mode test relies on RGN_AND to RGN_COPY being a contiguous range.
    if (!destination || !first || !second || mode < RGN_AND || mode > RGN_COPY)
        return RGN_ERROR;
    *destination = plat::CombineRegions(*first, *second, mode);
    return plat::RegionKind(*destination);
}

int GetRgnBox(HRGN handle, RECT* rect)
{
    plat::Region* region = plat::FindRegion(handle);
    if (!region || !rect)
        return RGN_ERROR;
    *rect = plat::RegionBounds(*region);
    return plat::RegionKind(*region);
}

BOOL PtInRegion(HRGN handle, int x, int y)
{
    plat::Region* region = plat::FindRegion(handle);
    if (!region)
        return FALSE;
    for (const plat::RegionBand& band : region->bands)
        if (y >= band.top && y < band.bottom)
            for (const auto& span : band.spans)
                if (x >= span.first && x < span.second)
                    return TRUE;
    return FALSE;
}

// The window owns its region: an earlier one is deleted unless it is the same handle, and a null
// region just clears it.
int SetWindowRgn(HWND window, HRGN region, BOOL redraw)
{
    plat::Window* target = plat::WindowModel::Instance().Find(window);
    if (!target || (region && !plat::FindRegion(region)))
        return 0;
    if (target->region && target->region != region)
        DeleteObject(target->region);
    target->region = region;
    if (redraw)
        InvalidateRect(window, nullptr, TRUE);
    return 1;
}

// The window's region is copied into the caller's existing region, which stays the caller's; a
// window without a region gives RGN_ERROR.
int GetWindowRgn(HWND window, HRGN region)
{
    plat::Window* target = plat::WindowModel::Instance().Find(window);
    plat::Region* into = plat::FindRegion(region);
    plat::Region* own = target ? plat::FindRegion(static_cast<HRGN>(target->region)) : nullptr;
    if (!own || !into)
        return RGN_ERROR;
    *into = *own;
    return plat::RegionKind(*into);
}
