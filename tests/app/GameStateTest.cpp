// The state stack and state requests by name: life-cycle order, who is updated with what,
// and the request texts with their parameter lists.
#include "app/TestApp.h"
#include "core/CloneFactory.h"
#include "core/EventQueue.h"
#include "support/FakeRenderer.h"
#include "support/LogViewer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Shared journal for every TracedState, clones made by the factory included; the fixture clears it
// before each test.
std::vector<std::string> trace;

// State that appends each life-cycle call to trace under its name.
class TracedState : public IGameState<KRenderer> {
public:
    explicit TracedState(const std::string& stateName = "S") : name(stateName) {}
    ~TracedState() override { trace.push_back(name + ".Deleted"); }
    ICloneAble* Clone() override { return new TracedState(*this); }
    void Init() override
    {
        // Factory-made states keep the default name "S", so at Init they take their class name and
        // their lines name the registered state.
        if (name == "S")
            name = GetClassName();
        trace.push_back(name + ".Init");
    }
    void Exit() override { trace.push_back(name + ".Exit"); }
    void Render(KRenderer*) override { trace.push_back(name + ".Render"); }
    // Elapsed time is cut to four characters, so 0.5 shows as "0.50" and 0 as "0.00".
    void Update(float elapsed) override { trace.push_back(name + ".Update " + std::to_string(elapsed).substr(0, 4)); }
    void FixedUpdate() override { trace.push_back(name + ".FixedUpdate"); }
    void OnCovered() override { trace.push_back(name + ".Covered"); }
    void ResumeWithParams(const ParamMap& p) override
    {
        std::string text = name + ".ResumeWithParams";
        // Parameters appear in the map's key order as key=value.
        for (auto& entry : p)
            text += " " + entry.first + "=" + entry.second;
        trace.push_back(text);
    }
    void Resume() override { trace.push_back(name + ".Resume"); }

    std::string name;
};

// Factory function registered under both test names; each call makes a fresh default-named state.
ICloneAble* MakeTraced()
{
    return new TracedState;
}

// Texts of the stack's own announcements, in the order queued.
class Announcements : public IGlobalEventListener {
public:
    Announcements()
    {
        // Registering the names gives the ids that OnEvent compares against.
        initialized = CEventQueue::Instance()->RegisterEvent("App.StateInitialized");
        exited = CEventQueue::Instance()->RegisterEvent("App.StateExited");
        CEventQueue::Instance()->AddListener(this);
    }
    // Detaches from the global queue so the queue no longer calls it once it is destroyed.
    ~Announcements() override { CEventQueue::Instance()->RemoveListener(this); }
    void OnEvent(const tGlobalEvent& event) override
    {
        if (event.id == initialized)
            texts.push_back("Initialized " + event.text);
        else if (event.id == exited)
            texts.push_back("Exited " + event.text);
    }
    int initialized = 0;
    int exited = 0;
    std::vector<std::string> texts;
};

class GameStates : public ::testing::Test {
protected:
    void SetUp() override
    {
        // trace is global, so each test starts it empty; the registrations make GSTest and GSOther
        // creatable by name.
        trace.clear();
        CCloneFactory::Instance()->Register("GSTest", &MakeTraced, true);
        CCloneFactory::Instance()->Register("GSOther", &MakeTraced, true);
    }
    void Request(const char* name, const char* text, intptr_t param1 = 0)
    {
        // Queues a request and processes the queue at once, so its effects are visible on return.
        CEventQueue::Instance()->Queue(name, text, param1, 0, 0, 0);
        CEventQueue::Instance()->ProcessEvents();
    }
    // Valid only while the top state is a TracedState.
    TracedState* Top() { return static_cast<TracedState*>(app.GetTopState()); }

    TestApp app;
};

typedef std::vector<std::string> Trace;

}  // namespace

TEST_F(GameStates, ChangeExitsAndDeletesTheTopBeforeTheNewStartsAndCoversTheOneBeneath)
{
    app.PushState(new TracedState("A"));
    app.PushState(new TracedState("B"));
    // Delivers the push announcements before the listener exists, so only the announcements of the
    // change are counted.
    CEventQueue::Instance()->ProcessEvents();
    Announcements announced;
    trace.clear();

    app.ChangeState(new TracedState("C"));
    // The old top is gone before the new one starts, and the state beneath is told it is covered.
    EXPECT_EQ((Trace{"B.Exit", "B.Deleted", "A.Covered", "C.Init"}), trace);
    CEventQueue::Instance()->ProcessEvents();
    // The announcements wait in the queue until processed, the exit first, each with empty text
    // here.
    EXPECT_EQ((std::vector<std::string>{"Exited ", "Initialized "}), announced.texts);

    trace.clear();
    // Parameters given to the pop reach the state that becomes the top.
    app.PopStateWithParams({{"score", "100"}});
    app.PopState();
    EXPECT_EQ((Trace{"C.Exit", "C.Deleted", "A.ResumeWithParams score=100", "A.Exit", "A.Deleted"}), trace);
    app.PopState();  // an empty stack does nothing
    // A null state is ignored.
    app.PushState(nullptr);
    EXPECT_TRUE(app.GetStates().empty());
}

TEST_F(GameStates, OnlyTheTopIsTimedAndFixedButAllAreDrawnBottomUp)
{
    app.PushState(new TracedState("A"));
    app.PushState(new TracedState("B"));
    trace.clear();
    FakeRenderer renderer;
    app.UpdateStates(0.5f);
    app.RenderStates(&renderer);
    app.IGameStateManager<KRenderer>::FixedUpdate();
    // Only the top gets the real elapsed time while the others get 0, drawing runs bottom-up, and
    // only the top gets the fixed step.
    EXPECT_EQ((Trace{"A.Update 0.00", "B.Update 0.50", "A.Render", "B.Render", "B.FixedUpdate"}), trace);

    while (!app.GetStates().empty())
        app.PopState();
    // With no states left, ProcessEvent still returns true.
    EXPECT_TRUE(app.IGameStateManager<KRenderer>::ProcessEvent(COutputEvent(1, 2, nullptr)));
}

TEST_F(GameStates, RequestTextsNameTheStateAndCarryItsParameters)
{
    struct Case {
        const char* text;
        const char* made;  // class name of the state made, or null
        IGameState<KRenderer>::ParamMap params;
    } cases[] = {
        {"GSTest", "GSTest", {{"from", "event"}}},
        {"GSTest(level=3, mode=hard)", "GSTest", {{"from", "event"}, {"level", "3"}, {"mode", "hard"}}},
        {"GSTest(level=3", "GSTest", {{"from", "event"}}},
        {"GSTest(a=1,,b=2,)", "GSTest", {{"from", "event"}, {"a", "1"}, {"b", "2"}}},
        {"GSTest(k=v=w)", "GSTest", {{"from", "event"}, {"k", "v=w"}}},
        {"GSTest( a = 1 )", "GSTest", {{"from", "event"}, {"a ", " 1"}}},
        {"GSTest(from=text,solo)", "GSTest", {{"from", "text"}}},
        {"GSTest (level=3)", nullptr, {}},
        {"(level=3)", nullptr, {}},
        {"GSNone", nullptr, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Empties the stack so each case starts with no top.
        while (!app.GetStates().empty())
            app.PopState();
        LogViewer viewer;
        tGlobalEvent event;
        event.text = c.text;
        // Parameters already on the event win over those in the text, as the from=text case shows.
        event.params["from"] = "event";
        CEventQueue::Instance()->Queue("App.ChangeState", event);
        CEventQueue::Instance()->ProcessEvents();
        IGameState<KRenderer>* top = app.GetTopState();
        // The cases show the parse: the name runs to "(", items split at commas with empty ones
        // dropped, each splits at its first "=", spaces are kept, an item without "=" is dropped,
        // a missing ")" drops all items but still makes the state, and a space before "(" finds no
        // registered state.
        if (c.made) {
            ASSERT_NE(nullptr, top);
            EXPECT_EQ(c.made, top->GetClassName());
            EXPECT_EQ(c.params, top->GetParams());
        } else {
            EXPECT_EQ(nullptr, top);
            // The warning for a change quotes the whole request text.
            EXPECT_EQ(std::string("[Warning]KFrameApp: Trying to change to unregistered state ") + c.text + "\n",
                      viewer.Last() + "\n");
        }
    }
}

TEST_F(GameStates, PushRequestsMergeParametersAndNameTheParsedStateWhenUnknown)
{
    LogViewer viewer;
    Request("App.PushState", "GSNone(level=3)");
    // The push warning names only the parsed state name, without its parameters.
    EXPECT_EQ("[Warning]KFrameApp: Trying to push unregistered state GSNone", viewer.Last());

    TracedState* made = new TracedState("P");
    made->params["level"] = "1";
    // A state passed by pointer in the first parameter is pushed as it is.
    tGlobalEvent event(0, reinterpret_cast<intptr_t>(made));
    event.params = {{"level", "9"}, {"mode", "easy"}};
    CEventQueue::Instance()->Queue("App.PushState", event);
    CEventQueue::Instance()->ProcessEvents();
    ASSERT_EQ(made, Top());
    // The state's own values win over the event's: level stays 1 and mode is added.
    EXPECT_EQ((IGameState<KRenderer>::ParamMap{{"level", "1"}, {"mode", "easy"}}), made->GetParams());

    Request("App.PushState", "GSOther");
    // Popping GSOther with parameters in the text resumes P with them.
    Request("App.PopState", "(score=100)");
    EXPECT_EQ("P.ResumeWithParams score=100", trace.back());
}

TEST_F(GameStates, ARequestWithNeitherStateNorNameChangesNothing)
{
    app.PushState(new TracedState("A"));
    LogViewer viewer;
    trace.clear();
    Request("App.ChangeState", "");
    Request("App.PushState", "");
    EXPECT_TRUE(trace.empty());
    EXPECT_EQ(1u, app.GetStates().size());
    // Each of the two empty requests logs one line.
    EXPECT_EQ(2u, viewer.Lines().size());
}

TEST_F(GameStates, ShutDownRequestCarriesTheExitCode)
{
    // The first parameter becomes the exit code.
    Request("App.ShutDown", "", 3);
    EXPECT_TRUE(app.IsQuitRequested());
    EXPECT_EQ(3, app.GetExitCode());
}
