// The process environment over the C library's, so that started programs inherit it.
#include "plat/environment.h"

#include "system/last_error.h"

#include "plat/error.h"

#include <cstdlib>
#include <cstring>
#include <string>

DWORD GetEnvironmentVariableA(LPCSTR name, LPSTR buffer, DWORD size)
{
    // A null name is treated like a variable that is not set.
    const char* value = name ? std::getenv(name) : nullptr;
    if (!value) {
        plat::SetLastError(ERROR_ENVVAR_NOT_FOUND);
        return 0;
    }
    size_t length = std::strlen(value);
    // When the buffer is missing or too small, the size needed with its terminator comes back:
    // value "abc" with size 3 returns 4, while success returns 3, so callers compare with size to
    // tell which.
    if (!buffer || length + 1 > size)
        return static_cast<DWORD>(length + 1);
    std::memcpy(buffer, value, length + 1);
    return static_cast<DWORD>(length);
}

BOOL SetEnvironmentVariableA(LPCSTR name, LPCSTR value)
{
    // Empty names and names holding '=' are refused here, with an error code set.
    if (!name || !*name || std::strchr(name, '=')) {
        plat::SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // A null value removes the variable; 1 lets setenv replace an existing value.
    int result = value ? setenv(name, value, 1) : unsetenv(name);
    return result == 0 ? TRUE : FALSE;
}

DWORD ExpandEnvironmentStringsA(LPCSTR source, LPSTR target, DWORD size)
{
    if (!source)
        return 0;
    std::string expanded;
    for (const char* c = source; *c;) {
        const char* close = *c == '%' ? std::strchr(c + 1, '%') : nullptr;
        // "%%" and names that are not set are copied one character at a time, so a closing '%' may
        // open the next name: with HOME=/h, "%NOPE%HOME%" becomes "%NOPE/h".
        if (close && close > c + 1) {
            std::string name(c + 1, close);
            if (const char* value = std::getenv(name.c_str())) {
                expanded += value;
                c = close + 1;
                continue;
            }
        }
        expanded += *c++;
    }
    // Always the size with its terminator, whether or not it was copied.
    DWORD needed = static_cast<DWORD>(expanded.size() + 1);
    if (target && needed <= size)
        std::memcpy(target, expanded.c_str(), needed);
    return needed;
}
