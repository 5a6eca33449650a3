// The sound plug-in's WAV reader over byte fixtures: the formats it takes, the chunks it
// skips, and a clear failure for each kind of damage.
#include "dx8sound/core/WavFile.h"

#include "io/MemoryStream.h"
#include "plugins/WavBuilder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Wraps the bytes in a MemoryStream and reads them with ReadWav.
bool Read(const std::vector<uint8_t>& bytes, tWavSound* sound, std::string* error)
{
    MemoryStream stream(bytes.data(), static_cast<uint32_t>(bytes.size()), 1);
    return ReadWav(&stream, sound, error);
}

}  // namespace

TEST(WavFile, ReadsSixteenAndEightBitPcmIntoSignedSamples)
{
    tWavSound sound;
    std::string error;
    WavBuilder mono;
    // 16-bit samples are little-endian and signed: 01 00 is 1, FF FF is -1, and 00 80 is -32768.
    mono.Header().Format(1, 22050, 16).Data({0x01, 0x00, 0xFF, 0xFF, 0x00, 0x80});
    ASSERT_TRUE(Read(mono.bytes, &sound, &error)) << error;
    EXPECT_EQ(sound.channels, 1);
    EXPECT_EQ(sound.sampleRate, 22050);
    EXPECT_EQ(sound.samples, (std::vector<int16_t>{1, -1, -32768}));

    WavBuilder stereo;
    // 8-bit samples are unsigned around 128 and come out as (byte - 128) * 256: 0x80 is 0, 0xFF is
    // 127 * 256, 0x00 is -128 * 256, and 0x81 is 256. Four samples over two channels make two
    // frames.
    stereo.Header().Format(2, 11025, 8).Data({0x80, 0xFF, 0x00, 0x81});
    ASSERT_TRUE(Read(stereo.bytes, &sound, &error)) << error;
    EXPECT_EQ(sound.channels, 2);
    EXPECT_EQ(sound.FrameCount(), 2u);
    EXPECT_EQ(sound.samples, (std::vector<int16_t>{0, 127 * 256, -128 * 256, 256}));
}

TEST(WavFile, SkipsOtherChunksWithTheirPadByteAndAWiderFormatChunk)
{
    WavBuilder file;
    // A chunk of odd size 3 is followed by a pad byte, so four bytes must be skipped to reach the
    // next tag.
    file.Header().Tag("LIST").U32(3).Bytes({'a', 'b', 'c', 0});  // odd size, one pad byte
    // A format chunk of 18 bytes holds the 16 the reader uses plus two more that it must skip.
    file.Tag("fmt ").U32(18).U16(1).U16(1).U32(8000).U32(16000).U16(2).U16(16).U16(0);
    // The fact chunk is skipped by its size. Of the five data bytes, 10 00 and 20 00 become 0x10
    // and 0x20, and the lone 30 is dropped.
    file.Tag("fact").U32(4).U32(2).Data({0x10, 0x00, 0x20, 0x00, 0x30});  // half a frame at the end
    tWavSound sound;
    std::string error;
    ASSERT_TRUE(Read(file.bytes, &sound, &error)) << error;
    EXPECT_EQ(sound.sampleRate, 8000);
    EXPECT_EQ(sound.samples, (std::vector<int16_t>{0x10, 0x20}));
}

TEST(WavFile, DamagedFilesFailWithAReasonAndLeaveNothing)
{
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* reason;
    };
    std::vector<Case> cases;
    // An empty stream fails as not RIFF rather than as a truncated header.
    cases.push_back({"empty", {}, "not a RIFF file"});
    cases.push_back({"other file", WavBuilder().Tag("OggS").U32(0).Tag("WAVE").bytes, "not a RIFF file"});
    cases.push_back({"not wave", WavBuilder().Tag("RIFF").U32(0).Tag("AVI ").bytes, "not a WAVE file"});
    cases.push_back({"header only", WavBuilder().Header().bytes, "no format chunk"});
    cases.push_back({"no data", WavBuilder().Header().Format(1, 8000, 16).bytes, "no data chunk"});
    cases.push_back({"data first", WavBuilder().Header().Data({0, 0}).Format(1, 8000, 16).bytes,
                     "data chunk before the format chunk"});
    cases.push_back({"compressed", WavBuilder().Header().Format(1, 8000, 16, 2).Data({0, 0}).bytes, "not PCM samples"});
    cases.push_back(
        {"three channels", WavBuilder().Header().Format(3, 8000, 16).Data({0, 0}).bytes, "unsupported channel count"});
    cases.push_back(
        {"no channels", WavBuilder().Header().Format(0, 8000, 16).Data({0, 0}).bytes, "unsupported channel count"});
    cases.push_back(
        {"24 bits", WavBuilder().Header().Format(1, 8000, 24).Data({0, 0, 0}).bytes, "unsupported sample size"});
    cases.push_back({"rate 0", WavBuilder().Header().Format(1, 0, 16).Data({0, 0}).bytes, "unsupported sample rate"});
    // alignDelta 1 writes a block size of 5 where two 16-bit channels give 4.
    cases.push_back({"bad block size", WavBuilder().Header().Format(2, 8000, 16, 1, 1).Data({0, 0, 0, 0}).bytes,
                     "block size does not match the format"});
    // A format chunk of 8 bytes is shorter than the 16 that Format writes.
    cases.push_back(
        {"short format", WavBuilder().Header().Tag("fmt ").U32(8).U32(0).U32(0).bytes, "format chunk too short"});
    // The size field is cut after two of its four bytes.
    cases.push_back(
        {"cut in a chunk header", WavBuilder().Header().Tag("fmt ").U16(16).bytes, "truncated chunk header"});
    // A size field far beyond the file must not be trusted for an allocation.
    cases.push_back({"huge data size",
                     WavBuilder().Header().Format(1, 8000, 16).Tag("data").U32(0xFFFFFFF0u).U32(0).bytes,
                     "chunk runs past the end of the file"});
    // Nothing follows the header of a chunk claiming 0x7FFFFFFF bytes.
    cases.push_back({"huge other chunk", WavBuilder().Header().Tag("junk").U32(0x7FFFFFFFu).bytes,
                     "chunk runs past the end of the file"});
    // An odd chunk ending the file without its pad byte.
    cases.push_back({"missing pad", WavBuilder().Header().Format(1, 8000, 16).Tag("junk").U32(1).Bytes({7}).bytes,
                     "no data chunk"});

    for (const Case& c : cases) {
        tWavSound sound;
        // channels starts at 9 so that the check below proves a failed read resets the sound
        // rather than leaving it as it was.
        sound.channels = 9;
        std::string error;
        EXPECT_FALSE(Read(c.bytes, &sound, &error)) << c.name;
        EXPECT_EQ(error, c.reason) << c.name;
        EXPECT_EQ(sound.channels, 0) << c.name;
        EXPECT_TRUE(sound.samples.empty()) << c.name;
    }
    tWavSound sound;
    std::string error;
    // A null stream is refused as well; its error text is not checked.
    EXPECT_FALSE(ReadWav(nullptr, &sound, &error));
}
