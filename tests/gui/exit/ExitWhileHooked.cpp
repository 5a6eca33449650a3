// A program that ends with exit() in the middle of its life, as Xlib ends one whose display
// went away: the renderer, input and sound plug-ins (the test fakes) are loaded and registered,
// the GUI displayer listens to the input, and a state holds a vertex buffer of the renderer.
// Its exit status is the one exit() was given; a crash or a sanitizer report while the statics
// are torn down is the fault this looks for.
//
// Usage: qvexitwhilehooked <status> [<renderer library in the tests folder>]
#include "app/KFrameApp.h"
#include "core/Environment.h"
#include "core/FindService.h"
#include "gui/ComponentDisplayer.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

std::string PluginPath(const char* name)
{
    return std::string(QV_TEST_DIR) + "/" + name + ".dll";
}

KRenderer* Renderer()
{
    return QV::FindService<KRenderer>(QV::Service::Environment::Instance(), "Renderer");
}

// Holds a vertex buffer while stacked and gives it back when exited, as a level does.
class BufferState : public IGameState<KRenderer> {
public:
    void Init() override { buffer = Renderer()->CreateVertexBuffer(nullptr, 0x152); }
    void Exit() override
    {
        if (KRenderer* renderer = Renderer())
            renderer->DestroyVertexBuffer(buffer);
    }
    void Render(KRenderer*) override {}
    ICloneAble* Clone() override { return new BufferState(*this); }

private:
    KVertexBuffer* buffer = nullptr;
};

class HookedApp : public CKFrameApp {
public:
    void Render(KRenderer*) override {}
    void Update(float) override {}
};

// The one application object, made during static initialisation as a program's is.
HookedApp app;

}  // namespace

int main(int argc, char** argv)
{
    int status = argc > 1 ? std::atoi(argv[1]) : 0;
    const char* rendererLibrary = argc > 2 ? argv[2] : "fake_renderer";
    CGUIComponentDisplayer::Instance();
    app.LoadRenderer(PluginPath(rendererLibrary).c_str());
    if (!app.GetRenderer()) {
        std::fprintf(stderr, "no renderer\n");
        return 100;
    }
    app.GetRenderer()->Initialize(640, 480, 16, nullptr, 0, QV::Service::Environment::Instance());
    if (!app.LoadInput(PluginPath("fake_input").c_str()) || !app.LoadSound(PluginPath("fake_sound").c_str())) {
        std::fprintf(stderr, "no input or sound\n");
        return 100;
    }
    app.PushState(new BufferState);
    std::exit(status);
}
