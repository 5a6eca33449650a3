// Text for an attached debugger: written to the process's standard error stream.
#pragma once

#include "plat/types.h"

QV_EXPORT void OutputDebugStringA(LPCSTR text);
