// Constant-alpha blends thirty-two bytes at a time, for processors with AVX2 (chosen when the
// program runs; the sixteen-byte forms of ContextRoutines.h serve the others). Same arithmetic,
// same results: x / 255 as the high half of x * 0x8081 shifted by 7.
#include "Grafik/ContextRoutines.h"

#if QV_WIDE_BLENDS
#include <immintrin.h>
#endif

namespace QV::Graphic::detail {

#if QV_WIDE_BLENDS

// Tells whether the AVX2 routines below may run. The CPU is queried once, in the thread-safe
// initialiser of a function-local static, and later calls return the cached answer.
bool WideBlendsAvailable()
{
    static const bool available = [] {
        // Fills in the processor data that __builtin_cpu_supports reads.
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") != 0;
    }();
    return available;
}

namespace {

// Computes (s*a + d*na) / 255 in each 16-bit lane. With values and weights in 0..255 and na = 255
// - a, the sum is at most 255*255 = 65025, so it fits an unsigned lane. For x = 65025 the high
// product is 32640, and 32640 >> 7 = 255.
__attribute__((target("avx2"))) inline __m256i MixLanes32(__m256i s, __m256i d, __m256i a, __m256i na)
{
    __m256i x = _mm256_add_epi16(_mm256_mullo_epi16(s, a), _mm256_mullo_epi16(d, na));
    return _mm256_srli_epi16(_mm256_mulhi_epu16(x, _mm256_set1_epi16(static_cast<short>(0x8081))), 7);
}

// Unaligned load, so buffers need no 32-byte alignment.
__attribute__((target("avx2"))) inline __m256i Load32(const uint8_t* p)
{
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}

__attribute__((target("avx2"))) inline void Store32(uint8_t* p, __m256i v)
{
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v);
}

}  // namespace

// Blends whole 32-byte steps of s into d and returns the bytes done (100 bytes gives 96); the rest
// is left to the caller. a must lie in 0..255. Even and odd bytes go through separate 16-bit lanes
// so each product has room.
__attribute__((target("avx2"))) size_t BlendBytesWide(uint8_t* d, const uint8_t* s, size_t bytes, uint32_t a,
                                                      bool keepFourth)
{
    const __m256i low = _mm256_set1_epi16(0x00FF);
    __m256i aEven = _mm256_set1_epi16(static_cast<short>(a)), naEven = _mm256_set1_epi16(static_cast<short>(255 - a));
    __m256i aOdd = aEven, naOdd = naEven;
    // The mask clears a in the high word of each 32-bit group, where byte 3 of every four sits.
    // There the weight is 0 and the other weight is 255, so d*255/255 leaves that byte as it was.
    if (keepFourth) {
        aOdd = _mm256_and_si256(aOdd, _mm256_set1_epi32(0x0000FFFF));
        naOdd = _mm256_sub_epi16(_mm256_set1_epi16(255), aOdd);
    }
    size_t k = 0;
    for (; k + 32 <= bytes; k += 32) {
        __m256i sv = Load32(s + k), dv = Load32(d + k);
        __m256i even = MixLanes32(_mm256_and_si256(sv, low), _mm256_and_si256(dv, low), aEven, naEven);
        __m256i odd = MixLanes32(_mm256_srli_epi16(sv, 8), _mm256_srli_epi16(dv, 8), aOdd, naOdd);
        Store32(d + k, _mm256_or_si256(even, _mm256_slli_epi16(odd, 8)));
    }
    return k;
}

// Blends 16 pixels (32 bytes) per pass, each colour field in its own lane, and returns the pixels
// done (count 37 gives 32). The top bit of a 15-bit pixel belongs to no field, so it comes out
// zero.
__attribute__((target("avx2"))) int32_t BlendPixels16Wide(int32_t depth, uint8_t* d, const uint8_t* s, int32_t count,
                                                          uint32_t a)
{
    const int redShift = depth == 15 ? 10 : 11;
    const __m256i five = _mm256_set1_epi16(31), green = _mm256_set1_epi16(depth == 15 ? 31 : 63);
    __m256i weight = _mm256_set1_epi16(static_cast<short>(a)), rest = _mm256_set1_epi16(static_cast<short>(255 - a));
    // Red's shift depends on the depth, so it uses the shift forms that take a count register.
    const __m128i shift = _mm_cvtsi32_si128(redShift);
    int32_t i = 0;
    for (; i + 16 <= count; i += 16) {
        __m256i sv = Load32(s + 2 * i), dv = Load32(d + 2 * i);
        __m256i b = MixLanes32(_mm256_and_si256(sv, five), _mm256_and_si256(dv, five), weight, rest);
        __m256i g = MixLanes32(_mm256_and_si256(_mm256_srli_epi16(sv, 5), green),
                               _mm256_and_si256(_mm256_srli_epi16(dv, 5), green), weight, rest);
        __m256i r = MixLanes32(_mm256_and_si256(_mm256_srl_epi16(sv, shift), five),
                               _mm256_and_si256(_mm256_srl_epi16(dv, shift), five), weight, rest);
        Store32(d + 2 * i, _mm256_or_si256(_mm256_or_si256(_mm256_sll_epi16(r, shift), _mm256_slli_epi16(g, 5)), b));
    }
    return i;
}

#endif

}  // namespace QV::Graphic::detail
