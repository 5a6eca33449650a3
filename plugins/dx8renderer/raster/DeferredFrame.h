// Drawing recorded for several threads: draw calls and clears, in the order given. Run works
// the draw calls' triangles out on the pool, piece by piece (each piece by one thread with its
// own copy of the rasteriser as the call left it) and sorts them into bands of rows; then it
// draws the bands on the pool, each band by one thread in the order recorded. So the frame
// equals the one drawn at once on one thread. Memory running out while recording or drawing
// (std::bad_alloc from Clear, Draw or Run) leaves nothing recorded.
#pragma once

#include "FrameBuffer.h"
#include "Rasterizer.h"
#include "ScanConvert.h"
#include "TriangleBuffer.h"
#include "WorkerPool.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Raster {

class DeferredFrame {
public:
    static const int kBandRows = 16;
    static const size_t kPieceTriangles = 256;

    DeferredFrame(FrameBuffer& target, WorkerPool& pool);

    void Clear(bool colour, uint16_t pixel, bool depth, float z);
    // Triangles first .. end - 1 of the buffer, by the rasteriser as it stands after its
    // BeginBuffer. The buffer must stay as it is until Run or Discard.
    void Draw(const Rasterizer& rasterizer, const TriangleBuffer& buffer, size_t first, size_t end);

    bool Empty() const { return items.empty(); }
    // Draws what was recorded and forgets it; what the rasteriser's copies did is added to its
    // counts.
    void Run(Rasterizer& counts);
    // Forgets what was recorded, undrawn (the textures and buffers it reads may go).
    void Discard();

private:
    struct Call {
        Rasterizer rasterizer;
        const TriangleBuffer* buffer;
        size_t first, end;
        size_t firstPiece, pieces;
    };
    // A part of a call's triangles, set up, with the band lists of their indices.
    struct Piece : TriangleSink {
        std::vector<TriangleSetup> triangles;
        std::vector<std::vector<uint32_t>> bands;
        PixelState state;
        DrawCounts counts;
        size_t call = 0, first = 0, end = 0;
        void Add(const TriangleSetup& triangle, const PixelState& pixelState) override;
    };
    struct ClearCommand {
        bool colour, depth;
        uint16_t pixel;
        float z;
    };
    struct Item {
        bool clear;
        size_t index;  // into clears or calls
    };

    // Runs the step; when it throws, forgets what was recorded and passes the exception on.
    template <class Step>
    void OrDiscard(const Step& step);
    void SetUp(size_t piece);
    void DrawBand(int band);

    FrameBuffer& target;
    WorkerPool& pool;
    std::vector<Item> items;
    std::vector<ClearCommand> clears;
    std::vector<Call> calls;
    std::vector<Piece> pieces;  // the first usedPieces of them; the rest keep their storage
    size_t usedPieces = 0;
};

}  // namespace Raster
