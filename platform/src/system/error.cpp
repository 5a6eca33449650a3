// The last error code, one per thread, and the words for the codes of the file functions.
#include "system/last_error.h"

#include <cstring>

namespace {

// Each thread has its own last error, starting at ERROR_SUCCESS; both SetLastError forms write
// this one slot.
thread_local DWORD lastError = ERROR_SUCCESS;

struct ErrorWords {
    DWORD code;
    const char* words;
};

// Short enough to stand in parentheses after the name of a file that could not be saved.
const ErrorWords kWords[] = {
    {ERROR_SUCCESS, "no error"},
    {ERROR_FILE_NOT_FOUND, "no such file"},
    {ERROR_PATH_NOT_FOUND, "no such folder"},
    {ERROR_ACCESS_DENIED, "write-protected or not permitted"},
    {ERROR_NOT_SAME_DEVICE, "on another file system"},
    {ERROR_NOT_READY, "not ready"},
    {ERROR_FILE_EXISTS, "the name is taken"},
    {ERROR_INVALID_PARAMETER, "not a valid request"},
    {ERROR_DISK_FULL, "the disk is full"},
    {ERROR_FILENAME_EXCED_RANGE, "the name is too long"},
    {ERROR_BAD_FILE_TYPE, "not a regular file"},
    {ERROR_DIRECTORY_NOT_SUPPORTED, "a folder"},
    {ERROR_CANTWRITE, "a write failed"},
    {ERROR_CANT_RESOLVE_FILENAME, "a loop of symbolic links"},
    {ERROR_LOST_WRITEBEHIND_DATA, "its folder could not be forced to disk"},
};

}  // namespace

DWORD GetLastError()
{
    return lastError;
}

void SetLastError(DWORD code)
{
    lastError = code;
}

// The internal setter the platform's functions use, writing the same per-thread slot as the public
// SetLastError.
void plat::SetLastError(DWORD code)
{
    lastError = code;
}

// Only FORMAT_MESSAGE_FROM_SYSTEM, optionally with IGNORE_INSERTS, and a buffer are accepted. The
// words of messageId are copied with their terminator and their length returned; a code missing
// from kWords gives 0 and ERROR_MR_MID_NOT_FOUND.
DWORD FormatMessageA(DWORD flags, LPCVOID, DWORD messageId, DWORD, LPSTR buffer, DWORD size, va_list*)
{
    if ((flags & ~FORMAT_MESSAGE_IGNORE_INSERTS) != FORMAT_MESSAGE_FROM_SYSTEM || !buffer) {
        lastError = ERROR_INVALID_PARAMETER;
        return 0;
    }
    for (const ErrorWords& entry : kWords) {
        if (entry.code != messageId)
            continue;
        size_t length = std::strlen(entry.words);
        // size counts the terminator: "no error" has 8 characters and needs size 9; size 8 fails
        // with ERROR_INSUFFICIENT_BUFFER and leaves the buffer untouched.
        if (length >= size) {
            lastError = ERROR_INSUFFICIENT_BUFFER;
            return 0;
        }
        std::memcpy(buffer, entry.words, length + 1);
        return static_cast<DWORD>(length);
    }
    lastError = ERROR_MR_MID_NOT_FOUND;
    return 0;
}
