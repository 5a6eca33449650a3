// Internal: how the platform's functions record the calling thread's last error, which
// GetLastError reports.
#pragma once

#include "plat/error.h"

namespace plat {

void SetLastError(DWORD code);

}  // namespace plat
