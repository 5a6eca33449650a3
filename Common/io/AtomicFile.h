// QV::IO::AtomicFile: a write-only stream that replaces a file in one step or not at all.
// It is the platform's file replacement (CreateFileTransactedA and CommitTransaction) as a
// stream: the bytes go to a new file beside the file the target names, and Commit checks that
// every write went out, forces them to disk and renames the new file over the old one. A file
// that is not committed, or whose commit fails, is removed, and the old one stays as it was.
// A name that is a symbolic link (or a chain of them) saves to the file at the end of the
// links and leaves the links as they are; a link that names nothing names the file to make.
// The save is refused before a byte is written when that file is a folder, not a regular file
// (a FIFO, a device), one this process could not open for writing, or behind a loop of links;
// Commit checks it again. The new file keeps the old one's mode (the save fails when it cannot),
// and its owner and group where the process may set them. Temporaries that killed writers left
// beside the file are removed by the next Open. Error() tells why the last step failed.
#pragma once

#include "io/IOStream.h"

#include "plat/types.h"

#include <string>

namespace QV::IO {

class AtomicFile : public IIOStream {
public:
    AtomicFile() = default;
    // Opens at once, as Open(target, STREAM_WRITE) does.
    explicit AtomicFile(const char* target);
    ~AtomicFile() override;
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // Starts a new file that is to replace `target`. Mode 2 (write) only.
    bool Open(const char* target, int32_t mode = 2) override;
    // Drops what was written; the target is not touched.
    void Close() override;
    bool IsGood() override;
    uint64_t GetSize() override { return written; }
    uint64_t GetPosition() override { return written; }
    uint32_t ReadBlock(void*, uint32_t) override { return 0; }
    uint32_t WriteBlock(const void* buffer, uint32_t count) override;

    // Puts the written bytes in place of the target. False, with the target untouched, when
    // the file was not open, a write fell short, or the flush, the check or the rename failed.
    bool Commit();
    // True once a write fell short; Commit will then fail.
    bool WriteFailed() const { return writeFailed; }
    // Why the last Open, write or Commit failed, as the platform's error code (ERROR_SUCCESS
    // when none did), and in words for a failure line ("the disk is full").
    DWORD Error() const { return error; }
    std::string ErrorText() const;
    // True after a Commit that put the new file in place but could not force its folder to
    // disk: the file is saved, but a crash may still lose the rename.
    bool MayNotLast() const { return mayNotLast; }

private:
    void Fail(DWORD code);

    HANDLE transaction = INVALID_HANDLE_VALUE;
    HANDLE handle = INVALID_HANDLE_VALUE;
    uint64_t written = 0;
    bool writeFailed = false;
    bool mayNotLast = false;
    DWORD error = 0;
};

// The words for a platform error code of a failed save, such as a plug-in's save reports
// through the last error: "not a regular file", "the disk is full".
std::string SaveErrorText(DWORD error);

}  // namespace QV::IO
