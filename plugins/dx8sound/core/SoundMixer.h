// CSoundMixer: the voices that play at once, mixed into interleaved stereo 16-bit output at
// one fixed rate. Sounds of other rates are stepped through at the ratio of the rates; mono
// sounds go to both sides. Volumes are 0 to 100. The mixer takes no lock: the audio output
// that calls Mix from its own thread holds its lock around every call.
#pragma once

#include "WavFile.h"

#include <cstdint>
#include <memory>
#include <vector>

class CSoundMixer {
public:
    // More voices than this: the oldest gives way.
    enum { MAX_VOICES = 32 };

    explicit CSoundMixer(int outputRate);

    // Starts one more voice of the sound; false for a sound without samples.
    bool Play(std::shared_ptr<const tWavSound> sound);
    void StopAll();
    // Clamped to 0..100.
    void SetVolume(int volume);
    int GetVolume() const { return volume; }
    size_t VoiceCount() const { return voices.size(); }

    // Fills `frames` stereo frames (2 × frames samples); voices that end are dropped.
    void Mix(int16_t* out, size_t frames);

private:
    struct tVoice {
        std::shared_ptr<const tWavSound> sound;
        uint64_t position = 0;  // in source frames, 16.16 fixed point
        uint64_t step = 0;
    };

    int outputRate;
    int volume = 100;
    std::vector<tVoice> voices;
};
