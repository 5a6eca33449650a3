// Animation files: version 8 (u8 version, u8 depth, u32 frame count, u32 mode, then per frame an
// f32 delay, a reserved u32 and an image body), older versions without mode and delays, and
// the frame-count files of raw button images (u16 count, then button bodies).
#include "Grafik/Animation.h"

#include "Grafik/FileHandles.h"
#include "Grafik/Image.h"
#include "core/Log.h"
#include "io/IOStream.h"

#include <cstring>

using namespace QV::Graphic;

namespace {

constexpr uint32_t kBodyHeaderBytes = 8;    // u16 width, u16 height, u32 transparent colour
constexpr uint32_t kFrameHeaderBytes = 8;   // f32 delay, u32 reserved
constexpr uint32_t kButtonHeaderBytes = 4;  // u16 width, u16 height

// The value is little-endian: the bytes 01 02 03 04 read as 0x04030201.
uint32_t U32(const uint8_t* p)
{
    return p[0] | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

// The four bytes are the float's bit pattern, and memcpy moves them into a float without an
// aliasing cast.
float F32(const uint8_t* p)
{
    const uint32_t bits = U32(p);
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// Writes v little-endian, the inverse of U32.
void PutU32(uint8_t* p, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<uint8_t>(v >> (8 * i));
}

}  // namespace

bool Animation::Load(const char* fileName)
{
    HANDLE file = OpenForReading(fileName);
    if (!IsValidHandle(file)) {
        Log("Fehler: Animation.Load Could'nt load %s.", fileName ? fileName : "");
        return false;
    }
    const bool loaded = LoadFrom(file);
    CloseHandle(file);
    return loaded;
}

bool Animation::LoadFrom(HANDLE file)
{
    uint8_t header[6] = {};
    ReadBytes(file, header, sizeof(header));
    const uint8_t version = header[0];
    // Byte 0 is the version, byte 1 the depth and bytes 2-5 the frame count. A stored depth of 16
    // is passed on as 15; any other depth is passed on as stored.
    const uint8_t depth = header[1] == 16 ? 15 : header[1];
    const uint32_t count = U32(header + 2);
    // Only version 8 has the mode word and the per-frame headers. Any other version gets forward
    // looping and a delay of 1 for every frame.
    if (version == kFileVersion) {
        uint8_t word[4] = {};
        ReadBytes(file, word, sizeof(word));
        Reset(U32(word));
    } else {
        Reset(kForward | kLoop);
    }
    const uint32_t frameHeader = version == kFileVersion ? kFrameHeaderBytes : 0;
    float delay = 1.0f;
    // A damaged count must not make billions of frames: each needs its headers in the file.
    for (uint32_t i = 0; i < count && BytesLeft(file) >= frameHeader + kBodyHeaderBytes; ++i) {
        if (frameHeader) {
            uint8_t fields[kFrameHeaderBytes] = {};
            ReadBytes(file, fields, sizeof(fields));
            delay = F32(fields);
        }
        Image* image = new Image(1, 1, 8, 0);
        // A body that fails to load ends the loop. The frames read so far stay, and Load still
        // answers true.
        if (!image->LoadAt(file, depth)) {
            delete image;
            break;
        }
        AddFrame(image, delay);
    }
    // The result is true even when fewer frames than the count were read; GetFrameCount shows how
    // many there are.
    return true;
}

bool Animation::Load(IIOStream* stream)
{
    if (!stream)
        return false;
    const uint8_t version = stream->ReadU8();
    uint8_t depth = stream->ReadU8();
    if (depth == 16)
        depth = 15;
    const uint32_t count = stream->ReadU32();
    // The mode word is read only for version 8. Reset drops any frames the animation had before
    // the new ones are read.
    Reset(version == kFileVersion ? stream->ReadU32() : (kForward | kLoop));
    const uint32_t frameHeader = version == kFileVersion ? kFrameHeaderBytes : 0;
    float delay = 1.0f;
    for (uint32_t i = 0; i < count && stream->BytesLeft() >= frameHeader + kBodyHeaderBytes; ++i) {
        if (frameHeader) {
            delay = stream->ReadF32();
            stream->ReadU32();
        }
        Image* image = new Image();
        if (!image->LoadBody(*stream, depth)) {
            delete image;
            break;
        }
        AddFrame(image, delay);
    }
    // Every path past the null check closes the stream here.
    stream->Close();
    return true;
}

bool Animation::Save(const char* fileName)
{
    // The file's single depth byte is the first frame's depth. An empty animation, or one whose
    // first frame has no image, writes 0.
    const uint8_t depth = frames.empty() || !frames[0].image ? 0 : frames[0].image->GetDepth();
    HANDLE file = CreateForWriting(fileName);
    if (!IsValidHandle(file)) {
        Log("Fehler: Animation.Save Could'nt save %s.", fileName ? fileName : "");
        return false;
    }
    // The 10-byte header holds the version, the depth, the frame count at bytes 2-5 and the mode
    // at bytes 6-9.
    uint8_t header[10] = {kFileVersion, depth};
    PutU32(header + 2, GetFrameCount());
    PutU32(header + 6, mode);
    WriteBytes(file, header, sizeof(header));
    uint32_t written = 0;
    for (const tAnimationFrame& frame : frames) {
        uint8_t fields[kFrameHeaderBytes] = {};
        uint32_t bits;
        // The delay's float bits are written little-endian, the layout F32 reads back.
        std::memcpy(&bits, &frame.delay, sizeof bits);
        PutU32(fields, bits);
        // A frame's delay header is written even when its body is then skipped.
        WriteBytes(file, fields, sizeof(fields));
        // A body of another depth would be read back at the file's depth: it is not written.
        if (frame.image && frame.image->GetDepth() == depth && frame.image->SaveAt(file))
            ++written;
    }
    CloseHandle(file);
    // With 5 frames of which one has another depth, written is 4, so Save logs 4 of 5 and answers
    // false.
    if (written == GetFrameCount())
        return true;
    Log("Fehler: Animation.Save %lu Images saved out of %lu.", static_cast<unsigned long>(written),
        static_cast<unsigned long>(GetFrameCount()));
    Log("Note: Animation.Save Please delete the File %s. It may contain errors now.", fileName);
    return false;
}

bool Animation::LoadAni(const char* fileName, uint8_t depth)
{
    HANDLE file = OpenForReading(fileName);
    if (!IsValidHandle(file)) {
        Log("Fehler: Animation.LoadAni Could'nt load %s.", fileName ? fileName : "");
        return false;
    }
    const bool loaded = LoadAniAt(file, depth);
    CloseHandle(file);
    return loaded;
}

bool Animation::LoadAniAt(HANDLE file, uint8_t depth)
{
    if (!IsValidHandle(file))
        return false;
    uint8_t countBytes[2] = {};
    ReadBytes(file, countBytes, sizeof(countBytes));
    // The button-file count is a little-endian u16, at most 65535. Each frame needs its 4-byte
    // button header left in the file.
    const uint32_t count = countBytes[0] | static_cast<uint32_t>(countBytes[1]) << 8;
    Reset(kForward | kLoop);
    for (uint32_t i = 0; i < count && BytesLeft(file) >= kButtonHeaderBytes; ++i) {
        Image* image = new Image(1, 1, 8, 0);
        // Depth 16 is passed on as 15 here too, and every frame gets a delay of 1.
        if (!image->LoadBTNAt(file, depth == 16 ? 15 : depth)) {
            delete image;
            break;
        }
        AddFrame(image, 1.0f);
    }
    return true;
}
