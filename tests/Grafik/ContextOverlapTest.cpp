// Copies whose source and destination overlap: a context copied onto itself, or between two
// views of one block of memory. Each must give what its one-pixel definition gives walked in
// destination order (rows top down, pixels left to right, every pixel read when its turn
// comes); the copies whose rows or runs are blocks give what copying each block through a
// buffer gives, and the plain copies the whole rectangle so. Every copy the context offers, at
// every depth, over tables of rectangles shifted by a few pixels to a few blocks; the whole
// memory is compared, the bytes between the rows included.
#include "Grafik/ColorHelpers.h"
#include "Grafik/ContextFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <random>
#include <string>

using namespace QV::Graphic;
using namespace contexts;

namespace {

constexpr int kW = 72, kH = 5;
constexpr tColor kKeyColour = 0x00808080u;
constexpr tColor kTint = 0x80C0FF40u;

// The distance between rows of the scenes' views: a few bytes more than a row.
int PitchFor(int depth)
{
    return static_cast<int>(ImageData::RowSizeFor(ImageData::FormatFromDepth(depth), kW)) + 4;
}

// Bytes for the source view and for a destination view up to a row and some bytes further on.
size_t MemoryFor(int depth)
{
    return static_cast<size_t>(PitchFor(depth)) * (kH + 1) + 8;
}

// Views on a block of memory (MemoryFor bytes): a source view at its start and, for copies
// between two views, a destination view `offset` bytes further on; without one the copy goes
// onto the source itself. Every fifth pixel of the source is set to the key colour.
class Scene {
public:
    Scene(int depth, int offset, uint8_t* memory, ePixelFormat sourceFormat) : bytes(memory), pitch(PitchFor(depth))
    {
        const ePixelFormat format = ImageData::FormatFromDepth(depth);
        source = View(sourceFormat == PF_NONE ? format : sourceFormat, 0);
        if (offset >= 0)
            dest = View(format, offset);
        const uint32_t key = source->MapColor(kKeyColour);
        for (int y = 0; y < kH; ++y)
            for (int x = 2; x < kW; x += 5)
                source->PutDirectPixel(x, y, key);
    }
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    ContextDescriptor& Source() { return *source; }
    ContextDescriptor& Dest() { return dest ? *dest : *source; }
    ContextDescriptor* DestArgument() { return dest.get(); }
    int Depth() const { return source->GetDepth(); }
    uint32_t Key() const { return source->MapColor(kKeyColour); }

private:
    std::unique_ptr<ContextDescriptor> View(ePixelFormat format, int offset)
    {
        auto view = std::make_unique<ContextDescriptor>();
        view->SetData(kW, kH, pitch, format, bytes + offset);
        GiveGreyPalette(*view);
        return view;
    }

    uint8_t* bytes;
    int pitch;
    std::unique_ptr<ContextDescriptor> source, dest;
};

struct Rect {
    int x, y, w, h, dx, dy;
};

std::string Describe(const Rect& r)
{
    return "(" + std::to_string(r.x) + "," + std::to_string(r.y) + " " + std::to_string(r.w) + "x" +
           std::to_string(r.h) + " to " + std::to_string(r.dx) + "," + std::to_string(r.dy) + ")";
}

// Rectangles moved left, right, up and down by 1 to 17 pixels, starting at different columns,
// with widths that leave every kind of tail; all inside the context.
std::vector<Rect> ShiftedRects(bool few)
{
    std::vector<int> shifts{-17, -9, -8, -3, -2, -1, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 15, 16, 17};
    std::vector<int> starts{0, 3}, widths{1, 5, 17, 33}, upDown{-2, 0, 1, 3, 8};
    if (few) {
        shifts = {-1, 0, 1, 2, 3, 9, 17};
        starts = {1};
        widths = {5, 33};
        upDown = {0, 1};
    }
    std::vector<Rect> rects;
    for (int shift : shifts)
        for (int start : starts)
            for (int w : widths)
                rects.push_back({18 + start, 1, w, 2, 18 + start + shift, 1});
    for (int dy : {-1, 1})
        for (int shift : upDown)
            for (int w : {5, 33})
                rects.push_back({18, 1, w, 3, 18 + shift, 1 + dy});
    return rects;
}

// An 8-bit context of the scene's size: zeros, 255s and bytes between.
std::unique_ptr<ContextDescriptor> Coverage()
{
    auto mask = Make(8, kW, kH);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            int k = (x + 3 * y) % 7;
            mask->PutDirectPixel(x, y, k == 0 ? 0 : (k == 1 ? 255 : static_cast<uint32_t>(37 * x + 11 * y) & 0xFF));
        }
    return mask;
}

// A run list for a w x h rectangle: opaque, blended, transparent and type-3 runs of several
// lengths, and a row of one run covering the source's whole width (opaque or blended).
std::vector<uint8_t> RunList(int w, int h)
{
    static const uint8_t kRuns[] = {0x03, 0x45, 0x82, 0xC2, 0x01, 0x41, 0x07, 0x89};
    std::vector<uint8_t> list;
    for (int i = 0; i < h; ++i) {
        std::vector<uint8_t> row;
        if (i % 3 == 2) {
            row.push_back(w & 16 ? 0x40 : 0x00);
        } else {
            for (int covered = 0, k = i; covered < w; ++k) {
                uint8_t run = kRuns[k % 8];
                row.push_back(run);
                covered += run & 0x3F;
            }
        }
        list.push_back(static_cast<uint8_t>(row.size()));
        list.push_back(static_cast<uint8_t>(row.size() >> 8));
        list.insert(list.end(), row.begin(), row.end());
    }
    return list;
}

// The runs of RunList (w, h) as the copies read them: each run's type and its piece of the
// rectangle, with its first column and its row.
void ForEachRun(const Rect& r, const std::function<void(int type, const Rect& piece, int column, int row)>& visit)
{
    std::vector<uint8_t> list = RunList(r.w, r.h);
    size_t at = 0;
    for (int i = 0; i < r.h; ++i) {
        const int count = list[at] | list[at + 1] << 8;
        for (int k = 0, column = 0; k < count && column < r.w; ++k) {
            const uint8_t run = list[at + 2 + static_cast<size_t>(k)];
            const int length = std::min((run & 0x3F) ? run & 0x3F : kW, r.w - column);
            visit(run >> 6, {r.x + column, r.y + i, length, 1, r.dx + column, r.dy + i}, column, i);
            column += length;
        }
        at += 2 + static_cast<size_t>(count);
    }
}

uint32_t SaturatedSum(uint32_t a, uint32_t b)
{
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8)
        out |= std::min<uint32_t>(((a >> shift) & 0xFF) + ((b >> shift) & 0xFF), 255) << shift;
    return out;
}

// One pixel of a copy: source (sx, sy) onto destination (tx, ty).
using PixelStep = std::function<void(ContextDescriptor& s, ContextDescriptor& d, int sx, int sy, int tx, int ty)>;

// The walk in destination order.
void Walk(Scene& scene, const Rect& r, const PixelStep& step)
{
    for (int i = 0; i < r.h; ++i)
        for (int j = 0; j < r.w; ++j)
            step(scene.Source(), scene.Dest(), r.x + j, r.y + i, r.dx + j, r.dy + i);
}

// A step on stored values: the new destination value from s and d, or nothing.
using StoredRule = std::function<std::optional<uint32_t>(uint32_t s, uint32_t d, int sx, int sy)>;

PixelStep Stored(StoredRule rule)
{
    return [rule](ContextDescriptor& s, ContextDescriptor& d, int sx, int sy, int tx, int ty) {
        if (std::optional<uint32_t> v = rule(s.GetDirectPixel(sx, sy), d.GetDirectPixel(tx, ty), sx, sy))
            d.PutDirectPixel(tx, ty, *v);
    };
}

// A w x h block read whole before any of it is written.
void ThroughABuffer(ContextDescriptor& s, ContextDescriptor& d, const Rect& r)
{
    std::vector<uint32_t> values;
    for (int i = 0; i < r.h; ++i)
        for (int j = 0; j < r.w; ++j)
            values.push_back(s.GetDirectPixel(r.x + j, r.y + i));
    for (int i = 0; i < r.h; ++i)
        for (int j = 0; j < r.w; ++j)
            d.PutDirectPixel(r.dx + j, r.dy + i, values[static_cast<size_t>(i * r.w + j)]);
}

bool HasBytes(int depth)
{
    return depth >= 8;
}

bool Blends(int depth)
{
    return depth >= 15;
}

// A copy over an area of some kind (a rectangle, a zoom, a rotation): the call and its walk.
template <typename Area>
struct CopyOf {
    std::string name;
    std::function<void(Scene&, const Area&)> run;
    std::function<void(Scene&, const Area&)> reference;
    bool viewsOnly = false;               // the two sides differ in format
    ePixelFormat sourceFormat = PF_NONE;  // for viewsOnly copies
    std::vector<int> depths = AllDepths();
};
using Copy = CopyOf<Rect>;

std::vector<Copy> AreaCopies(const ContextDescriptor* mask, const ContextDescriptor* alphaImage)
{
    std::vector<Copy> copies;
    auto plain = [](Scene& s, const Rect& r) { ThroughABuffer(s.Source(), s.Dest(), r); };
    copies.push_back(
        {"plain",
         [](Scene& s, const Rect& r) { s.Source().CopyAreaPlain(r.x, r.y, r.w, r.h, r.dx, r.dy, s.DestArgument()); },
         plain});
    copies.push_back(
        {"area copy",
         [](Scene& s, const Rect& r) { s.Source().CopyArea(r.x, r.y, r.w, r.h, r.dx, r.dy, s.DestArgument()); },
         plain});
    copies.push_back({"keyed",
                      [](Scene& s, const Rect& r) {
                          s.Source().CopyAreaKey(r.x, r.y, r.w, r.h, r.dx, r.dy, kKeyColour, s.DestArgument());
                      },
                      [](Scene& s, const Rect& r) {
                          if (s.Depth() == 1)
                              return;
                          const uint32_t k = s.Key();
                          Walk(s, r, Stored([k](uint32_t v, uint32_t, int, int) {
                                   return v != k ? std::optional<uint32_t>(v) : std::nullopt;
                               }));
                      }});
    for (int alpha : {1, 127, 128, 200, 255}) {
        copies.push_back(
            {"alpha " + std::to_string(alpha),
             [alpha](Scene& s, const Rect& r) {
                 s.Source().CopyAreaAlpha(r.x, r.y, r.w, r.h, r.dx, r.dy, alpha, s.DestArgument());
             },
             [alpha](Scene& s, const Rect& r) {
                 const int depth = s.Depth();
                 if (Blends(depth)) {
                     Walk(s, r, Stored([depth, alpha](uint32_t v, uint32_t d, int, int) {
                              return BlendStored(depth, v, d, static_cast<uint32_t>(alpha));
                          }));
                 } else if (alpha == 255) {
                     ThroughABuffer(s.Source(), s.Dest(), r);  // the plain copy
                 } else {
                     Walk(s, r, [alpha](ContextDescriptor& sc, ContextDescriptor& dc, int sx, int sy, int tx, int ty) {
                         dc.PutPixel(tx, ty, AlphaBlendColor(sc.GetPixel(sx, sy), dc.GetPixel(tx, ty), alpha));
                     });
                 }
             }});
    }
    for (int alpha : {128, 255})
        copies.push_back(
            {"keyed alpha " + std::to_string(alpha),
             [alpha](Scene& s, const Rect& r) {
                 s.Source().CopyAreaAlphaKey(r.x, r.y, r.w, r.h, r.dx, r.dy, alpha, kKeyColour, s.DestArgument());
             },
             [alpha](Scene& s, const Rect& r) {
                 const int depth = s.Depth();
                 const uint32_t k = s.Key();
                 if (!Blends(depth))
                     return;
                 Walk(s, r, Stored([depth, alpha, k](uint32_t v, uint32_t d, int, int) {
                          return v != k
                                     ? std::optional<uint32_t>(BlendStored(depth, v, d, static_cast<uint32_t>(alpha)))
                                     : std::nullopt;
                      }));
             }});
    // The masked blend, and the tinted form with tint -1, which is the same copy.
    auto masked = [mask](int alpha) {
        return [mask, alpha](Scene& s, const Rect& r) {
            const int depth = s.Depth();
            if (!HasBytes(depth))
                return;
            Walk(s, r, Stored([mask, depth, alpha](uint32_t v, uint32_t d, int sx, int sy) -> std::optional<uint32_t> {
                     uint32_t m = mask->GetDirectPixel(sx, sy);
                     if (m == 0)
                         return std::nullopt;
                     return MaskBlendStored(depth, v, d, static_cast<uint32_t>(alpha) * m / 255);
                 }));
        };
    };
    for (int alpha : {200, 255}) {
        copies.push_back({"alpha mask " + std::to_string(alpha),
                          [mask, alpha](Scene& s, const Rect& r) {
                              s.Source().CopyAreaAlphaMask(r.x, r.y, r.w, r.h, r.dx, r.dy, alpha, mask,
                                                           s.DestArgument());
                          },
                          masked(alpha)});
        copies.push_back({"alpha mask, tint -1, " + std::to_string(alpha),
                          [mask, alpha](Scene& s, const Rect& r) {
                              s.Source().CopyAreaAlphaMaskTint(r.x, r.y, r.w, r.h, r.dx, r.dy, alpha, 0xFFFFFFFFu, mask,
                                                               s.DestArgument());
                          },
                          masked(alpha)});
    }
    // An 8-bit context that is its own mask: each mask byte is read when its pixel's turn comes.
    copies.push_back(
        {"alpha mask that is the context itself",
         [](Scene& s, const Rect& r) {
             s.Source().CopyAreaAlphaMask(r.x, r.y, r.w, r.h, r.dx, r.dy, 200, &s.Source(), s.DestArgument());
         },
         [](Scene& s, const Rect& r) {
             Walk(s, r, [](ContextDescriptor& sc, ContextDescriptor& dc, int sx, int sy, int tx, int ty) {
                 uint32_t m = sc.GetDirectPixel(sx, sy);
                 if (m)
                     dc.PutDirectPixel(tx, ty, MaskBlendStored(8, m, dc.GetDirectPixel(tx, ty), 200 * m / 255));
             });
         },
         false, PF_NONE, std::vector<int>{8}});
    copies.push_back(
        {"tinted alpha mask",
         [mask](Scene& s, const Rect& r) {
             s.Source().CopyAreaAlphaMaskTint(r.x, r.y, r.w, r.h, r.dx, r.dy, 200, kTint, mask, s.DestArgument());
         },
         [mask](Scene& s, const Rect& r) {
             Walk(s, r, [mask](ContextDescriptor& sc, ContextDescriptor& dc, int sx, int sy, int tx, int ty) {
                 uint32_t m = mask->GetDirectPixel(sx, sy);
                 if (!m)
                     return;
                 tColor c = ModulateColor(sc.GetPixel(sx, sy), kTint);
                 dc.PutPixel(tx, ty, (c & 0x00FFFFFFu) | ((200 * m / 255) * (c >> 24) / 255) << 24);
             });
         }});
    copies.push_back({"tinted",
                      [](Scene& s, const Rect& r) {
                          s.Source().CopyAreaTint(r.x, r.y, r.w, r.h, r.dx, r.dy, kTint, s.DestArgument());
                      },
                      [](Scene& s, const Rect& r) {
                          Walk(s, r, [](ContextDescriptor& sc, ContextDescriptor& dc, int sx, int sy, int tx, int ty) {
                              dc.PutPixel(tx, ty, ModulateColor(sc.GetPixel(sx, sy), kTint));
                          });
                      }});
    struct Additive {
        const char* name;
        bool keyed;
        tColor tint;
    };
    for (Additive add : {Additive{"additive", false, 0xFFFFFFFFu}, Additive{"additive keyed", true, 0xFFFFFFFFu},
                         Additive{"additive keyed tinted", true, kTint}})
        copies.push_back(
            {add.name,
             [add](Scene& s, const Rect& r) {
                 if (!add.keyed)
                     s.Source().CopyAreaAdd(r.x, r.y, r.w, r.h, r.dx, r.dy, s.DestArgument());
                 else if (add.tint == 0xFFFFFFFFu)
                     s.Source().CopyAreaAddKey(r.x, r.y, r.w, r.h, r.dx, r.dy, kKeyColour, s.DestArgument());
                 else
                     s.Source().CopyAreaAddKeyTint(r.x, r.y, r.w, r.h, r.dx, r.dy, kKeyColour, s.DestArgument(),
                                                   add.tint);
             },
             [add](Scene& s, const Rect& r) {
                 const uint32_t k = s.Key();
                 Walk(s, r, [add, k](ContextDescriptor& sc, ContextDescriptor& dc, int sx, int sy, int tx, int ty) {
                     tColor v = sc.GetPixel(sx, sy);
                     if (add.keyed && sc.MapColor(v) == k)
                         return;
                     dc.PutPixel(tx, ty, SaturatedSum(ModulateColor(v, add.tint), dc.GetPixel(tx, ty)));
                 });
             }});
    // Mirrored: pixel by pixel left-right, row by row (each row a block) top-bottom.
    for (bool topBottom : {false, true})
        copies.push_back(
            {topBottom ? "mirrored top-bottom" : "mirrored left-right",
             [topBottom](Scene& s, const Rect& r) {
                 if (topBottom)
                     s.Source().CopyAreaMirrorV(r.x, r.y, r.w, r.h, r.dx, r.dy, s.DestArgument());
                 else
                     s.Source().CopyAreaMirrorH(r.x, r.y, r.w, r.h, r.dx, r.dy, s.DestArgument());
             },
             [topBottom](Scene& s, const Rect& r) {
                 if (!HasBytes(s.Depth()))
                     return;
                 for (int i = 0; i < r.h; ++i)
                     if (topBottom)
                         ThroughABuffer(s.Source(), s.Dest(), {r.x, r.y + r.h - 1 - i, r.w, 1, r.dx, r.dy + i});
                     else
                         for (int j = 0; j < r.w; ++j)
                             s.Dest().PutDirectPixel(r.dx + j, r.dy + i,
                                                     s.Source().GetDirectPixel(r.x + r.w - 1 - j, r.y + i));
             }});
    // Run lists: opaque runs are blocks, the others go pixel by pixel, blended through the
    // alpha image.
    for (bool tinted : {false, true})
        copies.push_back(
            {tinted ? "tinted run list" : "run list",
             [alphaImage, tinted](Scene& s, const Rect& r) {
                 std::vector<uint8_t> list = RunList(r.w, r.h);
                 const uint8_t* runs = list.data();
                 if (tinted)
                     s.Source().CopyAreaCompressedTint(r.x, r.y, r.w, r.h, r.dx, r.dy, runs, list.size(), kTint,
                                                       alphaImage, s.DestArgument());
                 else
                     s.Source().CopyAreaCompressed(r.x, r.y, r.w, r.h, r.dx, r.dy, runs, list.size(), alphaImage,
                                                   s.DestArgument());
             },
             [alphaImage, tinted](Scene& s, const Rect& r) {
                 const int depth = s.Depth();
                 ForEachRun(r, [&](int type, const Rect& piece, int column, int row) {
                     if (tinted && type != 2) {
                         Walk(s, piece,
                              [&](ContextDescriptor& sc, ContextDescriptor& dc, int sx, int sy, int tx, int ty) {
                                  dc.BlendPixel(tx, ty, ModulateColor(kTint, sc.GetPixel(sx, sy)),
                                                static_cast<int32_t>(
                                                    alphaImage->GetDirectPixel(column + sx - piece.x, row)));
                              });
                     } else if (!tinted && HasBytes(depth) && (type == 0 || (type == 1 && !Blends(depth)))) {
                         ThroughABuffer(s.Source(), s.Dest(), piece);
                     } else if (!tinted && HasBytes(depth) && type == 1) {
                         Walk(s, piece, Stored([&](uint32_t v, uint32_t d, int sx, int) {
                                  return BlendStored(depth, v, d,
                                                     alphaImage->GetDirectPixel(column + sx - piece.x, row));
                              }));
                     }
                 });
             }});
    // A source whose fourth byte is each pixel's alpha over a destination without: only
    // between two views, as the formats differ.
    copies.push_back(
        {"per-pixel alpha",
         [](Scene& s, const Rect& r) { s.Source().CopyArea(r.x, r.y, r.w, r.h, r.dx, r.dy, s.DestArgument()); },
         [](Scene& s, const Rect& r) {
             Walk(s, r, Stored([](uint32_t v, uint32_t d, int, int) {
                      uint32_t a = v >> 24, out = 0;
                      if (a == 255 || a == 0)
                          return a ? v : d;
                      for (int shift = 0; shift < 24; shift += 8)
                          out |= ((((d >> shift) & 0xFF) * (256 - a) + ((v >> shift) & 0xFF) * a) >> 8) << shift;
                      return out;
                  }));
         },
         true, A8R8G8B8, std::vector<int>{32}});
    return copies;
}

// A zoomed copy: the area (sw, sh) at the source's top-left onto (dx, dy, dw, dh).
struct Zoom {
    int sw, sh, dx, dy, dw, dh;
};

std::string Describe(const Zoom& z)
{
    return std::to_string(z.sw) + "x" + std::to_string(z.sh) + " to " + std::to_string(z.dx) + "," +
           std::to_string(z.dy) + " " + std::to_string(z.dw) + "x" + std::to_string(z.dh);
}

// Zooms by 1, by 2 (and a pixel more) and by odd ratios onto places at and near the source's
// top-left, so that the destination rows overlap the rows sampled.
std::vector<Zoom> Zooms(bool few)
{
    std::vector<int> widths{5, 17, 24}, places{0, 1, 2, 3, 7, 8, 9};
    if (few) {
        widths = {17};
        places = {0, 1, 3};
    }
    std::vector<Zoom> zooms;
    for (int sw : widths)
        for (int dw : {sw, 2 * sw, 2 * sw + 1, sw + 3})
            for (int dx : places)
                for (Zoom rows : {Zoom{0, 2, 0, 0, 0, 2}, Zoom{0, 2, 0, 1, 0, 4}, Zoom{0, 3, 0, 1, 0, 3}})
                    zooms.push_back({sw, rows.sh, dx, rows.dy, dw, rows.dh});
    return zooms;
}

// The zoomed walk: destination pixel (x, y) samples source (p >> 16, q >> 16), 16.16 steps.
void WalkZoomed(Scene& s, const Zoom& z, const PixelStep& step)
{
    const int64_t stepX = static_cast<int64_t>(65536.0 / static_cast<double>(static_cast<float>(z.dw) / z.sw));
    const int64_t stepY = static_cast<int64_t>(65536.0 / static_cast<double>(static_cast<float>(z.dh) / z.sh));
    for (int y = z.dy; y < std::min(z.dy + z.dh, kH); ++y)
        for (int x = z.dx; x < std::min(z.dx + z.dw, kW); ++x) {
            int64_t px = (x - z.dx) * stepX >> 16, qy = (y - z.dy) * stepY >> 16;
            if (px < kW && qy < kH)
                step(s.Source(), s.Dest(), static_cast<int>(px), static_cast<int>(qy), x, y);
        }
}

std::vector<CopyOf<Zoom>> ZoomedCopies(const ContextDescriptor* mask)
{
    std::vector<CopyOf<Zoom>> copies;
    copies.push_back({"zoomed",
                      [](Scene& s, const Zoom& z) {
                          s.Source().CopyAreaZoom(0, 0, z.sw, z.sh, z.dx, z.dy, z.dw, z.dh, s.DestArgument());
                      },
                      [](Scene& s, const Zoom& z) {
                          if (HasBytes(s.Depth()))
                              WalkZoomed(s, z, Stored([](uint32_t v, uint32_t, int, int) { return v; }));
                      }});
    copies.push_back({"zoomed keyed",
                      [](Scene& s, const Zoom& z) {
                          s.Source().CopyAreaZoomKey(0, 0, z.sw, z.sh, z.dx, z.dy, z.dw, z.dh, kKeyColour,
                                                     s.DestArgument());
                      },
                      [](Scene& s, const Zoom& z) {
                          const uint32_t k = s.Key();
                          if (s.Depth() != 1)
                              WalkZoomed(s, z, Stored([k](uint32_t v, uint32_t, int, int) {
                                             return v != k ? std::optional<uint32_t>(v) : std::nullopt;
                                         }));
                      }});
    for (int alpha : {16, 32})
        copies.push_back(
            {"zoomed alpha mask " + std::to_string(alpha),
             [mask, alpha](Scene& s, const Zoom& z) {
                 s.Source().CopyAreaZoomAlphaMask(0, 0, z.sw, z.sh, z.dx, z.dy, z.dw, z.dh, alpha, mask,
                                                  s.DestArgument());
             },
             [mask, alpha](Scene& s, const Zoom& z) {
                 const int depth = s.Depth();
                 WalkZoomed(s, z,
                            Stored([mask, alpha, depth](uint32_t v, uint32_t d, int sx,
                                                        int sy) -> std::optional<uint32_t> {
                                uint32_t u = static_cast<uint32_t>(alpha) * mask->GetDirectPixel(sx, sy) / 255;
                                if (!u)
                                    return std::nullopt;
                                auto mix = [u](uint32_t a, uint32_t b) { return (u * a + (32 - u) * b) / 32; };
                                if (depth == 15)
                                    return mix(v >> 10 & 31, d >> 10 & 31) << 10 | mix(v >> 5 & 31, d >> 5 & 31) << 5 |
                                           mix(v & 31, d & 31);
                                uint32_t out = depth == 32 ? d & 0xFF000000u : 0;
                                for (int shift = 0; shift < 24; shift += 8)
                                    out |= mix(v >> shift & 0xFF, d >> shift & 0xFF) << shift;
                                return out;
                            }));
             },
             false, PF_NONE, std::vector<int>{15, 24, 32}});
    return copies;
}

// A rotated copy at angle 0 and zoom 1: the whole source with its centre at (cx, cy).
struct Turn {
    int cx, cy;
};

std::string Describe(const Turn& t)
{
    return "centred on " + std::to_string(t.cx) + "," + std::to_string(t.cy);
}

std::vector<Turn> Turns(bool few)
{
    std::vector<int> shifts{-17, -9, -8, -3, -2, -1, 0, 1, 2, 3, 4, 7, 8, 9, 16, 17};
    if (few)
        shifts = {-1, 0, 1, 3, 8};
    std::vector<Turn> turns;
    for (int dy : {0, -1, 1})
        for (int dx : shifts)
            turns.push_back({kW / 2 + dx, kH / 2 + dy});
    return turns;
}

// Destination (x, y) of the extent around the centre samples source (x - cx + W/2, y - cy + H/2).
void WalkTurned(Scene& s, const Turn& t, const PixelStep& step)
{
    for (int y = std::max(t.cy - kH / 2, 0); y <= std::min(t.cy + kH / 2, kH - 1); ++y)
        for (int x = std::max(t.cx - kW / 2, 0); x <= std::min(t.cx + kW / 2, kW - 1); ++x) {
            int sx = x - t.cx + kW / 2, sy = y - t.cy + kH / 2;
            if (sx >= 0 && sx < kW && sy >= 0 && sy < kH)
                step(s.Source(), s.Dest(), sx, sy, x, y);
        }
}

std::vector<CopyOf<Turn>> RotatedCopies(const ContextDescriptor* mask)
{
    std::vector<CopyOf<Turn>> copies;
    copies.push_back(
        {"rotated", [](Scene& s, const Turn& t) { s.Source().CopyAreaRotated(t.cx, t.cy, 0, 1, 1, s.DestArgument()); },
         [](Scene& s, const Turn& t) {
             if (HasBytes(s.Depth()))
                 WalkTurned(s, t, Stored([](uint32_t v, uint32_t, int, int) { return v; }));
         }});
    copies.push_back({"rotated keyed",
                      [](Scene& s, const Turn& t) {
                          s.Source().CopyAreaRotatedKey(t.cx, t.cy, 0, 1, 1, kKeyColour, s.DestArgument());
                      },
                      [](Scene& s, const Turn& t) {
                          const uint32_t k = s.Key();
                          if (HasBytes(s.Depth()))
                              WalkTurned(s, t, Stored([k](uint32_t v, uint32_t, int, int) {
                                             return v != k ? std::optional<uint32_t>(v) : std::nullopt;
                                         }));
                      }});
    copies.push_back(
        {"rotated alpha",
         [](Scene& s, const Turn& t) { s.Source().CopyAreaRotatedAlpha(t.cx, t.cy, 0, 1, 1, 128, s.DestArgument()); },
         [](Scene& s, const Turn& t) {
             const int depth = s.Depth();
             if (Blends(depth))
                 WalkTurned(s, t, Stored([depth](uint32_t v, uint32_t d, int, int) {
                                return BlendStored(depth, v, d, 128);
                            }));
         }});
    copies.push_back(
        {"rotated alpha mask",
         [mask](Scene& s, const Turn& t) {
             s.Source().CopyAreaRotatedAlphaMask(t.cx, t.cy, 0, 1, 1, 200, mask, s.DestArgument());
         },
         [mask](Scene& s, const Turn& t) {
             WalkTurned(s, t, [mask](ContextDescriptor& sc, ContextDescriptor& dc, int sx, int sy, int tx, int ty) {
                 int32_t r = static_cast<int32_t>(200 * mask->GetDirectPixel(sx, sy) / 255);
                 if (r)
                     dc.BlendPixel(tx, ty, sc.GetPixel(sx, sy), r);
             });
         }});
    copies.push_back(
        {"rotated additive keyed",
         [](Scene& s, const Turn& t) {
             s.Source().CopyAreaRotatedAddKey(t.cx, t.cy, 0, 1, 1, kKeyColour, s.DestArgument());
         },
         [](Scene& s, const Turn& t) {
             const uint32_t k = s.Key();
             WalkTurned(s, t, [k](ContextDescriptor& sc, ContextDescriptor& dc, int sx, int sy, int tx, int ty) {
                 if (sc.GetDirectPixel(sx, sy) != k)
                     dc.PutPixel(tx, ty, SaturatedSum(dc.GetPixel(tx, ty), sc.GetPixel(sx, sy)));
             });
         }});
    return copies;
}

// Runs every copy over every rectangle, onto the source itself and between two views of one
// memory (the destination view 0 to 3 bytes on, or a row and a byte), and compares the memory
// with the reference walk's.
template <typename Area>
void ExpectTheWalksResult(std::vector<Area> (*areasFor)(bool views), const std::vector<CopyOf<Area>>& copies)
{
    std::mt19937 random(1);
    for (const auto& copy : copies)
        for (int depth : copy.depths) {
            std::vector<uint8_t> tested(MemoryFor(depth)), walked(tested.size());
            for (int offset : {-1, 0, 1, 2, 3, PitchFor(depth) + 1}) {
                if (offset < 0 && copy.viewsOnly)
                    continue;
                // The first area that differs, for each copy, depth and layout.
                for (const Area& r : areasFor(offset >= 0)) {
                    for (uint8_t& b : tested)
                        b = static_cast<uint8_t>(random());
                    walked = tested;
                    Scene copied(depth, offset, tested.data(), copy.sourceFormat),
                        reference(depth, offset, walked.data(), copy.sourceFormat);
                    copy.run(copied, r);
                    copy.reference(reference, r);
                    if (tested == walked)
                        continue;
                    size_t at = 0;
                    while (tested[at] == walked[at])
                        ++at;
                    ADD_FAILURE() << copy.name << ", " << depth << " bits, "
                                  << (offset < 0 ? std::string("onto itself")
                                                 : "views " + std::to_string(offset) + " bytes apart")
                                  << ", " << Describe(r) << ": byte " << at << " is " << int(tested[at])
                                  << ", the walk gives " << int(walked[at]);
                    break;
                }
            }
        }
}

}  // namespace

TEST(ContextOverlap, AreaCopiesGiveTheWalksResult)
{
    auto mask = Coverage(), alphaImage = Coverage();
    ExpectTheWalksResult(ShiftedRects, AreaCopies(mask.get(), alphaImage.get()));
}

TEST(ContextOverlap, ZoomedCopiesGiveTheWalksResult)
{
    auto mask = Coverage();
    ExpectTheWalksResult(Zooms, ZoomedCopies(mask.get()));
}

TEST(ContextOverlap, RotatedCopiesGiveTheWalksResult)
{
    auto mask = Coverage();
    ExpectTheWalksResult(Turns, RotatedCopies(mask.get()));
}
