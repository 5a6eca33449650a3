// The durable file replacement: temporary file, checked writes, flush, rename, folder flush.
#include "io/AtomicFile.h"

#include "plat/directory.h"
#include "plat/error.h"
#include "plat/file.h"
#include "plat/process.h"

#include <atomic>
#include <cstdio>

namespace QV::IO {

namespace {

std::atomic<uint32_t> nextTemporary{0};

// Temporary names carry the process id and a counter, so concurrent writers never share one;
// CREATE_NEW refuses a name left behind by an earlier process.
const int kNameAttempts = 64;

}  // namespace

AtomicFile::AtomicFile(const char* target)
{
    Open(target, STREAM_WRITE);
}

AtomicFile::~AtomicFile()
{
    Close();
}

bool AtomicFile::Open(const char* name, int32_t openMode)
{
    Close();
    if (!name || !*name || openMode != 2)
        return false;
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        char suffix[48];
        std::snprintf(suffix, sizeof suffix, ".~%lu-%u.tmp", static_cast<unsigned long>(GetCurrentProcessId()),
                      nextTemporary.fetch_add(1));
        std::string candidate = std::string(name) + suffix;
        handle = CreateFileA(candidate.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle != INVALID_HANDLE_VALUE) {
            target = name;
            temporary = candidate;
            written = 0;
            writeFailed = false;
            failed = false;
            opened = true;
            mode = 2;
            return true;
        }
        if (GetLastError() != ERROR_FILE_EXISTS)
            break;
    }
    return false;
}

void AtomicFile::Close()
{
    if (handle != INVALID_HANDLE_VALUE) {
        CloseHandle(handle);
        handle = INVALID_HANDLE_VALUE;
        DeleteFileA(temporary.c_str());
    }
    temporary.clear();
    target.clear();
    opened = false;
    mode = 0;
}

bool AtomicFile::IsGood()
{
    return handle != INVALID_HANDLE_VALUE && !writeFailed;
}

uint32_t AtomicFile::WriteBlock(const void* buffer, uint32_t count)
{
    if (handle == INVALID_HANDLE_VALUE || writeFailed) {
        writeFailed = true;
        return 0;
    }
    DWORD put = 0;
    if (!WriteFile(handle, buffer, count, &put, nullptr) || put != count)
        writeFailed = true;
    written += put;
    return put;
}

bool AtomicFile::Commit()
{
    if (handle == INVALID_HANDLE_VALUE)
        return false;
    bool good = !writeFailed && FlushFileBuffers(handle);
    good = CloseHandle(handle) && good;
    handle = INVALID_HANDLE_VALUE;
    if (good)
        good = MoveFileExA(temporary.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
    if (!good)
        DeleteFileA(temporary.c_str());
    temporary.clear();
    target.clear();
    opened = false;
    mode = 0;
    return good;
}

}  // namespace QV::IO
