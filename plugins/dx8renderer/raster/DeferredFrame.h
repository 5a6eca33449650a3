// Drawing recorded for several threads: set-up triangles and clears, kept in the order given
// and sorted into bands of rows. Run draws the bands on the pool, each band by one thread in
// the order recorded, so the frame equals the one drawn at once on one thread.
#pragma once

#include "FrameBuffer.h"
#include "Rasterizer.h"
#include "ScanConvert.h"
#include "WorkerPool.h"

#include <cstdint>
#include <vector>

namespace Raster {

class DeferredFrame : public TriangleSink {
public:
    static const int kBandRows = 16;

    DeferredFrame(FrameBuffer& target, WorkerPool& pool);

    void Clear(bool colour, uint16_t pixel, bool depth, float z);
    void Add(const TriangleSetup& triangle, const PixelState& state) override;

    bool Empty() const { return entries == 0; }
    // Draws what was recorded and forgets it.
    void Run();
    // Forgets what was recorded, undrawn (the textures it reads may go).
    void Discard();

private:
    struct Triangle {
        TriangleSetup setup;
        uint32_t state;
    };
    struct ClearCommand {
        bool colour, depth;
        uint16_t pixel;
        float z;
    };
    // A band's entry: a triangle's index, or kClear with a clear command's.
    static const uint32_t kClear = 0x80000000u;

    void DrawBand(int band);

    FrameBuffer& target;
    WorkerPool& pool;
    std::vector<Triangle> triangles;
    std::vector<PixelState> states;
    std::vector<ClearCommand> clears;
    std::vector<std::vector<uint32_t>> bands;
    size_t entries = 0;
};

}  // namespace Raster
