// Test hooks of the platform layer: only tests include this header.
#pragma once

#include "plat/types.h"

#include <cstddef>

namespace plat::test {

// Number of windows that currently exist.
size_t WindowCount();

}  // namespace plat::test
