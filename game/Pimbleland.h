// CPimbleland: the game's application. It names the asset project, loads the renderer, input
// and sound plug-ins from the program folder, joins the GUI displayer to the state stack,
// draws the stacked states with the GUI over them every frame and starts in the main menu.
// The program makes exactly one, as a global object. The game's states reach the plug-ins and
// assets it registers through the service locator (PlayServices).
#pragma once

#include "app/KFrameApp.h"

#include <string>

class CPimbleland : public CKFrameApp {
public:
    // Loads the asset project "pimbleland.assetproject" from the program folder.
    CPimbleland();

    // Plug-ins, render set-up, GUI and the first menu. False, with the exit code set to 1 and
    // the reason logged in one line, without the asset project or a usable renderer or input
    // plug-in. A missing sound is one line too; the game then runs silent.
    bool InitInstance() override;
    // Pops every state; the main window is being destroyed.
    void ExitInstance() override;
    // Clears, draws every state bottom to top, then the GUI over them.
    void Render(KRenderer* renderer) override;
    // The GUI's update pass.
    void Update(float elapsed) override;
    // The top state's fixed update (the main loop has already called it once this step).
    void FixedUpdate() override;

    using CKFrameApp::ProcessEvent;
    bool ProcessEvent(const QV::Gamebase::tKFrameEvent& event) override;
    // A GUI output event goes to the top state; true in every case.
    bool ProcessEvent(const COutputEvent& event) override;

protected:
    // Where a plug-in library is loaded from: the program folder.
    virtual std::string LibraryPath(const char* library);

    // Whether the constructor read the asset project.
    bool projectLoaded = false;

private:
    // Logs why start-up stopped and makes the exit code say so.
    bool FailStart(const std::string& reason);
    // What is wrong with the asset project: its file, missing or unreadable.
    std::string ProjectProblem() const;
};
