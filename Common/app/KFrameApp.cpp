/*
 * Sets up and runs the application's life: the constructor publishes the app's services under
 * fixed names and registers the four named state and shutdown events, CreateAppWindow makes the
 * main window, and Run owns the message loop for as long as a main window exists. While the window
 * is active, each pass of the loop drains the message queue and then calls RunFrame. RunFrame
 * advances the fixed-step clock, updates input, the states and the derived class, delivers queued
 * events and draws through the renderer plug-in. A ShutDown request is acted on after the current
 * pass: RunShutdown sends the exit event, releases everything holding plug-in objects and destroys
 * the window. A thread-local exit handler performs the same release if exit() comes first, and the
 * destructor undoes the constructor's registrations.
 */
#include "app/KFrameApp.h"

#include "Grafik/ImageData.h"
#include "Grafik/ImageFormatManager.h"
#include "app/AssetLoader.h"
#include "app/KMusic.h"
#include "app/KSound.h"
#include "app/PluginInterface.h"
#include "Grafik/PixelFormat.h"
#include "core/Environment.h"
#include "core/EventQueue.h"
#include "core/FindService.h"
#include "core/Log.h"
#include "io/AtomicFile.h"
#include "text/SplitString.h"
#include "win/AppPath.h"
#include "win/GlobalTimer.h"

#include "plat/error.h"
#include "plat/gdi.h"
#include "plat/library.h"
#include "plat/message.h"
#include "plat/resource.h"

#include <algorithm>

using QV::Gamebase::tKFrameEvent;

namespace {

// The service environment singleton through which every registration, removal and lookup in this
// file goes.
QV::IEnvironment* Locator()
{
    return QV::Service::Environment::Instance();
}

// The global timer's absolute time; lastFrameTime, simulationTime and fixedStep are all measured
// on this clock.
double Now()
{
    return GlobalTimer(TimerCommand::AbsoluteTime);
}

// The application that an exit() must make let go of its plug-ins; null once it has, or when
// it is gone.
CKFrameApp* appAtExit = nullptr;

}  // namespace

CKFrameApp::CKFrameApp()
{
    systemCursor = LoadCursorA(nullptr, IDC_ARROW);
    QV::IEnvironment* locator = Locator();
    // The application is published through its LocalRegistry base, so the stored pointer is that
    // sub-object's address.
    locator->SetService("GlobalRegistry", static_cast<LocalRegistry*>(this));
    locator->SetService("GlobalQueue", static_cast<IEventQueue*>(CEventQueue::Instance()));
    locator->SetService("ImageLoader", ImageFormatManager::Instance());
    locator->SetService("SubclassManager", &subclassManager);
    locator->SetService("AssetLoader", Kelvra::Asset::KAssetLoader::Instance());
    locator->SetService("Logger", &logger);

    IEventQueue* queue = CEventQueue::Instance();
    // OnEvent compares incoming global events against these ids, which are registered before the
    // listener is added.
    changeStateId = queue->RegisterEvent("App.ChangeState");
    pushStateId = queue->RegisterEvent("App.PushState");
    popStateId = queue->RegisterEvent("App.PopState");
    shutDownId = queue->RegisterEvent("App.ShutDown");
    queue->AddListener(this);
    // The executable's module handle; the window class, icon, menu and splash bitmap are all
    // loaded from it.
    instance = GetModuleHandleA(nullptr);
    // The silent sound and music are made now, so that they outlive the exit handler, which
    // gives them their Exit as it does the plug-ins.
    KNullSound::Instance();
    KNullMusic::Instance();
    // A later application overwrites this, and the destructor clears it only while it still points
    // here.
    appAtExit = this;
    // The exit handler. At exit() the objects of the exiting thread go before every static,
    // whenever that was made, a plug-in's included; exit() comes from the main thread, which
    // makes the application.
    struct tReleaseAtExit {
        ~tReleaseAtExit() { ReleasePluginHoldersAtExit(); }
    };
    // A function-local thread_local is made once, on the first construction in the main thread; it
    // reads appAtExit when the thread exits rather than holding an instance.
    static thread_local tReleaseAtExit releaseAtExit;
}

CKFrameApp::~CKFrameApp()
{
    // Clearing it here means an exit() after destruction finds null and never calls into a
    // destroyed object.
    if (appAtExit == this)
        appAtExit = nullptr;
    IEventQueue* queue = CEventQueue::Instance();
    queue->RemoveListener(this);
    queue->UnregisterEvent(changeStateId);
    queue->UnregisterEvent(pushStateId);
    queue->UnregisterEvent(popStateId);
    queue->UnregisterEvent(shutDownId);
    QV::IEnvironment* locator = Locator();
    locator->RemoveService("GlobalRegistry");
    locator->RemoveService("GlobalQueue");
    locator->RemoveService("ImageLoader");
    locator->RemoveService("SubclassManager");
    locator->RemoveService("AssetLoader");
    // The logger dies with the application, so it must not stay findable.
    locator->RemoveService("Logger");
}

bool CKFrameApp::CreateAppWindow(DWORD style, int width, int height, const char* title, int splashBitmap, int icon,
                                 int menuNumber)
{
    splashResource = splashBitmap;
    iconResource = icon;
    // WS_CAPTION is always added, so AdjustWindowRectEx enlarges the rectangle; for example,
    // 640x480 becomes an outer size that covers frame, title bar and, when menuNumber is non-zero,
    // the menu bar, leaving a 640x480 client area.
    style |= WS_CAPTION;
    RECT outer = {0, 0, width, height};
    AdjustWindowRectEx(&outer, style, menuNumber != 0, WS_EX_WINDOWEDGE);

    WNDCLASSA windowClass = {};
    windowClass.style = CS_HREDRAW | CS_VREDRAW;
    // This object is passed as CreateWindowExA's creation parameter, which reaches the window
    // procedure in CREATESTRUCT during creation.
    windowClass.lpfnWndProc = &CKFrameApp::StaticWindowProc;
    windowClass.hInstance = instance;
    windowClass.hIcon = LoadIconA(instance, MAKEINTRESOURCEA(icon));
    windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    windowClass.lpszMenuName = menuNumber ? MAKEINTRESOURCEA(menuNumber) : nullptr;
    windowClass.lpszClassName = windowClassName.c_str();
    // A class that is already registered makes this fail, and false is returned before any menu or
    // window is made.
    if (!RegisterClassA(&windowClass))
        return false;
    if (menuNumber)
        menu = LoadMenuA(instance, MAKEINTRESOURCEA(menuNumber));

    HWND created = CreateWindowExA(0, windowClassName.c_str(), title, style, 0, 0, outer.right - outer.left,
                                   outer.bottom - outer.top, nullptr, menu, instance, this);
    // A failed creation leaves window as it was; the result is decided by window, not by created.
    if (created)
        window = created;
    // The handler is added only once a window exists; otherwise the loaded menu is destroyed,
    // because no window took ownership of it.
    if (window) {
        subclassManager.AddHandler("MainApp", MakeDelegate(this, &CKFrameApp::MainAppHandler));
    } else if (menu) {
        DestroyMenu(menu);
        menu = nullptr;
    }
    // A project named by a derived class is loaded after the window exists, and only while an
    // asset loader is still registered.
    if (!assetProjectName.empty()) {
        if (auto* loader = QV::FindService<Kelvra::Asset::IAssetLoader>(Locator(), "AssetLoader"))
            loader->LoadProject(assetProjectName.c_str());
    }
    return window != nullptr;
}

int CKFrameApp::Run()
{
    ParseCommandLine();
    // Each argument of the form /log:a,b enables the named logger channels; "/log:render,sound"
    // enables "render" and "sound". Other arguments are skipped here.
    for (const std::string& argument : arguments) {
        if (argument.compare(0, 5, "/log:") != 0)
            continue;
        std::list<std::string> names;
        SplitString(argument.substr(5), ',', names);
        for (const std::string& name : names)
            logger.EnableChannel(name.c_str(), true);
    }
    // The splash is drawn before InitInstance, so the window shows something during its loading.
    ShowSplash();
    Print("KFrameApp Kelvra 1.0 InitInstance done");
    EventProducer<tKFrameEvent>::AddListener(this);

    // On a failed start, each plug-in is loaded with null to empty it, and the exit code is
    // returned without entering the loop.
    if (!InitInstance()) {
        LoadRenderer(nullptr);
        LoadInput(nullptr);
        LoadSound(nullptr);
        LoadMusic(nullptr);
        return exitCode;
    }

    // The clocks start here, so start-up time is not owed to the first frame as fixed steps.
    ResetClocks();
    bool waitedInactive = false;
    while (window) {
        MSG message;
        if (active) {
            // Back from a wait while inactive: the clocks start now, the time away is not played.
            if (waitedInactive) {
                ResetClocks();
                waitedInactive = false;
            }
            bool ended = false;
            // The peek does not remove messages; GetMessageA then removes each one, so queued
            // messages are dispatched and a frame still runs when the queue is empty.
            while (PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE)) {
                BOOL got = GetMessageA(&message, nullptr, 0, 0);
                // 0 means WM_QUIT and -1 an error; either ends the loop without running a frame.
                if (got == 0 || got == -1) {
                    ended = true;
                    break;
                }
                TranslateMessage(&message);
                DispatchMessageA(&message);
            }
            if (ended)
                break;
            RunFrame();
        } else {
            // While inactive the loop blocks in GetMessageA and runs no frames; messages that
            // IsDialogMessageA handles for the parent window are not dispatched again.
            waitedInactive = true;
            BOOL got = GetMessageA(&message, nullptr, 0, 0);
            if (got == 0 || got == -1)
                break;
            if (IsDialogMessageA(GetParent(message.hwnd), &message))
                continue;
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
        // The request is checked once per pass, so a ShutDown made during a frame or a message
        // takes effect only after that pass.
        if (quitRequested)
            RunShutdown();
    }

    if (menu) {
        DestroyMenu(menu);
        menu = nullptr;
    }
    // Plug-ins are unloaded here as well, which covers a loop that ended on WM_QUIT or an error
    // rather than through RunShutdown.
    UnloadPlugins();
    return exitCode;
}

void CKFrameApp::RunFrame()
{
    double now = Now();
    // A frame that stalled (a slow load, a window being dragged) gives the states no more time
    // than the fixed steps may make up.
    float elapsed = static_cast<float>(std::min(now - lastFrameTime, MAX_FIXED_STEPS * fixedStep));
    // owed is all time not yet simulated. With fixedStep 0.05 and 0.12 owed, two steps run and the
    // remaining 0.02 stays owed for the next frame.
    float owed = static_cast<float>(now - simulationTime);
    // With the console open, the frame's elapsed time is zero and both clocks move to now; owed
    // was computed earlier, so this frame's steps still run.
    if (consoleOpen) {
        elapsed = 0.0f;
        lastFrameTime = now;
        simulationTime = now;
    }

    int steps = 0;
    while (owed >= fixedStep) {
        // At most MAX_FIXED_STEPS steps run. With 1.5 owed and a 0.05 step, 20 steps run, the 21st
        // check breaks, and the remaining 0.5 is dropped by setting simulationTime to now.
        if (++steps > MAX_FIXED_STEPS) {
            simulationTime = now;
            break;
        }
        // The states' fixed update runs before the derived class's, and events queued by either
        // are delivered within the same step.
        IGameStateManager<KRenderer>::FixedUpdate();
        FixedUpdate();
        EventProducer<tKFrameEvent>::ProcessQueuedEvents();
        owed -= static_cast<float>(fixedStep);
        simulationTime += fixedStep;
    }
    lastFrameTime = now;

    if (input)
        input->Update(elapsed);
    if (renderer && input && input->WasKeyPressed(Kelvra::KEY_F3)) {
        // The count is raised first, so the first screenshot is numbered 1.
        ++screenshotCount;
        // The renderer's false comes with the platform's last error saying why; a shot in place
        // whose folder could not be forced to disk comes with ERROR_LOST_WRITEBEHIND_DATA.
        const std::string shot = AppPathString("shot%d.tga", screenshotCount);
        // Clearing the last error first separates a plain success from a success that reports
        // ERROR_LOST_WRITEBEHIND_DATA.
        SetLastError(ERROR_SUCCESS);
        if (!renderer->SaveScreenshot(shot.c_str()))
            LogError("KFrameApp: the screenshot could not be saved to %s (%s)", shot.c_str(),
                     QV::IO::SaveErrorText(GetLastError()).c_str());
        else if (GetLastError() == ERROR_LOST_WRITEBEHIND_DATA)
            LogWarning(
                "KFrameApp: the screenshot was saved to %s but may not survive a crash (its folder could not "
                "be forced to disk)",
                shot.c_str());
    }
    // The states update before the derived class, then framework events and then the global queue
    // are processed, so requests made during the updates are delivered before drawing.
    UpdateStates(elapsed);
    Update(elapsed);
    EventProducer<tKFrameEvent>::ProcessQueuedEvents();
    CEventQueue::Instance()->ProcessEvents();

    // Drawing happens only when BeginScene succeeds; this frame's updates count either way.
    if (renderer && renderer->BeginScene())
        DrawFrame();
}

void CKFrameApp::DrawFrame()
{
    // The derived scene is drawn first, the cursor over it and the console on top; EndScene and
    // Present close the scene that RunFrame opened.
    Render(renderer);
    if (input) {
        tPoint mouse;
        DrawCursor(input->GetMousePosition(&mouse));
    }
    if (consoleOpen)
        DrawConsole();
    renderer->EndScene();
    renderer->Present(0, 0);
}

// The exit event is sent while states and plug-ins still exist for its listeners; only after the
// release is the window destroyed.
void CKFrameApp::RunShutdown()
{
    EventProducer<tKFrameEvent>::SendEvent(tKFrameEvent(tKFrameEvent::AppExiting));
    ReleasePluginHolders();
    DestroyWindow(window);
}

void CKFrameApp::ReleasePluginHolders()
{
    // States are popped and asset objects released before the renderer's assets and the plug-ins
    // go, so nothing holds a plug-in object when its library is freed; the asset loader is emptied
    // last and then unregistered.
    while (!stack.empty())
        PopState();
    ReleaseAssetObjects();
    if (renderer)
        renderer->ReleaseAssets();
    UnloadPlugins();
    if (auto* loader = QV::FindService<Kelvra::Asset::IAssetLoader>(Locator(), "AssetLoader")) {
        loader->ReleaseAll();
        Locator()->RemoveService("AssetLoader");
    }
}

void CKFrameApp::ReleasePluginHoldersAtExit()
{
    // Taking the pointer and clearing it before the call makes the release run at most once.
    CKFrameApp* app = appAtExit;
    appAtExit = nullptr;
    if (app)
        app->ReleasePluginHolders();
}

void CKFrameApp::ResetClocks()
{
    lastFrameTime = Now();
    simulationTime = lastFrameTime;
}

bool CKFrameApp::InitInstance()
{
    // The base start-up never fails, so a false from InitInstance comes only from a derived class.
    BuildAssetObjects();
    SendFrameSize();
    return true;
}

void CKFrameApp::SendFrameSize()
{
    if (!renderer)
        return;
    QV::tRenderFrameEvent event;
    event.type = QV::tRenderFrameEvent::FrameSize;
    event.size = tPoint(renderer->GetWidth(), renderer->GetHeight());
    QV::IRenderFrame::SendEvent(event);
}

bool CKFrameApp::LoadRenderer(const char* library)
{
    // The old renderer is unregistered and released before its library is freed, and pluginProblem
    // is cleared so it describes only this load.
    Locator()->RemoveService("Renderer");
    if (renderer) {
        renderer->Release();
        renderer = nullptr;
    }
    if (rendererLibrary) {
        FreeLibrary(rendererLibrary);
        rendererLibrary = nullptr;
    }
    pluginProblem.clear();
    // With null, RendererChanged is still sent and false is returned; every other call returns
    // true, whatever the load found.
    if (!library) {
        EventProducer<tKFrameEvent>::SendEvent(tKFrameEvent(tKFrameEvent::RendererChanged));
        return false;
    }
    tPlugin<KRenderer> loaded = LoadPlugin<KRenderer>(library);
    rendererLibrary = loaded.library;
    renderer = loaded.object;
    pluginProblem = loaded.problem;
    // The service is set only when an object came out of the library, so "Renderer" is never
    // registered as null.
    if (renderer)
        Locator()->SetService("Renderer", renderer);
    EventProducer<tKFrameEvent>::SendEvent(tKFrameEvent(tKFrameEvent::RendererChanged));
    return true;
}

void CKFrameApp::UnloadPlugins()
{
    if (renderer) {
        // The renderer is released and unregistered before the library holding its code is freed.
        renderer->Release();
        Locator()->RemoveService("Renderer");
        renderer = nullptr;
        if (rendererLibrary) {
            FreeLibrary(rendererLibrary);
            rendererLibrary = nullptr;
        }
    }
    Framework::UnloadPlugins();
}

void CKFrameApp::ShutDown(int code)
{
    // Only the request is recorded; Run acts on it after the current pass of its loop.
    exitCode = code;
    quitRequested = true;
}

bool CKFrameApp::ProcessEvent(const tKFrameEvent& event)
{
    switch (event.type) {
    case tKFrameEvent::RendererChanged:
        // A new renderer repaints the whole window and reports its size; without a renderer,
        // SendFrameSize sends nothing.
        if (window)
            InvalidateRect(window, nullptr, FALSE);
        SendFrameSize();
        break;
    case tKFrameEvent::WindowResized: {
        QV::tRenderFrameEvent frame;
        // Only the FrameResized type is set; its listeners get no size from this event.
        frame.type = QV::tRenderFrameEvent::FrameResized;
        QV::IRenderFrame::SendEvent(frame);
        break;
    }
    case tKFrameEvent::ConsoleLine: RunConsoleCommand(event.text); break;
    default: break;
    }
    return false;
}

void CKFrameApp::ShowSplash()
{
    HDC dc = GetDC(window);
    RECT client = {0, 0, 0, 0};
    GetClientRect(window, &client);
    // A splash resource that fails to load draws nothing; with no resource, a black client area
    // shows "loading..." centred.
    HBITMAP bitmap = splashResource ? LoadBitmapA(instance, MAKEINTRESOURCEA(splashResource)) : nullptr;
    if (splashResource) {
        if (bitmap) {
            HDC memory = CreateCompatibleDC(dc);
            HGDIOBJ previous = SelectObject(memory, bitmap);
            BITMAP info = {};
            GetObjectA(bitmap, sizeof info, &info);
            SetStretchBltMode(dc, COLORONCOLOR);
            // The bitmap is stretched to the client area; a 320x240 bitmap in a 640x480 client is
            // doubled each way.
            StretchBlt(dc, 0, 0, client.right - client.left, client.bottom - client.top, memory, 0, 0, info.bmWidth,
                       info.bmHeight, SRCCOPY);
            // The previous object is restored before DeleteDC and DeleteObject, since GDI cannot
            // delete a bitmap still selected into a DC.
            SelectObject(memory, previous);
            DeleteDC(memory);
            DeleteObject(bitmap);
        }
    } else {
        FillRect(dc, &client, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        HGDIOBJ previous = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
        SetTextColor(dc, RGB(255, 255, 255));
        SetBkMode(dc, TRANSPARENT);
        DrawTextA(dc, "loading...", -1, &client, DT_SINGLELINE | DT_VCENTER | DT_CENTER);
        SelectObject(dc, previous);
    }
    ReleaseDC(window, dc);
    UpdateWindow(window);
}

void CKFrameApp::SetCursorImage(const tImageSection& section, const tPoint& hotSpot, tColor colour)
{
    cursorColour = colour;
    cursorImage = section;
    cursorHotSpot = hotSpot;
    // A section with zero width or height means the system arrow; any other section hides the
    // system cursor, and DrawCursor draws the section each frame.
    customCursor = section.width != 0 && section.height != 0;
    SetCursorHandle(customCursor ? nullptr : LoadCursorA(nullptr, IDC_ARROW));
}

void CKFrameApp::SetCursorVisible(bool visible)
{
    // Only a change is acted on; with a custom cursor the system cursor stays hidden whether shown
    // or not.
    if (visible == cursorShown)
        return;
    cursorShown = visible;
    SetCursor(visible && !customCursor ? LoadCursorA(nullptr, IDC_ARROW) : nullptr);
}

void CKFrameApp::SetCursorHandle(HCURSOR cursor)
{
    // The handle is remembered, but it is applied at once only when a hit test reports the pointer
    // over the client area.
    systemCursor = cursor;
    POINT position = {0, 0};
    GetCursorPos(&position);
    // Packed like WM_NCHITTEST's lParam: x in the low 16 bits and y in the high, each masked to 16
    // bits.
    LPARAM packed = static_cast<LPARAM>((position.x & 0xFFFF) | ((position.y & 0xFFFF) << 16));
    if (SendMessageA(window, WM_NCHITTEST, 0, packed) == HTCLIENT)
        SetCursor(customCursor ? nullptr : cursor);
}

void CKFrameApp::DrawCursor(const tPoint* mouse)
{
    if (!customCursor || !cursorShown || !renderer || !mouse)
        return;
    // The hot spot lands on the mouse: mouse (100,50) with hot spot (4,4) places the image's
    // corner at (96,46).
    tPoint at = *mouse - cursorHotSpot;
    // Alpha mode is set only for a texture format with alpha; otherwise the renderer's current
    // mode is kept.
    if (cursorImage.texture &&
        QV::Graphic::ImageData::FormatHasAlpha(static_cast<QV::Graphic::ePixelFormat>(cursorImage.texture->format)))
        renderer->SetRenderMode(KRenderer::MODE_ALPHA_TEXTURED);
    renderer->DrawSection(at.x, at.y, &cursorImage, cursorColour, -1, -1, -1, 0.0f);
}
