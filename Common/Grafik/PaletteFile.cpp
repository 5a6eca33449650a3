// Palette files: the 6-byte header form and the bare 768-byte form, through file handles.
#include "Grafik/Palette.h"

#include "Grafik/FileHandles.h"
#include "core/Log.h"
#include "io/AtomicFile.h"

#include <cstring>

namespace {

constexpr uint8_t kPaletteKind = 4;
constexpr uint8_t kChannelBits = 8;
constexpr uint32_t kEntryBytes = 768;

}  // namespace

using QV::Graphic::IsValidHandle;
using QV::Graphic::OpenForReading;
using QV::Graphic::ReadBytes;

bool Palette::Load(const char* fileName)
{
    HANDLE file = OpenForReading(fileName);
    if (!IsValidHandle(file)) {
        Log("Fehler: Palette.Load Could'nt load %s.", fileName ? fileName : "");
        return false;
    }
    bool loaded = Load(file);
    CloseHandle(file);
    return loaded;
}

bool Palette::Load(HANDLE file)
{
    if (!IsValidHandle(file))
        return false;
    uint8_t header[6] = {0, 0, 0, 0, 0, 0};
    ReadBytes(file, header, sizeof(header));
    uint32_t size = static_cast<uint32_t>(header[2]) | static_cast<uint32_t>(header[3]) << 8 |
                    static_cast<uint32_t>(header[4]) << 16 | static_cast<uint32_t>(header[5]) << 24;
    if (header[1] != kChannelBits || size != kEntryBytes) {
        Log("Fehler: Palette.Load Wrong Paletteformat.");
        return false;
    }
    return LoadAt(file);
}

bool Palette::LoadAt(HANDLE file)
{
    if (!IsValidHandle(file)) {
        Log("Fehler: Palette.LoadAt Could'nt load Palette.");
        return false;
    }
    // Entries that are not there stay black: SaveAt writes only the entries a palette has.
    Create(256);
    ReadBytes(file, entries, kEntryBytes);
    return true;
}

bool Palette::LoadPAL(const char* fileName)
{
    HANDLE file = OpenForReading(fileName);
    if (!IsValidHandle(file)) {
        Log("Fehler: Palette.LoadPAL Could'nt load %s.", fileName ? fileName : "");
        return false;
    }
    bool loaded = LoadPALAt(file);
    CloseHandle(file);
    return loaded;
}

bool Palette::LoadPALAt(HANDLE file)
{
    if (!IsValidHandle(file)) {
        Log("Fehler: Palette.LoadPALAt Could'nt load Palette.");
        return false;
    }
    // A bare palette is 768 bytes and nothing else: a shorter file is no palette.
    Create(256);
    if (!ReadBytes(file, entries, kEntryBytes)) {
        Log("Fehler: Palette.LoadPALAt Could'nt load Palette.");
        return false;
    }
    return true;
}

bool Palette::Save(const char* fileName)
{
    // Written beside the old file and put in its place in one step: a failed or interrupted
    // save keeps the old palette.
    QV::IO::AtomicFile file(fileName);
    if (!file.IsGood()) {
        Log("Fehler: Palette.Save Could'nt save %s.", fileName ? fileName : "");
        return false;
    }
    // The header promises 256 entries: missing ones are black, surplus ones left out.
    uint8_t bytes[6 + kEntryBytes] = {kPaletteKind, kChannelBits, kEntryBytes & 0xFF, (kEntryBytes >> 8) & 0xFF, 0, 0};
    if (entries)
        std::memcpy(bytes + 6, entries, count < 256 ? static_cast<size_t>(count) * 3 : kEntryBytes);
    if (file.WriteBlock(bytes, sizeof(bytes)) != sizeof(bytes) || !file.Commit()) {
        Log("Fehler: Palette.Save Could'nt save %s.", fileName);
        return false;
    }
    return true;
}

bool Palette::SaveAt(HANDLE file)
{
    if (!IsValidHandle(file)) {
        Log("Fehler: Palette.SaveAt Could'nt save Palette.");
        return false;
    }
    if (entries)
        QV::Graphic::WriteBytes(file, entries, count * 3);
    return true;
}
