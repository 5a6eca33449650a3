// Drawing context benchmark: the hot copies (plain, keyed, constant alpha, zoomed) of a 640x480
// picture with ours and with SDL2's blitters (SDL_BlitSurface, SDL_BlitScaled) on the same
// pixels. Each case runs once per implementation; the ratios follow the table.
#include "Grafik/ContextDescriptor.h"

#include "RatioReporter.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <memory>

using namespace QV::Graphic;

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;

struct Case {
    const char* name;
    int depth;
    enum Kind { Plain, Key, Alpha, Zoom } kind;
};

const Case kCases[] = {
    {"plain 32-bit", 32, Case::Plain}, {"plain 16-bit", 16, Case::Plain}, {"key 32-bit", 32, Case::Key},
    {"key 16-bit", 16, Case::Key},     {"alpha 32-bit", 32, Case::Alpha}, {"alpha 16-bit", 16, Case::Alpha},
    {"zoom x2 32-bit", 32, Case::Zoom}, {"zoom x2 16-bit", 16, Case::Zoom},
};

constexpr tColor kKey = 0x00FF00FF;

// A picture with a keyed square every few pixels.
std::unique_ptr<ContextDescriptor> Picture(int depth, int w, int h)
{
    auto cd = std::make_unique<ContextDescriptor>();
    cd->CreateData(w, h, ImageData::FormatFromDepth(depth));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            cd->PutPixel(x, y, ((x / 8 + y / 8) % 3 == 0) ? kKey : 0x00010203u * static_cast<uint32_t>(x ^ y));
    return cd;
}

SDL_Surface* SurfaceOver(ContextDescriptor& cd)
{
    Uint32 format = cd.GetDepth() == 32 ? SDL_PIXELFORMAT_RGB888 : SDL_PIXELFORMAT_RGB565;
    return SDL_CreateRGBSurfaceWithFormatFrom(cd.GetData(), cd.GetWidth(), cd.GetHeight(), cd.GetDepth(),
                                              cd.GetPitch(), format);
}

void Ours(benchmark::State& state, Case c)
{
    int sw = c.kind == Case::Zoom ? kWidth / 2 : kWidth, sh = c.kind == Case::Zoom ? kHeight / 2 : kHeight;
    auto source = Picture(c.depth, sw, sh);
    auto target = Picture(c.depth, kWidth, kHeight);
    for (auto _ : state) {
        switch (c.kind) {
        case Case::Plain: source->CopyAreaPlain(0, 0, sw, sh, 0, 0, target.get()); break;
        case Case::Key: source->CopyAreaKey(0, 0, sw, sh, 0, 0, kKey, target.get()); break;
        case Case::Alpha: source->CopyAreaAlpha(0, 0, sw, sh, 0, 0, 128, target.get()); break;
        case Case::Zoom: source->CopyAreaZoom(0, 0, sw, sh, 0, 0, kWidth, kHeight, target.get()); break;
        }
        benchmark::DoNotOptimize(target->GetData());
    }
}

void Sdl(benchmark::State& state, Case c)
{
    int sw = c.kind == Case::Zoom ? kWidth / 2 : kWidth, sh = c.kind == Case::Zoom ? kHeight / 2 : kHeight;
    auto source = Picture(c.depth, sw, sh);
    auto target = Picture(c.depth, kWidth, kHeight);
    SDL_Surface* from = SurfaceOver(*source);
    SDL_Surface* to = SurfaceOver(*target);
    if (!from || !to) {
        state.SkipWithError(SDL_GetError());
        return;
    }
    SDL_SetSurfaceBlendMode(from, c.kind == Case::Alpha ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
    if (c.kind == Case::Alpha)
        SDL_SetSurfaceAlphaMod(from, 128);
    if (c.kind == Case::Key)
        SDL_SetColorKey(from, SDL_TRUE, SDL_MapRGB(from->format, 0xFF, 0x00, 0xFF));
    SDL_Rect whole{0, 0, kWidth, kHeight};
    for (auto _ : state) {
        int result = c.kind == Case::Zoom ? SDL_BlitScaled(from, nullptr, to, &whole) : SDL_BlitSurface(from, nullptr, to, nullptr);
        if (result != 0)
            state.SkipWithError(SDL_GetError());
        benchmark::DoNotOptimize(target->GetData());
    }
    SDL_FreeSurface(from);
    SDL_FreeSurface(to);
}

}  // namespace

int main(int argc, char** argv)
{
    std::vector<std::pair<std::string, std::string>> pairs;
    for (const Case& c : kCases) {
        std::string base = std::string("copy ") + c.name;
        benchmark::RegisterBenchmark((base + "/ours").c_str(), Ours, c)->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark((base + "/SDL").c_str(), Sdl, c)->Unit(benchmark::kMicrosecond);
        pairs.emplace_back(base + "/ours", base + "/SDL");
    }
    return RunWithRatios(argc, argv, pairs);
}
