// CFormatZMT: reading and writing ZMT image files.
#include "Grafik/FormatZMT.h"

#include "Grafik/Animation.h"
#include "Grafik/Image.h"
#include "Grafik/ImageFileReading.h"
#include "Grafik/ImageFormatManager.h"
#include "io/FileStream.h"

#include <cctype>
#include <cstring>
#include <vector>

using QV::Graphic::ImageData;
using namespace QV::Graphic;

namespace {

// Kinds: 1 plain, 5 with a run list, 6 with a palette, 7 with both.
constexpr uint8_t kPlain = 1;
constexpr uint8_t kWithPalette = 6;
constexpr uint32_t kPaletteEntries = 256;

bool IsKind(uint8_t kind)
{
    return kind == 1 || kind == 5 || kind == 6 || kind == 7;
}

bool HasRunList(uint8_t kind)
{
    return kind == 5 || kind == 7;
}

bool HasPalette(uint8_t kind)
{
    return kind == 6 || kind == 7;
}

// The depths of the table; the 1-, 2- and 4-bit ones are not ZMT depths.
int32_t FormatOfDepth(uint8_t depth)
{
    return depth >= 8 ? ImageData::FormatFromDepth(depth) : PF_NONE;
}

uint8_t DepthOfFormat(int32_t format)
{
    switch (format) {
    case P8: return 8;
    case X1R5G5B5: return 15;
    case R5G6B5: return 16;
    case R8G8B8: return 24;
    case X8R8G8B8:
    case A8R8G8B8: return 32;
    default: return 0;
    }
}

bool NameEndsInZmt(const char* fileName)
{
    size_t length = std::strlen(fileName);
    if (length < 3)
        return false;
    const char* tail = fileName + length - 3;
    return std::toupper(static_cast<unsigned char>(tail[0])) == 'Z' &&
           std::toupper(static_cast<unsigned char>(tail[1])) == 'M' &&
           std::toupper(static_cast<unsigned char>(tail[2])) == 'T';
}

CFormatZMT formatZMT;

}  // namespace

CFormatZMT::CFormatZMT()
{
    ImageFormatManager::Instance()->RegisterFormat(GetDescription(), this);
}

const char* CFormatZMT::GetDescription()
{
    return "ZMT Image";
}

const char* CFormatZMT::GetFilter()
{
    return "*.zmt";
}

bool CFormatZMT::QueryCapability(int32_t capability)
{
    return capability != 0;
}

bool CFormatZMT::IsFileOfType(const char* fileName)
{
    QV::IO::FileStream file;
    if (!fileName || !file.Open(fileName, 1))
        return false;
    uint8_t kind = 0;
    const bool read = file.ReadBlock(&kind, 1) == 1;
    file.Close();
    return read && IsKind(kind);
}

bool CFormatZMT::CanSave(ImageData* image)
{
    return image && DepthOfFormat(image->GetFormat()) != 0;
}

tImageSet* CFormatZMT::LoadImageSet(const char* fileName)
{
    if (!fileName || !NameEndsInZmt(fileName))
        return nullptr;
    QV::IO::FileStream file;
    if (!file.Open(fileName, 1))
        return nullptr;
    const uint64_t fileSize = file.GetSize();
    const uint8_t kind = file.ReadU8();
    const uint8_t depth = file.ReadU8();
    file.ReadU32();  // version, not checked
    const uint16_t width = file.ReadU16();
    const uint16_t height = file.ReadU16();
    file.ReadU32();  // transparent colour, not used by image buffers

    // An unknown kind or depth is no image rather than an empty one, so the manager can ask
    // the next handler.
    const int32_t format = FormatOfDepth(depth);
    ImageData* image = nullptr;
    if (IsKind(kind) && format != PF_NONE &&
        PixelBytesFitFile(ImageData::RowSizeFor(format, width) * height, fileSize)) {
        image = new ImageData();
        if (!image->CreateData(width, height, format, 0)) {
            delete image;
            image = nullptr;
        }
    }
    if (!image) {
        file.Close();
        return nullptr;
    }
    // Short files leave the missing bytes 0.
    ReadStoredRows(file, fileSize, *image, static_cast<uint32_t>(image->GetRowSize()), false);

    if (HasRunList(kind)) {
        // Image buffers keep no run list: skip it.
        const uint32_t listBytes = file.ReadU32();
        file.SetPosition(static_cast<int64_t>(file.GetPosition()) + listBytes, 0);
    }
    if (HasPalette(kind)) {
        // One 0 byte, then 256 entries. The absolute seek empties the stream's read cache and
        // puts the handle at the entries for the palette's own reader.
        const int64_t entries = static_cast<int64_t>(file.GetPosition()) + 1;
        if (image->GetPalette() && file.SetPosition(entries, 0) != 0xFFFFFFFFu)
            image->GetPalette()->LoadAt(file.GetHandle());
    } else {
        image->SetPalette(nullptr);
    }
    file.Close();

    tImageSet* set = new tImageSet();
    set->AddFrame(image, nullptr);
    return set;
}

bool CFormatZMT::Save(const char* fileName, ImageData* image, ImageData*)
{
    // Checked before the file is created, so a refused save leaves an existing file alone.
    if (!fileName || !CanSave(image) || image->GetWidth() > 0xFFFF || image->GetHeight() > 0xFFFF)
        return false;
    QV::IO::FileStream file;
    if (!file.Open(fileName, 2))
        return false;

    const Palette* palette = image->GetPalette();
    const uint8_t kind = palette ? kWithPalette : kPlain;
    file.WriteU8(kind);
    file.WriteU8(DepthOfFormat(image->GetFormat()));
    file.WriteU32(1);
    file.WriteU16(static_cast<uint16_t>(image->GetWidth()));
    file.WriteU16(static_cast<uint16_t>(image->GetHeight()));
    file.WriteU32(0);
    // Rows without the buffer's padding, as the reader expects them.
    const uint32_t rowBytes = static_cast<uint32_t>(image->GetRowSize());
    std::vector<uint8_t> scratch;
    for (int32_t y = 0; y < image->GetHeight() && image->GetData(); ++y)
        file.WriteBlock(image->ReadableRow(y, rowBytes, scratch), rowBytes);
    if (kind == kWithPalette) {
        // Entries past a smaller palette's end are written black.
        uint8_t table[1 + kPaletteEntries * 3] = {};
        for (uint32_t i = 0; i < kPaletteEntries; ++i) {
            table[1 + 3 * i] = palette->GetRed(i);
            table[2 + 3 * i] = palette->GetGreen(i);
            table[3 + 3 * i] = palette->GetBlue(i);
        }
        file.WriteBlock(table, sizeof(table));
    }
    file.Close();
    return true;
}

bool CFormatZMT::SaveImageSet(const char* fileName, tImageSet* set)
{
    if (!fileName || !set)
        return false;
    if (set->GetFrameCount() == 1)
        return Save(fileName, set->GetImage(0, 0), nullptr);
    // No frames or several: an animation file, delays in seconds.
    Animation animation(Animation::kForward | Animation::kLoop);
    for (uint32_t i = 0; i < set->GetFrameCount(); ++i) {
        const ImageData* frame = set->GetImage(i, 0);
        if (frame)
            animation.AddFrame(new Image(*frame), static_cast<float>(set->GetFrame(i)->delay * 0.001));
    }
    return animation.Save(fileName);
}
