// Processes and threads: identities of the running process and thread.
#pragma once

#include "plat/types.h"

DWORD GetCurrentProcessId();
DWORD GetCurrentThreadId();
