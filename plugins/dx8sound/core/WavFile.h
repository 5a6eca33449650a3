// WAV files as the sound assets carry them: RIFF/WAVE with PCM samples of 8 or 16 bits, one or
// two channels. ReadWav takes them from an engine stream into signed 16-bit samples, and
// fails with a reason for anything else, so one bad asset cannot stop the others.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct IIOStream;

struct tWavSound {
    int channels = 0;
    int sampleRate = 0;
    std::vector<int16_t> samples;  // interleaved when there are two channels

    size_t FrameCount() const { return channels ? samples.size() / channels : 0; }
};

// Reads from the stream's position to its end; on failure `error` says why and `out` is empty.
bool ReadWav(IIOStream* stream, tWavSound* out, std::string* error);
