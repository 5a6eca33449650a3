// Test helper: WAV files byte by byte, so that each test can build exactly the file it needs.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Appends little-endian fields to bytes; every method returns the builder, so a whole file is one
// chain.
struct WavBuilder {
    std::vector<uint8_t> bytes;

    WavBuilder& Tag(const char* tag)
    {
        // Copies exactly four characters, so tag must have at least four.
        bytes.insert(bytes.end(), tag, tag + 4);
        return *this;
    }
    WavBuilder& U16(uint16_t v)
    {
        // Low byte first: 0x1234 becomes 34 12.
        bytes.push_back(v & 0xFF);
        bytes.push_back(v >> 8);
        return *this;
    }
    WavBuilder& U32(uint32_t v)
    {
        U16(v & 0xFFFF);
        return U16(v >> 16);
    }
    WavBuilder& Bytes(std::vector<uint8_t> more)
    {
        bytes.insert(bytes.end(), more.begin(), more.end());
        return *this;
    }
    // The RIFF size is written as 0, not the length of the file.
    WavBuilder& Header() { return Tag("RIFF").U32(0).Tag("WAVE"); }
    WavBuilder& Format(uint16_t channels, uint32_t rate, uint16_t bits, uint16_t formatTag = 1, int alignDelta = 0)
    {
        // The block size is channels * bits / 8 plus alignDelta, e.g. 2 * 16 / 8 = 4. A nonzero
        // delta writes a mismatching one, and the byte rate follows it as rate * align.
        uint16_t align = static_cast<uint16_t>(channels * bits / 8 + alignDelta);
        return Tag("fmt ").U32(16).U16(formatTag).U16(channels).U32(rate).U32(rate * align).U16(align).U16(bits);
    }
    WavBuilder& Data(std::vector<uint8_t> samples)
    {
        // The size is the sample byte count, and no pad byte is added after an odd count.
        Tag("data").U32(static_cast<uint32_t>(samples.size()));
        return Bytes(samples);
    }
};

// A 16-bit mono WAV of `frames` samples that all have one value.
inline std::vector<uint8_t> ConstantWav(uint32_t rate, uint32_t frames, int16_t value)
{
    std::vector<uint8_t> samples;
    for (uint32_t i = 0; i < frames; ++i) {
        // Each value is written low byte first, e.g. -2 as FE FF.
        samples.push_back(static_cast<uint8_t>(value & 0xFF));
        samples.push_back(static_cast<uint8_t>((value >> 8) & 0xFF));
    }
    return WavBuilder().Header().Format(1, rate, 16).Data(samples).bytes;
}
