/*
 * Shows the main menu as three fixed lines of text and turns this frame's key presses into queued
 * requests: Escape asks to shut down, and P and E ask for a change to the play or the edit state.
 * Each key is checked on its own, so several requests can be queued in one frame.
 */
#include "GSMenu.h"

#include "PlayServices.h"
#include "app/KInput.h"
#include "core/CloneFactory.h"
#include "core/EventQueue.h"

namespace {

const char* const STATE_NAME = "GSMenu";
const tColor TEXT_COLOUR = 0xFFFFFFFF;

struct tMenuLine {
    int x;
    int y;
    const char* text;
};
// Pixel positions of each line, 50 pixels apart down the screen.
const tMenuLine MENU_LINES[] = {
    {20, 20, "P PLAY"},
    {20, 70, "E EDIT"},
    {20, 120, "ESC QUIT"},
};

ICloneAble* MakeMenu()
{
    return new CGSMenu;
}

[[maybe_unused]] const bool registered = CCloneFactory::Instance()->Register(STATE_NAME, &MakeMenu, true);

}  // namespace

ICloneAble* CGSMenu::Clone()
{
    CGSMenu* copy = new CGSMenu(*this);
    copy->className = STATE_NAME;
    return copy;
}

void CGSMenu::Render(KRenderer* renderer)
{
    KFont* font = PlayServices::Font("Display");
    renderer->SetRenderMode(KRenderer::MODE_BLEND_TEXTURED);
    for (const tMenuLine& line : MENU_LINES)
        renderer->DrawText(font, line.x, line.y, line.text, TEXT_COLOUR, 0.0f);
}

void CGSMenu::Update(float)
{
    IEventQueue* queue = CEventQueue::Instance();
    if (PlayServices::WasKeyPressed(Kelvra::KEY_ESCAPE))
        queue->Queue("App.ShutDown", 0, 0, 0, 0);
    if (PlayServices::WasKeyPressed(Kelvra::KEY_P))
        queue->Queue("App.ChangeState", "GSGame", 0, 0, 0, 0);
    if (PlayServices::WasKeyPressed(Kelvra::KEY_E))
        queue->Queue("App.ChangeState", "GSEdit", 0, 0, 0, 0);
}
