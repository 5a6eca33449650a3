// CGSMenu: the main menu. Three lines of text and three keys: P plays, E opens the level
// editor, Escape ends the program. It only posts requests; the application carries them out
// at the end of the frame. Registered with the state factory as "GSMenu".
#pragma once

#include "app/GameState.h"
#include "app/KRenderer.h"
#include "core/EventListener.h"
#include "core/OutputEvent.h"

class CGSMenu : public IGameState<KRenderer>, public EventListener<COutputEvent> {
public:
    ICloneAble* Clone() override;
    void Render(KRenderer* renderer) override;
    // The input plug-in's presses of this frame; without one no key is ever pressed.
    void Update(float elapsed) override;
    bool ProcessEvent(const COutputEvent&) override { return false; }
};
