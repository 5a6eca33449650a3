// Drawing on several threads when memory runs out: the recorded frame is left empty and the
// next one draws whole; the renderer loses that frame's 3D drawing and goes on. This program
// has its own operator new (FailingAllocations.cpp), so it is kept apart from the others.
#include "FailingAllocations.h"

#include "SoftwareRenderer.h"
#include "raster/DeferredFrame.h"

#include "core/Environment.h"
#include "core/Log.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <new>
#include <vector>

namespace {

const int kWidth = 64, kHeight = 48;
// Allocations at least this large fail: the set-up triangles' lists grow past it, the log's
// lines and the smaller lists do not.
const size_t kFailingFrom = 4096;

// A grid of small triangles over the whole view in clip space, in colours and depths that vary.
std::vector<Raster::Vertex> Grid()
{
    std::vector<Raster::Vertex> vertices;
    const int columns = 40, rows = 30;
    const int corners[2][6] = {{0, 0, 1, 0, 0, 1}, {1, 0, 1, 1, 0, 1}};  // of a cell's two triangles
    auto at = [](int column, int row, int cell) {
        Raster::Vertex v;
        v.position = vector3(-1.0f + 2.0f * float(column) / columns, -1.0f + 2.0f * float(row) / rows,
                             0.2f + 0.6f * float((cell * 7) % 11) / 11.0f);
        v.normal = vector3(0.0f, 0.0f, -1.0f);
        v.colour = 0xFF000000u | uint32_t(cell * 0x050309);
        return v;
    };
    for (int row = 0; row < rows; ++row)
        for (int column = 0; column < columns; ++column) {
            int cell = row * columns + column;
            for (const int* corner : corners)
                for (int i = 0; i < 3; ++i)
                    vertices.push_back(at(column + corner[2 * i], row + corner[2 * i + 1], cell + i));
        }
    return vertices;
}

struct tPicture {
    std::vector<uint16_t> pixels;
    std::vector<float> depth;
    bool operator==(const tPicture& other) const { return pixels == other.pixels && depth == other.depth; }
};

tPicture PictureOf(const Raster::FrameBuffer& frame)
{
    tPicture picture;
    picture.pixels.assign(frame.Pixels(), frame.Pixels() + size_t(frame.Width()) * size_t(frame.Height()));
    for (int y = 0; y < frame.Height(); ++y)
        for (int x = 0; x < frame.Width(); ++x)
            picture.depth.push_back(frame.Depth(x, y));
    return picture;
}

void Unlit(Raster::Rasterizer& rasterizer)
{
    matrix4 identity;
    identity.Identity();
    rasterizer.SetTransforms(identity, identity, identity);
    rasterizer.State().lighting = false;
}

// The grid drawn at once on one thread.
tPicture DrawnDirectly(const Raster::TriangleBuffer& grid)
{
    Raster::FrameBuffer frame;
    frame.Create(kWidth, kHeight);
    frame.ClearColour(0);
    frame.ClearDepth(1.0f);
    Raster::Rasterizer rasterizer(frame);
    Unlit(rasterizer);
    rasterizer.DrawBuffer(grid, 0, grid.Triangles());
    return PictureOf(frame);
}

}  // namespace

// Memory running out while a call is recorded or while the threads draw the recording: the
// failure reaches the caller, nothing stays recorded, and the next frame draws whole.
TEST(DeferredFrameOutOfMemory, AFailureLeavesNothingRecordedAndTheNextFrameDrawsWhole)
{
    Raster::TriangleBuffer grid(Grid());
    ASSERT_GT(grid.Triangles(), 4 * Raster::DeferredFrame::kPieceTriangles);
    const tPicture expected = DrawnDirectly(grid);
    for (bool whileRecording : {true, false}) {
        SCOPED_TRACE(whileRecording ? "while recording" : "while drawing");
        Raster::FrameBuffer target;
        ASSERT_TRUE(target.Create(kWidth, kHeight));
        Raster::WorkerPool pool(4);
        ASSERT_EQ(pool.Threads(), 4);
        Raster::DeferredFrame frame(target, pool);
        Raster::Rasterizer rasterizer(target);
        Unlit(rasterizer);
        ASSERT_TRUE(rasterizer.BeginBuffer(grid));

        frame.Clear(true, 0, true, 1.0f);
        bool outOfMemory = false;
        try {
            // A recorded call holds a copy of the rasteriser, a piece's set-up triangles more.
            FailingAllocations failing(whileRecording ? sizeof(Raster::Rasterizer) : kFailingFrom);
            frame.Draw(rasterizer, grid, 0, grid.Triangles());
            EXPECT_FALSE(whileRecording) << "recorded without failing";
            frame.Run(rasterizer);
        } catch (const std::bad_alloc&) {
            outOfMemory = true;
        }
        EXPECT_TRUE(outOfMemory);
        EXPECT_TRUE(frame.Empty());

        frame.Clear(true, 0, true, 1.0f);
        frame.Draw(rasterizer, grid, 0, grid.Triangles());
        frame.Run(rasterizer);
        EXPECT_TRUE(frame.Empty());
        EXPECT_TRUE(PictureOf(target) == expected);
    }
}

// The renderer on four threads: a frame whose recording or drawing runs out of memory loses
// its 3D drawing and nothing else, whether the failure comes while the calls are recorded or
// while the threads draw; the frames after it are drawn whole.
TEST(RendererOutOfMemory, TheFrameLosesItsDrawingAndTheNextOneIsWhole)
{
    // The log's first line finds the program's name, which takes memory; in the program that
    // is long done before the first frame.
    LogWarning("frames drawn while memory runs out follow");
    Raster::TriangleBuffer grid(Grid());
    const tPicture expected = DrawnDirectly(grid);
    for (size_t failingFrom : {sizeof(Raster::Rasterizer), kFailingFrom}) {
        SCOPED_TRACE(failingFrom);
        QV::Service::Environment services;
        SoftwareRenderer renderer("./");
        renderer.SetThreadCount(4);
        ASSERT_TRUE(renderer.Initialize(kWidth, kHeight, 16, nullptr, 0, &services));
        ASSERT_EQ(renderer.Threads(), 4);
        KVertexBuffer* buffer = renderer.CreateVertexBuffer(Grid());
        ASSERT_NE(buffer, nullptr);
        renderer.SetRenderState(KRenderer::RS_LIGHTING_OFF, 1, 0);
        auto draw = [&] {
            ASSERT_TRUE(renderer.BeginScene());
            renderer.Clear(1, 1);
            renderer.DrawVertexBuffer(buffer, 0, 0);
            renderer.EndScene();
            renderer.Present(0, 0);
        };
        {
            FailingAllocations failing(failingFrom);
            draw();
        }
        for (int next = 0; next < 2; ++next) {
            draw();
            EXPECT_TRUE(renderer.PresentedFrame() == expected.pixels) << "frame " << next + 1 << " after";
        }
        renderer.Release();
    }
}

int main(int argc, char** argv)
{
    setenv("QV_VIDEO_BACKEND", "headless", 1);  // no window opens
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
