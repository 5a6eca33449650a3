// Internal: the CBT hooks installed per thread, newest first.
#pragma once

#include "plat/types.h"

namespace plat {

// Runs the calling thread's CBT hooks for code; the result of the newest hook (0 without hooks).
LRESULT RunCbtHooks(int code, WPARAM wParam, LPARAM lParam);

}  // namespace plat
