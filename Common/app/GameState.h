// IGameState: one screen of a program (menu, play, editor), made by name through the state
// factory and run by the state stack: initialised when pushed, updated and drawn every frame
// while stacked, exited and deleted when popped.
#pragma once

#include "core/CloneAble.h"
#include "core/OutputEvent.h"

#include <map>
#include <string>

template <typename R>
class IGameStateManager;

template <typename R>
class IGameState : public ICloneAble {
public:
    typedef std::map<std::string, std::string> ParamMap;

    IGameState() = default;
    IGameState(const IGameState&) = default;
    IGameState& operator=(const IGameState&) = default;
    ~IGameState() override {}

    // After the state was pushed.
    virtual void Init() {}
    // After the state was popped, just before it is deleted.
    virtual void Exit() {}
    // Every stacked state, every frame, bottom to top.
    virtual void Render(R* renderer) = 0;
    // Every stacked state, every frame; only the top state gets the elapsed time, the others 0.
    virtual void Update(float) {}
    // The top state, once per fixed step.
    virtual void FixedUpdate() {}
    // The old top when another state is pushed over it.
    virtual void OnCovered() {}
    // The new top after a pop with parameters; the map is ignored here.
    virtual void ResumeWithParams(const ParamMap&) { Resume(); }
    // The new top after a plain pop.
    virtual void Resume() {}
    // A GUI output event handed on by the stack.
    virtual bool ProcessEvent(const COutputEvent&) { return false; }

    IGameStateManager<R>* GetManager() const { return manager; }
    const ParamMap& GetParams() const { return params; }
    ParamMap& GetParams() { return params; }

    IGameStateManager<R>* manager = nullptr;
    ParamMap params;
};
