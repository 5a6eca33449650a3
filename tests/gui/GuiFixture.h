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
