// KMusic: a music plug-in's interface, and KNullMusic, the silent stand-in. A music plug-in
// exports GetInterface, which returns its one music object, registered as "Music".
#pragma once

#include "core/Service.h"

#include "plat/types.h"

class KMusic : public QV::Service::Service {
public:
    using QV::Service::Service::Init;

    virtual bool Init(QV::IEnvironment* environment, HWND window) = 0;
    // Exit (the service operation) stops the music; it may run twice.
    virtual bool SetVolume(int volume) = 0;
};

// Does nothing and answers success; not a service.
class KNullMusic : public KMusic {
public:
    static KNullMusic* Instance();

    using KMusic::Init;
    bool Init(QV::IEnvironment*, HWND) override { return true; }
    bool SetVolume(int) override { return true; }
};

// The one function a music plug-in exports.
typedef KMusic* (*tGetMusicInterface)();
