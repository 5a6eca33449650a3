// Debugger output goes to standard error, where a developer running the program sees it.
#include "plat/debug.h"

#include <cstdio>

void OutputDebugStringA(LPCSTR text)
{
    if (!text)
        return;
    std::fputs(text, stderr);
    std::fflush(stderr);
}
