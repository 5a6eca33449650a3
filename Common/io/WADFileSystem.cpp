// CWADFileSystem: folders first, then archives, each in the order they were added.
#include "io/WADFileSystem.h"

#include "core/Log.h"
#include "io/Path.h"

namespace {

// A name such as "..\..\secret.txt" leads out of every folder; such names are not looked for
// in the folders, whose files are all that the finder hands out of them.
bool LeavesFolder(const std::string& name)
{
    // Only backslash forms are compared: a name that is ".." alone or begins with a "..\" element
    // climbs above the folder.
    std::string normal = Path::Normalize(name, "\\/");
    return normal == ".." || normal.compare(0, 3, "..\\") == 0;
}

}  // namespace

CWADFileSystem& CWADFileSystem::Instance()
{
    static CWADFileSystem fileSystem;
    return fileSystem;
}

void CWADFileSystem::AddDirectory(const char* folder)
{
    folders.push_back(folder ? folder : "");
}

bool CWADFileSystem::AddArchive(const char* fileName)
{
    std::string wanted = fileName ? fileName : "";
    for (const tWADArchiveRecord& record : archives)
        if (record.name == wanted)
            return true;
    // The record enters the list before opening, so the WADFile opens in the node it keeps, as
    // std::list never moves it; a failed open or a null fileName takes the record out again.
    archives.emplace_back();
    if (fileName && archives.back().archive.OpenFile(fileName)) {
        archives.back().name = wanted;
        return true;
    }
    archives.pop_back();
    return false;
}

void CWADFileSystem::RemoveArchive(const char* fileName)
{
    std::string wanted = fileName ? fileName : "";
    // Names compare exactly, so "a.wad" and "A.WAD" are different records.
    for (auto it = archives.begin(); it != archives.end(); ++it) {
        if (it->name == wanted) {
            archives.erase(it);
            return;
        }
    }
}

QV::IO::FileStream CWADFileSystem::OpenFile(const char* path)
{
    const char* name = path ? path : "";
    if (folders.empty() && archives.empty()) {
        Log("CWADFileSystem::OpenFile  No Source given when trying to open %s\n", name);
        return QV::IO::FileStream();
    }
    // A climbing name skips every folder but is still looked up among the archive entries.
    const bool inFolders = !LeavesFolder(name);
    for (const std::string& folder : folders) {
        if (!inFolders)
            break;
        std::string full = folder;
        // A separator goes only after a non-empty folder that lacks one.
        if (!full.empty() && full.back() != '\\' && full.back() != '/')
            full += '\\';
        full += name;
        QV::IO::FileStream stream(full.c_str(), STREAM_READ);
        if (stream.IsGood())
            return stream;
    }
    for (tWADArchiveRecord& record : archives) {
        int32_t index = record.archive.FindEntry(name);
        if (index < 0)
            continue;
        // The caller gets its own stream on the archive file, opened by the name it was added
        // under and placed at the entry's offset, apart from the WADFile's stream.
        QV::IO::FileStream stream(record.name.c_str(), STREAM_READ);
        stream.SetPosition(record.archive.EntryOffset(static_cast<uint32_t>(index)), SEEK_FROM_BEGIN);
        return stream;
    }
    Log("CWADFileSystem::OpenFile  File not found %s\n", name);
    return QV::IO::FileStream();
}
