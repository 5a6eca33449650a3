// The component tree: adding, deferred deletion and the flush, the root references a removed
// or deleted component leaves behind, output-event delivery, tab order and searches.
#include "gui/Component.h"
#include "gui/GuiTrace.h"
#include "support/LogViewer.h"

#include <gtest/gtest.h>

namespace {

TEST(ComponentTree, AddRefusesAComponentThatHasAParent)
{
    LogViewer viewer;
    CComponentContainer first;
    CComponentContainer second;
    CProbe* child = new CProbe(0, 0, 10, 10);
    first.Add(child);
    // The second Add logs one error and leaves the child with its first parent.
    second.Add(child);
    // A null component is ignored without logging, so the count stays at one.
    first.Add(nullptr);
    EXPECT_EQ(viewer.Count("[Error]Component already has parent!"), 1u);
    EXPECT_EQ(child->GetParent(), &first);
    EXPECT_TRUE(second.GetChildren().empty());
    // Only the successful Add delivers CE_Added.
    EXPECT_EQ(child->Of(CE_Added).size(), 1u);
}

TEST(ComponentTree, ComponentAddSetsParentComponentAndOwnerOnce)
{
    CComponentContainer root;
    CProbe* panel = new CProbe(0, 0, 100, 100);
    CProbe* owner = new CProbe(0, 0, 10, 10);
    CProbe* child = new CProbe(0, 0, 10, 10);
    CProbe* owned = new CProbe(0, 0, 10, 10);
    root.Add(panel);
    root.Add(owner);
    // The owner is set before the component joins the panel, and Add leaves it in place.
    owned->SetOwner(owner);
    panel->Add(child);
    panel->Add(owned);
    // Adding a child that is already there again leaves the panel with two children, not three.
    panel->Add(child);
    EXPECT_EQ(panel->GetChildren().size(), 2u);
    EXPECT_EQ(child->GetParentComponent(), panel);
    // A child with no owner takes its new parent as owner.
    EXPECT_EQ(child->GetOwner(), panel);
    EXPECT_EQ(owned->GetOwner(), owner);
    EXPECT_EQ(child->GetTopLevel(), &root);
}

TEST(ComponentTree, DeletedComponentWaitsForTheFlush)
{
    int destroyed = 0;
    CComponentContainer root;
    CProbe* panel = new CProbe(0, 0, 100, 100, 1, &destroyed);
    CProbe* child = new CProbe(0, 0, 10, 10, 2, &destroyed);
    CProbe* grandchild = new CProbe(0, 0, 5, 5, 3, &destroyed);
    CProbe stranger(0, 0, 1, 1);
    root.Add(panel);
    panel->Add(child);
    child->Add(grandchild);

    // Delete returns false for a component that is not a child.
    EXPECT_FALSE(panel->Delete(&stranger));
    EXPECT_TRUE(panel->Delete(child));
    EXPECT_TRUE(child->IsDeleted() && grandchild->IsDeleted());
    // The deleted child stays in the list until the flush, but FindByID passes over it and its
    // whole subtree.
    EXPECT_EQ(panel->GetChildren().size(), 1u);
    EXPECT_EQ(panel->FindByID(2), nullptr);
    EXPECT_EQ(panel->FindByID(3), nullptr);
    // A deleted component takes no more events.
    EXPECT_FALSE(child->ProcessEvent(MouseEvent(CE_Resize, 1, 1)));
    // Deleting an already deleted child still returns true, and nothing is destroyed before the
    // flush.
    EXPECT_TRUE(panel->Delete(child));
    EXPECT_EQ(destroyed, 0);

    root.FlushDeleted();
    // The flush destroys the child and the grandchild; the panel survives.
    EXPECT_EQ(destroyed, 2);
    EXPECT_TRUE(panel->GetChildren().empty());
}

TEST(ComponentTree, DeleteRaisesDestroyedOnceAndNothingGlobalAfterwards)
{
    CComponentContainer root;
    CProbe* child = new CProbe(0, 0, 10, 10);
    root.Add(child);
    CEventTrace trace;
    root.AddListener(&trace);
    root.SetCapture(child);
    child->AddListener(&trace);
    // The first Delete raises Destroyed and then releases the capture; the second Delete raises
    // nothing.
    root.Delete(child);
    root.Delete(child);
    // After deletion, a global event reaches neither the root's listener nor the child's own.
    child->RaiseEventGlobal(OE_Clicked, 0, 0, 0, 0);
    std::vector<std::pair<int, CComponent*>> expected = {{OE_Destroyed, child},
                                                         {OE_Destroyed, child},
                                                         {OE_CaptureLost, child}};  // root listener, own listener
    EXPECT_EQ(trace.Types(), expected);
    EXPECT_EQ(root.GetCapture(), nullptr);
}

// Deletes its target again from inside the handlers that Delete itself triggers.
struct Redeleter {
    CComponentContainer* parent;
    CComponent* target;
    // Calls Delete on the same target again, from inside a handler that Delete itself set off.
    void Again(const COutputEvent&) { parent->Delete(target); }
};

TEST(ComponentTree, NestedDeleteOfTheSameComponentDestroysItOnce)
{
    for (int type : {OE_Destroyed, OE_CaptureLost}) {
        SCOPED_TRACE(type);
        int destroyed = 0;
        CComponentContainer root;
        CProbe* child = new CProbe(0, 0, 10, 10, 0, &destroyed);
        root.Add(child);
        root.SetCapture(child);
        Redeleter again{&root, child};
        // One pass hooks the re-entry on Destroyed, the other on the capture loss that Delete
        // raises.
        child->AddEventHandler(type, MakeDelegate(&again, &Redeleter::Again));
        EXPECT_TRUE(root.Delete(child));
        root.FlushDeleted();
        // The nested call must not destroy the component a second time during the flush.
        EXPECT_EQ(destroyed, 1);
        EXPECT_TRUE(root.GetChildren().empty());
    }
}

TEST(ComponentTree, RemovalAndDeletionClearEveryRootReference)
{
    enum Reference { Capture, Modal, Hover, Dragged };
    enum Action { DeleteChild, DeleteParent, RootRemovesParent, ParentRemovesChild };
    for (Reference reference : {Capture, Modal, Hover, Dragged}) {
        for (Action action : {DeleteChild, DeleteParent, RootRemovesParent, ParentRemovesChild}) {
            SCOPED_TRACE(testing::Message() << "reference " << reference << " action " << action);
            int destroyed = 0;
            CComponentContainer root;
            CProbe* parent = new CProbe(0, 0, 100, 100, 0, &destroyed);
            CProbe* child = new CProbe(10, 10, 20, 20, 0, &destroyed);
            root.Add(parent);
            parent->Add(child);
            switch (reference) {
            case Capture: root.SetCapture(child); break;
            case Modal: root.SetModalComponent(child); break;
            // (15,15) lies in the child's outer area, which runs from 11 to 31 inside the parent's
            // 1-pixel border, so the child becomes the parent's hover.
            case Hover: root.ProcessEvent(MouseEvent(CE_MouseMove, 15, 15)); break;
            case Dragged: root.SetDragged(child); break;
            }
            if (reference == Hover) {
                ASSERT_EQ(parent->GetHover(), child);
            }

            switch (action) {
            case DeleteChild: parent->Delete(child); break;
            case DeleteParent: root.Delete(parent); break;
            case RootRemovesParent: root.Remove(parent); break;
            case ParentRemovesChild: parent->Remove(child); break;
            }
            EXPECT_EQ(root.GetCapture(), nullptr);
            EXPECT_EQ(root.GetModalComponent(), nullptr);
            EXPECT_EQ(root.GetDragged(), nullptr);
            // Removing the parent from the root leaves the parent's own hover unchecked.
            if (action != RootRemovesParent) {
                EXPECT_NE(parent->GetHover(), child);
            }
            root.FlushDeleted();
            // Remove only detaches: the flush destroys nothing removed, so the test deletes that
            // component itself after checking it was told once.
            if (action == RootRemovesParent) {
                EXPECT_EQ(parent->GetParent(), nullptr);
                EXPECT_EQ(parent->Of(CE_Removed).size(), 1u);
                delete parent;
            } else if (action == ParentRemovesChild) {
                EXPECT_TRUE(child->Of(CE_Removed).empty());
                delete child;
            }
            // Either the flush or the explicit delete must have destroyed at least one of the two.
            EXPECT_GE(destroyed, 1);
        }
    }
}

struct Tagger {
    std::vector<std::string>* log;
    std::string tag;
    void On(const COutputEvent&) { log->push_back(tag); }
};

class TaggedListener : public EventListener<COutputEvent> {
public:
    TaggedListener(std::vector<std::string>* l, std::string t) : log(l), tag(std::move(t)) {}
    using EventListener<COutputEvent>::ProcessEvent;
    // The using declaration keeps the base's other ProcessEvent overloads visible next to this
    // override; every event is logged, and the false result stops no later receiver.
    bool ProcessEvent(const COutputEvent&) override
    {
        log->push_back(tag);
        return false;
    }
    std::vector<std::string>* log;
    std::string tag;
};

TEST(ComponentTree, GlobalEventsReachRootListenersThenHandlersThenOwnListeners)
{
    std::vector<std::string> log;
    TaggedListener rootListener(&log, "root");
    TaggedListener ownListener(&log, "own");
    CComponentContainer root;
    CProbe* child = new CProbe(0, 0, 10, 10);
    root.Add(child);
    Tagger first{&log, "first"};
    Tagger second{&log, "second"};
    root.AddListener(&rootListener);
    child->AddListener(&ownListener);
    child->AddEventHandler(OE_Clicked, MakeDelegate(&first, &Tagger::On));
    child->AddEventHandler(OE_Clicked, MakeDelegate(&second, &Tagger::On));
    // The same object and method are added again for the same type; the log shows first only once,
    // so the duplicate is not added.
    child->AddEventHandler(OE_Clicked, MakeDelegate(&first, &Tagger::On));
    child->AddEventHandler(OE_Pushed, MakeDelegate(&second, &Tagger::On));

    // Order: the root's listeners, then the handlers in the order they were added, then the
    // component's own listeners; the OE_Pushed handler stays silent.
    child->RaiseEventGlobal(OE_Clicked, 0, 0, 0, 0);
    EXPECT_EQ(log, (std::vector<std::string>{"root", "first", "second", "own"}));

    log.clear();
    // Move raises a local event, which reaches only the component's own listener.
    child->Move(3, 4);  // local: only its own listeners
    EXPECT_EQ(log, (std::vector<std::string>{"own"}));

    log.clear();
    // A new delegate made from the same object and method removes the one added earlier.
    child->RemoveEventHandler(OE_Clicked, MakeDelegate(&first, &Tagger::On));
    // RaiseEvent, unlike RaiseEventGlobal, skips the root's listeners.
    child->RaiseEvent(OE_Clicked, 0, 0, 0, 0);
    EXPECT_EQ(log, (std::vector<std::string>{"second", "own"}));
}

TEST(ComponentTree, TabOrderSkipsHiddenAndDisabledStopsAndWraps)
{
    CComponentContainer root;
    CProbe* a = new CProbe(0, 0, 10, 10);
    CProbe* b = new CProbe(0, 0, 10, 10);
    CProbe* c = new CProbe(0, 0, 10, 10);
    CProbe* h = new CProbe(0, 0, 10, 10);
    CProbe* group = new CProbe(0, 0, 10, 10);  // not a stop itself: searched into
    CProbe* e = new CProbe(0, 0, 10, 10);
    for (CProbe* p : {a, b, c, h, group})
        root.Add(p);
    group->Add(e);
    for (CProbe* p : {a, b, c, h, e})
        p->ModifyFlags(CF_TabStop, 0);
    b->Enable(false);
    h->SetVisible(false);

    struct Row {
        CComponent* current;
        bool backwards;
        CComponent* expected;
    };
    const Row rows[] = {
        {a, false, c},                      // b is disabled
        {c, false, e},                      // the group's own search wraps to its first stop
        {a, true, e},        {c, true, e},  // backwards the group comes first
        {nullptr, false, e},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "row from " << row.current << " back " << row.backwards);
        EXPECT_EQ(root.FindNextTabStop(row.current, row.backwards), row.expected);
    }

    CComponentContainer single;
    CProbe* only = new CProbe(0, 0, 10, 10);
    single.Add(only);
    only->ModifyFlags(CF_TabStop, 0);
    // A lone stop finds itself, and an empty container finds nothing.
    EXPECT_EQ(single.FindNextTabStop(only, false), only);
    CComponentContainer empty;
    EXPECT_EQ(empty.FindNextTabStop(nullptr, false), nullptr);
}

TEST(ComponentTree, FindByIdSearchesDepthFirstAndSiblingHelpers)
{
    CComponentContainer root;
    CProbe* panel = new CProbe(0, 0, 10, 10, 1);
    CProbe* first = new CProbe(0, 0, 10, 10, 2);
    CProbe* deep = new CProbe(0, 0, 10, 10, 4);
    CProbe* second = new CProbe(0, 0, 10, 10, 4);
    root.Add(panel);
    panel->Add(first);
    first->Add(deep);
    panel->Add(second);
    // Two components share ID 4; the deep one under the first child is found before the later
    // sibling, so the search goes depth first.
    EXPECT_EQ(panel->FindByID(4), deep);
    EXPECT_EQ(panel->FindByID(9), nullptr);
    EXPECT_EQ(panel->FirstChild(), first);
    EXPECT_EQ(panel->ChildAfter(first), second);
    EXPECT_EQ(panel->ChildAfter(second), nullptr);
    EXPECT_EQ(panel->ChildBefore(second), first);
    // Asking about a component that is not a child returns null.
    EXPECT_EQ(panel->ChildBefore(panel), nullptr);
}

TEST(ComponentTree, RelationsThroughParentsAndOwners)
{
    CComponentContainer root;
    CProbe* screen = new CProbe(0, 0, 10, 10);
    CProbe* list = new CProbe(0, 0, 10, 10);
    CProbe* popup = new CProbe(0, 0, 10, 10);  // top level, owned by the list
    CProbe* item = new CProbe(0, 0, 10, 10);
    root.Add(screen);
    screen->Add(list);
    root.Add(popup);
    popup->Add(item);
    popup->SetOwner(list);
    EXPECT_TRUE(list->IsRelatedTo(screen));
    EXPECT_FALSE(screen->IsRelatedTo(list));
    EXPECT_TRUE(popup->IsRelatedTo(list));
    // The item has no owner of its own and is related through its parent popup, which the list
    // owns.
    EXPECT_TRUE(item->IsRelatedTo(list));  // through its parent's owner
    EXPECT_FALSE(item->IsRelatedTo(nullptr));
    // With each of popup and list owning the other, the walk from popup stops at the loop and
    // returns false.
    list->SetOwner(popup);  // an owner loop ends the walk
    EXPECT_FALSE(popup->IsRelatedTo(screen));
}

TEST(ComponentTree, DumpTreeWritesClassCaptionAndStateIndented)
{
    LogViewer viewer;
    CComponent panel(0, 0, 10, 10, "Top", 0);
    CComponent* child = new CComponent(0, 0, 5, 5, "Child", 0);
    CComponent* grandchild = new CComponent(0, 0, 5, 5, "Deep", 0);
    panel.Add(child);
    child->Add(grandchild);
    child->Enable(false);
    child->ModifyFlags(CF_Focused, 0);
    // The root itself is not written; level 0 starts with its children, indented two spaces per
    // level.
    panel.DumpTree(0);
    // The grandchild is reported as disabled though only its parent was disabled, and the states
    // follow the caption in the order focus, then disabled.
    std::vector<std::string> expected = {"Component - (Child) Focus Disabled\n", "  Component - (Deep) Disabled\n"};
    EXPECT_EQ(viewer.Lines(), expected);
}

}  // namespace
