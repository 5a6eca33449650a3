// A sound for tests: records every call and answers from settable values.
#pragma once

#include "app/KSound.h"

#include <vector>

class FakeSound : public KSound {
public:
    bool initResult = true;
    int initCount = 0;
    int exitCount = 0;
    int stopAllCount = 0;
    int lastBits = 0;
    QV::IEnvironment* initEnvironment = nullptr;
    HWND initWindow = nullptr;
    std::vector<int> volumes;          // every SetVolume's volume, in order
    std::vector<tSoundHandle> played;  // every Play's sound, in order
    std::vector<int> events;           // ids of the global events received

    void OnEvent(const tGlobalEvent& event) override { events.push_back(event.id); }
    using KSound::Init;
    bool Init(QV::IEnvironment* environment, HWND window, int bits) override
    {
        ++initCount;
        initEnvironment = environment;
        initWindow = window;
        lastBits = bits;
        return initResult;
    }
    void Exit() override { ++exitCount; }
    bool SetVolume(int volume, int) override
    {
        volumes.push_back(volume);
        return true;
    }
    bool Play(tSoundHandle sound, int) override
    {
        played.push_back(sound);
        return true;
    }
    bool StopAll() override
    {
        ++stopAllCount;
        return true;
    }
};
