// The console over the picture: F11 opens it, typed lines become commands ("quit",
// name=value settings, the settings listing, "SwitchRenderer <library>"), and the newest
// lines are drawn above the input line, through the renderer or, without one, into the window.
#include "app/KFrameApp.h"

#include "core/Environment.h"

#include "plat/gdi.h"

namespace {

// Console layout in pixels: line height, the text's left edge, the first line's distance
// from the client bottom, and the input line's fixed top.
const int LINE_HEIGHT = 14;
const int TEXT_X = 4;
const int BOTTOM_MARGIN = 30;
const int INPUT_LINE_Y = 465;
const tColor TEXT_COLOUR = 0xFFFFFFFF;

// The display mode a switched-to renderer gets, as at start-up.
const int SCREEN_WIDTH = 640;
const int SCREEN_HEIGHT = 480;
const int SCREEN_BITS = 16;

}  // namespace

void CKFrameApp::ToggleConsole()
{
    consoleOpen = !consoleOpen;
    if (consoleOpen) {
        if (input)
            input->Exit();
        if (!renderer)
            InvalidateRect(window, nullptr, FALSE);
    } else if (input) {
        input->Init(QV::Service::Environment::Instance(), window);
    }
}

void CKFrameApp::EnsureConsoleFont()
{
    if (!consoleFont && renderer)
        consoleFont = renderer->CreateDefaultFont();
}

void CKFrameApp::DrawConsoleText(int x, int y, const char* text, tColor colour)
{
    if (!renderer)
        return;
    EnsureConsoleFont();
    if (consoleFont)
        renderer->DrawText(consoleFont, x, y, text, colour, 0.0f);
}

void CKFrameApp::DrawConsole()
{
    RECT client = {0, 0, 0, 0};
    GetClientRect(window, &client);

    if (renderer) {
        // A new font shows from the next drawing on.
        if (!consoleFont) {
            EnsureConsoleFont();
            return;
        }
        renderer->SetRenderMode(KRenderer::MODE_ALPHA_TEXTURED);
        ForEachConsoleRow(client.bottom, [&](int y, const std::string& text) {
            renderer->DrawText(consoleFont, TEXT_X, y, text.c_str(), TEXT_COLOUR, 0.0f);
        });
        return;
    }

    HDC dc = GetDC(window);
    FillRect(dc, &client, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    HGDIOBJ previous = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    SetTextColor(dc, RGB(255, 255, 255));
    SetBkMode(dc, TRANSPARENT);
    ForEachConsoleRow(client.bottom, [&](int y, const std::string& text) {
        RECT row = {client.left, y, client.right, y + LINE_HEIGHT};
        DrawTextA(dc, text.c_str(), -1, &row, DT_SINGLELINE);
    });
    SelectObject(dc, previous);
    ReleaseDC(window, dc);
}

template <typename DrawRow>
void CKFrameApp::ForEachConsoleRow(int clientBottom, DrawRow draw)
{
    int y = clientBottom - BOTTOM_MARGIN;
    for (auto line = lines.rbegin(); line != lines.rend(); ++line) {
        draw(y, *line);
        y -= LINE_HEIGHT;
        if (y < -LINE_HEIGHT)
            break;
    }
    draw(INPUT_LINE_Y, consoleInput + "_");
}

void CKFrameApp::RunConsoleCommand(const std::string& line)
{
    if (line == "quit") {
        ShutDown(0);
        return;
    }
    size_t equals = line.find('=');
    if (equals != std::string::npos) {
        if (equals == 0)
            return;
        std::string name = line.substr(0, equals);
        std::string value = line.substr(equals + 1);
        SetVar(name, value);
        Print("%s set to %s", name.c_str(), value.c_str());
        return;
    }
    static const char SWITCH[] = "SwitchRenderer ";
    if (line.compare(0, sizeof SWITCH - 1, SWITCH) == 0) {
        SwitchRenderer(line.substr(sizeof SWITCH - 1));
        return;
    }
    if (line.find("set") != std::string::npos) {
        for (const auto& entry : GetVars())
            Print("%s=%s", entry.first.c_str(), entry.second.c_str());
    }
}

void CKFrameApp::SwitchRenderer(const std::string& library)
{
    // States, their GUI and a textured cursor keep fonts, buffers and textures of the loaded
    // renderer, which would outlive its library.
    if (!stack.empty() || (customCursor && cursorImage.texture)) {
        Print("SwitchRenderer %s refused: game states still use the renderer", library.c_str());
        return;
    }
    consoleFont = nullptr;
    if (renderer)
        renderer->ReleaseAssets();
    LoadRenderer(library.c_str());
    if (!renderer) {
        Print("SwitchRenderer %s: no renderer in that library", library.c_str());
        return;
    }
    if (!renderer->Initialize(SCREEN_WIDTH, SCREEN_HEIGHT, SCREEN_BITS, window, 0,
                              QV::Service::Environment::Instance())) {
        LoadRenderer(nullptr);
        Print("SwitchRenderer %s: the renderer did not start, no renderer", library.c_str());
        return;
    }
    SendFrameSize();
}
