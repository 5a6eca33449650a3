// Routing of component events through small trees: hit testing, frame events, enter and
// leave, capture, modal components and dragging.
#include "gui/Component.h"
#include "gui/GuiTrace.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Two overlapping children of a plain root: A (0,0,50,50) below B (25,25,50,50).
struct TwoChildren {
    // Each row builds a fresh copy of this tree, so hover state and received events never carry
    // over from one row to the next.
    CComponentContainer root;
    // The fifth constructor argument is the component ID, the value FindByID searches for: 1 for A
    // and 2 for B.
    CProbe* a = new CProbe(0, 0, 50, 50, 1);
    CProbe* b = new CProbe(25, 25, 50, 50, 2);
    TwoChildren()
    {
        root.Add(a);
        // B is added after A and so lies on top where the two overlap; points from 25 to 49 on
        // both axes go to B.
        root.Add(b);
    }
};

TEST(ComponentRouting, MouseMoveReachesTopmostChildInItsCoordinates)
{
    struct Row {
        tPoint at;
        uint32_t bFlags;  // added to B before the move
        char target;      // 'A', 'B' or 0 for none
        uint32_t type;
        tPoint point;
    };
    // Worked rows: (10,10) in A less its 1-pixel border gives (9,9); (60,60) is 35 into B, so
    // (34,34) after the border; (80,80) is outside both; with B hidden or mouse-transparent,
    // (30,30) falls through to A as (29,29).
    const Row rows[] = {
        {{10, 10}, 0, 'A', CE_MouseMove, {9, 9}},
        {{30, 30}, 0, 'B', CE_MouseMove, {4, 4}},  // outer (5,5) less the 1-pixel border
        {{25, 25}, 0, 'B', CE_FrameMove, {0, 0}},  // on B's frame: outer coordinates
        {{60, 60}, 0, 'B', CE_MouseMove, {34, 34}},
        {{80, 80}, 0, 0, 0, {}},
        {{30, 30}, CF_Hidden, 'A', CE_MouseMove, {29, 29}},
        {{30, 30}, CF_MouseTransparent, 'A', CE_MouseMove, {29, 29}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.at.x << "," << row.at.y << " flags " << row.bFlags);
        TwoChildren tree;
        // The first argument of ModifyFlags holds the flags to add; a zero row leaves B unchanged.
        tree.b->ModifyFlags(row.bFlags, 0);
        tree.root.ProcessEvent(MouseEvent(CE_MouseMove, row.at.x, row.at.y));
        CProbe* expected = row.target == 'A' ? tree.a : row.target == 'B' ? tree.b : nullptr;
        // When no child is expected, expected is null and other resolves to A, so only A is
        // checked for moves in that row.
        CProbe* other = expected == tree.a ? tree.b : tree.a;
        // The child that is not the target must receive neither a client move nor a frame move.
        EXPECT_TRUE(other->Of(CE_MouseMove).empty() && other->Of(CE_FrameMove).empty());
        if (!expected)
            continue;
        // Of keeps only the received events of the given type, and exactly one of the row's type
        // must arrive.
        std::vector<tReceived> got = expected->Of(row.type);
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got[0].point, row.point);
        // The root records the child that took the move as its hover.
        EXPECT_EQ(tree.root.GetHover(), expected);
    }
}

TEST(ComponentRouting, ButtonsAndWheelOnFrameAndClient)
{
    struct Row {
        uint32_t type;
        tPoint at;
        bool result;
        uint32_t received;  // 0: nothing
        tPoint point;
    };
    // Frame points are outer coordinates: (74,74) is 49 past B's origin on both axes, and (25,74)
    // gives (0,49). Button events return true, and wheel events return false even when the wheel
    // step reaches B's client area.
    const Row rows[] = {
        {CE_LeftDown, {25, 25}, true, CE_FrameLeftDown, {0, 0}},
        {CE_LeftUp, {25, 25}, true, CE_FrameLeftUp, {0, 0}},
        {CE_RightDown, {74, 74}, true, CE_FrameRightDown, {49, 49}},
        {CE_RightUp, {25, 74}, true, CE_FrameRightUp, {0, 49}},
        {CE_LeftDown, {30, 30}, true, CE_LeftDown, {4, 4}},  // no child under it: the click is taken
        {CE_MouseWheel, {25, 25}, false, 0, {}},             // a wheel step on the frame goes nowhere
        {CE_MouseWheel, {30, 30}, false, CE_MouseWheel, {4, 4}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "type " << row.type << " at " << row.at.x << "," << row.at.y);
        TwoChildren tree;
        // The fourth MouseEvent argument holds the buttons; 1 is passed for every row.
        EXPECT_EQ(tree.root.ProcessEvent(MouseEvent(row.type, row.at.x, row.at.y, 1)), row.result);
        if (!row.received) {
            EXPECT_TRUE(tree.b->received.empty());
            continue;
        }
        ASSERT_FALSE(tree.b->received.empty());
        // The routed event must be B's first one, so no enter or move arrives ahead of a button or
        // wheel event.
        EXPECT_EQ(tree.b->received[0].type, row.received);
        EXPECT_EQ(tree.b->received[0].point, row.point);
    }
}

TEST(ComponentRouting, LeaveOfOldChildComesBeforeEnterOfNewOne)
{
    TwoChildren tree;
    CEventTrace trace;
    // The trace records only the listed output types; on the root it also sees the events its
    // children raise.
    trace.wanted = {OE_MouseEnter, OE_MouseLeave, OE_MouseMove};
    tree.root.AddListener(&trace);
    // Two moves inside A, then (60,60), which lies past A's edge at 50 and inside B only, then
    // (90,90), which lies outside both.
    tree.root.ProcessEvent(MouseEvent(CE_MouseMove, 10, 10));
    tree.root.ProcessEvent(MouseEvent(CE_MouseMove, 12, 10));
    tree.root.ProcessEvent(MouseEvent(CE_MouseMove, 60, 60));
    tree.root.ProcessEvent(MouseEvent(CE_MouseMove, 90, 90));
    // A's leave comes before B's enter, and the last move leaves B with no hover at all.
    std::vector<std::pair<int, CComponent*>> expected = {
        {OE_MouseEnter, tree.a}, {OE_MouseMove, tree.a}, {OE_MouseMove, tree.a},  {OE_MouseLeave, tree.a},
        {OE_MouseEnter, tree.b}, {OE_MouseMove, tree.b}, {OE_MouseLeave, tree.b},
    };
    EXPECT_EQ(trace.Types(), expected);
    EXPECT_FALSE(tree.a->IsMouseInside());
    EXPECT_FALSE(tree.b->IsMouseInside());
    EXPECT_EQ(tree.root.GetHover(), nullptr);
}

TEST(ComponentRouting, OutputEventsCarryPositionButtonsAndValue)
{
    TwoChildren tree;
    CEventTrace trace;
    trace.wanted = {OE_LeftDown, OE_RightUp};
    tree.root.AddListener(&trace);
    // The fifth MouseEvent argument is the value; the event at (30,31) arrives in B as 30-25-1 by
    // 31-25-1, that is (4,5).
    tree.root.ProcessEvent(MouseEvent(CE_LeftDown, 30, 31, 1, 7));
    tree.root.ProcessEvent(MouseEvent(CE_RightUp, 40, 41, 2));
    // Entry fields are type, source, x, y, buttons and value; the right-button event carries no
    // value, so it records 0.
    std::vector<tTraceEntry> expected = {{OE_LeftDown, tree.b, 4, 5, 1, 7}, {OE_RightUp, tree.b, 14, 15, 2, 0}};
    EXPECT_EQ(trace.entries, expected);
}

TEST(ComponentRouting, CaptureHolderGetsEveryPointerEventInOuterCoordinates)
{
    CComponentContainer root;
    CProbe* panel = new CProbe(100, 100, 80, 80);
    CProbe* held = new CProbe(10, 10, 40, 40);
    CProbe* other = new CProbe(0, 0, 60, 60);
    root.Add(other);
    root.Add(panel);
    panel->Add(held);
    // The capture is set on a grandchild whose area does not contain the points used below.
    root.SetCapture(held);

    // Root (115,115): less the holder's position and the panel's position and client origin.
    EXPECT_TRUE(root.ProcessEvent(MouseEvent(CE_MouseMove, 115, 115, 0)));
    // The move arrives at (4,4), which is 115 less 100, 1 and 10; the enter that comes before it
    // reports (3,3), one less.
    std::vector<tReceived> expected = {{CE_MouseEnter, {3, 3}}, {CE_MouseMove, {4, 4}}};
    EXPECT_EQ(held->received, expected);
    EXPECT_TRUE(held->IsMouseInside());

    held->received.clear();
    EXPECT_TRUE(root.ProcessEvent(MouseEvent(CE_LeftDown, 20, 20, 1)));
    // At (20,20) the pointer is outside the holder, so it gets a leave and then the button at
    // 20-100-1-10 = -91; other lies under the point but gets nothing.
    expected = {{CE_MouseLeave, {0, 0}}, {CE_LeftDown, {-91, -91}}};
    EXPECT_EQ(held->received, expected);
    EXPECT_TRUE(other->received.empty());
    EXPECT_TRUE(panel->received.empty());

    // Key events do not take the capture path.
    EXPECT_FALSE(root.ProcessEvent(MouseEvent(CE_KeyDown, 0, 0)));
    // The two events from the button step are all the holder has, so the key event added nothing.
    EXPECT_EQ(held->received.size(), 2u);
}

TEST(ComponentRouting, CaptureChangesAreReportedToHolders)
{
    CEventTrace trace;
    TwoChildren tree;
    trace.wanted = {OE_CaptureGained, OE_CaptureLost};
    tree.a->AddListener(&trace);
    tree.b->AddListener(&trace);
    // Taking the capture raises a gain on A. Handing it to B raises A's loss, with B's address in
    // the x field, before B's gain.
    tree.root.SetCapture(tree.a);
    tree.b->CaptureMouse();
    tree.root.ReleaseCapture();
    // A second release with no holder raises no event.
    tree.root.ReleaseCapture();
    std::vector<tTraceEntry> expected = {
        {OE_CaptureGained, tree.a, 0, 0, 0, 0},
        {OE_CaptureLost, tree.a, reinterpret_cast<intptr_t>(tree.b), 0, 0, 0},
        {OE_CaptureGained, tree.b, 0, 0, 0, 0},
        {OE_CaptureLost, tree.b, 0, 0, 0, 0},
    };
    EXPECT_EQ(trace.entries, expected);
    EXPECT_EQ(tree.root.GetCapture(), nullptr);
}

TEST(ComponentRouting, ModalComponentBlocksUnrelatedBranches)
{
    CComponentContainer root;
    CProbe* screen = new CProbe(0, 0, 100, 100);
    CProbe* dialog = new CProbe(10, 10, 30, 30);
    CProbe* inner = new CProbe(5, 5, 10, 10);
    CProbe* sibling = new CProbe(200, 0, 100, 100);
    CProbe* owned = new CProbe(400, 0, 50, 50);
    root.Add(screen);
    screen->Add(dialog);
    dialog->Add(inner);
    root.Add(sibling);
    root.Add(owned);
    owned->SetOwner(dialog);
    // The dialog is modal; its ancestor screen and the component it owns stay reachable, and the
    // sibling branch does not.
    root.SetModalComponent(dialog);

    CEventTrace trace;
    trace.wanted = {OE_LeftDown};
    root.AddListener(&trace);
    struct Row {
        tPoint at;
        CComponent* source;  // of the one OE_LeftDown, null for none
    };
    const Row rows[] = {
        {{250, 50}, nullptr},  // the sibling branch is blocked
        {{32, 32}, dialog},   {{20, 20}, inner}, {{80, 80}, screen}, {{410, 10}, owned},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.at.x << "," << row.at.y);
        // The tree is shared by all rows, so only the trace is cleared between them.
        trace.entries.clear();
        root.ProcessEvent(MouseEvent(CE_LeftDown, row.at.x, row.at.y, 1));
        if (!row.source) {
            EXPECT_TRUE(trace.entries.empty());
            // A blocked click reaches no component in the sibling branch, and no output event is
            // raised.
            EXPECT_TRUE(sibling->received.empty());
            continue;
        }
        ASSERT_EQ(trace.entries.size(), 1u);
        EXPECT_EQ(trace.entries[0].source, row.source);
    }
    EXPECT_FALSE(root.IsBlockedByModal(nullptr));
}

TEST(ComponentRouting, DraggingMovesTheComponentAndSwallowsOtherEvents)
{
    CComponentContainer root;
    CProbe* window = new CProbe(10, 10, 50, 50);
    root.Add(window);
    window->ModifyFlags(CF_Draggable, 0);

    // A move with the left button held on the frame of a draggable component starts the drag and
    // is taken.
    EXPECT_TRUE(root.ProcessEvent(MouseEvent(CE_MouseMove, 10, 10, 1)));  // on the frame, left held
    EXPECT_EQ(root.GetDragged(), window);
    EXPECT_EQ(window->GetDragAnchor(), tPoint(10, 10));

    root.ProcessEvent(MouseEvent(CE_MouseMove, 30, 40, 1));
    // With the anchor at (10,10), where both the window and the pointer started, each further move
    // puts the window's location at the pointer.
    EXPECT_EQ(window->GetLocation(), tPoint(30, 40));
    root.ProcessEvent(MouseEvent(CE_MouseMove, 35, 40, 1));
    EXPECT_EQ(window->GetLocation(), tPoint(35, 40));

    window->received.clear();
    // While dragging, a button press is taken but reaches nothing, not even the dragged window.
    EXPECT_TRUE(root.ProcessEvent(MouseEvent(CE_LeftDown, 40, 45, 1)));
    EXPECT_TRUE(window->received.empty());

    // A move with no button held ends the drag and clears the dragging flag.
    root.ProcessEvent(MouseEvent(CE_MouseMove, 35, 40, 0));
    EXPECT_EQ(root.GetDragged(), nullptr);
    EXPECT_FALSE(window->GetFlags() & CF_Dragging);
}

TEST(ComponentRouting, DisabledParentKeepsInputFromItsChildren)
{
    CComponentContainer root;
    CProbe* parent = new CProbe(0, 0, 100, 100);
    CProbe* child = new CProbe(10, 10, 20, 20);
    root.Add(parent);
    parent->Add(child);
    parent->Enable(false);
    CEventTrace trace;
    root.AddListener(&trace);
    root.ProcessEvent(MouseEvent(CE_LeftDown, 15, 15, 1));
    EXPECT_TRUE(child->received.empty());
    // Only the parent is disabled; the child's own flag stays clear, so it is the parent that
    // blocks the click.
    EXPECT_FALSE(child->GetFlags() & CF_Disabled);
    // No output event of any type is raised for the blocked click.
    EXPECT_TRUE(trace.entries.empty());

    // With input turned off at the root, the click is taken even though the parent is enabled
    // again, and still reaches no child.
    root.EnableInput(false);
    parent->Enable(true);
    EXPECT_TRUE(root.ProcessEvent(MouseEvent(CE_LeftDown, 15, 15, 1)));
    EXPECT_TRUE(child->received.empty());
}

}  // namespace
