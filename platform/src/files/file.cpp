// File handles over POSIX file descriptors.
#include "plat/file.h"

#include "files/file_handles.h"
#include "files/file_names.h"
#include "files/file_object.h"
#include "system/last_error.h"

#include "plat/error.h"
#include "plat/testhooks_files.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace plat {

// Owns one POSIX descriptor, which is closed when CloseHandle deletes the object through the
// handle table; the two flags gate ReadFile, WriteFile and FlushFileBuffers.
struct FileObject : KernelObject {
    int descriptor = -1;
    bool canRead = false;
    bool canWrite = false;
    ~FileObject() override
    {
        if (descriptor >= 0)
            close(descriptor);
    }
};

// The two sentinels are refused before the lookup; a handle of another kind, such as a mapping,
// yields null through the dynamic cast.
static FileObject* FindFile(HANDLE handle)
{
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE)
        return nullptr;
    return FindHandleAs<FileObject>(handle);
}

// Any errno not listed, such as EACCES or EISDIR, becomes ERROR_ACCESS_DENIED.
static DWORD OpenError(int error)
{
    switch (error) {
    case ENOENT: return ERROR_FILE_NOT_FOUND;
    case ENOTDIR: return ERROR_PATH_NOT_FOUND;
    case EEXIST: return ERROR_FILE_EXISTS;
    case ELOOP: return ERROR_CANT_RESOLVE_FILENAME;
    case ENOSPC:
    case EDQUOT: return ERROR_DISK_FULL;
    default: return ERROR_ACCESS_DENIED;
    }
}

// The owner first, then the mode: a change of owner clears the set-id bits the mode brings
// back. A set-id bit runs a program as its file's owner or group, so it is given only where
// that owner or group was kept.
bool TakeAttributes(int descriptor, const struct stat& model, mode_t* given)
{
    // The second call passes uid -1, so it tries the group alone; if both calls fail, that is
    // tolerated.
    if (fchown(descriptor, model.st_uid, model.st_gid) != 0 &&
        fchown(descriptor, static_cast<uid_t>(-1), model.st_gid) != 0) {
        // neither may be set: the file keeps this process's owner and group
    }
    mode_t mode = model.st_mode & 07777;
    struct stat now;
    // The file is read back after the chown because only the owner and group it really got decide
    // which set-id bits stay: a model of 04755 whose owner could not be given ends at 0755.
    if (fstat(descriptor, &now) != 0)
        return false;
    if (now.st_uid != model.st_uid)
        mode &= ~mode_t(S_ISUID);
    if (now.st_gid != model.st_gid)
        mode &= ~mode_t(S_ISGID);
    if (given)
        *given = mode;
    return fchmod(descriptor, mode) == 0;
}

// What every forcing of a folder to disk fails with in a test; 0 for the real outcome.
static std::atomic<int> folderSyncError{0};

// A rename is a change of the folder: it is on disk once the folder is. Some file systems
// (shared and network folders among them) cannot force a folder at all and say so with EINVAL
// or ENOTSUP: there a rename is as lasting as it gets once it is done.
bool FlushFolderOf(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    // "save/a.dat" gives "save", "/a.dat" gives "/", and "a.dat" gives ".".
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    int descriptor = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0)
        return false;
    // errno is taken before close can overwrite it.
    int failure = fsync(descriptor) == 0 ? 0 : errno;
    close(descriptor);
    // A test error replaces the outcome, even a success.
    if (folderSyncError != 0)
        failure = folderSyncError;
    return failure == 0 || failure == EINVAL || failure == ENOTSUP;
}

HANDLE AddFileHandle(int descriptor, bool canRead, bool canWrite)
{
    FileObject* file = new FileObject;
    file->descriptor = descriptor;
    file->canRead = canRead;
    file->canWrite = canWrite;
    return AddHandle(file);
}

// Access and disposition become open flags, the name is resolved, and the open is made
// non-blocking; anything but a regular file is refused and blocking is restored; a CREATE_NEW file
// then takes a template's owner and mode, and the descriptor becomes a handle.
static HANDLE OpenNative(const std::string& name, DWORD access, DWORD creation, DWORD attributes, HANDLE templateFile)
{
    if (name.empty())
        return INVALID_HANDLE_VALUE;
    bool wantRead = access & GENERIC_READ;
    bool wantWrite = access & GENERIC_WRITE;
    // With O_PATH, O_NOFOLLOW opens a link itself; a read or write open of a link fails instead
    // with ELOOP, reported as ERROR_CANT_RESOLVE_FILENAME.
    bool linkItself = attributes & FILE_FLAG_OPEN_REPARSE_POINT;
    // Access 0 asks for the file's attributes only: no read access is needed for them.
    bool attributesOnly = !wantRead && !wantWrite && creation == OPEN_EXISTING;
    int flags = O_CLOEXEC | (linkItself ? O_NOFOLLOW : 0);
    if (attributesOnly)
        flags |= O_PATH;
    else if (wantRead && wantWrite)
        flags |= O_RDWR;
    else if (wantWrite)
        flags |= O_WRONLY;
    else
        flags |= O_RDONLY;

    switch (creation) {
    case CREATE_NEW: flags |= O_CREAT | O_EXCL; break;
    case CREATE_ALWAYS: flags |= O_CREAT | O_TRUNC; break;
    case OPEN_EXISTING: break;
    case OPEN_ALWAYS: flags |= O_CREAT; break;
    case TRUNCATE_EXISTING: flags |= O_TRUNC; break;
    default: return INVALID_HANDLE_VALUE;
    }
    // TRUNCATE_EXISTING or CREATE_ALWAYS with read access alone is refused.
    if ((flags & O_TRUNC) && !wantWrite)
        return INVALID_HANDLE_VALUE;

    struct stat model;
    // If the handle is not a file, or its fstat fails, modelled stays false and the file is made
    // with 0666 under the umask.
    FileObject* modelFile = creation == CREATE_NEW ? FindFile(templateFile) : nullptr;
    bool modelled = modelFile && fstat(modelFile->descriptor, &model) == 0;

    std::string path = NativeFileName(name);
    // Non-blocking, so that a FIFO or device refuses at once instead of waiting for a peer. A
    // file made after a template starts private and takes the template's mode at once.
    int descriptor = open(path.c_str(), flags | O_NONBLOCK, modelled ? 0600 : 0666);
    if (descriptor < 0) {
        plat::SetLastError(OpenError(errno));
        return INVALID_HANDLE_VALUE;
    }
    struct stat info;
    // Folders, FIFOs and devices are refused; a link passes only on an attributes-only open, where
    // O_PATH with O_NOFOLLOW opened the link itself.
    if (fstat(descriptor, &info) != 0 || !(S_ISREG(info.st_mode) || (attributesOnly && S_ISLNK(info.st_mode)))) {
        close(descriptor);
        plat::SetLastError(ERROR_ACCESS_DENIED);
        return INVALID_HANDLE_VALUE;
    }
    // An O_PATH descriptor does no reads or writes, so its flags are left as they are.
    if (!attributesOnly)
        fcntl(descriptor, F_SETFL, fcntl(descriptor, F_GETFL) & ~O_NONBLOCK);
    // A file that cannot take the template's mode is not left at its private one: it was made
    // here (CREATE_NEW), so it goes again.
    if (modelled && !TakeAttributes(descriptor, model)) {
        close(descriptor);
        unlink(path.c_str());
        plat::SetLastError(ERROR_ACCESS_DENIED);
        return INVALID_HANDLE_VALUE;
    }
    // An attributes-only handle gets neither right, so ReadFile, WriteFile and FlushFileBuffers
    // refuse it, while GetFileSize and DeviceIoControl accept it.
    return AddFileHandle(descriptor, wantRead && !attributesOnly, wantWrite);
}

}  // namespace plat

HANDLE CreateFileA(LPCSTR name, DWORD access, DWORD, LPSECURITY_ATTRIBUTES, DWORD creation, DWORD flags,
                   HANDLE templateFile)
{
    if (!name)
        return INVALID_HANDLE_VALUE;
    return plat::OpenNative(name, access, creation, flags, templateFile);
}

HANDLE CreateFileW(LPCWSTR name, DWORD access, DWORD, LPSECURITY_ATTRIBUTES, DWORD creation, DWORD flags,
                   HANDLE templateFile)
{
    std::string narrow;
    if (!plat::WideToNativeBytes(name, narrow))
        return INVALID_HANDLE_VALUE;
    return plat::OpenNative(narrow, access, creation, flags, templateFile);
}

// Reads from the descriptor's current offset until count bytes arrive or the file ends; TRUE with
// a short total means end of file, and a count of 0 gives TRUE with 0.
BOOL ReadFile(HANDLE handle, LPVOID buffer, DWORD count, LPDWORD bytesRead, LPOVERLAPPED)
{
    if (bytesRead)
        *bytesRead = 0;
    plat::FileObject* file = plat::FindFile(handle);
    if (!file || !file->canRead || (count && !buffer))
        return FALSE;
    DWORD total = 0;
    char* target = static_cast<char*>(buffer);
    while (total < count) {
        // Short reads and EINTR are retried; on failure the bytes already read are still reported.
        ssize_t got = read(file->descriptor, target + total, count - total);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            if (bytesRead)
                *bytesRead = total;
            return FALSE;
        }
        if (got == 0)
            break;  // end of file
        total += static_cast<DWORD>(got);
    }
    if (bytesRead)
        *bytesRead = total;
    return TRUE;
}

BOOL WriteFile(HANDLE handle, LPCVOID buffer, DWORD count, LPDWORD bytesWritten, LPOVERLAPPED)
{
    if (bytesWritten)
        *bytesWritten = 0;
    plat::FileObject* file = plat::FindFile(handle);
    if (!file || !file->canWrite || (count && !buffer))
        return FALSE;
    DWORD total = 0;
    const char* source = static_cast<const char*>(buffer);
    while (total < count) {
        ssize_t put = write(file->descriptor, source + total, count - total);
        if (put < 0) {
            if (errno == EINTR)
                continue;
            if (bytesWritten)
                *bytesWritten = total;
            // A full disk, a quota or a file-size limit becomes ERROR_DISK_FULL.
            plat::SetLastError(errno == ENOSPC || errno == EFBIG || errno == EDQUOT ? ERROR_DISK_FULL
                                                                                    : ERROR_CANTWRITE);
            return FALSE;
        }
        total += static_cast<DWORD>(put);
    }
    if (bytesWritten)
        *bytesWritten = total;
    return TRUE;
}

// Without distanceHigh the move is the sign-extended distance; with it, high 1 and low 0x10 move
// to 0x100000010, which comes back as 0x10 with 1 in *distanceHigh.
DWORD SetFilePointer(HANDLE handle, LONG distance, PLONG distanceHigh, DWORD method)
{
    plat::FileObject* file = plat::FindFile(handle);
    if (!file)
        return INVALID_SET_FILE_POINTER;
    int64_t move = distance;
    if (distanceHigh)
        move = static_cast<int64_t>((static_cast<uint64_t>(static_cast<uint32_t>(*distanceHigh)) << 32) |
                                    static_cast<uint32_t>(distance));
    int whence;
    switch (method) {
    case FILE_BEGIN: whence = SEEK_SET; break;
    case FILE_CURRENT: whence = SEEK_CUR; break;
    case FILE_END: whence = SEEK_END; break;
    default: return INVALID_SET_FILE_POINTER;
    }
    off_t moved = lseek(file->descriptor, static_cast<off_t>(move), whence);
    if (moved < 0)
        return INVALID_SET_FILE_POINTER;
    uint64_t position = static_cast<uint64_t>(moved);
    if (distanceHigh)
        *distanceHigh = static_cast<LONG>(position >> 32);
    return static_cast<DWORD>(position);
}

// A size of 0x140000000 returns 0x40000000 with 1 in *sizeHigh; without sizeHigh the high part is
// dropped.
DWORD GetFileSize(HANDLE handle, LPDWORD sizeHigh)
{
    plat::FileObject* file = plat::FindFile(handle);
    struct stat info;
    if (!file || fstat(file->descriptor, &info) != 0)
        return INVALID_FILE_SIZE;
    uint64_t size = static_cast<uint64_t>(info.st_size);
    if (sizeHigh)
        *sizeHigh = static_cast<DWORD>(size >> 32);
    return static_cast<DWORD>(size);
}

BOOL FlushFileBuffers(HANDLE handle)
{
    plat::FileObject* file = plat::FindFile(handle);
    if (!file || !file->canWrite)
        return FALSE;
    if (fsync(file->descriptor) != 0) {
        plat::SetLastError(errno == ENOSPC || errno == EDQUOT ? ERROR_DISK_FULL : ERROR_CANTWRITE);
        return FALSE;
    }
    return TRUE;
}

// Each name is resolved on its own, so a target that differs only in letter case from an existing
// file takes that file's name. Without MOVEFILE_REPLACE_EXISTING an existing target gives
// ERROR_ALREADY_EXISTS; other flags are refused.
BOOL MoveFileExA(LPCSTR existing, LPCSTR target, DWORD flags)
{
    if (!existing || !*existing || !target || !*target ||
        (flags & ~(MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))) {
        plat::SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::string from = plat::NativeFileName(existing);
    std::string to = plat::NativeFileName(target);
    unsigned how = flags & MOVEFILE_REPLACE_EXISTING ? 0 : RENAME_NOREPLACE;
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), how) != 0) {
        plat::SetLastError(errno == EEXIST   ? ERROR_ALREADY_EXISTS
                           : errno == ENOENT ? ERROR_FILE_NOT_FOUND
                                             : ERROR_ACCESS_DENIED);
        return FALSE;
    }
    // The rename is already done, so FALSE here leaves the file moved but not known to be on disk.
    if ((flags & MOVEFILE_WRITE_THROUGH) && !plat::FlushFolderOf(to)) {
        plat::SetLastError(ERROR_CANTWRITE);
        return FALSE;
    }
    return TRUE;
}

// Serves only FSCTL_GET_REPARSE_POINT, and only on a handle opened on the link itself by an
// attributes-only open with FILE_FLAG_OPEN_REPARSE_POINT; the link text fills a symbolic-link
// record, each byte widened to one 16-bit unit.
BOOL DeviceIoControl(HANDLE device, DWORD code, LPVOID, DWORD, LPVOID out, DWORD outSize, LPDWORD returned,
                     LPOVERLAPPED)
{
    if (returned)
        *returned = 0;
    plat::FileObject* file = plat::FindFile(device);
    if (!file) {
        plat::SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (code != FSCTL_GET_REPARSE_POINT) {
        plat::SetLastError(ERROR_INVALID_FUNCTION);
        return FALSE;
    }
    struct stat info;
    char text[PATH_MAX];
    ssize_t length = -1;
    if (fstat(file->descriptor, &info) == 0 && S_ISLNK(info.st_mode))
        length = readlinkat(file->descriptor, "", text, sizeof text);
    if (length < 0) {
        plat::SetLastError(ERROR_NOT_A_REPARSE_POINT);
        return FALSE;
    }
    REPARSE_DATA_BUFFER* record = static_cast<REPARSE_DATA_BUFFER*>(out);
    // For a link "a/b", length 3 gives bytes 6, and the caller must offer names plus 6 bytes; the
    // 0xFFFF bound keeps the lengths within their WORD fields.
    const size_t names = offsetof(REPARSE_DATA_BUFFER, SymbolicLinkReparseBuffer.PathBuffer);
    const size_t bytes = static_cast<size_t>(length) * sizeof(WCHAR);
    if (!record || outSize < names + bytes || bytes > 0xFFFF) {
        plat::SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    record->ReparseTag = IO_REPARSE_TAG_SYMLINK;
    // The length counts from SymbolicLinkReparseBuffer to the end of the names, without the tag
    // and length header.
    record->ReparseDataLength = static_cast<WORD>(names + bytes -
                                                  offsetof(REPARSE_DATA_BUFFER, SymbolicLinkReparseBuffer));
    record->Reserved = 0;
    auto& link = record->SymbolicLinkReparseBuffer;
    link.SubstituteNameOffset = link.PrintNameOffset = 0;
    link.SubstituteNameLength = link.PrintNameLength = static_cast<WORD>(bytes);
    // A text starting with '/' is absolute; any other, an empty one included, is marked relative.
    link.Flags = length > 0 && text[0] == '/' ? 0 : SYMLINK_FLAG_RELATIVE;
    // The units run on past the declared one-unit array, through the caller's buffer.
    unsigned char* units = static_cast<unsigned char*>(out) + names;
    for (ssize_t i = 0; i < length; ++i) {
        WCHAR unit = static_cast<unsigned char>(text[i]);
        // memcpy needs no WCHAR alignment in the caller's buffer; each byte value becomes the
        // unit's value.
        std::memcpy(units + static_cast<size_t>(i) * sizeof unit, &unit, sizeof unit);
    }
    if (returned)
        *returned = static_cast<DWORD>(names + bytes);
    return TRUE;
}

// Nonzero makes every later FlushFolderOf act as if fsync failed with it; 0 restores the real
// outcome.
void plat::test::SetFolderSyncError(int error)
{
    plat::folderSyncError = error;
}
