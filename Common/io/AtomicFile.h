// QV::IO::AtomicFile: a write-only stream that replaces a file in one step or not at all.
// The bytes go to a temporary file beside the target, under a name no other writer uses.
// Commit checks that every write went out, forces the bytes to disk, renames the temporary
// file over the target and forces the rename to disk. A file that is not committed, or whose
// commit fails, is removed, and the old target stays as it was. A writer killed midway cannot
// remove its temporary file: the next Open of the same target removes the temporaries of
// writers that no longer run.
// A name that is a symbolic link (or a chain of them) saves to the file the link names, as a
// write through the link would, and the link stays; a loop of links fails Open. The new file
// keeps the old one's mode, and its owner and group where the process may set them.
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
    // the file was not open, a write fell short, or the flush or rename failed.
    bool Commit();
    // True once a write fell short; Commit will then fail.
    bool WriteFailed() const { return writeFailed; }

private:
    std::string target;
    std::string temporary;
    HANDLE handle = INVALID_HANDLE_VALUE;
    uint64_t written = 0;
    bool writeFailed = false;
};

}  // namespace QV::IO
