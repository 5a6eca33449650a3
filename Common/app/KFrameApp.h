// CKFrameApp: the engine's application base class. A program derives one class from it, makes
// one global instance, creates the main window with CreateAppWindow and hands control to Run,
// which returns the exit code. It is the game-state stack, the console, a listener of the
// framework's events and of the global named events, and the plug-in framework; it owns the
// renderer plug-in and runs the fixed-step main loop with drawing, screenshots and an orderly
// shutdown.
#pragma once

#include "app/AssetAccessors.h"
#include "app/Framework.h"
#include "app/GameStateManager.h"
#include "app/KRenderer.h"
#include "core/EventListener.h"
#include "core/GlobalEvent.h"
#include "core/Logger.h"
#include "math/ImageSection.h"
#include "math/Point.h"
#include "text/Console.h"
#include "win/SubclassManager.h"

#include "plat/window.h"

#include <string>

class CKFrameApp : public IGameStateManager<KRenderer>,
                   public Console,
                   public EventListener<QV::Gamebase::tKFrameEvent>,
                   public IGlobalEventListener,
                   public QV::Gamebase::Framework,
                   public CAssetAccessors {
public:
    // The fixed simulation step: the single-precision 0.05 widened to double.
    static constexpr double FIXED_STEP = static_cast<double>(0.05f);
    // Fixed steps run in one frame at most; time owed beyond them is dropped.
    static const int MAX_FIXED_STEPS = 20;

    CKFrameApp();
    ~CKFrameApp() override;

    // Registers "KFrameWndClass" and creates the main window with a client area of the size;
    // false when the class or the window cannot be made.
    bool CreateAppWindow(DWORD style, int width, int height, const char* title, int splashBitmap, int icon, int menu);
    // The program's life after window creation; returns the exit code.
    virtual int Run();
    // Start-up work; a derived class calls the base first and returns false to stop.
    virtual bool InitInstance();
    // When the main window is destroyed.
    virtual void ExitInstance() {}
    // Draws the frame between scene begin and end.
    virtual void Render(KRenderer* renderer) = 0;
    // Once per frame.
    virtual void Update(float elapsed) = 0;
    // Once per fixed step.
    virtual void FixedUpdate() {}
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);

    // Releases the renderer and loads another (null: none). True also when the library is
    // missing, is no renderer plug-in or has no GetInterface: the caller checks GetRenderer
    // (and GetPluginProblem for why). The renderer is not initialised.
    bool LoadRenderer(const char* library) override;
    KRenderer* GetRenderer() const { return renderer; }
    // The renderer first, then sound, music and input.
    void UnloadPlugins() override;
    // The renderer and the display settings from "kelvra.cfg" ("-f" full screen, "-w",
    // which wins, windowed), then the framework's plug-ins. The renderer is not initialised.
    void LoadPlugins() override;

    // The program ends after the current frame with this exit code.
    void ShutDown(int exitCode);
    bool IsQuitRequested() const { return quitRequested; }
    int GetExitCode() const { return exitCode; }

    // The framework events; false in every case.
    bool ProcessEvent(const QV::Gamebase::tKFrameEvent& event) override;
    // GUI output events go to the top state.
    using IGameStateManager<KRenderer>::ProcessEvent;
    // Service messages keep the framework's answer.
    using QV::Gamebase::Framework::ProcessEvent;
    // State requests and shutdown by name from the global queue.
    void OnEvent(const tGlobalEvent& event) override;

    void ShowSplash();
    void DrawCursor(const tPoint* mouse);
    void SetCursorImage(const tImageSection& section, const tPoint& hotSpot, tColor colour);
    void SetCursorVisible(bool visible);
    // Both clocks read the current absolute time. The main loop does this when its window is
    // active again after a wait, so the time away is never made up.
    void ResetClocks();
    bool IsActive() const { return active; }
    HWND GetWindowHandle() const { return window; }
    // F11: opens or closes the console. While it is open the input plug-in is stopped and
    // the keyboard reaches the console's input line as characters.
    void ToggleConsole();
    bool IsConsoleOpen() const { return consoleOpen; }
    // The console's lines, newest at the bottom, and the input line; through the renderer
    // when there is one, else into the window.
    void DrawConsole();
    void EnsureConsoleFont();
    void DrawConsoleText(int x, int y, const char* text, tColor colour);
    // Keeps the mouse inside the rectangle, given in client coordinates; an empty one frees it.
    void SetClipRect(const RECT& rectangle);
    int GetScreenshotCount() const { return screenshotCount; }

    static LRESULT CALLBACK StaticWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT MainAppHandler(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

protected:
    // One pass of the main loop's frame: time, fixed steps, input, screenshot, updates,
    // queued events and drawing.
    void RunFrame();
    // The shutdown steps, from the exit event to destroying the window.
    void RunShutdown();
    // The shutdown's middle steps: the states are popped, the asset objects released and the
    // plug-ins unloaded, so that nothing of the program holds an object of a plug-in any more.
    // An exit() that comes before the shutdown runs them too, before any plug-in's statics go.
    void ReleasePluginHolders();
    // One frame drawn as the loop draws it, when the renderer begins a scene.
    void DrawFrame();
    void SetCursorHandle(HCURSOR cursor);
    // The renderer's size to the window frame's listeners, when there is a renderer.
    void SendFrameSize();
    // A line typed into the console.
    void RunConsoleCommand(const std::string& line);
    // Loads and initialises another renderer, or refuses while objects of the current one
    // may be held.
    void SwitchRenderer(const std::string& library);
    // The "[set]" message of another program: "[set]name=value".
    void ReceiveSetting(const COPYDATASTRUCT* data);
    // The clip rectangle's size placed again at the client area's top-left corner.
    void ClipAtClientOrigin();

    std::string windowClassName = "KFrameWndClass";
    std::string assetProjectName;
    int changeStateId = 0;
    int pushStateId = 0;
    int popStateId = 0;
    int shutDownId = 0;
    DebugService logger;
    double lastFrameTime = 0.0;
    double simulationTime = 0.0;
    double fixedStep = FIXED_STEP;
    int exitCode = 0;
    int screenshotCount = 0;
    std::string consoleInput;
    std::string rendererLibraryName;
    int displayDepth = 16;
    bool windowed = true;
    bool active = false;
    CSubclassManager subclassManager;
    int iconResource = 0;
    int splashResource = 0;
    tImageSection cursorImage;
    KFont* consoleFont = nullptr;
    tPoint cursorHotSpot;
    RECT cursorClip = {0, 0, 0, 0};
    bool consoleOpen = false;
    bool quitRequested = false;
    HMENU menu = nullptr;
    HINSTANCE instance = nullptr;
    KRenderer* renderer = nullptr;
    HCURSOR systemCursor = nullptr;
    bool cursorShown = true;
    bool customCursor = false;
    tColor cursorColour = 0xFFFFFFFF;

private:
    // The exit handler: the application alive at exit lets go of its plug-ins, once.
    static void ReleasePluginHoldersAtExit();

    // The console's rows from the bottom up: the newest lines that fit, then the input line.
    template <typename DrawRow>
    void ForEachConsoleRow(int clientBottom, DrawRow draw);
    template <typename Apply>
    void CarryOutRequest(const tGlobalEvent& event, bool push, Apply apply);
};
