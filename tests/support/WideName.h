// Test helper: a native name (a path, a program's name) as the wide forms of the platform and
// the engine take it: one unit for each byte, bytes past 0x7F (those of "ä" in UTF-8) as the
// values 0x80 to 0xFF, never sign-extended.
#pragma once

#include <string>

inline std::wstring WideName(const std::string& native)
{
    std::wstring wide;
    for (char byte : native)
        wide += static_cast<wchar_t>(static_cast<unsigned char>(byte));
    return wide;
}
