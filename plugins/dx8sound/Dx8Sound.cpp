/*
 * Drives SDL2 audio output for the engine's sound interface. Init starts the audio subsystem,
 * opens a device whose callback mixes under the plug-in's mutex, builds the mixer at the device's
 * rate and loads each sound asset; Exit undoes these steps. Play looks up a handle among the
 * loaded assets and starts a mixer voice, while SetVolume and StopAll pass on to the mixer under
 * the same mutex. That mutex is the only guard between the caller's thread and SDL's audio thread,
 * which runs MixCallback.
 */
#include "dx8sound/Dx8Sound.h"

#include "app/IAssetLoader.h"
#include "app/PluginInterface.h"
#include "core/FindService.h"
#include "core/Log.h"
#include "io/FileStream.h"
#include "win/AppPath.h"

#include "plat/export.h"
#include "plat/thread_signals.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

using Kelvra::Asset::ASSET_SOUND;
using Kelvra::Asset::IAssetLoader;

bool CDx8Sound::Init(QV::IEnvironment* environment, HWND, int)
{
    // A second Init while the device is open changes nothing.
    if (device)
        return true;
    // Ctrl+C and SIGTERM are the program's (the platform turns them into a close); SDL would
    // otherwise take them for a quit event nobody reads. The threads SDL and the sound
    // server's library start here are born with them blocked.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    plat::TerminationSignalsBlocked blocked;
    alsaMessages.Silence();
    // Each failure path undoes what came before it: first the audio subsystem, then the ALSA
    // handler.
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        LogError("DX8Sound: no audio output (%s): the game runs silent", SDL_GetError());
        alsaMessages.Restore();
        return false;
    }
    SDL_AudioSpec wanted{};
    wanted.freq = OUTPUT_RATE;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 2;
    wanted.samples = 1024;
    wanted.callback = &CDx8Sound::MixCallback;
    wanted.userdata = this;
    SDL_AudioSpec obtained{};
    // No changes allowed: SDL converts to whatever the device really takes.
    SDL_AudioDeviceID opened = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    if (opened == 0) {
        LogError("DX8Sound: no audio device (%s): the game runs silent", SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        alsaMessages.Restore();
        return false;
    }

    locator = environment;
    {
        std::lock_guard<std::mutex> guard(lock);
        // The mixer is built at the rate the device reported, with whatever effects volume a
        // SetVolume before Init stored.
        mixer.reset(new CSoundMixer(obtained.freq));
        mixer->SetVolume(effectsVolume);
    }
    // device is set before LoadSounds and before the unpause at the end; SDL opens a device
    // paused, so MixCallback cannot run any earlier.
    device = opened;
    LoadSounds();
    if (const char* path = std::getenv("PIMBLE_SOUND_LOG")) {
        // An empty value writes no log, and a failed open is reported while Init still succeeds.
        if (*path && !(playLog = std::fopen(path, "a")))
            LogError("DX8Sound: cannot write the play log %s", path);
    }
    SDL_PauseAudioDevice(device, 0);
    return true;
}

void CDx8Sound::Exit()
{
    if (!device)
        return;
    // Ends the audio thread: no Mix runs after this.
    SDL_CloseAudioDevice(device);
    // Order matters here: the device is closed before the mixer is freed, and the sounds are
    // detached while locator can still find the AssetLoader.
    device = 0;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    alsaMessages.Restore();
    mixer.reset();
    ReleaseSounds();
    if (playLog) {
        std::fclose(playLog);
        playLog = nullptr;
    }
    locator = nullptr;
}

void CDx8Sound::LoadSounds()
{
    IAssetLoader* loader = QV::FindService<IAssetLoader>(locator, "AssetLoader");
    if (!loader) {
        LogWarning("DX8Sound: no AssetLoader, no sounds");
        return;
    }
    // Each asset that reads cleanly gets a CSoundAsset, whose address becomes the asset's entry;
    // one that fails is logged and skipped without affecting the rest.
    unsigned count = loader->GetAssetCount(ASSET_SOUND);
    for (unsigned index = 0; index < count; ++index) {
        std::string name = loader->GetAssetAttribute(ASSET_SOUND, index, "Name");
        std::string file = loader->GetAssetAttribute(ASSET_SOUND, index, "File");
        if (file.empty()) {
            LogError("DX8Sound: sound %s has no File", name.c_str());
            continue;
        }
        std::string path = AppPathString("%s", file.c_str());
        QV::IO::FileStream stream;
        if (!stream.Open(path.c_str(), STREAM_READ)) {
            LogError("DX8Sound: sound %s: cannot open %s", name.c_str(), path.c_str());
            continue;
        }
        auto sound = std::make_shared<tWavSound>();
        std::string error;
        if (!ReadWav(&stream, sound.get(), &error)) {
            LogError("DX8Sound: sound %s: %s: %s", name.c_str(), file.c_str(), error.c_str());
            continue;
        }
        sounds.emplace_back(new CSoundAsset(name, sound));
        loader->SetAsset(ASSET_SOUND, index, sounds.back().get());
    }
}

void CDx8Sound::ReleaseSounds()
{
    // Only entries that still carry one of ours are detached: the project may have changed.
    if (IAssetLoader* loader = QV::FindService<IAssetLoader>(locator, "AssetLoader")) {
        unsigned count = loader->GetAssetCount(ASSET_SOUND);
        for (unsigned index = 0; index < count; ++index) {
            Kelvra::Asset::KAsset* asset = loader->GetAssetByIndex(ASSET_SOUND, index);
            for (const auto& sound : sounds)
                if (asset == sound.get())
                    loader->SetAsset(ASSET_SOUND, index, nullptr);
        }
    }
    sounds.clear();
}

bool CDx8Sound::SetVolume(int volume, int channel)
{
    if (channel == CHANNEL_MUSIC) {
        // The music volume is only stored, while the effects volume is also kept for a mixer made
        // by a later Init.
        musicVolume = volume;  // no music plays through this plug-in
        return true;
    }
    if (channel != CHANNEL_EFFECTS)
        return false;
    effectsVolume = volume;
    std::lock_guard<std::mutex> guard(lock);
    if (mixer)
        mixer->SetVolume(volume);
    return true;
}

bool CDx8Sound::Play(tSoundHandle handle, int)
{
    if (!device || !handle)
        return false;
    // Only handles of our own sounds: anything else would be read as one.
    auto found = std::find_if(sounds.begin(), sounds.end(), [handle](const std::unique_ptr<CSoundAsset>& sound) {
        return reinterpret_cast<tSoundHandle>(sound.get()) == handle;
    });
    if (found == sounds.end())
        return false;
    if (playLog) {
        std::fprintf(playLog, "%s\n", (*found)->name.c_str());
        std::fflush(playLog);
    }
    // The log line is written before the lock is taken, so file output never holds up the audio
    // thread.
    std::lock_guard<std::mutex> guard(lock);
    return mixer && mixer->Play((*found)->sound);
}

bool CDx8Sound::StopAll()
{
    std::lock_guard<std::mutex> guard(lock);
    if (mixer)
        mixer->StopAll();
    return true;
}

void CDx8Sound::MixCallback(void* self, unsigned char* stream, int length)
{
    auto* sound = static_cast<CDx8Sound*>(self);
    std::lock_guard<std::mutex> guard(sound->lock);
    // A stereo 16-bit frame is 4 bytes, e.g. 4096 bytes give 1024 frames.
    size_t frames = static_cast<size_t>(length) / (2 * sizeof(int16_t));
    // Without a mixer the buffer is filled with silence rather than left as SDL gave it.
    if (sound->mixer)
        sound->mixer->Mix(reinterpret_cast<int16_t*>(stream), frames);
    else
        std::memset(stream, 0, static_cast<size_t>(length));
}

extern "C" QV_EXPORT const char* GetPluginKind()
{
    return tPluginKind<KSound>::name;
}

extern "C" QV_EXPORT KSound* GetInterface()
{
    // One instance for the process, built on the first call.
    static CDx8Sound sound;
    return &sound;
}
