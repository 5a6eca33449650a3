// Plug-in libraries for the loading tests, one per QV_FAKE_PLUGIN kind: the recording fakes
// behind GetInterface, variants whose initialisation fails, one whose GetInterface gives null
// and one without GetInterface. Each names its interface's kind (GetPluginKind), or the kind
// QV_FAKE_KIND claims; those without an interface name none unless told. Each tells the
// service "PluginLog" (when registered) what happens to it: "<kind>.Init", "<kind>.Exit",
// "<kind>.Release", "<kind>.Unloaded". With QV_FAKE_LATE_STATIC the renderer lists its vertex
// buffers in a static made with the first.
#include "app/KMusic.h"
#include "app/PluginInterface.h"
#include "support/FakeInput.h"
#include "support/FakeRenderer.h"
#include "support/FakeSound.h"

#include <algorithm>
#include <string>
#include <vector>

#define QV_PLUGIN_ENTRY extern "C" __attribute__((visibility("default")))

namespace {

QV::IEnvironment* locator = nullptr;

[[maybe_unused]] void Report(const std::string& what)
{
    if (!locator)
        return;
    if (QV::IService* log = locator->GetService("PluginLog"))
        log->ProcessEvent(what.c_str(), nullptr);
}

template <typename Base>
class Logged : public Base {
public:
    explicit Logged(const char* pluginKind) : kind(pluginKind) {}
    ~Logged() override { Report(kind + ".Unloaded"); }
    void SetEnvironment(QV::IEnvironment* environment) override
    {
        if (environment)
            locator = environment;
        Base::SetEnvironment(environment);
    }
    void Exit() override
    {
        Report(kind + ".Exit");
        Base::Exit();
    }

    std::string kind;
};

#if defined(QV_FAKE_RENDERER)
typedef KRenderer Interface;
class Plugin : public Logged<FakeRenderer> {
public:
    Plugin() : Logged<FakeRenderer>("renderer") { initializeResult = QV_FAKE_INIT_RESULT; }
    bool Initialize(int w, int h, int bits, HWND wnd, int flags, QV::IEnvironment* env) override
    {
        locator = env;
        Report("renderer.Init");
        return FakeRenderer::Initialize(w, h, bits, wnd, flags, env);
    }
    void Release() override
    {
        Report("renderer.Release");
        FakeRenderer::Release();
    }
    void ReleaseAssets() override
    {
        Report("renderer.ReleaseAssets");
        FakeRenderer::ReleaseAssets();
    }
#if defined(QV_FAKE_LATE_STATIC)
    // The buffers are listed in a static made with the first one, as a renderer makes its
    // caches on first need: after the plug-in became a service.
    KVertexBuffer* CreateVertexBuffer(Mesh::IMesh* mesh, uint32_t format) override
    {
        KVertexBuffer* buffer = FakeRenderer::CreateVertexBuffer(mesh, format);
        Buffers().push_back(buffer);
        return buffer;
    }
    void DestroyVertexBuffer(KVertexBuffer* buffer) override
    {
        std::vector<KVertexBuffer*>& buffers = Buffers();
        buffers.erase(std::remove(buffers.begin(), buffers.end(), buffer), buffers.end());
        FakeRenderer::DestroyVertexBuffer(buffer);
    }
    static std::vector<KVertexBuffer*>& Buffers()
    {
        static std::vector<KVertexBuffer*> buffers;
        return buffers;
    }
#endif
};
#elif defined(QV_FAKE_INPUT)
typedef KInput Interface;
class Plugin : public Logged<FakeInput> {
public:
    Plugin() : Logged<FakeInput>("input") { initResult = QV_FAKE_INIT_RESULT; }
    using FakeInput::Init;
    bool Init(QV::IEnvironment* env, HWND wnd) override
    {
        locator = env;
        Report("input.Init");
        return FakeInput::Init(env, wnd);
    }
};
#elif defined(QV_FAKE_SOUND)
typedef KSound Interface;
class Plugin : public Logged<FakeSound> {
public:
    Plugin() : Logged<FakeSound>("sound") { initResult = QV_FAKE_INIT_RESULT; }
    using FakeSound::Init;
    bool Init(QV::IEnvironment* env, HWND wnd, int bits) override
    {
        locator = env;
        Report("sound.Init");
        return FakeSound::Init(env, wnd, bits);
    }
};
#elif defined(QV_FAKE_MUSIC)
typedef KMusic Interface;
class RecordingMusic : public KMusic {
public:
    using KMusic::Init;
    bool Init(QV::IEnvironment* env, HWND) override
    {
        locator = env;
        Report("music.Init");
        return QV_FAKE_INIT_RESULT;
    }
    bool SetVolume(int volume) override
    {
        Report("music.SetVolume " + std::to_string(volume));
        return true;
    }
};
class Plugin : public Logged<RecordingMusic> {
public:
    Plugin() : Logged<RecordingMusic>("music") {}
};
#endif

}  // namespace

#if defined(QV_FAKE_KIND)
QV_PLUGIN_ENTRY const char* GetPluginKind()
{
    return QV_FAKE_KIND;
}
#elif !defined(QV_FAKE_NULL_INTERFACE) && !defined(QV_FAKE_NO_INTERFACE)
QV_PLUGIN_ENTRY const char* GetPluginKind()
{
    return tPluginKind<Interface>::name;
}
#endif

#if defined(QV_FAKE_NULL_INTERFACE)
QV_PLUGIN_ENTRY void* GetInterface()
{
    return nullptr;
}
#elif !defined(QV_FAKE_NO_INTERFACE)
QV_PLUGIN_ENTRY Plugin* GetInterface()
{
    static Plugin plugin;
    return &plugin;
}
#endif
