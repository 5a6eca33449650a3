// The renderer on several threads: every golden scene, and a frame that mixes 3D drawing with
// 2D calls, clears and lines, gives the same colour and depth bytes on 2, 3 and 8 threads as
// on one; a texture freed after it was drawn with is drawn before it goes; the thread count
// comes from the call, else the environment, else the processors the process may run on.
#include "GoldenScenes.h"

#include "app/Mesh.h"
#include "support/ChildProcess.h"
#include "support/Scoped.h"

#include <sched.h>

#include <algorithm>

namespace {
struct tFrame {
    std::vector<uint16_t> pixels;
    std::vector<float> depth;
};

// The processors this process may run on.
std::vector<int> AllowedProcessors()
{
    std::vector<int> allowed;
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0)
        for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
            if (CPU_ISSET(cpu, &set))
                allowed.push_back(cpu);
    return allowed;
}
}  // namespace

class RendererThreads : public GoldenScenes {
protected:
    // The scene drawn afresh on that many threads, presented.
    tFrame Draw(void (GoldenScenes::*scene)(), int threads, int width = kWidth, int height = kHeight)
    {
        renderer.Release();
        Start(width, height, threads);
        EXPECT_EQ(renderer.Threads(), threads);
        (this->*scene)();
        renderer.EndScene();
        tFrame frame;
        const Raster::FrameBuffer& fb = renderer.Frame();
        frame.pixels.assign(fb.Pixels(), fb.Pixels() + size_t(fb.Width()) * size_t(fb.Height()));
        for (int y = 0; y < fb.Height(); ++y)
            for (int x = 0; x < fb.Width(); ++x)
                frame.depth.push_back(fb.Depth(x, y));
        renderer.Present(0, 0);
        EXPECT_EQ(frame.pixels, renderer.PresentedFrame());
        return frame;
    }

public:
    // A grid of lit, textured tiles and blocks in one buffer, a translucent fill over it, the
    // depth cleared, crossing quads drawn over everything, a box of lines and text.
    void Mixed()
    {
        Camera(vector3(0.5f, -6.0f, 5.0f));
        KMesh grid;
        for (int y = -4; y < 4; ++y)
            for (int x = -4; x < 4; ++x) {
                float z = ((x + y) & 3) == 0 ? 1.0f : 0.0f, fx = float(x), fy = float(y);
                grid.AddQuadUV(vector3(fx, fy, z), 0, 0, vector3(fx + 1, fy, z), 1, 0, vector3(fx, fy + 1, z), 0, 1,
                               vector3(fx + 1, fy + 1, z), 1, 1);
                if (z > 0.0f)
                    grid.AddQuadUV(vector3(fx, fy + 1, z), 0, 0, vector3(fx + 1, fy + 1, z), 1, 0,
                                   vector3(fx, fy + 1, 0), 0, 1, vector3(fx + 1, fy + 1, 0), 1, 1);
            }
        grid.CalculateFaceNormals();
        KVertexBuffer* tiles = renderer.CreateVertexBuffer(&grid, KRenderer::VERTEX_FORMAT_LEVEL);
        std::vector<uint32_t> texels;
        for (int i = 0; i < 64; ++i)
            texels.push_back(0xFF000000u | uint32_t(i * 0x030507));
        renderer.SetTexture(0, MakeTexture(8, 8, texels));
        renderer.Clear(1, 1);
        renderer.DrawVertexBuffer(tiles, 0, 0);
        renderer.SetRenderMode(KRenderer::MODE_FLAT);
        renderer.FillRect(10, 30, 120, 40, 0x8040C0FFu, 0, 0, 0, 0.0f);
        renderer.Clear(0, 1);
        renderer.SetRenderMode(KRenderer::MODE_OPAQUE_TEXTURED);
        matrix4 turned;
        turned.RotationAxis(vector3(0, 0, 1), 0.6f);
        renderer.SetTransform(KRenderer::TRANSFORM_WORLD, &turned);
        renderer.DrawVertexBuffer(tiles, 5, 40);
        vector3 low(-1, -1, 0), high(1, 1, 2);
        renderer.DrawBox(&low, &high, 0xFFFFFF00u);
        renderer.SetRenderMode(KRenderer::MODE_BLEND_TEXTURED);
        renderer.DrawText(renderer.LoadFont(TestFontFile(), 13), 4, 4, "SCORE 10", 0xFFFFFFFFu, 0.0f);
    }
};

TEST_F(RendererThreads, EverySceneDrawsTheSameBytesOnAnyThreadCount)
{
    std::vector<tScene> scenes = Scenes();
    scenes.push_back({"mixed", static_cast<void (GoldenScenes::*)()>(&RendererThreads::Mixed)});
    for (const tScene& scene : scenes) {
        int width = kWidth * 2, height = kHeight * 2;  // more bands than threads
        tFrame one = Draw(scene.draw, 1, width, height);
        EXPECT_NE(std::count(one.pixels.begin(), one.pixels.end(), 0), ptrdiff_t(one.pixels.size())) << scene.name;
        for (int threads : {2, 3, 8}) {
            tFrame many = Draw(scene.draw, threads, width, height);
            EXPECT_TRUE(many.pixels == one.pixels) << scene.name << " on " << threads << " threads: colour";
            EXPECT_TRUE(many.depth == one.depth) << scene.name << " on " << threads << " threads: depth";
        }
    }
}

TEST_F(RendererThreads, ATextureFreedAfterDrawingIsDrawnBeforeItGoes)
{
    tFrame frames[2];
    for (int i = 0; i < 2; ++i) {
        renderer.Release();
        Start(32, 24, i == 0 ? 1 : 4);
        LookAt(vector3(0, 0, -5), vector3(0, 1, 0));
        renderer.SetRenderState(KRenderer::RS_LIGHTING_OFF, 1, 0);
        KMesh quad;
        quad.AddQuad(vector3(-2, 2, 0), vector3(2, 2, 0), vector3(-2, -2, 0), vector3(2, -2, 0));
        KVertexBuffer* buffer = renderer.CreateVertexBuffer(&quad, KRenderer::VERTEX_FORMAT_LEVEL);
        KTexture* red = MakeTexture(1, 1, {0xFFFF0000u});
        renderer.SetTexture(0, red);
        renderer.DrawVertexBuffer(buffer, 0, 0);
        renderer.DestroyTexture(red);
        renderer.EndScene();
        EXPECT_EQ(Pixel(16, 12), 0xFFFF0000u) << (i == 0 ? "one thread" : "four threads");
        renderer.Present(0, 0);
        frames[i].pixels = renderer.PresentedFrame();
    }
    EXPECT_EQ(frames[0].pixels, frames[1].pixels);
}

// A value outside 1 to 64 is not used: one line names it and the count taken instead.
TEST_F(RendererThreads, TheCountComesFromTheCallTheEnvironmentOrTheMachine)
{
    const int machine = std::max(1, std::min(int(AllowedProcessors().size()), 8));
    struct Case {
        const char* environment;  // null: not set
        int asked;
        int expected;  // 0: the machine's
        bool refused;  // the environment's value is named on stderr
    } cases[] = {
        {nullptr, 0, 0, false}, {"3", 0, 3, false},   {"1", 0, 1, false},     {"64", 0, 64, false}, {"0", 0, 0, true},
        {"65", 0, 0, true},     {"-1", 0, 0, true},   {"abc", 0, 0, true},    {"2x", 0, 0, true},   {"", 0, 0, true},
        {"3", 5, 5, false},     {"abc", 2, 2, false}, {nullptr, 1, 1, false},
    };
    for (const Case& c : cases) {
        const std::string name = std::string(c.environment ? c.environment : "(unset)") + ", asked " +
                                 std::to_string(c.asked);
        ScopedEnvironment variable("PIMBLE_RENDER_THREADS", c.environment);
        renderer.Release();
        testing::internal::CaptureStderr();
        Start(8, 6, c.asked);
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(renderer.Threads(), c.expected ? c.expected : machine) << name;
        if (!c.refused) {
            EXPECT_EQ(said, "") << name;
            continue;
        }
        const std::string line = "PIMBLE_RENDER_THREADS=\"" + std::string(c.environment) +
                                 "\" is not a count of 1 to 64; drawing with " + std::to_string(machine) +
                                 (machine == 1 ? " thread\n" : " threads\n");
        EXPECT_NE(said.find(line), std::string::npos) << name << ": " << said;
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << name << ": " << said;
    }
}

// Unset, the count is that of the processors the process may run on (as taskset narrows them),
// not the machine's.
TEST_F(RendererThreads, UnsetTheCountFollowsTheProcessorsTheProcessMayUse)
{
    ScopedEnvironment variable("PIMBLE_RENDER_THREADS", nullptr);
    const std::vector<int> allowed = AllowedProcessors();
    if (allowed.size() < 3)
        GTEST_SKIP() << "needs three processors";
    for (int narrowed : {1, 2, 3}) {
        int threads = RunInChild([&] {
            cpu_set_t set;
            CPU_ZERO(&set);
            for (int i = 0; i < narrowed; ++i)
                CPU_SET(allowed[size_t(i)], &set);
            if (sched_setaffinity(0, sizeof set, &set) != 0)
                return 100;
            renderer.Release();
            renderer.SetThreadCount(0);
            if (!renderer.Initialize(8, 6, 16, nullptr, 0, &services))
                return 101;
            return renderer.Threads();
        });
        EXPECT_EQ(threads, narrowed) << "on " << narrowed << " of " << allowed.size() << " processors";
    }
}
