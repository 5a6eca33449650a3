// Image files: ZMT files by name, handle and stream, raw button images and uncompressed TGA files.
#include "Grafik/CompressList.h"
#include "Grafik/FileHandles.h"
#include "Grafik/Image.h"
#include "Grafik/ImageFileReading.h"
#include "Grafik/Palette.h"
#include "core/Log.h"
#include "io/IOStream.h"

#include <cstdlib>
#include <cstring>
#include <vector>

using namespace QV::Graphic;

namespace {

// The body header is width (2 bytes), height (2 bytes) and the transparent value (4 bytes), all
// little-endian. LoadAt reads it in this layout and SaveAt writes it the same way.
constexpr uint32_t kBodyHeaderBytes = 8;
// A saved palette table always holds 256 three-byte entries after one leading byte, whatever the
// palette's own count.
constexpr uint32_t kPaletteEntries = 256;

// Save writes kind 5 for a run list alone and 7 for a run list plus palette. Only these two kinds
// have a 32-bit run-list size and the list after the pixels.
bool HasRunList(uint8_t kind)
{
    return kind == 5 || kind == 7;
}

// Little-endian: the bytes 0x40 0x01 give 0x0140, which is 320.
uint16_t U16(const uint8_t* p)
{
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}

uint32_t U32(const uint8_t* p)
{
    return p[0] | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

// Writes the low byte first, the inverse of U16.
void PutU16(uint8_t* p, uint16_t v)
{
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}

// Writes the four bytes lowest first, the inverse of U32.
void PutU32(uint8_t* p, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<uint8_t>(v >> (8 * i));
}

// Reads up to count bytes; what the file does not hold stays as it was. The bytes read.
uint32_t ReadAvailable(HANDLE file, void* buffer, uint32_t count)
{
    DWORD read = 0;
    // Only the returned count is used. Callers zero their buffers first, so bytes a short file
    // does not hold read as 0.
    ReadFile(file, buffer, count, &read, nullptr);
    return read;
}

}  // namespace

// Delegating to the default constructor first means a null name or a failed load leaves an empty
// image.
Image::Image(const char* fileName) : Image()
{
    if (fileName)
        Load(fileName);
}

// The stream layout is a kind byte, a depth byte, a 32-bit field, the body and, for kinds 5 and 7,
// a 32-bit run-list size and the list. A null or bad stream returns before anything is read or
// closed.
Image::Image(IIOStream* stream) : Image()
{
    if (!stream || !stream->IsGood())
        return;
    const uint8_t kind = stream->ReadU8();
    const uint8_t fileDepth = stream->ReadU8();
    // This is the field Save writes as 1; it is read past and not checked.
    stream->ReadU32();
    if (LoadBody(*stream, fileDepth) && HasRunList(kind))
        ReadRunList(*stream, stream->ReadU32());
    // The stream is closed even when the body failed to load.
    stream->Close();
}

// Worked example: with a row size of 320 and h = 200, bytes is 64000. That passes
// PixelBytesFitFile once at least 63 file bytes remain, since 63 × 1024 = 64512.
bool Image::CreateForFile(uint16_t w, uint16_t h, uint8_t d, uint32_t t, uint64_t bytesLeft)
{
    Reset();
    // Short files still load, but the size fields alone cannot ask for gigabytes.
    const uint64_t bytes = static_cast<uint64_t>(RowSizeFor(w, d)) * h;
    if (!PixelBytesFitFile(static_cast<int64_t>(bytes), bytesLeft))
        return false;
    // A non-empty size that left pixels null counts as failure. A zero-size image succeeds without
    // pixels.
    return Create(w, h, d, t) && (bytes == 0 || pixels);
}

// The list must come from the C heap and belongs to the image afterwards. It is kept if
// CompressListFits accepts it for this height and freed if not, so the caller never frees it. Any
// previous list is released first.
bool Image::AdoptRunList(uint8_t* list, uint32_t size)
{
    ReleaseRunList();
    if (!CompressListFits(list, size, height)) {
        std::free(list);
        return false;
    }
    runList = list;
    runListSize = size;
    return true;
}

void Image::ReadRunList(HANDLE file, uint32_t size)
{
    ReleaseRunList();
    // A size of zero, or one larger than the rest of the file, leaves the image with no list.
    if (size == 0 || size > BytesLeft(file))
        return;
    // calloc zeroes the buffer, so a short read leaves zeros, which CompressListFits then judges.
    uint8_t* list = static_cast<uint8_t*>(std::calloc(size, 1));
    if (!list)
        return;
    ReadAvailable(file, list, size);
    AdoptRunList(list, size);
}

void Image::ReadRunList(IIOStream& stream, uint32_t size)
{
    ReleaseRunList();
    // This is the stream twin of the handle version; the count ReadBlock returns is not checked.
    if (size == 0 || size > stream.BytesLeft())
        return;
    uint8_t* list = static_cast<uint8_t*>(std::calloc(size, 1));
    if (!list)
        return;
    stream.ReadBlock(list, size);
    AdoptRunList(list, size);
}

int Image::Load(const char* fileName)
{
    HANDLE file = OpenForReading(fileName);
    if (!IsValidHandle(file)) {
        Log("Fehler: Image.Load Could'nt load %s.", fileName ? fileName : "");
        return 0;
    }
    // The handle is closed whatever Load returns.
    const int loaded = Load(file);
    CloseHandle(file);
    return loaded;
}

int Image::Load(HANDLE file)
{
    if (!IsValidHandle(file))
        return 0;
    // The header holds kind, depth and the 32-bit field Save writes as 1. The zeroed buffer makes
    // an empty file read as kind 0, depth 0.
    uint8_t header[6] = {};
    ReadAvailable(file, header, sizeof(header));
    // An unknown kind reads as a plain image.
    if (!LoadAt(file, header[1]))
        return 0;
    // The run-list size follows the pixels directly, so it is read only after LoadAt has consumed
    // them.
    if (HasRunList(header[0])) {
        uint8_t size[4] = {};
        ReadAvailable(file, size, sizeof(size));
        ReadRunList(file, U32(size));
    }
    return 1;
}

// The depth comes from the caller because the body header carries none. Reading starts at the
// handle's current position.
int Image::LoadAt(HANDLE file, uint8_t fileDepth)
{
    if (!IsValidHandle(file)) {
        Log("Fehler: Image.LoadAt Could'nt load Image.");
        return 0;
    }
    uint8_t body[kBodyHeaderBytes] = {};
    ReadAvailable(file, body, sizeof(body));
    if (!CreateForFile(U16(body), U16(body + 2), fileDepth, U32(body + 4), BytesLeft(file))) {
        Log("Fehler: Image.LoadAt Could'nt load Image.");
        return 0;
    }
    // Pixels are null for a zero-size image. A short read leaves the rest of the pixel bytes as
    // Create left them.
    if (pixels)
        ReadAvailable(file, pixels, static_cast<uint32_t>(GetImageSize()));
    return 1;
}

// This is the stream twin of LoadAt, reading the same 8-byte body header field by field.
bool Image::LoadBody(IIOStream& stream, uint8_t fileDepth)
{
    const uint16_t w = stream.ReadU16();
    const uint16_t h = stream.ReadU16();
    const uint32_t t = stream.ReadU32();
    if (!CreateForFile(w, h, fileDepth, t, stream.BytesLeft()))
        return false;
    if (pixels)
        stream.ReadBlock(pixels, static_cast<uint32_t>(GetImageSize()));
    return true;
}

int Image::Save(const char* fileName, bool withRunList, const Palette* palette) const
{
    // The kinds are 1 for plain, 5 for a run list, 6 for a palette and 7 for both, matching
    // HasRunList on load.
    uint8_t kind = 1;
    if (withRunList)
        kind = palette ? 7 : 5;
    else if (palette)
        kind = 6;
    HANDLE file = CreateForWriting(fileName);
    if (!IsValidHandle(file)) {
        Log("Fehler: Image.Save Could'nt save %s.", fileName ? fileName : "");
        return 0;
    }
    uint8_t header[6] = {kind, depth, 0, 0, 0, 0};
    PutU32(header + 2, 1);
    // Later writes call WriteBytes before testing written. Every part is still attempted after a
    // failure, and the result reports whether any write failed.
    bool written = WriteBytes(file, header, sizeof(header)) && SaveAt(file);
    if (withRunList) {
        uint8_t size[4];
        // A missing list is written as size 0, which ReadRunList treats as no list when loading.
        PutU32(size, runList ? runListSize : 0);
        written = WriteBytes(file, size, sizeof(size)) && written;
        if (runList && runListSize)
            written = WriteBytes(file, runList, runListSize) && written;
    }
    if (palette) {
        // A smaller palette's missing entries are written black.
        std::vector<uint8_t> table(1 + 3 * kPaletteEntries, 0);
        for (uint32_t i = 0; i < kPaletteEntries && i < palette->GetCount(); ++i) {
            table[1 + 3 * i] = palette->GetRed(i);
            table[2 + 3 * i] = palette->GetGreen(i);
            table[3 + 3 * i] = palette->GetBlue(i);
        }
        written = WriteBytes(file, table.data(), static_cast<DWORD>(table.size())) && written;
    }
    CloseHandle(file);
    return written ? 1 : 0;
}

// Writes the body LoadAt reads: the 8-byte header followed by GetImageSize() pixel bytes.
int Image::SaveAt(HANDLE file) const
{
    if (!IsValidHandle(file)) {
        Log("Fehler: Image.SaveAt Could'nt save Image.");
        return 0;
    }
    uint8_t body[kBodyHeaderBytes];
    PutU16(body, width);
    PutU16(body + 2, height);
    PutU32(body + 4, transparent);
    bool written = WriteBytes(file, body, sizeof(body));
    if (pixels && GetImageSize())
        written = WriteBytes(file, pixels, static_cast<DWORD>(GetImageSize())) && written;
    return written ? 1 : 0;
}

// The button file has no kind or depth header, so the depth comes from the caller.
int Image::LoadBTN(const char* fileName, uint8_t btnDepth)
{
    HANDLE file = OpenForReading(fileName);
    if (!IsValidHandle(file)) {
        Log("Fehler: Image.LoadBTN Could'nt load %s.", fileName ? fileName : "");
        return 0;
    }
    const int loaded = LoadBTNAt(file, btnDepth);
    CloseHandle(file);
    return loaded ? 1 : 0;
}

int Image::LoadBTNAt(HANDLE file, uint8_t btnDepth)
{
    if (!IsValidHandle(file)) {
        Log("Fehler: Image.LoadBTNAt No Filehandle.");
        return 0;
    }
    // The 4-byte header is 16-bit width and height only. The transparent value is set to 0.
    uint8_t size[4] = {};
    ReadAvailable(file, size, sizeof(size));
    // A depth of 16 is loaded as 15.
    if (!CreateForFile(U16(size), U16(size + 2), btnDepth == 16 ? 15 : btnDepth, 0, BytesLeft(file))) {
        Log("Fehler: Image.LoadBTNAt Could'nt load Image.");
        return 0;
    }
    if (pixels)
        ReadAvailable(file, pixels, static_cast<uint32_t>(GetImageSize()));
    return 1;
}

// This reads the TGA header fields at their standard offsets: ID length at 0, colour-map type at
// 1, map length at 5, entry bits at 7, width at 12, height at 14 and pixel depth at 16.
int Image::LoadTGA(const char* fileName)
{
    HANDLE file = OpenForReading(fileName);
    if (!IsValidHandle(file)) {
        Log("Fehler: Image.LoadTGA Could'nt load %s.", fileName ? fileName : "");
        return 0;
    }
    uint8_t header[18] = {};
    ReadAvailable(file, header, sizeof(header));
    const uint8_t tgaDepth = header[16] == 16 ? 15 : header[16];
    if (!CreateForFile(U16(header + 12), U16(header + 14), tgaDepth, 0, BytesLeft(file))) {
        Log("Fehler: Image.LoadTGA Could'nt load %s.", fileName);
        // The handle is closed on this early return as well.
        CloseHandle(file);
        return 0;
    }
    // The ID field and the colour map are skipped; the image type and origin bits are not read.
    int64_t skip = header[0];
    if (header[1] != 0) {
        const uint32_t entryBits = header[7] == 15 ? 16 : header[7];
        // Example: 256 entries of 24 bits skip 768 bytes. Entries of 15 bits count as 2 bytes
        // each.
        skip += static_cast<int64_t>(U16(header + 5)) * entryBits / 8;
    }
    // The seek is relative to the current position, just after the 18-byte header.
    SetFilePointer(file, static_cast<LONG>(skip), nullptr, FILE_CURRENT);
    // A row is read only when GetFaktor() times width fits in the image's row size. Each file row
    // goes into image rows from the bottom up.
    const uint32_t rowBytes = GetFaktor() * width;
    // Rows past the end of a short file stay 0: reading stops at the first that falls short.
    if (pixels && rowBytes && rowBytes <= GetRowSize())
        for (int32_t y = height - 1; y >= 0; --y)
            if (ReadAvailable(file, pixels + static_cast<size_t>(y) * GetRowSize(), rowBytes) < rowBytes)
                break;
    // Returns 1 even when the pixel data fell short.
    CloseHandle(file);
    return 1;
}
