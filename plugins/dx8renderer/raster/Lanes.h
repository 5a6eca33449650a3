// Eight pixels at once: the compiler's vector types that the span loops (SpanLoops.inl) work
// in, lane by lane with the same arithmetic as the one-pixel code, and four doubles for the
// edges of a triangle.
#pragma once

#include <cstdint>

#define RASTER_LANES inline __attribute__((always_inline))

namespace Raster {

typedef float F8 __attribute__((vector_size(32)));
typedef int32_t I8 __attribute__((vector_size(32)));
typedef uint32_t U8 __attribute__((vector_size(32)));
typedef uint16_t W16 __attribute__((vector_size(32)));  // sixteen 16-bit halves
typedef uint16_t P8 __attribute__((vector_size(16)));   // eight 16-bit pixels
typedef double D4 __attribute__((vector_size(32)));     // a triangle's edges, one a lane
typedef int64_t L4 __attribute__((vector_size(32)));
typedef int32_t I4x __attribute__((vector_size(16)));

}  // namespace Raster
