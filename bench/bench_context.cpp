// Drawing context benchmark: the hot copies (plain, keyed, constant alpha, per-pixel alpha,
// alpha masks, zoomed) of a 640x480 picture with ours and with SDL2's blitters
// (SDL_BlitSurface, SDL_BlitScaled) on the same pixels. Constant alpha runs at 127, 128 and
// 200, since SDL takes a short cut at 128. Each case runs once per implementation; the
// ratios follow the table. Before timing, every case's output is checked: against SDL's
// where both define the same pixels (plain, keyed, zoomed copies), else against the exact
// arithmetic our copies are defined by; a mismatch fails the run.
#include "Grafik/ContextDescriptor.h"

#include "RatioReporter.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace QV::Graphic;

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;

struct Case {
    std::string name;
    int depth;
    enum Kind { Plain, Key, Alpha, PixelAlpha, Mask, Zoom } kind;
    int alpha;
};

std::vector<Case> Cases()
{
    std::vector<Case> cases;
    for (int depth : {32, 16}) {
        std::string bits = " " + std::to_string(depth) + "-bit";
        cases.push_back({"plain" + bits, depth, Case::Plain, 255});
        cases.push_back({"key" + bits, depth, Case::Key, 255});
        for (int alpha : {127, 128, 200})
            cases.push_back({"alpha " + std::to_string(alpha) + bits, depth, Case::Alpha, alpha});
        if (depth == 32)
            cases.push_back({"per-pixel alpha" + bits, depth, Case::PixelAlpha, 255});
        cases.push_back({"alpha mask 200" + bits, depth, Case::Mask, 200});
        cases.push_back({"zoom x2" + bits, depth, Case::Zoom, 255});
    }
    return cases;
}

constexpr tColor kKey = 0x00FF00FF;

uint32_t Mix255(uint32_t s, uint32_t d, uint32_t a)
{
    return (a * s + (255 - a) * d) / 255;
}

// A picture with a keyed square every few pixels; with alpha, the fourth byte varies too.
std::unique_ptr<ContextDescriptor> Picture(int depth, int w, int h, bool withAlpha = false)
{
    auto cd = std::make_unique<ContextDescriptor>();
    cd->CreateData(w, h, withAlpha ? A8R8G8B8 : ImageData::FormatFromDepth(depth));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            tColor c = ((x / 8 + y / 8) % 3 == 0) ? kKey : (0x00010203u * static_cast<uint32_t>(x ^ y)) & 0x00FFFFFFu;
            if (withAlpha)
                c |= static_cast<tColor>((x * 7 + y * 3) % 256) << 24;
            cd->PutPixel(x, y, c);
        }
    return cd;
}

// The mask of the masked copies: coverage rising and falling across the picture.
std::unique_ptr<ContextDescriptor> Mask(int w, int h)
{
    auto cd = std::make_unique<ContextDescriptor>();
    cd->CreateData(w, h, P8);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            cd->PutDirectPixel(x, y, static_cast<uint32_t>((x * 5 + y) % 256));
    return cd;
}

struct Scene {
    std::unique_ptr<ContextDescriptor> source, target, mask;
    int sw, sh;
};

Scene MakeScene(const Case& c)
{
    Scene scene;
    scene.sw = c.kind == Case::Zoom ? kWidth / 2 : kWidth;
    scene.sh = c.kind == Case::Zoom ? kHeight / 2 : kHeight;
    scene.source = Picture(c.depth, scene.sw, scene.sh, c.kind == Case::PixelAlpha);
    scene.target = Picture(c.depth, kWidth, kHeight);
    if (c.kind == Case::Mask)
        scene.mask = Mask(scene.sw, scene.sh);
    return scene;
}

void RunOurs(const Case& c, Scene& s)
{
    ContextDescriptor* target = s.target.get();
    switch (c.kind) {
    case Case::Plain: s.source->CopyAreaPlain(0, 0, s.sw, s.sh, 0, 0, target); break;
    case Case::Key: s.source->CopyAreaKey(0, 0, s.sw, s.sh, 0, 0, kKey, target); break;
    case Case::Alpha: s.source->CopyAreaAlpha(0, 0, s.sw, s.sh, 0, 0, c.alpha, target); break;
    case Case::PixelAlpha: s.source->CopyArea(0, 0, s.sw, s.sh, 0, 0, target); break;
    case Case::Mask: s.source->CopyAreaAlphaMask(0, 0, s.sw, s.sh, 0, 0, c.alpha, s.mask.get(), target); break;
    case Case::Zoom: s.source->CopyAreaZoom(0, 0, s.sw, s.sh, 0, 0, kWidth, kHeight, target); break;
    }
}

// SDL's side of a case: surfaces over the same pixels, set up as a user of SDL would for the
// same effect (the masked copy becomes a copy with per-pixel alpha, its alpha the mask's).
struct SdlScene {
    SDL_Surface* from = nullptr;
    SDL_Surface* to = nullptr;
    std::vector<uint32_t> masked;
    ~SdlScene()
    {
        SDL_FreeSurface(from);
        SDL_FreeSurface(to);
    }
};

Uint32 SdlFormat(int depth)
{
    return depth == 32 ? SDL_PIXELFORMAT_RGB888 : SDL_PIXELFORMAT_RGB565;
}

bool MakeSdlScene(const Case& c, Scene& s, SdlScene& sdl)
{
    ContextDescriptor& source = *s.source;
    if (c.kind == Case::PixelAlpha) {
        sdl.from = SDL_CreateRGBSurfaceWithFormatFrom(source.GetData(), source.GetWidth(), source.GetHeight(), 32,
                                                      source.GetPitch(), SDL_PIXELFORMAT_ARGB8888);
    } else if (c.kind == Case::Mask) {
        sdl.masked.resize(static_cast<size_t>(s.sw) * s.sh);
        for (int y = 0; y < s.sh; ++y)
            for (int x = 0; x < s.sw; ++x) {
                uint32_t alpha = static_cast<uint32_t>(c.alpha) * s.mask->GetDirectPixel(x, y) / 255;
                sdl.masked[static_cast<size_t>(y) * s.sw + x] = (source.GetPixel(x, y) & 0x00FFFFFFu) | alpha << 24;
            }
        sdl.from = SDL_CreateRGBSurfaceWithFormatFrom(sdl.masked.data(), s.sw, s.sh, 32, s.sw * 4,
                                                      SDL_PIXELFORMAT_ARGB8888);
    } else {
        sdl.from = SDL_CreateRGBSurfaceWithFormatFrom(source.GetData(), source.GetWidth(), source.GetHeight(), c.depth,
                                                      source.GetPitch(), SdlFormat(c.depth));
    }
    ContextDescriptor& target = *s.target;
    sdl.to = SDL_CreateRGBSurfaceWithFormatFrom(target.GetData(), target.GetWidth(), target.GetHeight(), c.depth,
                                                target.GetPitch(), SdlFormat(c.depth));
    if (!sdl.from || !sdl.to)
        return false;
    bool blend = c.kind == Case::Alpha || c.kind == Case::PixelAlpha || c.kind == Case::Mask;
    SDL_SetSurfaceBlendMode(sdl.from, blend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
    if (c.kind == Case::Alpha)
        SDL_SetSurfaceAlphaMod(sdl.from, static_cast<Uint8>(c.alpha));
    if (c.kind == Case::Key)
        SDL_SetColorKey(sdl.from, SDL_TRUE, SDL_MapRGB(sdl.from->format, 0xFF, 0x00, 0xFF));
    return true;
}

int RunSdl(const Case& c, SdlScene& sdl)
{
    SDL_Rect whole{0, 0, kWidth, kHeight};
    return c.kind == Case::Zoom ? SDL_BlitScaled(sdl.from, nullptr, sdl.to, &whole)
                                : SDL_BlitSurface(sdl.from, nullptr, sdl.to, nullptr);
}

// The target's pixels after one copy, row by row without padding.
std::vector<uint8_t> Pixels(const ContextDescriptor& cd, int bytes)
{
    std::vector<uint8_t> out;
    for (int y = 0; y < cd.GetHeight(); ++y) {
        const uint8_t* row = cd.GetData() + static_cast<size_t>(y) * cd.GetPitch();
        out.insert(out.end(), row, row + static_cast<size_t>(cd.GetWidth()) * bytes);
    }
    return out;
}

// What the blending copies must give, worked out pixel by pixel from their definitions.
uint32_t Expected(const Case& c, uint32_t s, uint32_t d, uint32_t mask)
{
    auto channels = [](uint32_t sv, uint32_t dv, uint32_t weight, bool sixteen) {
        if (!sixteen) {
            uint32_t out = dv & 0xFF000000u;
            for (int shift = 0; shift < 24; shift += 8)
                out |= Mix255((sv >> shift) & 0xFF, (dv >> shift) & 0xFF, weight) << shift;
            return out;
        }
        return Mix255(sv >> 11, dv >> 11, weight) << 11 | Mix255((sv >> 5) & 63, (dv >> 5) & 63, weight) << 5 |
               Mix255(sv & 31, dv & 31, weight);
    };
    bool sixteen = c.depth == 16;
    if (c.kind == Case::Alpha)
        return channels(s, d, static_cast<uint32_t>(c.alpha), sixteen);
    if (c.kind == Case::Mask) {
        if (!mask)
            return d;
        uint32_t f = static_cast<uint32_t>(c.alpha) * mask / 255;
        if (!sixteen)
            return channels(s, d, f, false);
        // Channels widened to 8 bits, blended, narrowed.
        auto widened = [f](uint32_t sc, uint32_t dc, uint32_t top, int bits) {
            return Mix255(sc * 255 / top, dc * 255 / top, f) >> (8 - bits);
        };
        return widened(s >> 11, d >> 11, 31, 5) << 11 | widened((s >> 5) & 63, (d >> 5) & 63, 63, 6) << 5 |
               widened(s & 31, d & 31, 31, 5);
    }
    // Per-pixel alpha: the source's fourth byte, steps of 1/256 from the destination.
    uint32_t alpha = s >> 24;
    if (alpha == 255)
        return s;
    if (alpha == 0)
        return d;
    uint32_t out = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        int32_t o = static_cast<int32_t>((d >> shift) & 0xFF), n = static_cast<int32_t>((s >> shift) & 0xFF);
        int32_t step = (n - o) * static_cast<int32_t>(alpha);
        out |= static_cast<uint32_t>(o + (step >= 0 ? step / 256 : -((-step + 255) / 256))) << shift;
    }
    return out;
}

// Runs one copy each way and compares: with SDL's output, or with the definitions.
bool CheckCase(const Case& c)
{
    int bytes = c.depth / 8;
    Scene ours = MakeScene(c), theirs = MakeScene(c), before = MakeScene(c);
    RunOurs(c, ours);
    std::vector<uint8_t> got = Pixels(*ours.target, bytes);
    bool defined = c.kind == Case::Plain || c.kind == Case::Key || c.kind == Case::Zoom;
    if (defined) {
        SdlScene sdl;
        if (!MakeSdlScene(c, theirs, sdl) || RunSdl(c, sdl) != 0) {
            std::printf("%-28s SDL failed: %s\n", c.name.c_str(), SDL_GetError());
            return false;
        }
        bool same = got == Pixels(*theirs.target, bytes);
        std::printf("%-28s %s SDL's output\n", c.name.c_str(), same ? "same as" : "DIFFERS FROM");
        return same;
    }
    size_t wrong = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            uint32_t s = ours.source->GetDirectPixel(x, y), d = before.target->GetDirectPixel(x, y);
            uint32_t mask = ours.mask ? ours.mask->GetDirectPixel(x, y) : 0;
            if (ours.target->GetDirectPixel(x, y) != Expected(c, s, d, mask))
                ++wrong;
        }
    std::printf("%-28s %s\n", c.name.c_str(), wrong ? "DIFFERS FROM the exact arithmetic" : "exact arithmetic");
    return wrong == 0;
}

void Ours(benchmark::State& state, Case c)
{
    Scene scene = MakeScene(c);
    for (auto _ : state) {
        RunOurs(c, scene);
        benchmark::DoNotOptimize(scene.target->GetData());
    }
}

void Sdl(benchmark::State& state, Case c)
{
    Scene scene = MakeScene(c);
    SdlScene sdl;
    if (!MakeSdlScene(c, scene, sdl)) {
        state.SkipWithError(SDL_GetError());
        return;
    }
    for (auto _ : state) {
        if (RunSdl(c, sdl) != 0)
            state.SkipWithError(SDL_GetError());
        benchmark::DoNotOptimize(scene.target->GetData());
    }
}

}  // namespace

int main(int argc, char** argv)
{
    std::vector<std::pair<std::string, std::string>> pairs;
    bool outputsGood = true;
    for (const Case& c : Cases())
        outputsGood = CheckCase(c) && outputsGood;
    for (const Case& c : Cases()) {
        std::string base = "copy " + c.name;
        benchmark::RegisterBenchmark((base + "/ours").c_str(), Ours, c)->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark((base + "/SDL").c_str(), Sdl, c)->Unit(benchmark::kMicrosecond);
        pairs.emplace_back(base + "/ours", base + "/SDL");
    }
    int result = RunWithRatios(argc, argv, pairs);
    if (!outputsGood)
        std::printf("\nSome outputs differ (see above).\n");
    return outputsGood ? result : 1;
}
