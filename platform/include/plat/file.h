// File handles: create or open a file by name, read, write, seek, size, flush and close.
// Underneath are POSIX files. Names may use either separator ('\' becomes '/'), and a name not
// found as written is looked up once more ignoring letter case, folder by folder.
#pragma once

#include "plat/types.h"

#define GENERIC_READ 0x80000000u
#define GENERIC_WRITE 0x40000000u

#define FILE_SHARE_READ 0x00000001u
#define FILE_SHARE_WRITE 0x00000002u

#define CREATE_NEW 1
#define CREATE_ALWAYS 2
#define OPEN_EXISTING 3
#define OPEN_ALWAYS 4
#define TRUNCATE_EXISTING 5

#define FILE_ATTRIBUTE_NORMAL 0x00000080u
#define FILE_FLAG_SEQUENTIAL_SCAN 0x08000000u
#define FILE_FLAG_OPEN_REPARSE_POINT 0x00200000u

#define FILE_BEGIN 0
#define FILE_CURRENT 1
#define FILE_END 2

#define INVALID_SET_FILE_POINTER 0xFFFFFFFFu
#define INVALID_FILE_SIZE 0xFFFFFFFFu

struct SECURITY_ATTRIBUTES;
typedef SECURITY_ATTRIBUTES* LPSECURITY_ATTRIBUTES;
struct OVERLAPPED;
typedef OVERLAPPED* LPOVERLAPPED;
typedef DWORD* LPDWORD;
typedef LONG* PLONG;

// Opens or creates a file. Access GENERIC_READ and/or GENERIC_WRITE, or 0 with OPEN_EXISTING
// for a handle that only tells the file's size and attributes (also of a file this process
// may not read); creation one of CREATE_NEW, CREATE_ALWAYS, OPEN_EXISTING, OPEN_ALWAYS,
// TRUNCATE_EXISTING. Symbolic links in the name are followed, except the last one with
// FILE_FLAG_OPEN_REPARSE_POINT, which opens that link itself (access 0 only; see
// DeviceIoControl). A file made by CREATE_NEW takes the attributes of `templateFile` when it
// is a valid handle: its owner and group where the process may set them, and its mode (when
// the mode cannot be set the call fails with ERROR_ACCESS_DENIED and no file is left);
// otherwise new files get mode 0666 less the umask. Sharing, security and the other flags are
// accepted and ignored (POSIX has no mandatory sharing). Only regular files (and links opened
// themselves) open: folders, FIFOs and devices are refused without waiting on them. Returns
// INVALID_HANDLE_VALUE on failure (ERROR_CANT_RESOLVE_FILENAME for a loop of links).
QV_EXPORT HANDLE CreateFileA(LPCSTR name, DWORD access, DWORD shareMode, LPSECURITY_ATTRIBUTES security, DWORD creation,
                             DWORD flags, HANDLE templateFile);
// The same with a wide name; each 16-bit unit is one byte of the native name (ISO-8859-1).
QV_EXPORT HANDLE CreateFileW(LPCWSTR name, DWORD access, DWORD shareMode, LPSECURITY_ATTRIBUTES security,
                             DWORD creation, DWORD flags, HANDLE templateFile);

// Reads up to `count` bytes. Non-zero also for a short read at the end of the file, with
// *bytesRead < count; zero for a bad handle, a handle without read access or an I/O error.
QV_EXPORT BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD count, LPDWORD bytesRead, LPOVERLAPPED overlapped);
// Writes `count` bytes; *bytesWritten tells how many went out. Zero when not all of them did
// (ERROR_DISK_FULL when the disk or the file size limit is reached).
QV_EXPORT BOOL WriteFile(HANDLE file, LPCVOID buffer, DWORD count, LPDWORD bytesWritten, LPOVERLAPPED overlapped);

// Moves the file pointer by a signed 32-bit distance (with *distanceHigh as the upper half
// when given) from FILE_BEGIN, FILE_CURRENT or FILE_END. Returns the low 32 bits of the new
// position, or INVALID_SET_FILE_POINTER when the handle, the method or the target is bad; the
// pointer does not move then.
QV_EXPORT DWORD SetFilePointer(HANDLE file, LONG distance, PLONG distanceHigh, DWORD method);
// Low 32 bits of the file's size (the upper half in *sizeHigh when given);
// INVALID_FILE_SIZE without a valid handle.
QV_EXPORT DWORD GetFileSize(HANDLE file, LPDWORD sizeHigh);
// Forces the file's written bytes to disk. Non-zero for a valid handle open for writing whose
// bytes reached the disk.
QV_EXPORT BOOL FlushFileBuffers(HANDLE file);

#define MOVEFILE_REPLACE_EXISTING 0x00000001u
#define MOVEFILE_WRITE_THROUGH 0x00000008u

// Renames a file. With MOVEFILE_REPLACE_EXISTING an existing target is replaced in one step
// (a reader sees the old file or the new one, never neither); with MOVEFILE_WRITE_THROUGH the
// rename is on disk when the call returns. Other flags are refused.
QV_EXPORT BOOL MoveFileExA(LPCSTR existing, LPCSTR target, DWORD flags);

struct GUID;
typedef GUID* LPGUID;
typedef WORD* PUSHORT;

// Transactions that replace a file in one step or not at all, for saves. CreateTransaction
// makes an empty one (its arguments are not used). CreateFileTransactedA, with GENERIC_WRITE
// and CREATE_ALWAYS only (sharing, flags and template are not used), starts in it the new file
// that is to take the place of `name`, and returns a handle that writes it; readers see the old
// file until the commit. One file per transaction.
// The file replaced is the one the name ends at, symbolic links followed (a link that names
// nothing names the file to make). It is refused, and stays as it was, when it is a folder
// (ERROR_DIRECTORY_NOT_SUPPORTED), not a regular file (ERROR_BAD_FILE_TYPE: a FIFO, a device or
// a socket, none of which is opened for reading or writing to find that out), a file this
// process could not open for writing (ERROR_ACCESS_DENIED; the superuser may write any), or at
// the end of a loop of links (ERROR_CANT_RESOLVE_FILENAME). ERROR_PATH_NOT_FOUND when its
// folder does not exist.
// The new file is made beside the old one as "<file>.~<process id>-<number>.tmp", after the
// temporaries of that form that processes no longer running left there are removed. It takes
// the old file's owner and group where this process may set them (the superuser keeps both;
// another user keeps the group when a member of it, and the new file is that user's own), then
// its mode (a set-id bit only with the owner or group it goes with): when the mode cannot be
// set the call fails with ERROR_ACCESS_DENIED. A file made anew gets mode 0666 less the umask.
QV_EXPORT HANDLE CreateTransaction(LPSECURITY_ATTRIBUTES attributes, LPGUID unitOfWork, DWORD options,
                                   DWORD isolationLevel, DWORD isolationFlags, DWORD timeout, LPWSTR description);
QV_EXPORT HANDLE CreateFileTransactedA(LPCSTR name, DWORD access, DWORD shareMode, LPSECURITY_ATTRIBUTES security,
                                       DWORD creation, DWORD flags, HANDLE templateFile, HANDLE transaction,
                                       PUSHORT miniVersion, PVOID extended);
// Puts the transaction's new file in the place of the old one: it takes the old file's mode
// again (the set-id bits that its writes cleared too), its bytes are forced to disk, the old
// file is checked again as CreateFileTransactedA checks it, and the rename is on disk when the
// call returns. Close the new file's handle first: what is written after the commit is not
// part of it. On failure (that check's error, ERROR_DISK_FULL, ERROR_CANTWRITE, ...) the new
// file is removed and the old one stays. Once the new file is renamed into place the commit
// succeeds: the last error is then ERROR_SUCCESS, or ERROR_LOST_WRITEBEHIND_DATA when its
// folder could not be forced to disk, so that a crash may still undo the rename (a file system
// that cannot force folders at all counts as forced). An empty transaction commits at once.
// Either way the transaction is over: a second commit or a rollback fails with
// ERROR_TRANSACTION_NOT_ACTIVE.
QV_EXPORT BOOL CommitTransaction(HANDLE transaction);
// Removes the transaction's new file; the old one stays as it was. Closing the transaction's
// handle before the commit does the same.
QV_EXPORT BOOL RollbackTransaction(HANDLE transaction);
#define FSCTL_GET_REPARSE_POINT 0x000900A8u
#define IO_REPARSE_TAG_SYMLINK 0xA000000Cu
#define SYMLINK_FLAG_RELATIVE 0x00000001u
#define MAXIMUM_REPARSE_DATA_BUFFER_SIZE (16 * 1024)

// What FSCTL_GET_REPARSE_POINT tells of a symbolic link (the only kind of reparse point here):
// the tag IO_REPARSE_TAG_SYMLINK and the text the link holds, SubstituteNameLength bytes of
// WCHAR units starting SubstituteNameOffset bytes into PathBuffer, one unit for each byte of
// the native text. The print name is the same text. Flags has SYMLINK_FLAG_RELATIVE when the
// text is relative to the link's folder.
struct REPARSE_DATA_BUFFER {
    DWORD ReparseTag;
    WORD ReparseDataLength;  // bytes from SymbolicLinkReparseBuffer on
    WORD Reserved;
    struct {
        WORD SubstituteNameOffset;
        WORD SubstituteNameLength;
        WORD PrintNameOffset;
        WORD PrintNameLength;
        ULONG Flags;
        WCHAR PathBuffer[1];
    } SymbolicLinkReparseBuffer;
};

// Requests to a file system on an open handle. FSCTL_GET_REPARSE_POINT only: on a handle that
// CreateFileA opened with FILE_FLAG_OPEN_REPARSE_POINT on a symbolic link, `out` receives its
// REPARSE_DATA_BUFFER and *returned its size. ERROR_NOT_A_REPARSE_POINT for a handle on
// anything else, ERROR_INSUFFICIENT_BUFFER when the record does not fit in outSize bytes,
// ERROR_INVALID_FUNCTION for other requests.
QV_EXPORT BOOL DeviceIoControl(HANDLE device, DWORD code, LPVOID in, DWORD inSize, LPVOID out, DWORD outSize,
                               LPDWORD returned, LPOVERLAPPED overlapped);

// Closes any handle the platform layer handed out; zero for an unknown handle.
QV_EXPORT BOOL CloseHandle(HANDLE object);
