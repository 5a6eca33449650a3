/*
 * Starts and stops the game application. The constructor reads the asset project; InitInstance
 * then starts the frame, the renderer, input and sound in that order, and stops at the first
 * required one that fails with its reason logged and exit code 1. After that it registers with the
 * GUI displayer and enters the main menu state. Each frame Render clears the target, draws the
 * states and gives the GUI displayer the renderer, viewport and screen size before it displays.
 * ExitInstance pops the states first and only then cuts the displayer's links, because the
 * displayer outlives the application.
 */
#include "Pimbleland.h"

#include "FilePaths.h"
#include "GSMenu.h"
#include "app/AppData.h"
#include "core/Environment.h"
#include "core/Log.h"
#include "gui/ComponentDisplayer.h"
#include "math/Material.h"
#include "win/AppPath.h"

namespace {

const int SCREEN_WIDTH = 640;
const int SCREEN_HEIGHT = 480;
const int SCREEN_BITS = 16;
// Minification and magnification filters: bilinear.
const int STATE_MIN_FILTER = 22;
const int STATE_MAG_FILTER = 23;
const uint32_t FILTER_BILINEAR = 26;
const int EFFECTS_VOLUME = 20;

QV::IEnvironment* Locator()
{
    return QV::Service::Environment::Instance();
}

const char* const ASSET_PROJECT = "pimbleland.assetproject";
const char* const INPUT_LIBRARY = "dxinput.dll";
const char* const SOUND_LIBRARY = "dx8sound.dll";

}  // namespace

CPimbleland::CPimbleland()
{
    // Only the result is kept here; InitInstance refuses to start when it is false.
    projectLoaded = Kelvra::Asset::InitAppData(ASSET_PROJECT, "");
}

std::string CPimbleland::LibraryPath(const char* library)
{
    return AppPathString("%s", library);
}

bool CPimbleland::FailStart(const std::string& reason)
{
    LogError("Pimbleland: start-up failed: %s", reason.c_str());
    exitCode = 1;
    return false;
}

std::string CPimbleland::ProjectProblem() const
{
    std::string file = AppPathString("%s", ASSET_PROJECT);
    // A path that does not exist reads as missing; any other failure as unreadable.
    return ShownPath(file) + (KindOfPath(file) == PATH_NOTHING ? " is missing" : " cannot be read");
}

bool CPimbleland::InitInstance()
{
    // The frame must be up first, since the renderer is initialised on its window.
    if (!CKFrameApp::InitInstance())
        return FailStart("the application frame did not start");
    // Without it there are no pictures, fonts or models: a menu without text.
    if (!projectLoaded)
        return FailStart("no asset project: " + ProjectProblem());
    LoadRenderer(LibraryPath("dx8renderer.dll").c_str());
    // LoadRenderer reports nothing directly; the renderer member tells whether it worked.
    if (!renderer)
        return FailStart("no renderer: " + GetPluginProblem());
    if (!renderer->Initialize(SCREEN_WIDTH, SCREEN_HEIGHT, SCREEN_BITS, window, 0, Locator()))
        return FailStart("the renderer cannot be initialised for 640x480");
    // Bilinear filtering is set once, right after the renderer starts.
    renderer->SetRenderState(STATE_MIN_FILTER, FILTER_BILINEAR, 0);
    renderer->SetRenderState(STATE_MAG_FILTER, FILTER_BILINEAR, 0);
    tMaterial material;
    material.word[0] = 0;
    material.word[1] = 0xFF808080u;
    renderer->SetMaterial(&material);

    // Without input no key leaves the game, not even Escape.
    if (!LoadInput(LibraryPath(INPUT_LIBRARY).c_str()))
        return FailStart("no input: " + (GetPluginProblem().empty() ? std::string("the input plug-in did not start")
                                                                    : GetPluginProblem()));
    // A sound plug-in that did not start has said why.
    if (!LoadSound(LibraryPath(SOUND_LIBRARY).c_str()) && !GetPluginProblem().empty())
        LogWarning("Pimbleland: no sound: %s; the game runs silent", GetPluginProblem().c_str());
    // The framework holds a sound now, the plug-in's or the silent one.
    sound->Init(Locator(), window, SCREEN_BITS);
    // The volume is set after Init, on whichever sound the framework holds.
    sound->SetVolume(EFFECTS_VOLUME, 1);

    CGUIComponentDisplayer& gui = CGUIComponentDisplayer::Instance();
    // The listener is removed again in ExitInstance.
    gui.EventProducer<COutputEvent>::AddListener(this);
    gui.SetDefaultFont(Font("GUI"));
    ChangeState(new CGSMenu);
    return true;
}

void CPimbleland::ExitInstance()
{
    // States are popped before the GUI is detached, so none of them runs against a half-cleared
    // displayer.
    while (!stack.empty())
        PopState();
    // The displayer outlives this application: it must not keep pointers into it or into the
    // renderer that is gone by now.
    CGUIComponentDisplayer& gui = CGUIComponentDisplayer::Instance();
    gui.EventProducer<COutputEvent>::RemoveListener(this);
    gui.SetDefaultFont(nullptr);
    gui.renderer = nullptr;
    // The frame shuts down last, after the GUI no longer points at it.
    CKFrameApp::ExitInstance();
}

void CPimbleland::Render(KRenderer* target)
{
    target->Clear(1, 1);
    RenderStates(target);
    CGUIComponentDisplayer& gui = CGUIComponentDisplayer::Instance();
    // The displayer gets the renderer anew every frame; ExitInstance sets it back to null.
    gui.renderer = target;
    tViewport viewport;
    // The viewport is passed on only when the renderer returns one.
    if (const tViewport* shown = target->GetViewport(&viewport))
        gui.SetViewport(*shown);
    gui.SetScreenSize(target->GetWidth(), target->GetHeight());
    gui.Display();
}

void CPimbleland::Update(float elapsed)
{
    CGUIComponentDisplayer::Instance().Update(elapsed);
}

void CPimbleland::FixedUpdate()
{
    IGameStateManager<KRenderer>::FixedUpdate();
}

bool CPimbleland::ProcessEvent(const QV::Gamebase::tKFrameEvent& event)
{
    return CKFrameApp::ProcessEvent(event);
}

bool CPimbleland::ProcessEvent(const COutputEvent& event)
{
    return IGameStateManager<KRenderer>::ProcessEvent(event);
}
