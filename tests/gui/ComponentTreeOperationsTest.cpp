// Tree operations of components: closing, removing every child, toggling the children's
// visibility and making a component modal, with the root's references they leave behind.
#include "gui/GuiFixture.h"

#include <vector>

namespace {

using TreeOperations = GuiTest;

CProbe* Stop(int x, int* destroyed = nullptr)
{
    CProbe* probe = new CProbe(x, 0, 20, 20, 0, destroyed);
    probe->ModifyFlags(CF_TabStop, 0);
    return probe;
}

TEST_F(TreeOperations, CloseAnnouncesTheValueThenDeletesTheComponent)
{
    int destroyed = 0;
    CProbe* panel = new CProbe(0, 0, 200, 200);
    CProbe* dialog = new CProbe(10, 10, 100, 100, 7, &destroyed);
    CProbe* inner = new CProbe(5, 5, 10, 10, 8, &destroyed);
    Displayer().Add(panel);
    panel->Add(dialog);
    dialog->Add(inner);
    dialog->MakeModal();
    CEventTrace trace;
    trace.wanted = {OE_Closing, OE_Destroyed};
    Displayer().AddListener(&trace);

    dialog->Close(42);
    EXPECT_EQ(trace.entries, (std::vector<tTraceEntry>{{OE_Closing, dialog, 42, 0, 0, 0},
                                                       {OE_Destroyed, dialog, 0, 0, 0, 0},
                                                       {OE_Destroyed, inner, 0, 0, 0, 0}}));
    EXPECT_TRUE(dialog->IsDeleted());
    EXPECT_TRUE(inner->IsDeleted());
    EXPECT_EQ(Displayer().GetModalComponent(), nullptr);
    EXPECT_EQ(destroyed, 0) << "deferred until the flush";
    Displayer().FlushDeleted();
    EXPECT_EQ(destroyed, 2);
    EXPECT_TRUE(panel->GetChildren().empty());

    // Without a parent there is nothing to close it from: no event, nothing deleted.
    trace.entries.clear();
    CProbe loose(0, 0, 10, 10);
    loose.Close(1);
    EXPECT_TRUE(trace.entries.empty());
    EXPECT_FALSE(loose.IsDeleted());
    Displayer().RemoveListener(&trace);
}

TEST_F(TreeOperations, RootRemoveAllLetsTheChildrenGoAliveAndForgetsThem)
{
    int destroyed = 0;
    CProbe* a = Stop(0, &destroyed);
    CProbe* b = Stop(30, &destroyed);
    CProbe* inner = new CProbe(2, 2, 5, 5, 0, &destroyed);
    CProbe* c = Stop(60, &destroyed);
    Displayer().Add(a);
    Displayer().Add(b);
    b->Add(inner);
    Displayer().Add(c);
    a->TakeFocus();
    inner->MakeModal();
    c->CaptureMouse();
    ASSERT_EQ(Displayer().GetFocus(), a);
    ASSERT_EQ(Displayer().GetCapture(), c);

    Displayer().RemoveAll();
    EXPECT_TRUE(Displayer().GetChildren().empty());
    EXPECT_EQ(destroyed, 0);
    EXPECT_EQ(Displayer().GetFocus(), nullptr);
    EXPECT_EQ(Displayer().GetModalComponent(), nullptr);
    EXPECT_EQ(Displayer().GetCapture(), nullptr);
    // Unlike a removal one by one, nothing tells the children they left.
    EXPECT_EQ(a->Of(CE_Removed).size() + b->Of(CE_Removed).size() + c->Of(CE_Removed).size(), 0u);

    // They belong to nobody now and can join another tree.
    CComponentContainer other;
    LogViewer viewer;
    for (CProbe* p : {a, b, c})
        other.Add(p);
    EXPECT_EQ(viewer.Count("[Error]Component already has parent!"), 0u);
    EXPECT_EQ(other.GetChildren().size(), 3u);
    EXPECT_EQ(b->GetChildren().size(), 1u);
    other.DeleteChildren(false);
    other.FlushDeleted();
    EXPECT_EQ(destroyed, 4);
}

TEST_F(TreeOperations, ComponentRemoveAllDestroysTheChildrenAtOnce)
{
    int destroyed = 0;
    CProbe* panel = new CProbe(0, 0, 200, 200);
    CProbe* a = Stop(0, &destroyed);
    CProbe* b = Stop(30, &destroyed);
    CProbe* inner = Stop(2, &destroyed);
    Displayer().Add(panel);
    panel->Add(a);
    panel->Add(b);
    b->Add(inner);
    inner->TakeFocus();
    a->MakeModal();
    b->CaptureMouse();

    panel->RemoveAll();
    EXPECT_EQ(destroyed, 3) << "no flush needed";
    EXPECT_TRUE(panel->GetChildren().empty());
    // No root reference outlives the children.
    EXPECT_EQ(Displayer().GetFocus(), nullptr);
    EXPECT_EQ(Displayer().GetModalComponent(), nullptr);
    EXPECT_EQ(Displayer().GetCapture(), nullptr);
    EXPECT_EQ(panel->GetHover(), nullptr);
    Frame(0.05f);  // a frame over the emptied panel touches nothing that is gone
}

TEST_F(TreeOperations, ToggleChildVisibilityShowsTheHiddenAndHidesTheShown)
{
    CProbe* panel = new CProbe(0, 0, 200, 200);
    Displayer().Add(panel);
    std::vector<CProbe*> children;
    const bool shownBefore[] = {true, false, true, true};
    for (int i = 0; i < 4; ++i) {
        children.push_back(Stop(30 * i));
        panel->Add(children.back());
        children.back()->SetVisible(shownBefore[i]);
    }
    children[0]->TakeFocus();

    panel->ToggleChildVisibility();
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(children[i]->IsVisible(), !shownBefore[i]) << i;
    // The focus left the child that was hidden, for the next tab stop that is visible.
    EXPECT_EQ(Displayer().GetFocus(), children[1]);

    panel->ToggleChildVisibility();
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(children[i]->IsVisible(), shownBefore[i]) << i;
    // One child after the other: when the second hides, the third and fourth are still hidden
    // and the search wraps to the first, shown a moment before.
    EXPECT_EQ(Displayer().GetFocus(), children[0]);
}

TEST_F(TreeOperations, MakeModalIsTheRootsWhereverTheComponentStands)
{
    CProbe* screen = new CProbe(0, 0, 300, 300);
    CProbe* panel = new CProbe(10, 10, 200, 200);
    CProbe* dialog = new CProbe(10, 10, 50, 50);
    CProbe* sibling = new CProbe(400, 0, 100, 100);
    Displayer().Add(screen);
    screen->Add(panel);
    panel->Add(dialog);
    Displayer().Add(sibling);

    dialog->MakeModal();
    EXPECT_EQ(Displayer().GetModalComponent(), dialog);
    EXPECT_EQ(panel->GetModalComponent(), nullptr) << "held by the root, not by the parent";
    EXPECT_TRUE(Displayer().IsBlockedByModal(sibling));
    EXPECT_FALSE(Displayer().IsBlockedByModal(screen));

    input.Move(410, 10);
    input.Move(410, 10, Kelvra::MOUSE_LEFT);
    EXPECT_TRUE(sibling->Of(CE_LeftDown).empty());
    input.Move(410, 10);
    input.Move(25, 25);
    input.Move(25, 25, Kelvra::MOUSE_LEFT);
    EXPECT_EQ(dialog->Of(CE_LeftDown).size(), 1u);
    input.Move(25, 25);

    // A second modal component takes the place; a component outside any tree is its own root.
    sibling->MakeModal();
    EXPECT_EQ(Displayer().GetModalComponent(), sibling);
    EXPECT_TRUE(Displayer().IsBlockedByModal(dialog));
    CProbe loose(0, 0, 10, 10);
    loose.MakeModal();
    EXPECT_EQ(loose.GetModalComponent(), &loose);
    EXPECT_EQ(Displayer().GetModalComponent(), sibling);
}

}  // namespace
