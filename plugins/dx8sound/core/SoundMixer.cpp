/*
 * Keeps a list of playing voices, each a shared sample buffer with a 16.16 fixed-point read
 * position, and mixes them into stereo output. Play appends a voice; Mix advances every voice by
 * its step for each output frame and removes voices that have run past their last frame.
 */
#include "SoundMixer.h"

#include <algorithm>

// A rate of at least 1 keeps the division in Play defined.
CSoundMixer::CSoundMixer(int rate) : outputRate(rate > 0 ? rate : 1)
{
}

bool CSoundMixer::Play(std::shared_ptr<const tWavSound> sound)
{
    if (!sound || sound->FrameCount() == 0 || sound->sampleRate <= 0)
        return false;
    if (voices.size() >= MAX_VOICES)
        voices.erase(voices.begin());
    tVoice voice;
    voice.sound = std::move(sound);
    // Source frames per output frame in 16.16; e.g. 22050 against 44100 gives 32768, which is half
    // a frame.
    voice.step = (static_cast<uint64_t>(voice.sound->sampleRate) << 16) / static_cast<uint64_t>(outputRate);
    if (voice.step == 0)
        voice.step = 1;
    voices.push_back(std::move(voice));
    return true;
}

void CSoundMixer::StopAll()
{
    voices.clear();
}

void CSoundMixer::SetVolume(int value)
{
    volume = std::min(100, std::max(0, value));
}

void CSoundMixer::Mix(int16_t* out, size_t frames)
{
    // Summed in 32 bits so that voices can add past the 16-bit range before the scaling and
    // clamping below.
    std::vector<int32_t> sum(frames * 2, 0);
    for (tVoice& voice : voices) {
        const tWavSound& sound = *voice.sound;
        size_t length = sound.FrameCount();
        for (size_t i = 0; i < frames; ++i) {
            size_t frame = static_cast<size_t>(voice.position >> 16);
            if (frame >= length)
                break;
            const int16_t* source = &sound.samples[frame * sound.channels];
            int left = source[0];
            int right = sound.channels == 2 ? source[1] : source[0];
            sum[2 * i] += left;
            sum[2 * i + 1] += right;
            voice.position += voice.step;
        }
    }
    for (size_t i = 0; i < frames * 2; ++i) {
        int32_t value = sum[i] * volume / 100;
        out[i] = static_cast<int16_t>(std::min<int32_t>(32767, std::max<int32_t>(-32768, value)));
    }
    voices.erase(std::remove_if(voices.begin(), voices.end(),
                                [](const tVoice& voice) {
                                    return (voice.position >> 16) >= voice.sound->FrameCount();
                                }),
                 voices.end());
}
