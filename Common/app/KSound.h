// KSound: the sound plug-in's interface, and KNullSound, the silent stand-in the framework
// installs when no sound plug-in can be used. The plug-in (dx8sound) exports GetInterface,
// which returns its one sound object; the object stays the plug-in's. It is a global-event
// listener first and a service second; the service part is registered as "Sound".
#pragma once

#include "core/GlobalEvent.h"
#include "core/Service.h"

#include "plat/types.h"

#include <cstdint>

// A playable sound as the sound assets carry it; 0 is none.
typedef intptr_t tSoundHandle;

class KSound : public IGlobalEventListener, public QV::Service::Service {
public:
    using QV::Service::Service::Init;

    // Opens the audio output for the window; bits is the sample depth (16). May run more than
    // once; a later call on a running sound changes nothing and answers true.
    virtual bool Init(QV::IEnvironment* environment, HWND window, int bits) = 0;
    // Exit (the service operation) closes the audio output; it runs before unloading and when
    // the service is removed, so a second call does nothing.

    // channel 1: the effects.
    virtual bool SetVolume(int volume, int channel) = 0;
    virtual bool Play(tSoundHandle sound, int flags) = 0;
    virtual bool StopAll() = 0;
};

// Does nothing and answers success; not a service.
class KNullSound : public KSound {
public:
    static KNullSound* Instance();

    void OnEvent(const tGlobalEvent&) override {}
    using KSound::Init;
    bool Init(QV::IEnvironment*, HWND, int) override { return true; }
    bool SetVolume(int, int) override { return true; }
    bool Play(tSoundHandle, int) override { return true; }
    bool StopAll() override { return true; }
};

// The one function a sound plug-in exports.
typedef KSound* (*tGetSoundInterface)();
