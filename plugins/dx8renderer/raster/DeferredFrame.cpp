// The recorded frame: its pieces and bands.
#include "DeferredFrame.h"

#include <algorithm>

namespace Raster {

DeferredFrame::DeferredFrame(FrameBuffer& fb, WorkerPool& workers) : target(fb), pool(workers)
{
}

template <class Step>
void DeferredFrame::OrDiscard(const Step& step)
{
    try {
        step();
    } catch (...) {
        Discard();
        throw;
    }
}

void DeferredFrame::Clear(bool colour, uint16_t pixel, bool depth, float z)
{
    if (!colour && !depth)
        return;
    OrDiscard([&] {
        // The item is pushed before its payload; if the second push throws, OrDiscard clears both
        // vectors, so no item can point past the end.
        items.push_back(Item{true, clears.size()});
        clears.push_back(ClearCommand{colour, depth, pixel, z});
    });
}

void DeferredFrame::Draw(const Rasterizer& rasterizer, const TriangleBuffer& buffer, size_t first, size_t end)
{
    end = std::min(end, buffer.Triangles());
    if (first >= end)
        return;
    OrDiscard([&] {
        items.push_back(Item{false, calls.size()});
        // firstPiece is the current usedPieces, so each call's pieces sit next to each other in
        // pieces, in triangle order.
        calls.push_back(Call{rasterizer, &buffer, first, end, usedPieces, 0});
        Call& call = calls.back();
        // The stored copy starts from zero counts, so each piece's copy in SetUp counts only its
        // own work, which Run then adds back.
        call.rasterizer.ClearCounts();
        // Pieces on whole runs of the buffer.
        for (size_t from = first; from < end; from = (from / kPieceTriangles + 1) * kPieceTriangles) {
            // Pieces beyond usedPieces are reused with their vectors' storage kept; new ones are
            // made only when all are in use.
            if (usedPieces == pieces.size())
                pieces.emplace_back();
            Piece& piece = pieces[usedPieces++];
            piece.call = calls.size() - 1;
            piece.first = from;
            piece.end = std::min(end, (from / kPieceTriangles + 1) * kPieceTriangles);
            ++call.pieces;
        }
    });
}

void DeferredFrame::Piece::Add(const TriangleSetup& triangle, const PixelState& pixelState)
{
    // Every triangle of one piece comes from one call, after its BeginDraw, so overwriting state
    // each time leaves the call's pixel state.
    state = pixelState;
    uint32_t index = uint32_t(triangles.size());
    triangles.push_back(triangle);
    // Bands are clamped to the list; with 16 rows, minY 20 and maxY 40 give bands 1 and 2, and a
    // triangle wholly above row 0 or below the last band gets none.
    int first = std::max(triangle.minY, 0) / kBandRows;
    int last = std::min(triangle.maxY / kBandRows, int(bands.size()) - 1);
    for (int band = first; band <= last; ++band)
        bands[size_t(band)].push_back(index);
}

void DeferredFrame::SetUp(size_t index)
{
    Piece& piece = pieces[index];
    const Call& call = calls[piece.call];
    // One list per band, rounded up: 600 rows give (600 + 15) / 16 = 38 bands.
    piece.bands.resize(size_t((target.Height() + kBandRows - 1) / kBandRows));
    Rasterizer rasterizer(call.rasterizer);
    // With the sink set, the copy hands each set-up triangle to the piece instead of scanning it,
    // and no thread shares a rasteriser.
    rasterizer.SetSink(&piece);
    rasterizer.DrawRuns(*call.buffer, piece.first, piece.end);
    piece.counts = rasterizer.Counts();
}

void DeferredFrame::DrawBand(int band)
{
    // The last band may be short: for 600 rows, band 37 covers rows 592 to 599.
    int top = band * kBandRows, bottom = std::min(top + kBandRows, target.Height());
    for (const Item& item : items) {
        if (item.clear) {
            const ClearCommand& c = clears[item.index];
            if (c.colour)
                target.ClearColourRows(top, bottom, c.pixel);
            if (c.depth)
                target.ClearDepthRows(top, bottom, c.z);
            continue;
        }
        const Call& call = calls[item.index];
        // Pieces in order, and each band list in triangle order, so every pixel sees its triangles
        // in the order one thread would draw them.
        for (size_t p = call.firstPiece; p < call.firstPiece + call.pieces; ++p) {
            const Piece& piece = pieces[p];
            for (uint32_t index : piece.bands[size_t(band)])
                ScanTriangle(piece.triangles[index], piece.state, target, top, bottom);
        }
    }
}

void DeferredFrame::Run(Rasterizer& counts)
{
    if (Empty())
        return;
    OrDiscard([this] {
        pool.Run(int(usedPieces), [this](int piece) { SetUp(size_t(piece)); });
        int bands = (target.Height() + kBandRows - 1) / kBandRows;
        pool.Run(bands, [this](int band) { DrawBand(band); });
    });
    // Reached only when both passes succeeded; on an exception OrDiscard has already forgotten
    // everything and nothing is added.
    for (size_t p = 0; p < usedPieces; ++p)
        counts.AddCounts(pieces[p].counts);
    Discard();
}

void DeferredFrame::Discard()
{
    for (size_t p = 0; p < usedPieces; ++p) {
        pieces[p].triangles.clear();
        for (std::vector<uint32_t>& band : pieces[p].bands)
            band.clear();
        pieces[p].counts = DrawCounts();
    }
    usedPieces = 0;
    items.clear();
    clears.clear();
    calls.clear();
}

}  // namespace Raster
