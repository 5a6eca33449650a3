// Plain copies onto true-colour pixels, row by row: the road of presented frames.
#include "gdi/gdi_stretch.h"

#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <immintrin.h>
#endif

namespace plat {

namespace {

bool Is565(const Bitmap& bitmap)
{
    return bitmap.bitsPerPixel == 16 && bitmap.masks[0] == 0xF800 && bitmap.masks[1] == 0x07E0 &&
           bitmap.masks[2] == 0x001F;
}

// Scales each channel to 8 bits with rounding into 0x00RRGGBB: red 31 gives (31 * 255 + 15) / 31 =
// 255, green 32 gives (8160 + 31) / 63 = 130.
uint32_t Widen(unsigned pixel)
{
    unsigned r = pixel >> 11, g = (pixel >> 5) & 0x3F, b = pixel & 0x1F;
    return ((r * 255 + 15) / 31) << 16 | ((g * 255 + 31) / 63) << 8 | (b * 255 + 15) / 31;
}

// Reused between calls: a frame a call needs no allocation once the sizes have been seen.
struct Scratch {
    std::vector<int> columns;       // per target column in the clipped span: source column - first
    std::vector<uint32_t> widened;  // one source row as 0x00RRGGBB
};

// One buffer set per thread, so calls on different threads never share the vectors.
Scratch& ThreadScratch()
{
    thread_local Scratch scratch;
    return scratch;
}

#if defined(__SSE2__)
// For every 5-bit c, ((c << 4) + 1) * 33687 >> 16 is c * 255 / 31 rounded; for every 6-bit c,
// ((c << 3) + 1) * 33154 >> 16 is c * 255 / 63 rounded.
const short kBy31 = static_cast<short>(33687), kBy63 = static_cast<short>(33154);

// Sixteen pixels at once where the processor has AVX2; the pixels done.
__attribute__((target("avx2"))) int Widen565By16(const unsigned char* from, uint32_t* to, int count)
{
    const __m256i five = _mm256_set1_epi16(0x1F), six = _mm256_set1_epi16(0x3F), one = _mm256_set1_epi16(1);
    const __m256i by31 = _mm256_set1_epi16(kBy31), by63 = _mm256_set1_epi16(kBy63);
    int i = 0;
    // Only whole groups of sixteen are done; the returned count tells the caller where to go on.
    for (; i + 16 <= count; i += 16) {
        // Thirty-two bytes hold sixteen little-endian 16-bit pixels.
        __m256i p = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + 2 * i));
        __m256i r = _mm256_srli_epi16(p, 11);
        __m256i g = _mm256_and_si256(_mm256_srli_epi16(p, 5), six);
        __m256i b = _mm256_and_si256(p, five);
        // The shift and +1 put the channel in the form the constants above expect; the high half
        // of the product is the rounded 8-bit value.
        r = _mm256_mulhi_epu16(_mm256_add_epi16(_mm256_slli_epi16(r, 4), one), by31);
        g = _mm256_mulhi_epu16(_mm256_add_epi16(_mm256_slli_epi16(g, 3), one), by63);
        b = _mm256_mulhi_epu16(_mm256_add_epi16(_mm256_slli_epi16(b, 4), one), by31);
        // Green goes in the high byte and blue in the low; interleaving with red, which never
        // exceeds 255, makes each 32-bit lane 0x00RRGGBB.
        __m256i greenBlue = _mm256_or_si256(_mm256_slli_epi16(g, 8), b);
        // The unpacks work within each 128-bit half: pixels 0-3 and 8-11, then 4-7 and 12-15.
        __m256i low = _mm256_unpacklo_epi16(greenBlue, r), high = _mm256_unpackhi_epi16(greenBlue, r);
        // 0x20 joins the two low halves into pixels 0-7, and 0x31 joins the high halves into
        // pixels 8-15.
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(to + i), _mm256_permute2x128_si256(low, high, 0x20));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(to + i + 8), _mm256_permute2x128_si256(low, high, 0x31));
    }
    return i;
}

bool HasAvx2()
{
    // The CPU check runs once, on first use.
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}
#endif

}  // namespace

bool Plain32(const Bitmap& bitmap)
{
    return bitmap.bitsPerPixel == 32 && bitmap.masks[0] == 0xFF0000 && bitmap.masks[1] == 0xFF00 &&
           bitmap.masks[2] == 0xFF;
}

// AVX2 takes sixteen pixels at a time where present, SSE2 then takes eight from where it stopped,
// and the scalar loop does the rest.
void Widen565(const unsigned char* from, uint32_t* to, int count)
{
    int i = 0;
#if defined(__SSE2__)
    if (HasAvx2())
        i = Widen565By16(from, to, count);
    const __m128i five = _mm_set1_epi16(0x1F), six = _mm_set1_epi16(0x3F), one = _mm_set1_epi16(1);
    const __m128i by31 = _mm_set1_epi16(kBy31), by63 = _mm_set1_epi16(kBy63);
    for (; i + 8 <= count; i += 8) {
        __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + 2 * i));
        __m128i r = _mm_srli_epi16(p, 11);
        __m128i g = _mm_and_si128(_mm_srli_epi16(p, 5), six);
        __m128i b = _mm_and_si128(p, five);
        r = _mm_mulhi_epu16(_mm_add_epi16(_mm_slli_epi16(r, 4), one), by31);
        g = _mm_mulhi_epu16(_mm_add_epi16(_mm_slli_epi16(g, 3), one), by63);
        b = _mm_mulhi_epu16(_mm_add_epi16(_mm_slli_epi16(b, 4), one), by31);
        __m128i greenBlue = _mm_or_si128(_mm_slli_epi16(g, 8), b);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i), _mm_unpacklo_epi16(greenBlue, r));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i + 4), _mm_unpackhi_epi16(greenBlue, r));
    }
#endif
    for (; i < count; ++i)
        to[i] = Widen(static_cast<unsigned>(from[2 * i]) | static_cast<unsigned>(from[2 * i + 1]) << 8);
}

bool FastStretchApplies(const Bitmap& target, const Bitmap& source, const StretchArea& area)
{
    if (!Plain32(target) || !(Plain32(source) || Is565(source)))
        return false;
    bool stretched = area.width != area.sourceWidth || area.height != area.sourceHeight;
    // A stretch within one bitmap would read pixels it has already written.
    return !stretched || source.bits != target.bits;
}

void FastStretch(const Bitmap& target, const Bitmap& source, const StretchArea& area)
{
    bool wide = source.bitsPerPixel == 32;
    bool stretched = area.width != area.sourceWidth;
    Scratch& scratch = ThreadScratch();

    // The target columns whose source column lies in the source; the mapping only grows, so
    // they are one span.
    auto sourceColumn = [&](int i) {
        // The product is taken in 64 bits so large coordinates cannot overflow: width 200,
        // sourceWidth 100 and i 5 give sourceLeft + 2.
        return area.sourceLeft + static_cast<int>(static_cast<int64_t>(i) * area.sourceWidth / area.width);
    };
    int from = area.fromX, to = area.toX;
    while (from < to && sourceColumn(from) < 0)
        ++from;
    while (to > from && sourceColumn(to - 1) >= source.width)
        --to;
    if (from >= to)
        return;
    int count = to - from;
    // Span counts the source columns touched, which exceeds count when shrinking.
    int first = sourceColumn(from), span = sourceColumn(to - 1) - first + 1;
    if (stretched) {
        // The column map is built once per call and used for every row.
        scratch.columns.resize(static_cast<size_t>(count));
        for (int k = 0; k < count; ++k)
            scratch.columns[static_cast<size_t>(k)] = sourceColumn(from + k) - first;
        scratch.widened.resize(static_cast<size_t>(span));
    }

    const unsigned char* lastSource = nullptr;
    const uint32_t* lastTarget = nullptr;
    for (int j = area.fromY; j < area.toY; ++j) {
        int sy = area.sourceTop + static_cast<int>(static_cast<int64_t>(j) * area.sourceHeight / area.height);
        // Rows mapping outside the source are left as they are.
        if (sy < 0 || sy >= source.height)
            continue;
        uint32_t* out = reinterpret_cast<uint32_t*>(target.Row(area.top + j)) + area.left + from;
        const unsigned char* in = source.Row(sy) + (wide ? 4 : 2) * static_cast<size_t>(first);
        // When a vertical stretch repeats a source row, the output row above is copied and nothing
        // is widened again.
        if (in == lastSource) {  // the row above, again
            std::memcpy(out, lastTarget, 4 * static_cast<size_t>(count));
            lastTarget = out;
            continue;
        }
        lastSource = in;
        lastTarget = out;
        if (!stretched) {
            // memmove, since an unstretched copy may read and write the same bitmap.
            if (wide)
                std::memmove(out, in, 4 * static_cast<size_t>(count));
            else
                Widen565(in, out, count);
            continue;
        }
        const uint32_t* row = scratch.widened.data();
        if (!wide)
            Widen565(in, scratch.widened.data(), span);
        else if (reinterpret_cast<uintptr_t>(in) % alignof(uint32_t) == 0)
            row = reinterpret_cast<const uint32_t*>(in);
        else
            std::memcpy(scratch.widened.data(), in, 4 * static_cast<size_t>(span));
        const int* columns = scratch.columns.data();
        for (int k = 0; k < count; ++k)
            out[k] = row[columns[k]];
    }
}

}  // namespace plat
