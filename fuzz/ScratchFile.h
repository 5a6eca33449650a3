// Fuzz helper: one scratch file per process for readers that take file names, removed at exit.
#pragma once

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

class ScratchFile {
public:
    explicit ScratchFile(const char* extension)
        : name("/tmp/qvfuzz-" + std::to_string(getpid()) + extension)
    {
    }
    ~ScratchFile() { unlink(name.c_str()); }

    // Replaces the file's contents; false when it cannot be written.
    bool Write(const uint8_t* data, size_t size) const
    {
        FILE* file = std::fopen(name.c_str(), "wb");
        if (!file)
            return false;
        std::fwrite(data, 1, size, file);
        std::fclose(file);
        return true;
    }

    const char* Name() const { return name.c_str(); }

private:
    std::string name;
};
