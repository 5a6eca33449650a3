// CDx8Sound: the sound plug-in's KSound. Init opens an SDL2 audio output (stereo, signed 16
// bits) and reads every "Sound" asset of the asset loader with ReadWav, attaching a
// CSoundAsset to each; a sound that cannot be read is logged and left out. Play starts a voice
// of the mixer, which SDL's audio thread drains under the plug-in's lock. Exit closes the
// output and detaches and frees the sounds. Without an audio device Init fails, saying so in
// one line (ALSA's own messages kept off stderr), and the framework puts the silent sound in
// its place.
//
// PIMBLE_SOUND_LOG=<file>: every Play of a sound appends its asset's name as one line there,
// so that headless runs can tell what was played.
#pragma once

#include "dx8sound/AlsaMessages.h"
#include "dx8sound/SoundAsset.h"
#include "dx8sound/core/SoundMixer.h"

#include "app/KSound.h"

#include <cstdio>
#include <memory>
#include <mutex>
#include <vector>

class CDx8Sound : public KSound {
public:
    // The mixing rate asked of the device.
    static const int OUTPUT_RATE = 44100;
    enum { CHANNEL_EFFECTS = 1, CHANNEL_MUSIC = 2 };

    void OnEvent(const tGlobalEvent&) override {}
    using KSound::Init;
    bool Init(QV::IEnvironment* environment, HWND window, int bits) override;
    void Exit() override;
    bool SetVolume(int volume, int channel) override;
    bool Play(tSoundHandle sound, int flags) override;
    bool StopAll() override;

private:
    static void MixCallback(void* self, unsigned char* stream, int length);
    void LoadSounds();
    void ReleaseSounds();

    QV::IEnvironment* locator = nullptr;
    unsigned device = 0;  // the SDL audio device, 0 while closed
    std::mutex lock;      // the mixer's, held by the audio thread around every Mix
    std::unique_ptr<CSoundMixer> mixer;
    std::vector<std::unique_ptr<CSoundAsset>> sounds;
    std::FILE* playLog = nullptr;
    CAlsaMessages alsaMessages;
    int effectsVolume = 100;
    int musicVolume = 100;
};
