/*
 * Parses a RIFF/WAVE stream chunk by chunk. After the RIFF and WAVE tags it walks the chunk
 * headers, validates the fmt chunk and converts the first data chunk that follows it into signed
 * 16-bit samples, skipping unknown chunks. Every failure goes through Fail, which records the
 * reason and empties the output, and the first data chunk ends the read.
 */
#include "WavFile.h"

#include "io/IOStream.h"

#include <cstring>

namespace {

const uint32_t kMaxSampleRate = 384000;

bool Fail(std::string* error, const char* reason, tWavSound* out)
{
    if (error)
        *error = reason;
    *out = tWavSound();
    return false;
}

bool ReadTag(IIOStream* stream, char tag[4])
{
    return stream->ReadBlock(tag, 4) == 4;
}

// A failed seek would leave the position where it was and read the same bytes again.
bool Skip(IIOStream* stream, uint64_t count)
{
    // A zero count needs no seek; otherwise the call's failure value counts as a failed skip.
    return count == 0 || stream->SetPosition(static_cast<int64_t>(count), 1) != 0xFFFFFFFFu;
}

}  // namespace

bool ReadWav(IIOStream* stream, tWavSound* out, std::string* error)
{
    *out = tWavSound();
    if (!stream)
        return Fail(error, "no stream", out);

    uint64_t size = stream->GetSize();
    uint64_t position = stream->GetPosition();
    // end is never below the start position, and the check in the loop keeps every chunk between
    // the current position and end.
    uint64_t end = size > position ? size : position;

    char tag[4];
    if (!ReadTag(stream, tag) || std::memcmp(tag, "RIFF", 4) != 0)
        return Fail(error, "not a RIFF file", out);
    stream->ReadU32();  // the RIFF size; writers get it wrong often, the chunks are what count
    if (!ReadTag(stream, tag) || std::memcmp(tag, "WAVE", 4) != 0 || stream->Failed())
        return Fail(error, "not a WAVE file", out);

    bool haveFormat = false;
    uint16_t bits = 0;
    uint16_t blockAlign = 0;
    while (true) {
        if (!ReadTag(stream, tag))
            return Fail(error, haveFormat ? "no data chunk" : "no format chunk", out);
        uint32_t chunkSize = stream->ReadU32();
        if (stream->Failed())
            return Fail(error, "truncated chunk header", out);
        uint64_t at = stream->GetPosition();
        // at is checked first so that end - at cannot wrap, and a chunk claiming more bytes than
        // remain is rejected before anything is allocated.
        if (at > end || chunkSize > end - at)
            return Fail(error, "chunk runs past the end of the file", out);

        if (std::memcmp(tag, "fmt ", 4) == 0) {
            if (chunkSize < 16)
                return Fail(error, "format chunk too short", out);
            uint16_t formatTag = stream->ReadU16();
            uint16_t channels = stream->ReadU16();
            uint32_t rate = stream->ReadU32();
            stream->ReadU32();  // bytes per second, derived from the rest
            blockAlign = stream->ReadU16();
            bits = stream->ReadU16();
            if (stream->Failed())
                return Fail(error, "truncated format chunk", out);
            if (formatTag != 1)
                return Fail(error, "not PCM samples", out);
            if (channels != 1 && channels != 2)
                return Fail(error, "unsupported channel count", out);
            if (bits != 8 && bits != 16)
                return Fail(error, "unsupported sample size", out);
            if (rate == 0 || rate > kMaxSampleRate)
                return Fail(error, "unsupported sample rate", out);
            // This also rules out a zero blockAlign, which is divided by below: with the channels
            // and bits allowed, it is 1, 2 or 4.
            if (blockAlign != channels * bits / 8)
                return Fail(error, "block size does not match the format", out);
            out->channels = channels;
            out->sampleRate = static_cast<int>(rate);
            haveFormat = true;
            // Any fmt bytes past the 16 already read, plus the pad byte of an odd-sized chunk, are
            // skipped; e.g. a size of 18 skips 2.
            if (!Skip(stream, chunkSize - 16 + (chunkSize & 1)))
                return Fail(error, "no data chunk", out);
        } else if (std::memcmp(tag, "data", 4) == 0) {
            if (!haveFormat)
                return Fail(error, "data chunk before the format chunk", out);
            // Bounded by the bytes the file holds (checked above), never by the field alone.
            uint32_t count = chunkSize / blockAlign * blockAlign;
            // count is chunkSize rounded down to whole frames, e.g. 1001 bytes with blockAlign 4
            // give 1000.
            std::vector<uint8_t> bytes(count);
            if (count && stream->ReadBlock(bytes.data(), count) != count)
                return Fail(error, "truncated data chunk", out);
            // 8-bit samples are unsigned around 128, so 128 maps to 0, 0 to -32768 and 255 to
            // 32512; 16-bit samples are little-endian.
            if (bits == 8) {
                out->samples.resize(count);
                for (uint32_t i = 0; i < count; ++i)
                    out->samples[i] = static_cast<int16_t>((bytes[i] - 128) * 256);
            } else {
                out->samples.resize(count / 2);
                for (uint32_t i = 0; i < count / 2; ++i)
                    out->samples[i] = static_cast<int16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
            }
            // No chunks after the first data chunk are read.
            return true;
        } else {
            // An odd-sized chunk carries a pad byte, so 17 bytes skip 18.
            if (!Skip(stream, static_cast<uint64_t>(chunkSize) + (chunkSize & 1)))
                return Fail(error, "no data chunk", out);
        }
    }
}
