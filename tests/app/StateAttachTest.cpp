// Attaching and detaching game states: on and off the stack without their life-cycle calls,
// announced on the global queue, an attached state owned and run like a pushed one, a
// detached one handed back alive.
#include "app/TestApp.h"
#include "core/EventQueue.h"
#include "support/FakeRenderer.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

typedef std::vector<std::string> Trace;

class LoggedState : public IGameState<KRenderer> {
public:
    LoggedState(Trace* into, const std::string& name) : trace(into) { className = name; }
    ~LoggedState() override { trace->push_back(className + ".Deleted"); }
    ICloneAble* Clone() override { return new LoggedState(*this); }
    void Init() override { trace->push_back(className + ".Init"); }
    void Exit() override { trace->push_back(className + ".Exit"); }
    void Render(KRenderer*) override { trace->push_back(className + ".Render"); }
    void Update(float elapsed) override { trace->push_back(className + (elapsed > 0 ? ".Update timed" : ".Update 0")); }
    void FixedUpdate() override { trace->push_back(className + ".FixedUpdate"); }
    void OnCovered() override { trace->push_back(className + ".Covered"); }
    void Resume() override { trace->push_back(className + ".Resume"); }
    Trace* trace;
};

// The stack's announcements, as "<event name> <state's class name>", in the order delivered.
class StackAnnouncements : public IGlobalEventListener {
public:
    StackAnnouncements()
    {
        for (const char* name :
             {"App.StateInitialized", "App.StateExited", "App.StatePushedOnStack", "App.StateRemovedFromStack"})
            names[CEventQueue::Instance()->RegisterEvent(name)] = name;
        CEventQueue::Instance()->AddListener(this);
    }
    ~StackAnnouncements() override { CEventQueue::Instance()->RemoveListener(this); }
    void OnEvent(const tGlobalEvent& event) override
    {
        auto it = names.find(event.id);
        if (it != names.end())
            heard.push_back(it->second + " " + event.text);
    }
    Trace Delivered()
    {
        CEventQueue::Instance()->ProcessEvents();
        Trace out;
        out.swap(heard);
        return out;
    }
    std::map<int, std::string> names;
    Trace heard;
};

class StateAttach : public ::testing::Test {
protected:
    void SetUp() override { CEventQueue::Instance()->ProcessEvents(); }
    // One frame's state passes as the main loop runs them.
    void RunStates()
    {
        app.UpdateStates(0.05f);
        app.RenderStates(&renderer);
        app.IGameStateManager<KRenderer>::FixedUpdate();
    }

    Trace trace;  // outlives the states the application deletes at its end
    FakeRenderer renderer;
    TestApp app;
};

}  // namespace

TEST_F(StateAttach, AnAttachedStateIsTopWithoutInitAndRunsAndIsOwnedLikeAPushedOne)
{
    StackAnnouncements announced;
    app.PushState(new LoggedState(&trace, "A"));
    LoggedState* b = new LoggedState(&trace, "B");
    app.AttachState(b);
    EXPECT_EQ((Trace{"A.Init"}), trace) << "no Covered for A, no Init for B";
    EXPECT_EQ((Trace{"App.StateInitialized A", "App.StatePushedOnStack B"}), announced.Delivered());
    EXPECT_EQ(b, app.GetTopState());
    EXPECT_EQ(&app, static_cast<IGameStateManager<KRenderer>*>(b->GetManager()));

    trace.clear();
    RunStates();
    EXPECT_EQ((Trace{"A.Update 0", "B.Update timed", "A.Render", "B.Render", "B.FixedUpdate"}), trace);

    // From here on it is the stack's: covered by a push, exited and deleted by a pop.
    trace.clear();
    app.PushState(new LoggedState(&trace, "C"));
    app.PopState();
    app.PopState();
    EXPECT_EQ((Trace{"B.Covered", "C.Init", "C.Exit", "C.Deleted", "B.Resume", "B.Exit", "B.Deleted", "A.Resume"}),
              trace);
    EXPECT_EQ((Trace{"App.StateInitialized C", "App.StateExited C", "App.StateExited B"}), announced.Delivered());

    app.AttachState(nullptr);
    EXPECT_EQ(1u, app.GetStates().size());
    EXPECT_TRUE(announced.Delivered().empty());
}

TEST_F(StateAttach, DetachTakesEveryPlaceOfTheStateAndHandsItBackAlive)
{
    StackAnnouncements announced;
    LoggedState* a = new LoggedState(&trace, "A");
    LoggedState* b = new LoggedState(&trace, "B");
    app.PushState(a);
    app.AttachState(b);
    app.PushState(new LoggedState(&trace, "C"));
    app.AttachState(b);  // a second place, at the top
    announced.Delivered();
    trace.clear();

    app.DetachState(b);
    EXPECT_TRUE(trace.empty()) << "no Exit, no Resume, not deleted";
    EXPECT_EQ((Trace{"App.StateRemovedFromStack B"}), announced.Delivered());
    EXPECT_EQ(nullptr, b->GetManager());
    ASSERT_EQ(2u, app.GetStates().size());
    EXPECT_EQ(a, app.GetStates().front());
    EXPECT_EQ("C", app.GetTopState()->GetClassName());

    // Detaching from the middle leaves the top where it is; the stack's end deletes the rest.
    app.DetachState(a);
    EXPECT_EQ("C", app.GetTopState()->GetClassName());
    RunStates();
    EXPECT_EQ((Trace{"C.Update timed", "C.Render", "C.FixedUpdate"}), trace);
    trace.clear();
    app.DetachState(nullptr);
    while (!app.GetStates().empty())
        app.PopState();
    EXPECT_EQ((Trace{"C.Exit", "C.Deleted"}), trace);

    // The detached states are the caller's again: they can be pushed with their life cycle.
    trace.clear();
    app.PushState(b);
    EXPECT_EQ((Trace{"B.Init"}), trace);
    EXPECT_EQ(&app, static_cast<IGameStateManager<KRenderer>*>(b->GetManager()));
    delete a;
}
