// Fixture for tests that need the process's displayer: a recording renderer, a font with known
// widths, a scripted input registered as "Input" and a 640 x 480 screen. The displayer is a
// process singleton, so everything a test leaves in it is taken back in TearDown.
#pragma once

#include "core/Environment.h"
#include "gui/ComponentDisplayer.h"
#include "gui/GUIComponent.h"
#include "gui/GuiTrace.h"
#include "support/FakeFont.h"
#include "support/FakeInput.h"
#include "support/FakeRenderer.h"
#include "support/LogViewer.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

class GuiTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CGUIComponentDisplayer& d = Displayer();
        d.renderer = &renderer;
        d.SetDefaultFont(&font);  // before any widget: components copy it when made
        d.ResetThemeColors();
        d.ClearThemeVisuals();
        tViewport screen;
        screen.Width = 640;
        screen.Height = 480;
        d.SetViewport(screen);
        QV::Service::Environment::Instance()->SetService("Input", &input);
    }

    void TearDown() override
    {
        CGUIComponentDisplayer& d = Displayer();
        d.RemoveAllListeners();  // the test's listeners are gone already
        d.DeleteChildren(false);
        d.FlushDeleted();
        d.SetFocus(nullptr);
        d.ReleaseCapture();
        d.SetModalComponent(nullptr);
        d.SetDragged(nullptr);
        d.SetPreviousButtons(0);
        d.EnableInput(true);
        d.SetDrawOffset(0, 0);
        d.ResetThemeColors();
        d.ClearThemeVisuals();
        d.SetDefaultFont(nullptr);
        d.renderer = nullptr;
        QV::Service::Environment::Instance()->RemoveService("Input");
    }

    static CGUIComponentDisplayer& Displayer() { return CGUIComponentDisplayer::Instance(); }

    // One frame as the application runs it: the update pass, then the drawing pass.
    void Frame(float elapsed)
    {
        Displayer().Update(elapsed);
        Displayer().Display();
    }

    FakeRenderer renderer;
    FakeFont font;
    FakeInput input;
};

// One recorded renderer call reduced to its name and integer arguments, for whole-list checks.
struct tDraw {
    std::string op;
    std::vector<int64_t> ints;
    bool operator==(const tDraw& o) const { return op == o.op && ints == o.ints; }
};

inline void PrintTo(const tDraw& d, std::ostream* os)
{
    *os << d.op;
    for (int64_t v : d.ints)
        *os << ' ' << v;
}

// The calls recorded so far, with text calls carrying their text as the op's suffix.
inline std::vector<tDraw> Draws(const FakeRenderer& r)
{
    std::vector<tDraw> out;
    for (const tRenderCall& c : r.Calls()) {
        std::string op = c.op;
        if (!c.text.empty())
            op += " \"" + c.text + "\"";
        out.push_back({op, c.ints});
    }
    return out;
}

inline tDraw Fill(int x, int y, int w, int h, tColor c)
{
    return {"FillRect", {x, y, w, h, c, 0, 0, 0}};
}
inline tDraw Mode(int m)
{
    return {"SetRenderMode", {m}};
}
inline tDraw NoTexture()
{
    return {"SetTexture", {0}};
}
inline tDraw Text(const std::string& text, int x, int y, tColor c)
{
    return {"DrawText \"" + text + "\"", {x, y, c}};
}
inline tDraw Section(int x, int y, tColor c, int w, int h)
{
    return {"DrawSection", {x, y, c, w, h, -1}};
}
inline tDraw Quad(int x, int y, int w, int h, tColor c)
{
    return {"DrawQuad", {x, y, w, h, c, 0, 0, 0}};
}
