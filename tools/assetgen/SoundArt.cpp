// Sound synthesis by phase accumulation, so a pitch sweep stays click-free. Every sound
// starts and ends at silence through short fades.
#include "SoundArt.h"

#include <algorithm>
#include <cmath>

namespace AssetArt {

namespace {

constexpr float kTwoPi = 6.28318531f;

// A soft square: odd harmonics without the harsh edges of a true one.
float SoftSquare(float phase)
{
    return std::tanh(3.0f * std::sin(phase)) * 0.8f;
}

// Fades in over `attack` seconds and out over the last `release` seconds of `length`.
float Envelope(float t, float length, float attack, float release)
{
    const float in = std::min(1.0f, t / attack);
    const float out = std::min(1.0f, (length - t) / release);
    return std::max(0.0f, std::min(in, out));
}

int16_t Sample(float value)
{
    return static_cast<int16_t>(std::lround(std::clamp(value, -1.0f, 1.0f) * 32767.0f));
}

}  // namespace

std::vector<int16_t> SynthEatDot()
{
    const float length = 0.075f;
    const int count = static_cast<int>(length * kSoundRate);
    std::vector<int16_t> out(static_cast<size_t>(count));
    float phase = 0.0f;
    for (int i = 0; i < count; ++i) {
        const float t = float(i) / kSoundRate;
        const float frequency = 520.0f + 520.0f * (t / length);
        phase += kTwoPi * frequency / kSoundRate;
        out[static_cast<size_t>(i)] = Sample(0.42f * SoftSquare(phase) * Envelope(t, length, 0.004f, 0.03f));
    }
    return out;
}

std::vector<int16_t> SynthEatGhost()
{
    const float sweep = 0.32f, length = 0.5f;
    const int count = static_cast<int>(length * kSoundRate);
    std::vector<int16_t> out(static_cast<size_t>(count));
    float phase = 0.0f, bellPhase = 0.0f;
    for (int i = 0; i < count; ++i) {
        const float t = float(i) / kSoundRate;
        float value = 0.0f;
        if (t < sweep) {
            // Rising from 220 Hz to 1760 Hz with a quick warble on top.
            const float rise = 220.0f * std::pow(8.0f, t / sweep);
            const float frequency = rise * (1.0f + 0.08f * std::sin(kTwoPi * 28.0f * t));
            phase += kTwoPi * frequency / kSoundRate;
            value += 0.38f * SoftSquare(phase) * Envelope(t, sweep, 0.005f, 0.02f);
        }
        if (t >= sweep - 0.02f) {
            // A bell at the top of the sweep, dying away.
            const float bt = t - (sweep - 0.02f);
            bellPhase += kTwoPi * 1760.0f / kSoundRate;
            const float bell = std::sin(bellPhase) + 0.35f * std::sin(2.01f * bellPhase);
            value += 0.3f * bell * std::exp(-bt * 18.0f) * Envelope(t, length, 0.004f, 0.02f);
        }
        out[static_cast<size_t>(i)] = Sample(value);
    }
    return out;
}

}  // namespace AssetArt
