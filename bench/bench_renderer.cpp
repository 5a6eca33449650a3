// Renderer benchmark: the game frame of RendererScene.h drawn by our software renderer and by
// Mesa's rasteriser with the same triangles, states and lighting, into R5G6B5 frames. Cases:
// 640x480 and 1280x960, a 20x15 maze and a 40x30 one (the camera frames the same cells of
// both). Ours on one thread against OSMesa on one (LP_NUM_THREADS=0) by CPU time; ours on
// four threads against llvmpipe on four by wall time. Every timed pair's last frames are
// compared: "frames agree" within the tolerance below, else "frames disagree" and exit code 1.
// --dump-frames=<folder> writes each compared frame there as a TGA file; --scene=editor draws the
// editor's frame of the maze in place of the play state's. Each benchmark runs
// five times in random order and the medians are compared, unless the flags say otherwise.
#include "MesaFrame.h"
#include "RatioReporter.h"
#include "RendererScene.h"

#include "FrameOutput.h"
#include "SoftwareRenderer.h"
#include "raster/Pixel.h"

#include "Grafik/ImageFormatManager.h"
#include "core/Environment.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

const int kThreads = 4;

// Frames agree when each channel's mean absolute difference (0..255) and the share of pixels
// off by more than 16 in a channel stay within these. One step of a 5-bit channel is 8.2:
// Mesa truncates to R5G6B5 where ours rounds, which moves most of a frame's red or blue by
// one step. Lighting two-sided gives means of 40 and more; nearest for bilinear texels 12 %
// of the pixels off.
const double kMeanTolerance = 10.0;
const double kOffShareTolerance = 0.01;

struct tCase {
    std::string name;
    MesaProcess::tCase size;
};

// Chosen by --scene before the cases are first made.
BenchScene::tFrame chosenFrame = BenchScene::tFrame::Play;

const std::vector<tCase>& Cases()
{
    static const std::vector<tCase> cases = [] {
        const BenchScene::tFrame frame = chosenFrame;
        return std::vector<tCase>{
            {"640x480 20x15", {640, 480, 20, 15, frame}},
            {"640x480 40x30", {640, 480, 40, 30, frame}},
            {"1280x960 20x15", {1280, 960, 20, 15, frame}},
            {"1280x960 40x30", {1280, 960, 40, 30, frame}},
        };
    }();
    return cases;
}

const BenchScene::tScene& SceneOf(const MesaProcess::tCase& c)
{
    static std::map<std::pair<int, int>, BenchScene::tScene> scenes;
    auto key = std::make_pair(c.mazeWidth, c.mazeHeight);
    auto found = scenes.find(key);
    if (found == scenes.end())
        found = scenes.emplace(key, BenchScene::Make(c.mazeWidth, c.mazeHeight, c.frame)).first;
    return found->second;
}

// The last frame of each timed run, by benchmark name.
std::map<std::string, std::vector<uint16_t>>& Frames()
{
    static std::map<std::string, std::vector<uint16_t>> frames;
    return frames;
}

MesaProcess& ThreadedMesa()
{
    static MesaProcess process;
    return process;
}

// Our renderer set up with the scene's textures and buffers.
class OurFrame {
public:
    explicit OurFrame(int threads) : folder("/tmp/qvbench-renderer-" + std::to_string(getpid()) + "/"), renderer(folder)
    {
        services.SetService("ImageLoader", ImageFormatManager::Instance());
        renderer.SetThreadCount(threads);
    }
    ~OurFrame() { renderer.Release(); }

    bool Create(const BenchScene::tScene& s, int frameWidth, int frameHeight)
    {
        scene = &s;
        width = frameWidth;
        height = frameHeight;
        if (!renderer.Initialize(width, height, 16, nullptr, 0, &services))
            return false;
        maze = renderer.CreateVertexBuffer(s.maze);
        for (const BenchScene::tUnit& unit : s.units)
            units.push_back(renderer.CreateVertexBuffer(unit.mesh));
        mkdir(folder.c_str(), 0700);
        atlas = Texture(s.atlasWidth, s.atlasHeight, s.atlas);
        glyph = Texture(BenchScene::kGlyph, BenchScene::kGlyph, s.glyph);
        rmdir(folder.c_str());
        return atlas && glyph;
    }

    // One frame, finished.
    void Draw()
    {
        const BenchScene::tScene& s = *scene;
        matrix4 identity, projection = BenchScene::Projection(width, height);
        identity.Identity();
        tMaterial material;
        material.word[1] = BenchScene::kAmbientReflectance;
        renderer.BeginScene();
        renderer.Clear(1, 1);
        renderer.SetRenderState(KRenderer::RS_DEPTH_OFF, 0, 0);
        renderer.SetRenderState(KRenderer::RS_MIN_FILTER, KRenderer::FILTER_LINEAR, 0);
        renderer.SetRenderState(KRenderer::RS_MAG_FILTER, KRenderer::FILTER_LINEAR, 0);
        for (int i = 0; i < 2; ++i) {
            renderer.SetLight(i, &s.lights[i]);
            renderer.SetRenderState(KRenderer::RS_LIGHT_ENABLE, 0, i);
        }
        renderer.SetMaterial(&material);
        renderer.SetTransform(KRenderer::TRANSFORM_WORLD, &identity);
        renderer.SetTransform(KRenderer::TRANSFORM_VIEW, &s.view);
        renderer.SetTransform(KRenderer::TRANSFORM_PROJECTION, &projection);
        renderer.SetRenderMode(KRenderer::MODE_OPAQUE_TEXTURED);
        renderer.SetTexture(0, atlas);
        renderer.DrawVertexBuffer(maze, 0, 0);
        for (size_t i = 0; i < units.size(); ++i) {
            matrix4 world;
            world.Translation(s.units[i].position.x, s.units[i].position.y, s.units[i].position.z);
            renderer.SetTransform(KRenderer::TRANSFORM_WORLD, &world);
            renderer.DrawVertexBuffer(units[i], 0, 0);
        }
        renderer.SetTransform(KRenderer::TRANSFORM_WORLD, &identity);
        renderer.SetRenderState(KRenderer::RS_MIN_FILTER, 0, 0);
        renderer.SetRenderState(KRenderer::RS_MAG_FILTER, 0, 0);
        renderer.SetRenderMode(KRenderer::MODE_BLEND_TEXTURED);
        renderer.SetTexture(0, glyph);
        for (const BenchScene::tGlyphQuad& q : s.text)
            renderer.DrawQuad(q.x, q.y, q.width, q.height, 0, 0, 1, 0, 0, 1, 1, 1, 0xFFFFFFFFu, 0, 0, 0, 0.0f);
        renderer.EndScene();
        benchmark::DoNotOptimize(renderer.Frame().Pixels());
    }

    std::vector<uint16_t> Pixels() const
    {
        const Raster::FrameBuffer& frame = renderer.Frame();
        return std::vector<uint16_t>(frame.Pixels(), frame.Pixels() + size_t(width) * size_t(height));
    }

private:
    // A texture of the renderer, through a file as the assets come.
    KTexture* Texture(int width, int height, const std::vector<uint32_t>& texels)
    {
        std::string path = folder + "texture.tga";
        FILE* file = std::fopen(path.c_str(), "wb");
        if (!file)
            return nullptr;
        unsigned char header[18] = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 32, 0x28};
        header[12] = (unsigned char)(width & 0xFF);
        header[13] = (unsigned char)(width >> 8);
        header[14] = (unsigned char)(height & 0xFF);
        header[15] = (unsigned char)(height >> 8);
        std::fwrite(header, 1, 18, file);
        for (uint32_t c : texels)
            std::fwrite(&c, 4, 1, file);  // little-endian BGRA
        std::fclose(file);
        KTexture* texture = renderer.LoadTexture(path);
        std::remove(path.c_str());
        return texture;
    }

    std::string folder;
    QV::Service::Environment services;
    SoftwareRenderer renderer;
    const BenchScene::tScene* scene = nullptr;
    int width = 0, height = 0;
    KVertexBuffer* maze = nullptr;
    std::vector<KVertexBuffer*> units;
    KTexture* atlas = nullptr;
    KTexture* glyph = nullptr;
};

double Seconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

void Ours(benchmark::State& state, const tCase& c, int threads, const std::string& name)
{
    OurFrame frame(threads);
    if (!frame.Create(SceneOf(c.size), c.size.width, c.size.height)) {
        state.SkipWithError("no renderer");
        return;
    }
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        frame.Draw();
        state.SetIterationTime(Seconds(start));  // read only by the runs on manual time
    }
    Frames()[name] = frame.Pixels();
}

void OSMesa(benchmark::State& state, const tCase& c, const std::string& name)
{
    MesaFrame frame;
    if (!frame.Create(SceneOf(c.size), c.size.width, c.size.height)) {
        state.SkipWithError("no OSMesa context");
        return;
    }
    for (auto _ : state)
        frame.Draw();
    Frames()[name] = frame.Pixels();
}

void Llvmpipe(benchmark::State& state, int caseIndex, const std::string& name)
{
    for (auto _ : state) {
        double seconds = ThreadedMesa().DrawFrame(caseIndex);
        if (seconds < 0.0) {
            state.SkipWithError("no Mesa process");
            return;
        }
        state.SetIterationTime(seconds);
    }
    const MesaProcess::tCase& size = Cases()[size_t(caseIndex)].size;
    Frames()[name] = ThreadedMesa().Frame(caseIndex, size_t(size.width) * size_t(size.height));
}

struct tAgreement {
    double mean[3] = {0, 0, 0};  // red, green, blue
    double offShare = 0.0;       // pixels off by more than 16 in a channel
    bool Agrees() const
    {
        return mean[0] <= kMeanTolerance && mean[1] <= kMeanTolerance && mean[2] <= kMeanTolerance &&
               offShare <= kOffShareTolerance;
    }
};

tAgreement Compare(const std::vector<uint16_t>& a, const std::vector<uint16_t>& b)
{
    tAgreement result;
    double sum[3] = {0, 0, 0};
    size_t off = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        tColor p = Raster::ToArgb(Raster::Unpack565(a[i])), q = Raster::ToArgb(Raster::Unpack565(b[i]));
        bool far = false;
        for (int channel = 0; channel < 3; ++channel) {
            int d = std::abs(int((p >> (16 - 8 * channel)) & 0xFF) - int((q >> (16 - 8 * channel)) & 0xFF));
            sum[channel] += d;
            far = far || d > 16;
        }
        off += far ? 1 : 0;
    }
    for (int channel = 0; channel < 3; ++channel)
        result.mean[channel] = a.empty() ? 0.0 : sum[channel] / double(a.size());
    result.offShare = a.empty() ? 0.0 : double(off) / double(a.size());
    return result;
}

std::string FileName(std::string name)
{
    for (char& c : name)
        if (c == ' ' || c == '/')
            c = '-';
    return name + ".tga";
}

// A timed pair, ours first, and the case both drew.
struct tPair {
    std::string ours, other;
    const tCase* drawn;
};

// Compares the frames of each timed pair; false when any disagree.
bool CheckFrames(const std::vector<tPair>& pairs, const std::string& dumpFolder)
{
    bool all = true;
    std::printf("\n%-36s %s\n", "frames (ours / other)", "mean |difference| red green blue, pixels off by > 16");
    for (const tPair& pair : pairs) {
        auto ours = Frames().find(pair.ours), other = Frames().find(pair.other);
        if (ours == Frames().end() || other == Frames().end())
            continue;
        std::string label = pair.ours.substr(0, pair.ours.rfind('/'));
        size_t pixels = size_t(pair.drawn->size.width) * size_t(pair.drawn->size.height);
        if (ours->second.size() != pixels || other->second.size() != pixels) {
            std::printf("%-36s frames disagree: a frame is missing\n", label.c_str());
            all = false;
            continue;
        }
        tAgreement a = Compare(ours->second, other->second);
        std::printf("%-36s frames %s: %.2f %.2f %.2f, %.2f %%\n", label.c_str(), a.Agrees() ? "agree" : "disagree",
                    a.mean[0], a.mean[1], a.mean[2], 100.0 * a.offShare);
        all = all && a.Agrees();
        if (!dumpFolder.empty())
            for (const auto* frame : {&*ours, &*other})
                Renderer::WriteTgaFile((dumpFolder + "/" + FileName(frame->first)).c_str(), frame->second,
                                       pair.drawn->size.width, pair.drawn->size.height);
    }
    return all;
}

// The camera frames the same cells of both mazes, so our frames of the two are the same.
void CheckMazesFramed()
{
    for (const char* size : {"640x480", "1280x960"}) {
        auto small = Frames().find(std::string(size) + " 20x15/ours"),
             large = Frames().find(std::string(size) + " 40x30/ours");
        if (small != Frames().end() && large != Frames().end())
            std::printf("%-36s %s\n", size,
                        small->second == large->second ? "the 40x30 frame equals the 20x15 frame"
                                                       : "the 40x30 frame differs from the 20x15 frame");
    }
}

// Our frames on several threads must equal our one-thread frames byte for byte.
bool CheckThreadsMatch()
{
    bool all = true;
    for (const tCase& c : Cases()) {
        auto one = Frames().find(c.name + "/ours"),
             many = Frames().find(c.name + " " + std::to_string(kThreads) + " threads/ours");
        if (one == Frames().end() || many == Frames().end())
            continue;
        bool same = one->second == many->second;
        std::printf("%-36s %s\n", (c.name + " " + std::to_string(kThreads) + " threads").c_str(),
                    same ? "ours equals ours on 1 thread" : "frames disagree: ours differs from ours on 1 thread");
        all = all && same;
    }
    return all;
}

}  // namespace

int main(int argc, char** argv)
{
    // Unless asked otherwise: five runs of each, in random order, and their medians compared,
    // so that a machine busy with other work weighs on both sides alike.
    std::string dumpFolder;
    std::vector<std::string> flags = {"--benchmark_repetitions=5", "--benchmark_enable_random_interleaving=true",
                                      "--benchmark_min_time=0.2"};
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i], name = arg.substr(0, arg.find('='));
        if (name == "--dump-frames") {
            dumpFolder = arg.substr(arg.find('=') + 1);
            continue;
        }
        if (name == "--scene") {
            chosenFrame = arg == "--scene=editor" ? BenchScene::tFrame::Editor : BenchScene::tFrame::Play;
            continue;
        }
        flags.erase(std::remove_if(flags.begin(), flags.end(),
                                   [&](const std::string& f) {
                                       return f.compare(0, name.size() + 1, name + "=") == 0;
                                   }),
                    flags.end());
        flags.push_back(arg);
    }
    std::vector<char*> arguments = {argv[0]};
    for (std::string& flag : flags)
        arguments.push_back(&flag[0]);
    argc = int(arguments.size());
    argv = arguments.data();

    // Before this process starts Mesa or any thread: the child with Mesa on four threads.
    std::vector<MesaProcess::tCase> sizes;
    for (const tCase& c : Cases())
        sizes.push_back(c.size);
    bool threadedMesa = ThreadedMesa().Start(kThreads, sizes);
    setenv("LP_NUM_THREADS", "0", 1);  // 0: rasterised in the calling thread, as ours on one thread

    std::vector<tPair> cpuPairs, wallPairs;
    for (size_t i = 0; i < Cases().size(); ++i) {
        const tCase& c = Cases()[i];
        std::string ours = c.name + "/ours", mesa = c.name + "/OSMesa";
        std::string threaded = c.name + " " + std::to_string(kThreads) + " threads";
        std::string oursThreaded = threaded + "/ours", llvmpipe = threaded + "/llvmpipe";
        benchmark::RegisterBenchmark(ours.c_str(), [&c, ours](benchmark::State& s) {
            Ours(s, c, 1, ours);
        })->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(mesa.c_str(), [&c, mesa](benchmark::State& s) {
            OSMesa(s, c, mesa);
        })->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(oursThreaded.c_str(),
                                     [&c, oursThreaded](benchmark::State& s) { Ours(s, c, kThreads, oursThreaded); })
            ->Unit(benchmark::kMillisecond)
            ->UseManualTime();
        if (threadedMesa)
            benchmark::RegisterBenchmark(llvmpipe.c_str(),
                                         [i, llvmpipe](benchmark::State& s) { Llvmpipe(s, int(i), llvmpipe); })
                ->Unit(benchmark::kMillisecond)
                ->UseManualTime();
        cpuPairs.push_back({ours, mesa, &c});
        wallPairs.push_back({oursThreaded, llvmpipe, &c});
    }
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto names = [](const std::vector<tPair>& pairs) {
        std::vector<std::pair<std::string, std::string>> out;
        for (const tPair& pair : pairs)
            out.push_back({pair.ours, pair.other});
        return out;
    };
    reporter.PrintRatios(names(cpuPairs), RatioReporter::CPU_TIME);
    reporter.PrintRatios(names(wallPairs), RatioReporter::WALL_TIME);
    // What the larger maze costs over the smaller, the camera framing the same cells of both.
    std::vector<std::pair<std::string, std::string>> mazes;
    for (const char* size : {"640x480", "1280x960"})
        for (const char* threads : {"", " 4 threads"})
            mazes.push_back(
                {std::string(size) + " 40x30" + threads + "/ours", std::string(size) + " 20x15" + threads + "/ours"});
    reporter.PrintRatios({mazes[0], mazes[2]}, RatioReporter::CPU_TIME, "ours: 40x30 maze / 20x15 maze");
    reporter.PrintRatios({mazes[1], mazes[3]}, RatioReporter::WALL_TIME, "ours: 40x30 maze / 20x15 maze");
    std::vector<tPair> compared = cpuPairs;
    compared.insert(compared.end(), wallPairs.begin(), wallPairs.end());
    bool agree = CheckFrames(compared, dumpFolder);
    agree = CheckThreadsMatch() && agree;
    CheckMazesFramed();
    benchmark::Shutdown();
    ThreadedMesa().Stop();
    return agree ? 0 : 1;
}
