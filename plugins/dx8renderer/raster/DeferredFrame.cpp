// The recorded frame and its bands.
#include "DeferredFrame.h"

#include <algorithm>

namespace Raster {

namespace {
bool SameState(const PixelState& a, const PixelState& b)
{
    return a.depthTest == b.depthTest && a.depthWrite == b.depthWrite && a.blend == b.blend &&
           a.bilinearMin == b.bilinearMin && a.bilinearMag == b.bilinearMag && a.colourKeyed == b.colourKeyed &&
           a.colourKey == b.colourKey && a.texture == b.texture;
}
}  // namespace

DeferredFrame::DeferredFrame(FrameBuffer& fb, WorkerPool& workers)
    : target(fb), pool(workers), bands(size_t((fb.Height() + kBandRows - 1) / kBandRows))
{
}

void DeferredFrame::Clear(bool colour, uint16_t pixel, bool depth, float z)
{
    if (!colour && !depth)
        return;
    uint32_t entry = kClear | uint32_t(clears.size());
    clears.push_back(ClearCommand{colour, depth, pixel, z});
    for (std::vector<uint32_t>& band : bands)
        band.push_back(entry);
    ++entries;
}

void DeferredFrame::Add(const TriangleSetup& triangle, const PixelState& state)
{
    if (states.empty() || !SameState(states.back(), state))
        states.push_back(state);
    uint32_t index = uint32_t(triangles.size());
    triangles.push_back(Triangle{triangle, uint32_t(states.size() - 1)});
    int first = std::max(triangle.minY, 0) / kBandRows;
    int last = std::min(triangle.maxY / kBandRows, int(bands.size()) - 1);
    for (int band = first; band <= last; ++band)
        bands[size_t(band)].push_back(index);
    ++entries;
}

void DeferredFrame::DrawBand(int band)
{
    int top = band * kBandRows, bottom = std::min(top + kBandRows, target.Height());
    for (uint32_t entry : bands[size_t(band)]) {
        if (entry & kClear) {
            const ClearCommand& c = clears[entry & ~kClear];
            if (c.colour)
                target.ClearColourRows(top, bottom, c.pixel);
            if (c.depth)
                target.ClearDepthRows(top, bottom, c.z);
            continue;
        }
        const Triangle& t = triangles[entry];
        ScanTriangle(t.setup, states[t.state], target, top, bottom);
    }
}

void DeferredFrame::Run()
{
    if (!Empty())
        pool.Run(int(bands.size()), [this](int band) { DrawBand(band); });
    Discard();
}

void DeferredFrame::Discard()
{
    triangles.clear();
    states.clear();
    clears.clear();
    for (std::vector<uint32_t>& band : bands)
        band.clear();
    entries = 0;
}

}  // namespace Raster
