// Test hooks of the platform layer: only tests include this header. Each area keeps its hooks
// in its own header plat/testhooks_<area>.h, gathered here.
#pragma once

#include "plat/types.h"

#include <cstddef>

namespace plat::test {

// Number of windows that currently exist.
QV_EXPORT size_t WindowCount();

}  // namespace plat::test

#if __has_include("plat/testhooks_files.h")
#include "plat/testhooks_files.h"
#endif
#if __has_include("plat/testhooks_process.h")
#include "plat/testhooks_process.h"
#endif
#if __has_include("plat/testhooks_registry.h")
#include "plat/testhooks_registry.h"
#endif
#if __has_include("plat/testhooks_security.h")
#include "plat/testhooks_security.h"
#endif
#if __has_include("plat/testhooks_time.h")
#include "plat/testhooks_time.h"
#endif
#if __has_include("plat/testhooks_window.h")
#include "plat/testhooks_window.h"
#endif
