// The file probe the renderer runs before FreeType or tinyobjloader opens a file.
#include "RegularFile.h"

#include "plat/file.h"

namespace Renderer {

bool IsReadableRegularFile(const std::string& path)
{
    // The platform's open refuses folders, named pipes and devices without waiting on them.
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    CloseHandle(file);
    return true;
}

}  // namespace Renderer
