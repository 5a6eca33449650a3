// WADFile: reads the directory of a WAD archive (one file packing many named files), from a
// file or from memory, finds entries by name and hands out an entry's bytes as a memory
// stream. The directory is checked against the archive's size: an archive whose directory
// announces more entries, longer names or data beyond its end than it holds does not open.
//
// Layout (little-endian): 23 header bytes, a u32 entry count, then per entry a u32 name
// length, the name's characters, u32 data offset (from the start of the archive), u32 data
// size and one unused u32.
#pragma once

#include "io/ByteBuffer.h"
#include "io/FileStream.h"
#include "io/MemoryStream.h"

#include <cstdint>
#include <string>
#include <vector>

struct tWADEntry {
    std::string name;
    uint32_t offset = 0;
    uint32_t size = 0;
};

class WADFile {
public:
    WADFile() = default;
    ~WADFile() { Reset(); }

    // Empties the directory and closes the archive.
    void Reset();
    // Reads the directory from the stream's position.
    bool Open(IIOStream& stream);
    // Opens the archive file and reads its directory; the file stays open.
    bool OpenFile(const char* fileName);
    // Reads the directory of an archive in memory; the buffer must outlive the archive's use.
    bool OpenMemory(const ByteBuffer& archive);
    // Releases the source; the directory stays.
    void Close();

    uint32_t EntryCount() const { return static_cast<uint32_t>(entries.size()); }
    // Index of the first entry of that name ignoring case; -1 when none.
    int32_t FindEntry(const char* entryName) const;
    uint32_t EntryOffset(const char* entryName) const;
    uint32_t EntryOffset(uint32_t index) const;
    uint32_t EntrySize(const char* entryName) const;
    uint32_t EntrySize(uint32_t index) const;
    std::string EntryName(uint32_t index) const;
    uint32_t TotalSize() const;
    QV::IO::FileStream& GetFile() { return file; }
    // A read stream over the entry's bytes; not open for an unknown index or an archive that
    // cannot be read. The stream of a file archive reads this archive's buffer, so it is
    // valid until the next EntryStream, Close, Reset or the archive's end.
    MemoryStream EntryStream(uint32_t index);

    // The fewest directory bytes one entry takes: name length, offset, size, unused word.
    static constexpr uint32_t MinEntryBytes = 16;

private:
    bool ReadDirectory(IIOStream& stream);

    QV::IO::FileStream file;
    MemoryStream memory;
    ByteBuffer data;
    std::string name;
    std::vector<tWADEntry> entries;
};
