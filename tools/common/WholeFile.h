// Writing a build tool's output file whole or not at all, so an interrupted or failed write
// never leaves half a file for the next build step to trust.
#pragma once

#include <cstddef>
#include <string>

// Creates the file's folders, writes a temporary beside it and renames it into place. False,
// leaving no temporary behind, when any step fails.
bool WriteWholeFile(const std::string& path, const void* data, size_t size);

inline bool WriteWholeFile(const std::string& path, const std::string& bytes)
{
    return WriteWholeFile(path, bytes.data(), bytes.size());
}
