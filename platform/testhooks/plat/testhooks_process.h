// Test hooks of the process functions.
#pragma once

#include "plat/export.h"

namespace plat::test {

// Makes GetCommandLineA report `text`; null restores the program's own command line.
QV_EXPORT void SetCommandLine(const char* text);

}  // namespace plat::test
