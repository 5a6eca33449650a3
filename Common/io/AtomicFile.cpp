// The durable file replacement: temporary file, checked writes, flush, rename, folder flush.
#include "io/AtomicFile.h"

#include "plat/directory.h"
#include "plat/error.h"
#include "plat/file.h"
#include "plat/process.h"

#include <atomic>
#include <cctype>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace QV::IO {

namespace {

std::atomic<uint32_t> nextTemporary{0};

// Temporary names carry the process id and a counter, so concurrent writers never share one;
// CREATE_NEW refuses a name left behind by an earlier process.
const int kNameAttempts = 64;

bool SameIgnoringCase(const char* a, const char* b, size_t count)
{
    for (size_t i = 0; i < count; ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// Whether `name` is a temporary of `base` ("<base>.~<process id>-<number>.tmp", letter case
// ignored as file names are looked up), and the process that made it.
bool IsTemporaryOf(const std::string& base, const char* name, DWORD& process)
{
    const size_t length = std::strlen(name);
    if (length < base.size() + 2 || !SameIgnoringCase(name, base.c_str(), base.size()))
        return false;
    const char* p = name + base.size();
    if (p[0] != '.' || p[1] != '~' || !std::isdigit(static_cast<unsigned char>(p[2])))
        return false;
    unsigned long id = 0;
    for (p += 2; std::isdigit(static_cast<unsigned char>(*p)); ++p) {
        id = id * 10 + static_cast<unsigned long>(*p - '0');
        if (id > 0xFFFFFFFFul)
            return false;
    }
    if (*p++ != '-' || !std::isdigit(static_cast<unsigned char>(*p)))
        return false;
    while (std::isdigit(static_cast<unsigned char>(*p)))
        ++p;
    process = static_cast<DWORD>(id);
    return std::strlen(p) == 4 && SameIgnoringCase(p, ".tmp", 4);
}

// Links at the end of a name are followed this many times at most, as the kernel does; a
// longer chain counts as a loop.
const int kMaxLinks = 40;

enum class LinkText { None, Read, Failed };

// What the symbolic link `name` names, its folder put in front of a relative text. None when
// `name` is no link or does not exist.
LinkText ReadLink(const std::string& name, std::string& named)
{
    HANDLE link = CreateFileA(name.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                              FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (link == INVALID_HANDLE_VALUE)
        return LinkText::None;
    std::vector<unsigned char> storage(MAXIMUM_REPARSE_DATA_BUFFER_SIZE);
    DWORD size = 0;
    BOOL read = DeviceIoControl(link, FSCTL_GET_REPARSE_POINT, nullptr, 0, storage.data(),
                                static_cast<DWORD>(storage.size()), &size, nullptr);
    DWORD error = GetLastError();
    CloseHandle(link);
    if (!read)
        return error == ERROR_NOT_A_REPARSE_POINT ? LinkText::None : LinkText::Failed;
    const auto* record = reinterpret_cast<const REPARSE_DATA_BUFFER*>(storage.data());
    const auto& symbolic = record->SymbolicLinkReparseBuffer;
    const size_t start = offsetof(REPARSE_DATA_BUFFER, SymbolicLinkReparseBuffer.PathBuffer) +
                         symbolic.SubstituteNameOffset;
    const size_t count = symbolic.SubstituteNameLength / sizeof(WCHAR);
    if (record->ReparseTag != IO_REPARSE_TAG_SYMLINK || count == 0 || start + count * sizeof(WCHAR) > size)
        return LinkText::Failed;
    std::string text;
    for (size_t i = 0; i < count; ++i) {
        WCHAR unit;
        std::memcpy(&unit, storage.data() + start + i * sizeof unit, sizeof unit);
        if (static_cast<uint32_t>(unit) > 0xFF)
            return LinkText::Failed;
        text += static_cast<char>(unit);
    }
    const size_t cut = name.find_last_of("\\/");
    named = (symbolic.Flags & SYMLINK_FLAG_RELATIVE) && cut != std::string::npos ? name.substr(0, cut + 1) + text
                                                                                 : text;
    return LinkText::Read;
}

// The file a save through `name` replaces: the links at the end of the name followed, as a
// write through the name would follow them. False for a loop of links.
bool FinalTarget(const char* name, std::string& target)
{
    target = name;
    for (int hop = 0; hop <= kMaxLinks; ++hop) {
        std::string named;
        switch (ReadLink(target, named)) {
        case LinkText::None: return true;
        case LinkText::Failed: return false;
        case LinkText::Read: target = std::move(named); break;
        }
    }
    return false;
}

bool ProcessRuns(DWORD id)
{
    HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, id);
    if (!process)
        return false;
    DWORD code = 0;
    bool runs = GetExitCodeProcess(process, &code) && code == STILL_ACTIVE;
    CloseHandle(process);
    return runs;
}

// A writer killed midway leaves its temporary file behind: those of this target whose
// process has ended are removed. Temporaries of running writers, this process's included,
// are left alone.
void RemoveAbandonedTemporaries(const std::string& target)
{
    const size_t cut = target.find_last_of("\\/");
    const std::string folder = cut == std::string::npos ? "" : target.substr(0, cut + 1);
    const std::string base = cut == std::string::npos ? target : target.substr(cut + 1);
    if (base.empty())
        return;
    WIN32_FIND_DATAA found;
    HANDLE find = FindFirstFileA((target + ".~*.tmp").c_str(), &found);
    if (find == INVALID_HANDLE_VALUE)
        return;
    do {
        DWORD process = 0;
        if (IsTemporaryOf(base, found.cFileName, process) && process != GetCurrentProcessId() && !ProcessRuns(process))
            DeleteFileA((folder + found.cFileName).c_str());
    } while (FindNextFileA(find, &found));
    FindClose(find);
}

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
    std::string final;
    if (!name || !*name || openMode != 2 || !FinalTarget(name, final))
        return false;
    RemoveAbandonedTemporaries(final);
    // The old file, when there is one, lends the new one its mode, owner and group.
    HANDLE old = CreateFileA(final.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        char suffix[48];
        std::snprintf(suffix, sizeof suffix, ".~%lu-%u.tmp", static_cast<unsigned long>(GetCurrentProcessId()),
                      nextTemporary.fetch_add(1));
        std::string candidate = final + suffix;
        handle = CreateFileA(candidate.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, old);
        if (handle != INVALID_HANDLE_VALUE) {
            target = final;
            temporary = candidate;
            written = 0;
            writeFailed = false;
            failed = false;
            opened = true;
            mode = 2;
            break;
        }
        if (GetLastError() != ERROR_FILE_EXISTS)
            break;
    }
    if (old != INVALID_HANDLE_VALUE)
        CloseHandle(old);
    return handle != INVALID_HANDLE_VALUE;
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
