// The span loops of the 3D rasteriser, included twice by ScanConvert.cpp (so it has no include
// guard): once for plain x86-64, where each eight-lane step runs as two SSE2 steps, and once,
// with RASTER_SPAN_AVX2 defined and the compiler targeting AVX2, where a few steps use that
// processor's own instructions (gathers, a high multiply, rounding down, minimum and maximum,
// blends and a mask test). Both copies draw the same pixels: every lane does the arithmetic of
// the one-pixel loop, and the AVX2 instructions compute exactly what the plain steps beside
// them compute.

namespace Lanes {

const int kCount = 8;

// a where the mask's lane is all ones, else b.
RASTER_LANES I8 Select(I8 mask, I8 a, I8 b)
{
#ifdef RASTER_SPAN_AVX2
    return (I8)_mm256_blendv_epi8((__m256i)b, (__m256i)a, (__m256i)mask);
#else
    return (a & mask) | (b & ~mask);
#endif
}

RASTER_LANES F8 Select(I8 mask, F8 a, F8 b) { return (F8)Select(mask, (I8)a, (I8)b); }

RASTER_LANES D4 Select(L4 mask, D4 a, D4 b)
{
#ifdef RASTER_SPAN_AVX2
    return (D4)_mm256_blendv_pd((__m256d)b, (__m256d)a, (__m256d)mask);
#else
    return (D4)(((L4)a & mask) | ((L4)b & ~mask));
#endif
}

RASTER_LANES bool None(L4 mask)
{
#ifdef RASTER_SPAN_AVX2
    return _mm256_testz_si256((__m256i)mask, (__m256i)mask) != 0;
#else
    uint64_t part[4];
    std::memcpy(part, &mask, sizeof part);
    return (part[0] | part[1] | part[2] | part[3]) == 0;
#endif
}

RASTER_LANES bool None(I8 mask) { return None((L4)mask); }

RASTER_LANES bool All(I8 mask)
{
#ifdef RASTER_SPAN_AVX2
    return _mm256_movemask_ps((__m256)mask) == 0xFF;
#else
    uint64_t part[4];
    std::memcpy(part, &mask, sizeof part);
    return (part[0] & part[1] & part[2] & part[3]) == ~uint64_t(0);
#endif
}

RASTER_LANES F8 ToFloat(I8 v) { return __builtin_convertvector(v, F8); }

// max(v, bottom) and min(v, top); NaN gives the bound, as in the one-pixel code (and as
// AVX's maximum and minimum give their second operand).
RASTER_LANES F8 AtLeast(F8 v, float bottom)
{
    F8 b = F8{} + bottom;
#ifdef RASTER_SPAN_AVX2
    return (F8)_mm256_max_ps((__m256)v, (__m256)b);
#else
    return Select(v > b, v, b);
#endif
}

RASTER_LANES F8 AtMost(F8 v, float top)
{
    F8 t = F8{} + top;
#ifdef RASTER_SPAN_AVX2
    return (F8)_mm256_min_ps((__m256)v, (__m256)t);
#else
    return Select(v < t, v, t);
#endif
}

// FloorToInt of each lane.
RASTER_LANES I8 FloorToInt(F8 f)
{
    const float limit = 1073741824.0f;
    f = AtMost(f, limit);  // NaN goes to the top
    f = AtLeast(f, -limit);
#ifdef RASTER_SPAN_AVX2
    return __builtin_convertvector((F8)_mm256_round_ps((__m256)f, _MM_FROUND_TO_NEG_INF | _MM_FROUND_NO_EXC), I8);
#else
    I8 i = __builtin_convertvector(f, I8);
    return i + (ToFloat(i) > f);  // a true comparison is -1
#endif
}

// ClampByte of each lane.
RASTER_LANES I8 ClampByte(F8 v) { return __builtin_convertvector(AtMost(AtLeast(v, 0.0f), 255.0f) + 0.5f, I8); }

// Stores the low 16 bits of the lanes that pass to out[0..7]; the others keep their pixel.
RASTER_LANES void Store16(uint16_t* out, I8 v, I8 pass, bool all)
{
    P8 pixels = __builtin_convertvector(v, P8);
    if (!all) {
        P8 keep = __builtin_convertvector(pass, P8), old;
        std::memcpy(&old, out, sizeof old);
        pixels = (pixels & keep) | (old & ~keep);
    }
    std::memcpy(out, &pixels, sizeof pixels);
}

// x / 255 in each 16-bit half, for x < 65535.
RASTER_LANES W16 DivBy255(W16 x)
{
#ifdef RASTER_SPAN_AVX2
    return (W16)_mm256_srli_epi16(_mm256_mulhi_epu16((__m256i)x, _mm256_set1_epi16(short(0x8081))), 7);
#else
    return (x + 1 + (x >> 8)) >> 8;
#endif
}

// Eight texels split into 16-bit halves: blue and red in rb, green and alpha in ag.
struct Texels {
    W16 rb, ag;
};

RASTER_LANES Texels Split(U8 c) { return Texels{(W16)(c & 0x00FF00FFu), (W16)((c >> 8) & 0x00FF00FFu)}; }

// Each texel's alpha.
RASTER_LANES U8 Alpha(const Texels& t) { return (U8)t.ag >> 16; }

// R5G6B5 pixels from bytes: red and blue in the two halves of each lane of rb, green in g.
RASTER_LANES I8 Pack565(W16 rb, W16 g)
{
    rb = DivBy255((rb << 5) - rb + 127);
    g = DivBy255((g << 6) - g + 127);
    U8 rb5 = (U8)rb, g6 = (U8)g;
    return (I8)(((rb5 >> 5) & 0xF800u) | (g6 << 5) | (rb5 & 0x1Fu));
}

// Pack565 of each lane's bytes.
RASTER_LANES I8 Pack565(I8 r, I8 g, I8 b) { return Pack565((W16)((r << 16) | b), (W16)g); }

// Pack565(MulByte(texel, colour)) of each lane, the colour's red and blue in the two halves
// of each lane of rb, green in g: one 16-bit multiply serves two channels.
RASTER_LANES I8 ModulatePack565(const Texels& texel, W16 rb, W16 g)
{
    return Pack565(DivBy255(texel.rb * rb + 127), DivBy255((W16)((U8)texel.ag & 0xFFu) * g + 127));
}

RASTER_LANES I8 ModulatePack565(const Texels& texel, I8 r, I8 g, I8 b)
{
    return ModulatePack565(texel, (W16)((r << 16) | b), (W16)g);
}

// LerpArgb of each lane (f in 0..256, a weight in both halves of its lane).
RASTER_LANES Texels Lerp(const Texels& p, const Texels& q, W16 f)
{
    W16 g = 256 - f;
    return Texels{(p.rb * g + q.rb * f + 128) >> 8, (p.ag * g + q.ag * f + 128) >> 8};
}

RASTER_LANES W16 Weights(U8 f) { return (W16)(f | (f << 16)); }

RASTER_LANES U8 Gather(const uint32_t* base, I8 index)
{
#ifdef RASTER_SPAN_AVX2
    return (U8)_mm256_i32gather_epi32((const int*)base, (__m256i)index, 4);
#else
    int32_t at[kCount];
    std::memcpy(at, &index, sizeof at);
    return U8{base[at[0]], base[at[1]], base[at[2]], base[at[3]], base[at[4]], base[at[5]], base[at[6]], base[at[7]]};
#endif
}

// The texel at each index and the one after it.
RASTER_LANES void GatherPairs(const uint32_t* base, I8 index, U8& first, U8& second)
{
#ifdef RASTER_SPAN_AVX2
    // Each pair as one 64-bit element, four to a gather; then the firsts and seconds apart.
    const long long* pairs = (const long long*)base;
    __m256 low = (__m256)_mm256_i32gather_epi64(pairs, _mm256_castsi256_si128((__m256i)index), 4);
    __m256 high = (__m256)_mm256_i32gather_epi64(pairs, _mm256_extracti128_si256((__m256i)index, 1), 4);
    first = (U8)_mm256_permute4x64_epi64((__m256i)_mm256_shuffle_ps(low, high, 0x88), 0xD8);
    second = (U8)_mm256_permute4x64_epi64((__m256i)_mm256_shuffle_ps(low, high, 0xDD), 0xD8);
#else
    int32_t at[kCount];
    std::memcpy(at, &index, sizeof at);
    uint32_t pair[2 * kCount];
    for (int l = 0; l < kCount; ++l)
        std::memcpy(pair + 2 * l, base + at[l], 2 * sizeof(uint32_t));
    U8 low, high;
    std::memcpy(&low, pair, sizeof low);
    std::memcpy(&high, pair + kCount, sizeof high);
    first = __builtin_shufflevector(low, high, 0, 2, 4, 6, 8, 10, 12, 14);
    second = __builtin_shufflevector(low, high, 1, 3, 5, 7, 9, 11, 13, 15);
#endif
}

}  // namespace Lanes

// The run of row y that every edge lets in, within the extent; false when there is none. The
// three edges at once: where each crosses the row is estimated, then made exact by its test.
RASTER_LANES bool RowRun(const TriangleSetup& t, int y, int& first, int& last)
{
    D4 a, b, c, invA, top, bottom;
    std::memcpy(&a, t.edgeA, sizeof a);
    std::memcpy(&b, t.edgeB, sizeof b);
    std::memcpy(&c, t.edgeC, sizeof c);
    std::memcpy(&invA, t.edgeInvA, sizeof invA);
    std::memcpy(&top, t.edgeFirstRow, sizeof top);
    std::memcpy(&bottom, t.edgeLastRow, sizeof bottom);
    const D4 row = D4{} + double(y), one = D4{} + 1.0;
    // A row beyond an edge's own rows lies wholly on the triangle's side of it.
    const L4 active = (row >= top) & (row <= bottom);
    const D4 r = b * row + c;
    if (!Lanes::None(active & (a == 0.0) & (r < 0.0)))
        return false;  // beyond a level edge
    const L4 leftSide = active & (a > 0.0), rightSide = active & (a < 0.0);
    const D4 low = D4{} + double(t.minX - 1), high = D4{} + double(t.maxX + 1);
    D4 cross = -r * invA;
    cross = Lanes::Select(cross < low, low, Lanes::Select(cross > high, high, cross));
    // Rounded up for an edge that bounds the run on the left, down on the right; then moved a
    // pixel in or out where the test says the estimate was off.
    D4 whole = __builtin_convertvector(__builtin_convertvector(cross, I4x), D4);
    D4 x = Lanes::Select(leftSide, whole + Lanes::Select(whole < cross, one, D4{}),
                         whole - Lanes::Select(whole > cross, one, D4{}));
    D4 inward = Lanes::Select(leftSide, one, -one);
    L4 outside = a * x + r < 0.0;
    x = Lanes::Select(outside, x + inward, Lanes::Select(a * (x - inward) + r >= 0.0, x - inward, x));
    D4 lefts = Lanes::Select(leftSide, x, low), rights = Lanes::Select(rightSide, x, high);
    double lo = std::max(std::max(lefts[0], lefts[1]), std::max(lefts[2], double(t.minX)));
    double hi = std::min(std::min(rights[0], rights[1]), std::min(rights[2], double(t.maxX)));
    if (lo > hi)
        return false;
    first = int(lo);
    last = int(hi);
    return true;
}

template <bool Textured, bool Bilinear, bool Blend>
RASTER_LANES void ShadeRowsOneByOne(const TriangleSetup& t, const PixelState& s, FrameBuffer& target, int y0, int y1)
{
    for (int y = y0; y <= y1; ++y) {
        int x0, x1;
        if (!RowRun(t, y, x0, x1))
            continue;
        float start[kValues] = {};
        ValuesAt(t, x0, y, start);
        ShadeSpan<Textured, Bilinear, Blend>(t, s, target, y, x0, x1, start);
    }
}

// A power-of-two texture as the loop samples it, wrapped: what that needs of the texture held
// by value, so that a span's loop keeps it in registers. The arithmetic of Texture::FixedX,
// NearestAt and BilinearAt in each lane.
class TextureLanes {
public:
    TextureLanes() = default;  // samples nothing
    TextureLanes(const Texture& t, tColor key)
        : texels(t.Texels()), scaleX(float(t.Width()) * 256.0f), scaleY(float(t.Height()) * 256.0f),
          maskX(t.MaskX()), maskY(t.MaskY()), shiftX(t.ShiftX()), key(key)
    {
    }
    RASTER_LANES I8 FixedX(F8 u) const { return Lanes::FloorToInt(u * scaleX); }
    RASTER_LANES I8 FixedY(F8 v) const { return Lanes::FloorToInt(v * scaleY); }

    // Keyed: texels of the key's colour count as transparent black.
    template <bool Keyed>
    RASTER_LANES Lanes::Texels NearestAt(I8 fx, I8 fy) const
    {
        U8 c = Lanes::Gather(texels, Index(fx >> 8, fy >> 8));
        return Lanes::Split(Keyed ? Key(c) : c);
    }

    template <bool Keyed>
    RASTER_LANES Lanes::Texels BilinearAt(I8 fx, I8 fy) const
    {
        using namespace Lanes;
        fx -= 128;  // from the texel centres
        fy -= 128;
        I8 x0 = fx >> 8, y0 = fy >> 8;
        W16 wx = Weights((U8)(fx & 255)), wy = Weights((U8)(fy & 255));
        U8 topLeft, topRight, bottomLeft, bottomRight;
        GatherPairs(texels, Index(x0, y0), topLeft, topRight);
        GatherPairs(texels, Index(x0, y0 + 1), bottomLeft, bottomRight);
        if (Keyed) {
            topLeft = Key(topLeft);
            topRight = Key(topRight);
            bottomLeft = Key(bottomLeft);
            bottomRight = Key(bottomRight);
        }
        Texels top = Lerp(Split(topLeft), Split(topRight), wx);
        Texels bottom = Lerp(Split(bottomLeft), Split(bottomRight), wx);
        return Lerp(top, bottom, wy);
    }

private:
    RASTER_LANES I8 Index(I8 x, I8 y) const
    {
        y &= maskY;
        return (y << shiftX) + y + (x & maskX);
    }
    RASTER_LANES U8 Key(U8 c) const { return (U8)Lanes::Select(((c ^ key) & 0x00FFFFFFu) == 0, I8{}, (I8)c); }

    const tColor* texels = nullptr;
    float scaleX = 0.0f, scaleY = 0.0f;  // width and height in 256ths
    int maskX = 0, maskY = 0;
    int shiftX = 0;
    tColor key = 0;
};

// ShadeSpan's opaque loop eight pixels at a time over the rows y0..y1, for a triangle of one
// colour (Flat) or shaded, colour-keyed or not. What stays the same along a span is held in
// locals: stores to the rows could otherwise alias it.
template <bool Textured, bool Bilinear, bool Flat, bool Keyed>
RASTER_LANES void ShadeRowsByEight(const TriangleSetup& t, const PixelState& s, FrameBuffer& target, int y0, int y1)
{
    using namespace Lanes;
    const bool depthTest = s.depthTest, depthWrite = s.depthTest && s.depthWrite;
    const int width = target.Width();
    const I8 lane = {0, 1, 2, 3, 4, 5, 6, 7};
    const TextureLanes sampler = Textured ? TextureLanes(*s.texture, s.colourKey) : TextureLanes();
    const I8 flatRed = I8{} + t.flatR, flatGreen = I8{} + t.flatG, flatBlue = I8{} + t.flatB;
    const W16 flatRedBlue = (W16)((flatRed << 16) | flatBlue), flatGreenHalves = (W16)flatGreen;
    F8 by[kValues];
    for (int k = 0; k < kValues; ++k)
        by[k] = F8{} + t.stepX[k];
    for (int y = y0; y <= y1; ++y) {
        int x0, x1;
        if (!RowRun(t, y, x0, x1))
            continue;
        float start[kValues] = {};
        ValuesAt(t, x0, y, start);
        F8 from[kValues];
        for (int k : {kZ, kInvW, kU, kV})
            from[k] = F8{} + start[k];
        if (!Flat)
            for (int k : {kR, kG, kB})
                from[k] = F8{} + start[k];
        uint16_t* pixels = target.PixelRow(y);
        float* depth = target.DepthRow(y);
        for (int x = x0; x <= x1; x += kCount) {
            int count = std::min(kCount, x1 - x + 1);
            I8 pass = lane < count;
            F8 k = ToFloat(lane + (x - x0));
            F8 z = from[kZ] + k * by[kZ];
            // Eight pixels at once when the row has them, the ones outside the span kept as they
            // are (the row is this thread's); one by one at the buffer's right edge.
            const bool whole = x + kCount <= width;
            F8 oldDepth = {};
            if (whole)
                std::memcpy(&oldDepth, depth + x, sizeof oldDepth);
            else
                for (int l = 0; l < count; ++l)
                    oldDepth[l] = depth[x + l];
            if (depthTest)
                pass &= ~(z > oldDepth);
            if (None(pass))
                continue;
            F8 wInv = 1.0f / (from[kInvW] + k * by[kInvW]);
            I8 r = flatRed, g = flatGreen, b = flatBlue;
            if (!Flat) {
                r = ClampByte((from[kR] + k * by[kR]) * wInv);
                g = ClampByte((from[kG] + k * by[kG]) * wInv);
                b = ClampByte((from[kB] + k * by[kB]) * wInv);
            }
            I8 packed;
            if (Textured) {
                I8 u = sampler.FixedX((from[kU] + k * by[kU]) * wInv);
                I8 v = sampler.FixedY((from[kV] + k * by[kV]) * wInv);
                Texels texel =
                    Bilinear ? sampler.template BilinearAt<Keyed>(u, v) : sampler.template NearestAt<Keyed>(u, v);
                if (Keyed)
                    pass &= Alpha(texel) >= 128u;
                packed = Flat ? ModulatePack565(texel, flatRedBlue, flatGreenHalves) : ModulatePack565(texel, r, g, b);
            } else {
                packed = Pack565(r, g, b);
            }
            if (whole) {
                const bool all = All(pass);
                Store16(pixels + x, packed, pass, all);
                if (depthWrite) {
                    F8 newDepth = all ? z : Select(pass, z, oldDepth);
                    std::memcpy(depth + x, &newDepth, sizeof newDepth);
                }
                continue;
            }
            for (int l = 0; l < count; ++l)
                if (pass[l]) {
                    pixels[x + l] = uint16_t(packed[l]);
                    if (depthWrite)
                        depth[x + l] = z[l];
                }
        }
    }
}

// Opaque spans, most of a frame, take eight pixels at a time; the rest one by one.
void ShadeRows(const TriangleSetup& t, const PixelState& s, FrameBuffer& target, int y0, int y1)
{
    const bool textured = t.textured, bilinear = t.bilinear;
    if (!s.blend && (!textured || s.texture->PowerOfTwo())) {
        const bool flat = t.flat, keyed = s.colourKeyed;
        if (!textured)
            flat ? ShadeRowsByEight<false, false, true, false>(t, s, target, y0, y1)
                 : ShadeRowsByEight<false, false, false, false>(t, s, target, y0, y1);
        else if (bilinear)
            flat ? (keyed ? ShadeRowsByEight<true, true, true, true>(t, s, target, y0, y1)
                          : ShadeRowsByEight<true, true, true, false>(t, s, target, y0, y1))
                 : (keyed ? ShadeRowsByEight<true, true, false, true>(t, s, target, y0, y1)
                          : ShadeRowsByEight<true, true, false, false>(t, s, target, y0, y1));
        else
            flat ? (keyed ? ShadeRowsByEight<true, false, true, true>(t, s, target, y0, y1)
                          : ShadeRowsByEight<true, false, true, false>(t, s, target, y0, y1))
                 : (keyed ? ShadeRowsByEight<true, false, false, true>(t, s, target, y0, y1)
                          : ShadeRowsByEight<true, false, false, false>(t, s, target, y0, y1));
    } else if (!textured) {
        ShadeRowsOneByOne<false, false, true>(t, s, target, y0, y1);
    } else if (bilinear) {
        s.blend ? ShadeRowsOneByOne<true, true, true>(t, s, target, y0, y1)
                : ShadeRowsOneByOne<true, true, false>(t, s, target, y0, y1);
    } else {
        s.blend ? ShadeRowsOneByOne<true, false, true>(t, s, target, y0, y1)
                : ShadeRowsOneByOne<true, false, false>(t, s, target, y0, y1);
    }
}
