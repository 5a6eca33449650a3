// The displayer's input side: translation of the input plug-in's events, button transitions,
// keyboard focus with Tab and the arrow characters, and a SetFocus that survives re-entry.
#include "app/Asset.h"
#include "app/IAssetLoader.h"
#include "gui/GuiFixture.h"

namespace {

// Fixture for the displayer's input tests; Displayer(), input, renderer and font come from
// GuiTest, and every probe is attached to the displayer or to a given parent.
class DisplayerInput : public GuiTest {
protected:
    // The flags are applied only after the probe is attached. The default CF_TabStop lets Tab and
    // the arrow characters land on the probe; pass 0 for one they must pass over.
    CProbe* AddProbe(int x, int y, int w, int h, uint32_t addFlags = CF_TabStop, CComponent* parent = nullptr)
    {
        CProbe* probe = new CProbe(x, y, w, h);
        if (parent)
            parent->Add(probe);
        else
            Displayer().Add(probe);
        probe->ModifyFlags(addFlags, 0);
        return probe;
    }
};

TEST_F(DisplayerInput, InputEventsBecomeComponentEvents)
{
    CProbe* target = AddProbe(0, 0, 640, 480);
    Displayer().SetFocus(target);
    struct Row {
        int type, a, b;
        uint32_t expectedType;
        tPoint point;
        intptr_t value;
        uint16_t key;
    };
    // Mouse positions are packed as (x << 16) | y in a. The expected points are one less in each
    // axis because they are in the probe's client coordinates, as traced in the next test. The key
    // of a key event comes from the low 16 bits of a, and the character of a char event comes from
    // b.
    const Row rows[] = {
        {Kelvra::INPUT_MOUSE_MOVE, (100 << 16) | 50, 0, CE_MouseMove, {99, 49}, 0, 0},
        {Kelvra::INPUT_WHEEL_UP, (30 << 16) | 40, 0, CE_MouseWheel, {29, 39}, 1, 0},
        {Kelvra::INPUT_WHEEL_DOWN, (30 << 16) | 40, 0, CE_MouseWheel, {29, 39}, -1, 0},
        {Kelvra::INPUT_KEY_DOWN, 0x10000 | 28, 3, CE_KeyDown, {0, 0}, 3, 28},  // key from the low 16 bits of a
        {Kelvra::INPUT_KEY_UP, 28, 1, CE_KeyUp, {0, 0}, 1, 28},
        {Kelvra::INPUT_CHAR, 0x7777, 0x10000 | 'x', CE_Char, {0, 0}, 0, 'x'},  // character in b
    };
    // Each row sends one raw event and expects exactly one component event of the mapped type at
    // the mapped point.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.type);
        // Clearing first means got holds only what this row's event produced.
        target->all.clear();
        // The translation is handed the event record as the plug-in sends it.
        EXPECT_TRUE(Displayer().ProcessInputEvent(Kelvra::tInputEvent(row.type, row.a, row.b)));
        std::vector<tReceived> got = target->Of(row.expectedType);
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got[0].point, row.point);
    }
    // An event type outside the table is still answered true.
    EXPECT_TRUE(Displayer().ProcessInputEvent(Kelvra::tInputEvent(99, 0, 0)));
}

TEST_F(DisplayerInput, MouseEventsCarryNegativePositionsAndValues)
{
    // The area spans -100..200 on both axes, so a pointer at negative screen coordinates is still
    // inside it.
    CComponent* area = new CComponent(-100, -100, 300, 300, 0);
    Displayer().Add(area);
    CEventTrace trace;
    // Only moves and key downs are recorded, so enter and focus reports stay out of the
    // comparison.
    trace.wanted = {OE_MouseMove, OE_KeyDown};
    Displayer().AddListener(&trace);
    input.Move(-5, -3);
    Displayer().SetFocus(area);
    input.KeyDown(30, Kelvra::MOD_CTRL);
    // (-5,-3) on the screen is (94,96) in the area's client coordinates.
    std::vector<tTraceEntry> expected = {{OE_MouseMove, area, 94, 96, 0, 0}, {OE_KeyDown, area, 30, 0, 0, 0}};
    EXPECT_EQ(trace.entries, expected);
}

// Each Move reports its button releases first, then its presses, then the move. The right-only
// step sends LeftUp, RightDown and MouseMove, and the step with the same buttons sends only the
// move.
TEST_F(DisplayerInput, ButtonChangesArriveReleaseFirstThenTheMove)
{
    CProbe* target = AddProbe(0, 0, 640, 480, 0);
    input.Move(10, 10, Kelvra::MOUSE_LEFT);
    input.Move(11, 10, Kelvra::MOUSE_RIGHT);
    input.Move(12, 10, Kelvra::MOUSE_RIGHT);
    input.Move(13, 10, 0);
    std::vector<uint32_t> types;
    // The first press also makes enter and focus reports; they are dropped so only the button and
    // move order is compared.
    for (const tReceived& r : target->received)
        if (r.type != CE_MouseEnter && r.type != CE_FocusGained)
            types.push_back(r.type);
    std::vector<uint32_t> expected = {CE_LeftDown,  CE_MouseMove, CE_LeftUp,  CE_RightDown,
                                      CE_MouseMove, CE_MouseMove, CE_RightUp, CE_MouseMove};
    EXPECT_EQ(types, expected);
}

TEST_F(DisplayerInput, InputStopsWhenTheServiceIsRemoved)
{
    CProbe* target = AddProbe(0, 0, 640, 480, 0);
    EXPECT_EQ(Displayer().GetInput(), &input);
    // Removing the "Input" service detaches the displayer: GetInput turns null and moves of the
    // fake input reach nobody.
    QV::Service::Environment::Instance()->RemoveService("Input");
    EXPECT_EQ(Displayer().GetInput(), nullptr);
    input.Move(5, 5);
    EXPECT_TRUE(target->received.empty());
    // Setting the service again re-attaches without any call on the displayer, so the displayer
    // follows service changes itself.
    QV::Service::Environment::Instance()->SetService("Input", &input);
    input.Move(5, 5);
    EXPECT_FALSE(target->received.empty());
}

TEST_F(DisplayerInput, SetFocusMovesTheFlagAndReportsBothSides)
{
    CProbe* a = AddProbe(0, 0, 10, 10);
    CProbe* b = AddProbe(20, 0, 10, 10);
    CEventTrace trace;
    trace.wanted = {OE_FocusLost, OE_FocusGained};
    Displayer().AddListener(&trace);
    CEventTrace local;
    local.wanted = {OE_FocusLost};
    a->AddListener(&local);
    Displayer().SetFocus(a);
    // Focusing the component that already has the focus reports nothing.
    Displayer().SetFocus(a);
    Displayer().SetFocus(b);
    Displayer().SetFocus(nullptr);
    // Focus reports carry the other side's address: a lost report names the new focus and a gained
    // report names the old one, with 0 when there is none.
    const intptr_t pa = reinterpret_cast<intptr_t>(a), pb = reinterpret_cast<intptr_t>(b);
    // Four reports for four calls: the repeated SetFocus(a) adds none, and SetFocus(nullptr) sends
    // a lost report with 0 as the other side.
    std::vector<tTraceEntry> expected = {
        {OE_FocusGained, a, 0, 0, 0, 0},
        {OE_FocusLost, a, pb, 0, 0, 0},
        {OE_FocusGained, b, pa, 0, 0, 0},
        {OE_FocusLost, b, 0, 0, 0, 0},
    };
    EXPECT_EQ(trace.entries, expected);
    // a's own listeners also hear the local report of its CE_FocusLost, before the global one.
    std::vector<tTraceEntry> own = {{OE_FocusLost, a, 0, 0, 0, 0}, {OE_FocusLost, a, pb, 0, 0, 0}};
    EXPECT_EQ(local.entries, own);
    EXPECT_EQ(a->Of(CE_FocusGained).size(), 1u);
    EXPECT_EQ(a->Of(CE_FocusLost).size(), 1u);
    EXPECT_FALSE(a->IsFocused() || b->IsFocused());
    a->RemoveListener(&local);
}

// Moves the focus elsewhere from inside a focus handler, as a closing drop-down list does.
struct FocusThief {
    CComponent* target;
    // Ignores the event and re-enters SetFocus on the displayer singleton while an outer SetFocus
    // is still running.
    void Steal(const COutputEvent&) { CGUIComponentDisplayer::Instance().SetFocus(target); }
};

// Stealing in a's lost handler happens before b is focused, so the outer call still ends on b.
// Stealing in b's gained handler comes last, so the thief keeps the focus. Either way exactly one
// component may carry the focused flag.
TEST_F(DisplayerInput, NestedSetFocusLeavesExactlyOneFocusedComponent)
{
    for (int stolenOn : {OE_FocusLost, OE_FocusGained}) {
        SCOPED_TRACE(stolenOn);
        CProbe* a = AddProbe(0, 0, 10, 10);
        CProbe* b = AddProbe(20, 0, 10, 10);
        CProbe* thief = AddProbe(40, 0, 10, 10);
        FocusThief steal{thief};
        Displayer().SetFocus(a);
        (stolenOn == OE_FocusLost ? a : b)->AddEventHandler(stolenOn, MakeDelegate(&steal, &FocusThief::Steal));
        Displayer().SetFocus(b);
        CComponent* focus = Displayer().GetFocus();
        EXPECT_EQ(focus, stolenOn == OE_FocusLost ? static_cast<CComponent*>(b) : thief);
        int focused = 0;
        for (CProbe* p : {a, b, thief})
            focused += p->IsFocused() ? 1 : 0;
        EXPECT_EQ(focused, 1);
        EXPECT_TRUE(focus->IsFocused());
        // The focus is cleared and every child deleted and flushed, so the second pass starts with
        // a bare displayer.
        Displayer().SetFocus(nullptr);
        Displayer().DeleteChildren(false);
        Displayer().FlushDeleted();
    }
}

TEST_F(DisplayerInput, TabMovesThroughEnabledStopsOfTheFocusContainer)
{
    // A plain container with flags 0; its four children are what Tab cycles through.
    CGUIComponent* screen = new CGUIComponent(0, 0, 640, 480, 0);
    Displayer().Add(screen);
    CProbe* a = AddProbe(0, 0, 10, 10, CF_TabStop, screen);
    CProbe* disabled = AddProbe(0, 0, 10, 10, CF_TabStop, screen);
    CProbe* c = AddProbe(0, 0, 10, 10, CF_TabStop, screen);
    AddProbe(0, 0, 10, 10, 0, screen);  // not a stop
    disabled->Enable(false);
    Displayer().SetFocus(a);

    struct Row {
        bool shift;
        CComponent* expected;
    };
    // From a, Tab skips the disabled stop to c, then wraps back to a. Shift+Tab walks the other
    // way, wrapping from a to c.
    const Row rows[] = {{false, c}, {false, a}, {true, c}, {true, a}};
    for (const Row& row : rows) {
        input.shift = row.shift;
        input.KeyDown(Kelvra::KEY_TAB);
        EXPECT_EQ(Displayer().GetFocus(), row.expected);
    }
    // Tab is consumed by the focus move and never reaches the focused component as a key down.
    EXPECT_TRUE(a->Of(CE_KeyDown).empty());
}

// With a single stop Tab cannot move anywhere, so it is passed on to the focus as an ordinary key
// down.
TEST_F(DisplayerInput, TabWithOneStopGivesTheKeyToTheFocus)
{
    CProbe* only = AddProbe(0, 0, 10, 10);
    CEventTrace trace;
    trace.wanted = {OE_KeyDown};
    Displayer().AddListener(&trace);
    Displayer().SetFocus(only);
    input.KeyDown(Kelvra::KEY_TAB);
    EXPECT_EQ(Displayer().GetFocus(), only);
    EXPECT_EQ(trace.entries, (std::vector<tTraceEntry>{{OE_KeyDown, only, Kelvra::KEY_TAB, 0, 0, 0}}));
}

TEST_F(DisplayerInput, DisabledFocusSwallowsKeysAndHiddenParentBypassesIt)
{
    CProbe* panel = AddProbe(0, 0, 100, 100, 0);
    CProbe* a = AddProbe(0, 0, 10, 10, CF_TabStop, panel);
    AddProbe(20, 0, 10, 10, CF_TabStop, panel);
    Displayer().SetFocus(a);

    // A disabled focus keeps the focus but swallows both the Tab and the character.
    a->Enable(false);
    input.KeyDown(Kelvra::KEY_TAB);
    input.Char('q');
    EXPECT_EQ(Displayer().GetFocus(), a);
    EXPECT_TRUE(a->Of(CE_KeyDown).empty() && a->Of(CE_Char).empty());

    a->Enable(true);
    // With its parent hidden, a no longer receives Tab, and the focus is not moved either.
    panel->SetVisible(false);
    input.KeyDown(Kelvra::KEY_TAB);
    EXPECT_TRUE(a->Of(CE_KeyDown).empty());
    EXPECT_EQ(Displayer().GetFocus(), a);
}

TEST_F(DisplayerInput, ArrowCharactersMoveTheFocusToTheNearestInTheirDirection)
{
    // Centres: from (10,10); right (110,10); down (10,110); far right (510,10); diagonal (90,80).
    CProbe* from = AddProbe(0, 0, 20, 20);
    CProbe* right = AddProbe(100, 0, 20, 20);
    CProbe* down = AddProbe(0, 100, 20, 20);
    CProbe* far = AddProbe(500, 0, 20, 20);
    CProbe* diagonal = AddProbe(80, 70, 20, 20);              // 41 degrees below the right-hand direction
    CComponent* group = new CComponent(0, 300, 200, 100, 0);  // not a stop: searched into
    Displayer().Add(group);
    CProbe* inGroup = AddProbe(9, -1, 20, 20, CF_TabStop, group);  // centre (20,310)
    CProbe* disabledUp = AddProbe(0, -80, 20, 20);
    disabledUp->Enable(false);
    (void)far;

    struct Row {
        CProbe* start;
        uint16_t key;
        CComponent* expected;
    };
    // From (10,10), right lies 100 away while the diagonal at (90,80) lies about 106 away, so
    // right wins. From right at (110,10), Down finds the diagonal at about 73 rather than down at
    // about 141. From down, Down reaches into the non-stop group for inGroup at (20,310).
    const Row rows[] = {
        {from, KEY_Right, right},  // the diagonal is further away
        {from, KEY_Down, down},      {right, KEY_Left, from},
        {down, KEY_Down, inGroup},   {from, KEY_Up, from},  // only a disabled one above: nothing moves
        {right, KEY_Down, diagonal},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "key " << row.key);
        Displayer().SetFocus(row.start);
        input.Char(row.key);
        EXPECT_EQ(Displayer().GetFocus(), row.expected);
    }

    // Key-down events of the arrows never move the focus.
    Displayer().SetFocus(from);
    input.KeyDown(KEY_Right);
    EXPECT_EQ(Displayer().GetFocus(), from);
    // With a null first argument the search returns nullptr.
    EXPECT_EQ(Displayer().FindFocusInDirection(nullptr, from, KEY_Right), nullptr);
}

TEST_F(DisplayerInput, ClickFocusesUnlessTheComponentRefusesIt)
{
    CProbe* button = AddProbe(0, 0, 50, 50);
    CProbe* label = AddProbe(100, 0, 50, 50, CF_NoClickFocus);
    // A left press and release on the CF_NoClickFocus label leaves the focus unset, yet the label
    // still receives the press.
    input.Move(110, 10, Kelvra::MOUSE_LEFT);
    input.Move(110, 10, 0);
    EXPECT_EQ(Displayer().GetFocus(), nullptr);
    // A right press focuses the button too, so any button press gives click focus.
    input.Move(10, 10, Kelvra::MOUSE_RIGHT);
    EXPECT_EQ(Displayer().GetFocus(), button);
    EXPECT_FALSE(label->Of(CE_LeftDown).empty());
}

TEST_F(DisplayerInput, DeletingOrHidingTheFocusMovesOrClearsIt)
{
    CProbe* a = AddProbe(0, 0, 10, 10);
    CProbe* b = AddProbe(20, 0, 10, 10);
    Displayer().SetFocus(a);
    // Hiding the focused component passes the focus on to the remaining visible stop.
    a->SetVisible(false);
    EXPECT_EQ(Displayer().GetFocus(), b);
    Displayer().DeleteComponent(b);
    // Deleting the focus clears it; b is only marked deleted and stays a child until FlushDeleted.
    EXPECT_EQ(Displayer().GetFocus(), nullptr);
    EXPECT_TRUE(b->IsDeleted());
    Displayer().FlushDeleted();
    EXPECT_EQ(Displayer().GetChildren().size(), 1u);
}

TEST_F(DisplayerInput, DeleteComponentByIdFindsTopLevelAndNestedComponents)
{
    // The fifth constructor argument is the ID looked up by DeleteComponentByID.
    CProbe* panel = new CProbe(0, 0, 100, 100, 1);
    CProbe* inner = new CProbe(0, 0, 10, 10, 2);
    Displayer().Add(panel);
    panel->Add(inner);
    // An unknown ID and a null component are ignored.
    Displayer().DeleteComponentByID(7);
    Displayer().DeleteComponent(nullptr);
    EXPECT_FALSE(inner->IsDeleted());
    Displayer().DeleteComponentByID(2);
    EXPECT_TRUE(inner->IsDeleted());
    // A deleted component is also disabled, and deleting a child leaves its parent alive.
    EXPECT_FALSE(inner->IsEnabled());
    EXPECT_FALSE(panel->IsDeleted());
    Displayer().DeleteComponentByID(1);
    EXPECT_TRUE(panel->IsDeleted());
}

TEST_F(DisplayerInput, AssetsLoadedWithoutALoaderIsLogged)
{
    LogViewer viewer;
    // Without a loader the event is still handled and logged once; any other AssetLoader event
    // name returns false.
    EXPECT_TRUE(Displayer().ProcessServiceEvent("AssetLoader.AssetsLoaded", nullptr));
    EXPECT_FALSE(Displayer().ProcessServiceEvent("AssetLoader.Other", nullptr));
    EXPECT_EQ(viewer.Lines(), std::vector<std::string>{"CAbstractComponentDisplayer No AssetLoader found\n"});
    EXPECT_EQ(QV::Service::Environment::Instance()->GetService("GUI"), static_cast<QV::IService*>(&Displayer()));
}

}  // namespace

namespace {

// A loader holding at most one font asset under "GUI.Default".
class CFontLoader : public Kelvra::Asset::IAssetLoader {
public:
    struct FontAsset : Kelvra::Asset::KAsset {
        KFont* font = nullptr;
        // Only the "Font" property is answered; every other name gives nullptr.
        void* GetProperty(const char* name) override { return std::string(name) == "Font" ? font : nullptr; }
    };
    bool LoadProject(const char*) override { return false; }
    void ReleaseAll() override {}
    Kelvra::Asset::KAsset* GetAssetByIndex(int, unsigned) override { return nullptr; }
    Kelvra::Asset::KAsset* GetAsset(int type, const char* name) override
    {
        // The asset is found only for a font request named "GUI.Default" and only once a font is
        // set, so a null font stands for no such asset.
        bool wanted = type == Kelvra::Asset::ASSET_FONT && std::string(name) == "GUI.Default";
        return wanted && asset.font ? &asset : nullptr;
    }
    unsigned GetAssetCount(int) override { return 0; }
    QV::Strings::XMLElement* GetAssetDefinition(int, unsigned) override { return nullptr; }
    void SetAsset(int, unsigned, Kelvra::Asset::KAsset*) override {}
    const char* GetAssetAttribute(int, unsigned, const char*) override { return ""; }
    FontAsset asset;
};

TEST_F(DisplayerInput, AssetsLoadedTakesTheDefaultFontFromTheLoader)
{
    LogViewer viewer;
    CFontLoader loader;
    EXPECT_TRUE(Displayer().ProcessServiceEvent("AssetLoader.AssetsLoaded", &loader));
    EXPECT_EQ(Displayer().GetDefaultFont(), &font);  // no such asset: unchanged
    FakeFont guiFont;
    loader.asset.font = &guiFont;
    EXPECT_TRUE(Displayer().ProcessServiceEvent("AssetLoader.AssetsLoaded", &loader));
    EXPECT_EQ(Displayer().GetDefaultFont(), &guiFont);
    // A service that is not a loader logs the same single line as a missing one.
    EXPECT_TRUE(Displayer().ProcessServiceEvent("AssetLoader.AssetsLoaded", &input));  // not a loader
    EXPECT_EQ(viewer.Lines(), std::vector<std::string>{"CAbstractComponentDisplayer No AssetLoader found\n"});
    // Displayer() is the process-wide instance, so the default font is put back for the tests that
    // follow.
    Displayer().SetDefaultFont(&font);
}

}  // namespace
