// The durable file replacement as a stream over the platform's transacted files.
#include "io/AtomicFile.h"

#include "plat/error.h"
#include "plat/file.h"

#include <cstdio>

namespace QV::IO {

AtomicFile::AtomicFile(const char* target)
{
    Open(target, STREAM_WRITE);
}

AtomicFile::~AtomicFile()
{
    Close();
}

// A zero code, as GetLastError may return, still records a failure as ERROR_CANTWRITE, so error
// never reads as success after Fail.
void AtomicFile::Fail(DWORD code)
{
    error = code ? code : ERROR_CANTWRITE;
}

bool AtomicFile::Open(const char* name, int32_t openMode)
{
    // Close first drops, uncommitted, any file still open from an earlier Open.
    Close();
    error = ERROR_SUCCESS;
    mayNotLast = false;
    if (!name || !*name || openMode != 2) {
        Fail(ERROR_INVALID_PARAMETER);
        return false;
    }
    // The file is created with CREATE_ALWAYS and no sharing inside a fresh transaction. It
    // replaces the target only when the transaction commits.
    transaction = CreateTransaction(nullptr, nullptr, 0, 0, 0, 0, nullptr);
    if (transaction == INVALID_HANDLE_VALUE) {
        Fail(GetLastError());
        return false;
    }
    handle = CreateFileTransactedA(name, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr,
                                   transaction, nullptr, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        Fail(GetLastError());
        // Close also releases the transaction, so a failed Open leaves neither handle open.
        Close();
        return false;
    }
    written = 0;
    writeFailed = false;
    failed = false;
    opened = true;
    mode = 2;
    return true;
}

void AtomicFile::Close()
{
    if (handle != INVALID_HANDLE_VALUE)
        CloseHandle(handle);
    // A transaction closed before its commit removes the new file.
    if (transaction != INVALID_HANDLE_VALUE)
        CloseHandle(transaction);
    handle = INVALID_HANDLE_VALUE;
    transaction = INVALID_HANDLE_VALUE;
    opened = false;
    mode = 0;
}

bool AtomicFile::IsGood()
{
    return handle != INVALID_HANDLE_VALUE && !writeFailed;
}

uint32_t AtomicFile::WriteBlock(const void* buffer, uint32_t count)
{
    // Once a write fell short, every later write returns 0 without touching the file, so Commit
    // sees the failure. error keeps the first cause.
    if (handle == INVALID_HANDLE_VALUE || writeFailed) {
        if (!writeFailed && !error)
            Fail(ERROR_INVALID_HANDLE);
        writeFailed = true;
        return 0;
    }
    DWORD put = 0;
    if (!WriteFile(handle, buffer, count, &put, nullptr) || put != count) {
        Fail(GetLastError());
        writeFailed = true;
    }
    // written counts what the platform reported, including the part of a short write that went
    // out.
    written += put;
    return put;
}

bool AtomicFile::Commit()
{
    if (handle == INVALID_HANDLE_VALUE) {
        if (!error)
            Fail(ERROR_INVALID_HANDLE);
        return false;
    }
    // The file handle is closed before the commit. After a failed write the transaction is never
    // committed, and the Close below releases it uncommitted.
    CloseHandle(handle);
    handle = INVALID_HANDLE_VALUE;
    bool good = !writeFailed;
    if (good && !CommitTransaction(transaction)) {
        Fail(GetLastError());
        good = false;
    }
    // GetLastError is read after a successful commit, and only ERROR_LOST_WRITEBEHIND_DATA sets
    // mayNotLast.
    mayNotLast = good && GetLastError() == ERROR_LOST_WRITEBEHIND_DATA;
    Close();
    return good;
}

std::string AtomicFile::ErrorText() const
{
    return SaveErrorText(error);
}

std::string SaveErrorText(DWORD error)
{
    // The system message goes into a 128-byte buffer. When FormatMessageA yields nothing for the
    // code, the text is "error " and the number.
    char words[128];
    if (FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error, 0, words,
                       sizeof words, nullptr))
        return words;
    std::snprintf(words, sizeof words, "error %lu", static_cast<unsigned long>(error));
    return words;
}

}  // namespace QV::IO
