// The last error code, one per thread.
#include "system/last_error.h"

namespace {

thread_local DWORD lastError = ERROR_SUCCESS;

}  // namespace

DWORD GetLastError()
{
    return lastError;
}

void plat::SetLastError(DWORD code)
{
    lastError = code;
}
