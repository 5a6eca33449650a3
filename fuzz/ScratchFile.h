// Fuzz helper: one scratch file per process for readers that take file names, removed at exit.
// It lives in $QV_FUZZ_SCRATCH when set (scripts/fuzz points it at memory-backed storage),
// else in /dev/shm when there is one, else in /tmp.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

class ScratchFile {
public:
    explicit ScratchFile(const char* extension) : name(Folder() + "/qvfuzz-" + std::to_string(getpid()) + extension) {}
    ~ScratchFile() { unlink(name.c_str()); }

    // Replaces the file's contents; false when it cannot be written.
    bool Write(const uint8_t* data, size_t size) const
    {
        FILE* file = std::fopen(name.c_str(), "wb");
        if (!file)
            return false;
        bool written = std::fwrite(data, 1, size, file) == size;
        return std::fclose(file) == 0 && written;
    }

    const char* Name() const { return name.c_str(); }

private:
    static std::string Folder()
    {
        const char* chosen = std::getenv("QV_FUZZ_SCRATCH");
        if (chosen && *chosen)
            return chosen;
        struct stat info;
        return stat("/dev/shm", &info) == 0 && S_ISDIR(info.st_mode) ? "/dev/shm" : "/tmp";
    }

    std::string name;
};
