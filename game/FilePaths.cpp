/*
 * Turns backslashes into slashes for shown paths, and asks the Win32 find API whether a path names
 * a file, a folder or nothing.
 */
#include "FilePaths.h"

#include "plat/directory.h"
#include "plat/file.h"

#include <algorithm>

std::string ShownPath(std::string path)
{
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

tPathKind KindOfPath(const std::string& path)
{
    WIN32_FIND_DATAA found;
    HANDLE find = FindFirstFileA(path.c_str(), &found);
    if (find == INVALID_HANDLE_VALUE)
        return PATH_NOTHING;
    // The handle exists only when the find succeeded, so it is closed here and only here.
    FindClose(find);
    return (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? PATH_FOLDER : PATH_FILE;
}
