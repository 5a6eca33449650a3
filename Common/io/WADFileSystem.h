// CWADFileSystem: the process-wide file finder over a list of source folders and a list of
// WAD archives. A name is opened from the first folder that has the file, else from the first
// archive holding an entry of that name; either way the result is an open file stream
// positioned at the file's bytes (for an archive entry, the stream runs on past the entry:
// take its size from the archive).
#pragma once

#include "io/FileStream.h"
#include "io/WADFile.h"

#include <list>
#include <string>

struct tWADArchiveRecord {
    WADFile archive;
    std::string name;  // the name the archive was added under
};

class CWADFileSystem {
public:
    static CWADFileSystem& Instance();

    void AddDirectory(const char* folder);
    // True when the archive opens, or was already added under exactly this name.
    bool AddArchive(const char* fileName);
    void RemoveArchive(const char* fileName);
    // A stream that is not open when no source has the file.
    QV::IO::FileStream OpenFile(const char* path);

private:
    std::list<tWADArchiveRecord> archives;
    std::list<std::string> folders;
};
