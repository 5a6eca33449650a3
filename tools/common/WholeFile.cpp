// Whole-file writes for the build tools.
#include "WholeFile.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

// An empty folder part, as for a bare file name, skips folder creation; folder errors are ignored
// because a missing folder shows up as fopen failing below.
bool WriteWholeFile(const std::string& path, const void* data, size_t size)
{
    std::error_code ignored;
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    if (!folder.empty())
        std::filesystem::create_directories(folder, ignored);
    const std::string temporary = path + ".part";
    FILE* out = std::fopen(temporary.c_str(), "wb");
    // Zero bytes skips fwrite, so an empty file is still written and renamed.
    bool written = out && (size == 0 || std::fwrite(data, 1, size, out) == size);
    // fclose runs whenever the file opened, even after a failed write; a failed close also fails
    // the whole write.
    written = out && std::fclose(out) == 0 && written;
    if (!written || std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}
