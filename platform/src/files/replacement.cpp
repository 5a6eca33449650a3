// Replacing a file in one step: transactions that hold the new file of a save beside the old
// one until the commit renames it into place. Where a save goes, what it may replace and the
// clean-up after killed writers are decided here once, for every save of the engine and for
// the registry file.
#include "files/replacement.h"

#include "files/file_handles.h"
#include "files/file_names.h"
#include "files/file_object.h"
#include "system/last_error.h"

#include "plat/error.h"
#include "plat/file.h"
#include "plat/process.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace plat {

namespace {

// Links at the end of a name are followed this many times at most, as the kernel does; a
// longer chain counts as a loop.
const int kMaxLinks = 40;
// Temporary names carry the process id and a counter, so concurrent writers never share one;
// O_EXCL refuses a name left behind by an earlier process.
const int kNameAttempts = 64;
std::atomic<uint32_t> nextTemporary{0};

DWORD ErrorOf(int error)
{
    switch (error) {
    case ENOENT:
    case ENOTDIR: return ERROR_PATH_NOT_FOUND;
    case EISDIR: return ERROR_DIRECTORY_NOT_SUPPORTED;
    case ELOOP: return ERROR_CANT_RESOLVE_FILENAME;
    case ENAMETOOLONG: return ERROR_FILENAME_EXCED_RANGE;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return ERROR_DISK_FULL;
    case EXDEV: return ERROR_NOT_SAME_DEVICE;
    case EIO: return ERROR_CANTWRITE;
    default: return ERROR_ACCESS_DENIED;  // EACCES, EPERM, EROFS, ETXTBSY
    }
}

// Whether the file a save replaces may be replaced: it is missing (exists false), or it is a
// regular file this process could open for writing (exists true, its attributes in model).
DWORD CheckReplaceable(const std::string& target, struct stat& model, bool& exists)
{
    DWORD error = ERROR_SUCCESS;
    int writer = OpenRegularFile(target, O_WRONLY, model, error);
    exists = error != ERROR_FILE_NOT_FOUND;
    if (writer < 0)
        return exists ? error : ERROR_SUCCESS;
    close(writer);
    return ERROR_SUCCESS;
}

bool SameIgnoringCase(const char* a, const char* b, size_t count)
{
    for (size_t i = 0; i < count; ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// Whether `name` is a temporary of `base` ("<base>.~<process id>-<number>.tmp", letter case
// ignored as file names are looked up; without ".tmp" too when asked), and the process that
// made it.
bool IsTemporaryOf(const std::string& base, const char* name, bool alsoWithoutSuffix, DWORD& process)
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
    return (std::strlen(p) == 4 && SameIgnoringCase(p, ".tmp", 4)) || (alsoWithoutSuffix && *p == 0);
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

// A transaction and the one new file it holds.
struct TransactionObject : KernelObject {
    bool active = true;
    bool holdsFile = false;
    int descriptor = -1;  // the new file's own, to force its bytes to disk at the commit
    bool keepsMode = false;
    mode_t mode = 0;  // the old file's, given again at the commit
    std::string target;
    std::string temporary;

    ~TransactionObject() override { End(); }

    // The transaction is over; a new file that was not committed goes.
    void End()
    {
        if (descriptor >= 0)
            close(descriptor);
        descriptor = -1;
        if (!temporary.empty())
            unlink(temporary.c_str());
        temporary.clear();
        active = false;
    }
};

TransactionObject* ActiveTransaction(HANDLE handle)
{
    auto* transaction = FindHandleAs<TransactionObject>(handle);
    if (!transaction)
        SetLastError(ERROR_INVALID_HANDLE);
    else if (!transaction->active)
        SetLastError(ERROR_TRANSACTION_NOT_ACTIVE);
    return transaction && transaction->active ? transaction : nullptr;
}

// The new file beside `target`, private until it takes the old file's attributes (the mode
// it takes in *mode); its descriptor, or -1 with the error. A mode that cannot be set fails it
// here, before a byte is written.
int MakeTemporary(const std::string& target, const struct stat* model, std::string& temporary, mode_t* mode,
                  DWORD& error)
{
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        char suffix[48];
        std::snprintf(suffix, sizeof suffix, ".~%lu-%u.tmp", static_cast<unsigned long>(getpid()),
                      nextTemporary.fetch_add(1));
        temporary = target + suffix;
        int descriptor = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                              model ? 0600 : 0666);
        if (descriptor < 0 && errno == EEXIST)
            continue;
        if (descriptor < 0) {
            error = ErrorOf(errno);
            break;
        }
        if (model && !TakeAttributes(descriptor, *model, mode)) {
            error = ERROR_ACCESS_DENIED;
            close(descriptor);
            unlink(temporary.c_str());
            break;
        }
        return descriptor;
    }
    if (error == ERROR_SUCCESS)
        error = ERROR_FILE_EXISTS;
    temporary.clear();
    return -1;
}

// The rename of the new file over the old one, then the folder forced to disk. A folder that
// cannot be forced leaves the new file in place all the same: the save is done, but not known
// to last (lasting false).
DWORD PutInPlace(const std::string& temporary, const std::string& target, bool& lasting)
{
    if (rename(temporary.c_str(), target.c_str()) != 0)
        return ErrorOf(errno);
    lasting = FlushFolderOf(target);
    return ERROR_SUCCESS;
}

}  // namespace

int FollowLinks(const char* name, std::string& target)
{
    target = NativeFileName(name);
    for (int hop = 0; hop <= kMaxLinks; ++hop) {
        struct stat info;
        if (lstat(target.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
            return 0;
        std::vector<char> text(PATH_MAX);
        ssize_t length = readlink(target.c_str(), text.data(), text.size());
        if (length < 0)
            return errno;
        if (length == 0 || static_cast<size_t>(length) == text.size())
            return ENAMETOOLONG;
        std::string named(text.data(), static_cast<size_t>(length));
        const size_t cut = target.find_last_of('/');
        if (named[0] != '/' && cut != std::string::npos)
            named = target.substr(0, cut + 1) + named;
        target = NativeFileName(named);
    }
    return ELOOP;
}

int OpenRegularFile(const std::string& path, int access, struct stat& info, DWORD& error)
{
    error = ERROR_SUCCESS;
    int probe = open(path.c_str(), O_PATH | O_CLOEXEC);
    if (probe < 0) {
        error = errno == ENOENT ? ERROR_FILE_NOT_FOUND : ErrorOf(errno);
        return -1;
    }
    int opened = -1;
    if (fstat(probe, &info) != 0) {
        error = ErrorOf(errno);
    } else if (S_ISDIR(info.st_mode)) {
        error = ERROR_DIRECTORY_NOT_SUPPORTED;
    } else if (!S_ISREG(info.st_mode)) {
        error = ERROR_BAD_FILE_TYPE;
    } else {
        // Through the probe, so that it is this very file that opens; by name where there is
        // no /proc (links followed, as the probe followed them), and then only when it is the
        // same file.
        char reopened[48];
        std::snprintf(reopened, sizeof reopened, "/proc/self/fd/%d", probe);
        const int flags = access | O_NOCTTY | O_NONBLOCK | O_CLOEXEC;
        opened = open(reopened, flags);
        if (opened < 0 && errno == ENOENT)
            opened = open(path.c_str(), flags);
        struct stat now;
        if (opened < 0) {
            error = ErrorOf(errno);
        } else if (fstat(opened, &now) != 0 || now.st_dev != info.st_dev || now.st_ino != info.st_ino) {
            error = ERROR_BAD_FILE_TYPE;
            close(opened);
            opened = -1;
        } else {
            fcntl(opened, F_SETFL, fcntl(opened, F_GETFL) & ~O_NONBLOCK);
        }
    }
    close(probe);
    return opened;
}

void RemoveAbandonedTemporaries(const std::string& file, bool alsoWithoutSuffix)
{
    const size_t cut = file.find_last_of('/');
    const std::string folder = cut == std::string::npos ? "." : file.substr(0, cut + 1);
    const std::string base = cut == std::string::npos ? file : file.substr(cut + 1);
    if (base.empty())
        return;
    DIR* entries = opendir(folder.c_str());
    if (!entries)
        return;
    std::vector<std::string> abandoned;
    while (dirent* entry = readdir(entries)) {
        DWORD process = 0;
        if (IsTemporaryOf(base, entry->d_name, alsoWithoutSuffix, process) && process != GetCurrentProcessId() &&
            !ProcessRuns(process))
            abandoned.push_back(entry->d_name);
    }
    for (const std::string& name : abandoned)
        unlinkat(dirfd(entries), name.c_str(), 0);
    closedir(entries);
}

}  // namespace plat

HANDLE CreateTransaction(LPSECURITY_ATTRIBUTES, LPGUID, DWORD, DWORD, DWORD, DWORD, LPWSTR)
{
    return plat::AddHandle(new plat::TransactionObject);
}

HANDLE CreateFileTransactedA(LPCSTR name, DWORD access, DWORD, LPSECURITY_ATTRIBUTES, DWORD creation, DWORD, HANDLE,
                             HANDLE transaction, PUSHORT, PVOID)
{
    plat::TransactionObject* owner = plat::ActiveTransaction(transaction);
    if (!owner)
        return INVALID_HANDLE_VALUE;
    if (!name || !*name || access != GENERIC_WRITE || creation != CREATE_ALWAYS || owner->holdsFile) {
        plat::SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    std::string target;
    if (int stopped = plat::FollowLinks(name, target)) {
        plat::SetLastError(plat::ErrorOf(stopped));
        return INVALID_HANDLE_VALUE;
    }
    plat::RemoveAbandonedTemporaries(target, false);
    struct stat model;
    bool exists = false;
    DWORD error = plat::CheckReplaceable(target, model, exists);
    std::string temporary;
    mode_t mode = 0;
    int descriptor = error ? -1 : plat::MakeTemporary(target, exists ? &model : nullptr, temporary, &mode, error);
    int kept = descriptor < 0 ? -1 : fcntl(descriptor, F_DUPFD_CLOEXEC, 0);
    if (descriptor >= 0 && kept < 0) {
        error = ERROR_NOT_ENOUGH_MEMORY;
        close(descriptor);
        unlink(temporary.c_str());
        descriptor = -1;
    }
    if (descriptor < 0) {
        plat::SetLastError(error);
        return INVALID_HANDLE_VALUE;
    }
    owner->holdsFile = true;
    owner->descriptor = kept;
    owner->keepsMode = exists;
    owner->mode = mode;
    owner->target = target;
    owner->temporary = temporary;
    return plat::AddFileHandle(descriptor, false, true);
}

BOOL CommitTransaction(HANDLE transaction)
{
    plat::TransactionObject* owner = plat::ActiveTransaction(transaction);
    if (!owner)
        return FALSE;
    DWORD error = ERROR_SUCCESS;
    bool lasting = true;
    if (owner->holdsFile) {
        // A write by a process without CAP_FSETID clears the set-id bits: the mode is given
        // again after the last write.
        if (owner->keepsMode && fchmod(owner->descriptor, owner->mode) != 0)
            error = ERROR_ACCESS_DENIED;
        if (!error && fsync(owner->descriptor) != 0)
            error = errno == ENOSPC || errno == EDQUOT ? ERROR_DISK_FULL : ERROR_CANTWRITE;
        struct stat model;
        bool exists = false;
        if (!error)
            error = plat::CheckReplaceable(owner->target, model, exists);
        if (!error)
            error = plat::PutInPlace(owner->temporary, owner->target, lasting);
        if (!error)
            owner->temporary.clear();  // the file in place is the new one now
    }
    owner->End();
    plat::SetLastError(error ? error : lasting ? ERROR_SUCCESS : ERROR_LOST_WRITEBEHIND_DATA);
    return error ? FALSE : TRUE;
}

BOOL RollbackTransaction(HANDLE transaction)
{
    plat::TransactionObject* owner = plat::ActiveTransaction(transaction);
    if (!owner)
        return FALSE;
    owner->End();
    return TRUE;
}
