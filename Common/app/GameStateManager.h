// IGameStateManager: the stack of game states, bottom first, owning them. The top is the
// active state; the states beneath stay alive, are drawn and are updated with no elapsed time.
// Each change is announced on the global queue ("App.StateInitialized", "App.StateExited",
// "App.StatePushedOnStack", "App.StateRemovedFromStack"). GUI output events go to the top.
#pragma once

#include "app/GameState.h"
#include "core/EventListener.h"
#include "core/EventQueue.h"
#include "core/OutputEvent.h"

#include <algorithm>
#include <list>

template <typename R>
class IGameStateManager : public EventListener<COutputEvent> {
public:
    typedef IGameState<R> State;
    typedef typename State::ParamMap ParamMap;

    IGameStateManager()
    {
        IEventQueue* queue = CEventQueue::Instance();
        initializedId = queue->RegisterEvent("App.StateInitialized");
        exitedId = queue->RegisterEvent("App.StateExited");
        pushedId = queue->RegisterEvent("App.StatePushedOnStack");
        removedId = queue->RegisterEvent("App.StateRemovedFromStack");
        sendParamId = queue->RegisterEvent("App.SendStateParam");
    }

    IGameStateManager(const IGameStateManager&) = delete;
    IGameStateManager& operator=(const IGameStateManager&) = delete;

    ~IGameStateManager() override
    {
        while (!stack.empty())
            IGameStateManager::PopState();
        IEventQueue* queue = CEventQueue::Instance();
        queue->UnregisterEvent(initializedId);
        queue->UnregisterEvent(exitedId);
        queue->UnregisterEvent(pushedId);
        queue->UnregisterEvent(removedId);
        queue->UnregisterEvent(sendParamId);
    }

    // A GUI output event for the top state; answered true in every case.
    bool ProcessEvent(const COutputEvent& event) override
    {
        if (!stack.empty())
            stack.back()->ProcessEvent(event);
        return true;
    }

    // Null does nothing.
    virtual void PushState(State* state)
    {
        if (!state)
            return;
        if (!stack.empty())
            stack.back()->OnCovered();
        stack.push_back(state);
        state->manager = this;
        state->Init();
        Announce("App.StateInitialized", state);
    }

    virtual void PopStateWithParams(const ParamMap& params)
    {
        RemoveTop();
        if (!stack.empty() && changeDepth == 0)
            stack.back()->ResumeWithParams(params);
    }

    virtual void PopState()
    {
        RemoveTop();
        if (!stack.empty() && changeDepth == 0)
            stack.back()->Resume();
    }

    // The old top is exited and deleted before the new one is initialised; the state beneath
    // is covered, not resumed.
    virtual void ChangeState(State* state)
    {
        ++changeDepth;
        PopState();
        PushState(state);
        --changeDepth;
    }

    // On or off the stack without the life-cycle calls; a detached state is not deleted.
    virtual void AttachState(State* state)
    {
        if (!state)
            return;
        state->manager = this;
        stack.push_back(state);
        Announce("App.StatePushedOnStack", state);
    }

    virtual void DetachState(State* state)
    {
        if (!state)
            return;
        stack.remove(state);
        state->manager = nullptr;
        Announce("App.StateRemovedFromStack", state);
    }

    void UpdateStates(float elapsed)
    {
        // A state may post requests but never changes the stack itself; walk a copy anyway.
        std::list<State*> states = stack;
        size_t index = 0;
        for (State* state : states)
            state->Update(++index == states.size() ? elapsed : 0.0f);
    }

    void RenderStates(R* renderer)
    {
        std::list<State*> states = stack;
        for (State* state : states)
            state->Render(renderer);
    }

    void FixedUpdate()
    {
        if (!stack.empty())
            stack.back()->FixedUpdate();
    }

    const std::list<State*>& GetStates() const { return stack; }
    State* GetTopState() const { return stack.empty() ? nullptr : stack.back(); }

protected:
    void RemoveTop()
    {
        if (stack.empty())
            return;
        State* state = stack.back();
        stack.pop_back();
        state->Exit();
        Announce("App.StateExited", state);
        delete state;
    }

    void Announce(const char* name, State* state)
    {
        CEventQueue::Instance()->Queue(name, state->GetClassName().c_str(), 0, 0, 0, 0);
    }

    int initializedId = 0;
    int exitedId = 0;
    int pushedId = 0;
    int removedId = 0;
    int sendParamId = 0;
    std::list<State*> stack;
    int changeDepth = 0;
};
