// WADFile: directory reading with bounds, entry lookup, entry streams.
#include "io/WADFile.h"

#include "core/Log.h"
#include "io/Path.h"

namespace {

// The directory starts after this many header bytes and a 32-bit entry count. The header bytes are
// read but not inspected.
constexpr uint32_t HeaderBytes = 23;

}  // namespace

// Unlike Close, this also drops the directory and the file name, so no entry can be read
// afterwards.
void WADFile::Reset()
{
    entries.clear();
    name.clear();
    file.Close();
    memory.Close();
    data.Clear();
}

bool WADFile::Open(IIOStream& stream)
{
    // When the stream is the own memory stream, its state is kept, since closing it would drop the
    // archive being read. Otherwise any earlier memory archive and directory are discarded.
    if (&stream != &memory) {
        entries.clear();
        name.clear();
        memory.Close();
        data.Clear();
    }
    if (!stream.IsGood()) {
        Log("WADFile::Open stream is not good");
        return false;
    }
    // A directory that fails to read leaves no entries behind.
    if (!ReadDirectory(stream)) {
        entries.clear();
        return false;
    }
    return true;
}

bool WADFile::ReadDirectory(IIOStream& stream)
{
    entries.clear();
    uint8_t header[HeaderBytes];
    if (stream.ReadBlock(header, HeaderBytes) < HeaderBytes)
        return false;
    uint32_t count = stream.ReadU32();
    if (stream.Failed())
        return false;

    const uint64_t archiveSize = stream.GetSize();
    uint64_t position = stream.GetPosition();
    uint64_t left = position < archiveSize ? archiveSize - position : 0;
    // Each entry needs at least MinEntryBytes, so a count that cannot fit in the bytes left is
    // rejected before any entry is read.
    if (count > left / MinEntryBytes)
        return false;
    for (uint32_t i = 0; i < count; ++i) {
        tWADEntry entry;
        bool shortRead = false;
        stream.ReadString(entry.name);
        shortRead |= stream.Failed();
        entry.offset = stream.ReadU32();
        shortRead |= stream.Failed();
        entry.size = stream.ReadU32();
        shortRead |= stream.Failed();
        // The fourth field of each entry is read and discarded.
        stream.ReadU32();
        shortRead |= stream.Failed();
        // Each entry must lie within the archive. The sum is taken in 64 bits so a large offset
        // plus size cannot wrap.
        if (shortRead || static_cast<uint64_t>(entry.offset) + entry.size > archiveSize)
            return false;
        entries.push_back(entry);
    }
    return true;
}

// The name is stored only after the directory reads. A non-empty name is what makes EntryStream
// read through the file.
bool WADFile::OpenFile(const char* fileName)
{
    if (!fileName || !file.Open(fileName, STREAM_READ))
        return false;
    if (!Open(file)) {
        file.Close();
        return false;
    }
    name = fileName;
    return true;
}

// The name is cleared so EntryStream serves entries from memory. The stream borrows archive, which
// must outlive this object and stay unchanged.
bool WADFile::OpenMemory(const ByteBuffer& archive)
{
    name.clear();
    if (!memory.OpenConstBuffer(archive, STREAM_READ)) {
        Log("Memory open failed");
        return false;
    }
    if (!Open(memory)) {
        memory.Close();
        Log("open from stream");
        return false;
    }
    return true;
}

// Keeps the entries and the name, so EntryStream can still reopen a file-backed archive by name.
void WADFile::Close()
{
    file.Close();
    memory.Close();
    data.Clear();
}

// Compares ignoring ASCII case; with duplicate names, the first entry wins.
int32_t WADFile::FindEntry(const char* entryName) const
{
    if (!entryName)
        return -1;
    for (size_t i = 0; i < entries.size(); ++i)
        if (Path::CompareNoCase(entries[i].name, entryName) == 0)
            return static_cast<int32_t>(i);
    return -1;
}

// An unknown name gives 0, the same as an entry really at offset 0.
uint32_t WADFile::EntryOffset(const char* entryName) const
{
    int32_t index = FindEntry(entryName);
    return index < 0 ? 0 : entries[index].offset;
}

uint32_t WADFile::EntryOffset(uint32_t index) const
{
    return index < entries.size() ? entries[index].offset : 0;
}

uint32_t WADFile::EntrySize(const char* entryName) const
{
    int32_t index = FindEntry(entryName);
    return index < 0 ? 0 : entries[index].size;
}

uint32_t WADFile::EntrySize(uint32_t index) const
{
    return index < entries.size() ? entries[index].size : 0;
}

std::string WADFile::EntryName(uint32_t index) const
{
    return index < entries.size() ? entries[index].name : std::string();
}

uint32_t WADFile::TotalSize() const
{
    uint32_t total = 0;
    for (const tWADEntry& entry : entries)
        total += entry.size;
    return total;
}

// A stream from an earlier file-backed call reads the data buffer, which this call clears, so it
// must not be used after the next call. An index out of range gives a stream that is not open.
MemoryStream WADFile::EntryStream(uint32_t index)
{
    data.Clear();
    MemoryStream stream;
    if (index >= entries.size())
        return stream;
    const tWADEntry& entry = entries[index];

    if (name.empty()) {
        const uint8_t* archive = memory.Data();
        if (!memory.opened || !archive || static_cast<uint64_t>(entry.offset) + entry.size > memory.GetSize())
            return stream;
        // No copy is made: the stream points into the archive memory at the entry's offset.
        stream.OpenMemory(archive + entry.offset, entry.size, STREAM_READ);
        return stream;
    }

    // Read through the archive file when it is open, else open it for this read only.
    bool reopened = false;
    if (!file.IsGood()) {
        if (!file.Open(name.c_str(), STREAM_READ))
            return stream;
        reopened = true;
    }
    // SetPosition returns the new position, so a match with the offset confirms the seek worked.
    bool read = static_cast<uint64_t>(entry.offset) + entry.size <= file.GetSize() &&
                file.SetPosition(entry.offset, SEEK_FROM_BEGIN) == entry.offset;
    if (read && entry.size) {
        data.Resize(entry.size);
        read = file.ReadBlock(data.Data(), entry.size) == entry.size;
    }
    // A file opened only for this read is closed again, leaving the file as it was before the
    // call.
    if (reopened)
        file.Close();
    if (!read) {
        data.Clear();
        return stream;
    }
    stream.OpenConstBuffer(data, STREAM_READ);
    return stream;
}
