// The sound plug-in's mixer: voices summed with the volume and clamped, mono to both sides,
// other rates stepped through, voices that end or give way, and silence after StopAll.
#include "dx8sound/core/SoundMixer.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Samples are interleaved by channel, so a stereo frame is two samples.
std::shared_ptr<const tWavSound> MakeSound(int channels, int rate, std::vector<int16_t> samples)
{
    auto sound = std::make_shared<tWavSound>();
    sound->channels = channels;
    sound->sampleRate = rate;
    sound->samples = std::move(samples);
    return sound;
}

std::vector<int16_t> Mix(CSoundMixer& mixer, size_t frames)
{
    // Output is stereo, two samples per frame. It is pre-filled with 12345 so any frame the mixer
    // left unwritten shows up instead of passing as silence.
    std::vector<int16_t> out(frames * 2, 12345);
    mixer.Mix(out.data(), frames);
    return out;
}

}  // namespace

TEST(SoundMixer, MonoGoesToBothSidesAndEndsInSilence)
{
    CSoundMixer mixer(8000);
    ASSERT_TRUE(mixer.Play(MakeSound(1, 8000, {100, -200})));
    // Each mono sample is copied to left and right. The third frame lies past the sound's two
    // frames and must be 0, not left at 12345.
    EXPECT_EQ(Mix(mixer, 3), (std::vector<int16_t>{100, 100, -200, -200, 0, 0}));
    EXPECT_EQ(mixer.VoiceCount(), 0u) << "a voice that ended is dropped";
    EXPECT_EQ(Mix(mixer, 1), (std::vector<int16_t>{0, 0}));
}

TEST(SoundMixer, VoicesAddUpScaledByTheVolumeAndClamp)
{
    CSoundMixer mixer(8000);
    auto loud = MakeSound(2, 8000, {30000, -30000, 1000, -1000});
    mixer.Play(loud);
    mixer.Play(loud);
    // Two full-volume copies add up: 30000 + 30000 = 60000 clamps to 32767 and -60000 clamps to
    // -32768, while 1000 + 1000 = 2000 fits.
    EXPECT_EQ(Mix(mixer, 2), (std::vector<int16_t>{32767, -32768, 2000, -2000}));

    struct Case {
        int set;
        int effective;
        int16_t sample;
    };
    // Each row is the volume set, the volume read back and the mix of a single sample of 1000. 50
    // gives 500, -5 is held at 0, and 150 is held at 100, which leaves 1000 unscaled.
    const Case volumes[] = {{50, 50, 500}, {20, 20, 200}, {0, 0, 0}, {-5, 0, 0}, {150, 100, 1000}};
    for (const Case& c : volumes) {
        mixer.SetVolume(c.set);
        EXPECT_EQ(mixer.GetVolume(), c.effective) << c.set;
        mixer.Play(MakeSound(1, 8000, {1000}));
        EXPECT_EQ(Mix(mixer, 1)[0], c.sample) << c.set;
    }
}

TEST(SoundMixer, OtherRatesAreSteppedThroughAtTheirRatio)
{
    CSoundMixer mixer(22050);
    mixer.Play(MakeSound(1, 11025, {1, 2, 3}));
    std::vector<int16_t> out = Mix(mixer, 8);
    // 11025 into 22050 is 1:2, so each source frame fills two stereo frames, four values. After
    // three source frames the sound has ended and the rest is 0.
    EXPECT_EQ(out, (std::vector<int16_t>{1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 0, 0, 0, 0}));

    mixer.Play(MakeSound(1, 44100, {1, 2, 3, 4}));
    out = Mix(mixer, 2);
    // 44100 into 22050 steps two source frames per output frame, taking 1 and 3.
    EXPECT_EQ(out, (std::vector<int16_t>{1, 1, 3, 3}));
}

TEST(SoundMixer, StopAllSilencesAndTheOldestVoiceGivesWay)
{
    CSoundMixer mixer(8000);
    std::vector<int16_t> longSound(100, 1);
    // Five more voices than allowed are started. The count stays at MAX_VOICES, and since each
    // voice adds 1, the mixed sample equals MAX_VOICES.
    for (int i = 0; i < CSoundMixer::MAX_VOICES + 5; ++i)
        mixer.Play(MakeSound(1, 8000, longSound));
    EXPECT_EQ(mixer.VoiceCount(), static_cast<size_t>(CSoundMixer::MAX_VOICES));
    EXPECT_EQ(Mix(mixer, 1)[0], CSoundMixer::MAX_VOICES);
    mixer.StopAll();
    EXPECT_EQ(mixer.VoiceCount(), 0u);
    EXPECT_EQ(Mix(mixer, 1)[0], 0);

    // Null, empty and zero-channel sounds are refused and add no voice.
    EXPECT_FALSE(mixer.Play(nullptr));
    EXPECT_FALSE(mixer.Play(MakeSound(1, 8000, {})));
    EXPECT_FALSE(mixer.Play(MakeSound(0, 8000, {1})));
    EXPECT_EQ(mixer.VoiceCount(), 0u);
}
