// List box: items and lookups, layout and scrolling as a table, keys as a table, and the mouse
// (hover, click selection, double clicks on the fake clock, leaving) as whole event sequences.
#include "gui/GuiFixture.h"
#include "gui/ListBox.h"
#include "support/Scoped.h"

#include <memory>

namespace {

using ListBoxes = GuiTest;
// Shorthand for the left-button state passed to input.Move, so a step with L presses the button
// and the next step without it releases it.
constexpr int L = Kelvra::MOUSE_LEFT;
constexpr uint32_t Style = LST_ClickSelect | LST_AutoHideBar;

// A list at (10, 10) whose client area starts at (12, 12); rows are 16 pixels high.
CGUIListBox* AddList(int items, int outerHeight, uint32_t style = Style)
{
    // The outer box is 100 wide with a 2-pixel edge, so the client is 96 wide and 4 pixels shorter
    // than outerHeight. The names table has eight entries, so AddList supports at most eight
    // items.
    CGUIListBox* list = new CGUIListBox(10, 10, 100, outerHeight, 0, style);
    const char* names[] = {"a", "b", "c", "d", "e", "f", "g", "h"};
    for (int i = 0; i < items; ++i)
        list->AddItem(names[i], 10 + i);
    // Adding the list to the displayer lets the fixture's scripted input reach it and lets the
    // displayer clean it up. Item i carries data 10 + i, so the mouse traces below expect 10 for
    // item 0 and 11 for item 1.
    CGUIComponentDisplayer::Instance().Add(list);
    return list;
}

TEST_F(ListBoxes, ItemsLookupsAndSelectionEvents)
{
    CGUIListBox* list = AddList(0, 52);
    EXPECT_EQ(list->GetItemCount(), 0);
    EXPECT_EQ(list->GetSelectedIndex(), -1);
    EXPECT_EQ(list->GetHoverIndex(), -1);
    // An index outside the items reads as data 0 instead of failing.
    EXPECT_EQ(list->GetItemData(-1), 0);
    EXPECT_EQ(list->GetItemHeight(), 16);
    // AddItem returns the new item's index and accepts duplicate texts. FindItem then returns the
    // first match only, and it compares case-sensitively.
    EXPECT_EQ(list->AddItem("Flat", 7), 0);
    EXPECT_EQ(list->AddItem("Pyramid", 8), 1);
    EXPECT_EQ(list->AddItem("Flat", 9), 2);
    EXPECT_EQ(list->FindItem("Flat"), 0);
    EXPECT_EQ(list->FindItem("flat"), -1);
    EXPECT_EQ(list->FindItemByData(9), 2);
    EXPECT_EQ(list->FindItemByData(1), -1);
    list->SetItemText(3, "x");
    list->SetItemData(-1, 5);
    list->SetItemText(1, "Cone");
    list->SetItemData(1, 4);
    EXPECT_EQ(list->GetItemText(1), "Cone");
    EXPECT_EQ(list->GetItemData(1), 4);
    EXPECT_EQ(list->GetItemText(3), "");
    EXPECT_EQ(list->GetItemData(3), 0);

    CEventTrace trace;
    trace.wanted = {OE_SelectionSet};
    Displayer().AddListener(&trace);
    // In the trace, p1 is the index and p2 the item's data. Repeating 1 raises a second event, so
    // repeats are not suppressed. The out-of-range values 3 and -5 raise nothing and leave 1
    // selected. -1 clears the selection and reports data 0, and 2 reports its data 9.
    for (int index : {1, 1, 3, -5, -1, 2})
        list->SetSelectedIndex(index);
    EXPECT_EQ(list->SelectByData(4), 1);
    EXPECT_EQ(list->SelectByData(99), -1);
    std::vector<tTraceEntry> expected = {{OE_SelectionSet, list, 1, 4, 0, 0},
                                         {OE_SelectionSet, list, 1, 4, 0, 0},
                                         {OE_SelectionSet, list, -1, 0, 0, 0},
                                         {OE_SelectionSet, list, 2, 9, 0, 0},
                                         {OE_SelectionSet, list, 1, 4, 0, 0}};
    EXPECT_EQ(trace.entries, expected);
    EXPECT_EQ(list->GetSelectedIndex(), 1);
    Displayer().RemoveListener(&trace);

    // A component made from the registry by class name belongs to nobody until it is added, so the
    // unique_ptr deletes it.
    std::unique_ptr<CComponent> made(static_cast<CComponent*>(Displayer().Create("ListBox")));
    ASSERT_TRUE(made);
    EXPECT_EQ(made->GetClassName(), "ListBox");
    EXPECT_EQ(made->GetStyle(), Style);
    EXPECT_EQ(made->GetWidth(), 0);
    EXPECT_TRUE(made->GetFlags() & CF_TabStop);
    EXPECT_TRUE(made->GetEdge() & EDGE_Sunken);

    // A copy has the items and a scroll bar of its own.
    std::unique_ptr<CGUIListBox> copy(static_cast<CGUIListBox*>(list->Clone()));
    EXPECT_EQ(copy->GetClassName(), "ListBox");
    EXPECT_EQ(copy->GetItemText(2), "Flat");
    // The clone has its own scroll bar, and that bar is its only child.
    EXPECT_NE(copy->GetScrollBar(), list->GetScrollBar());
    EXPECT_EQ(copy->GetChildren().size(), 1u);
    EXPECT_EQ(copy->GetChildren().front(), copy->GetScrollBar());
}

TEST_F(ListBoxes, LayoutFitsWholeRowsAndScrollsOneRowPastTheLast)
{
    struct tCase {
        const char* name;
        int items, outerHeight;
        uint32_t style;
        int wantRows, wantBarWidth, wantMax;
    };
    // The client height is outerHeight - 4, and the visible rows are that height divided by 16: 52
    // gives 48 and 3 rows, 84 gives 80 and 5 rows, 36 gives 32 and 2 rows. The maximum is 0 when
    // all items fit; otherwise it is items - rows + 1, so 5 items in 3 rows give 3 and 4 items in
    // 2 rows also give 3. With auto-hide, a bar that is not needed has width 0.
    const tCase cases[] = {
        {"three items in five rows: bar hidden", 3, 84, Style, 3, 0, 0},
        {"five items in three rows", 5, 52, Style, 3, 20, 3},
        {"four items in two rows scroll to 3", 4, 36, Style, 2, 20, 3},
        {"fits, bar kept without auto-hide", 3, 52, LST_ClickSelect, 3, 20, 0},
        {"empty", 0, 52, Style, 0, 0, 0},
        {"no height at all", 2, 0, Style, 0, 20, 3},
        {"columns on no height", 2, 0, Style | LST_MultiColumn, 0, 20, 3},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.name);
        CGUIListBox* list = AddList(c.items, c.outerHeight, c.style);
        EXPECT_EQ(list->GetVisibleRows(), c.wantRows);
        EXPECT_EQ(list->GetScrollBar()->GetWidth(), c.wantBarWidth);
        EXPECT_EQ(list->GetScrollBar()->GetMinimum(), 0);
        EXPECT_EQ(list->GetScrollBar()->GetMaximum(), c.wantMax);
        if (c.wantBarWidth) {
            // A shown bar, 20 wide, sits against the right side of the client rect.
            EXPECT_EQ(list->GetScrollBar()->GetLocation().x, list->GetClientRect().Width() - 20);
        }
        // Removing and flushing every child between cases keeps each case's list alone in the
        // displayer, so earlier lists do not take its input.
        Displayer().DeleteChildren(false);
        Displayer().FlushDeleted();
    }

    // Columns on a list without width or items never divide by zero.
    CGUIListBox tiny(0, 0, 0, 0, 0, Style | LST_MultiColumn);
    tiny.AddItem("a", 0);
    // An item size of 0 reads back as height 1, and the column count is at least 1. Because of
    // that the mouse move below finds no item instead of dividing by zero.
    tiny.SetItemSize(0, 0);
    EXPECT_EQ(tiny.GetColumns(), 1);
    EXPECT_EQ(tiny.GetItemHeight(), 1);
    tiny.ProcessEvent(MouseEvent(CE_MouseMove, 0, 0));
    EXPECT_EQ(tiny.GetHoverIndex(), -1);

    // Four items, two rows: the last position shows item 3 and an empty row.
    CGUIListBox* list = AddList(4, 36);
    // With 4 items and 2 rows, position 3 puts item 3 in the first row and leaves the second row
    // empty.
    list->GetScrollBar()->SetPosition(3);
    EXPECT_EQ(list->GetFirstVisible(), 3);
    tRect r(1, 2, 3, 4);
    // Item rectangles are relative to the client and span its full 96-pixel width and one 16-pixel
    // row.
    EXPECT_TRUE(list->GetItemRect(3, r));
    EXPECT_TRUE(r.left == 0 && r.top == 0 && r.Width() == 96 && r.Height() == 16);
    EXPECT_FALSE(list->GetItemRect(2, r));  // above the view: all zeros
    EXPECT_TRUE(r.left == 0 && r.top == 0 && r.right == 0 && r.bottom == 0);
    r = tRect(1, 2, 3, 4);
    EXPECT_FALSE(list->GetItemRect(4, r));  // no such item: left as it was
    EXPECT_EQ(r.left, 1);

    // Selecting scrolls the selected row to the first or the last whole row.
    list->SetSelectedIndex(0);
    EXPECT_EQ(list->GetFirstVisible(), 0);
    // Item 2 lies below the two visible rows, so it is scrolled to the last row: the first visible
    // row becomes 2 - 2 + 1 = 1.
    list->SetSelectedIndex(2);
    EXPECT_EQ(list->GetFirstVisible(), 1);
}

TEST_F(ListBoxes, KeysMoveTheSelectionAndLeaveTheEdgesToTheBase)
{
    struct tCase {
        int start, key;
        int wantSelected, wantFirst;
        bool wantBase;  // OE_KeyDown raised: the list box did not handle the key
    };
    // Both codes in a group act alike. The list has 5 items and 3 rows, so scrolling a selection
    // to the last row gives a first visible row of index - 2. For example, Down from 2 selects 3
    // with first 1, and Page Up from 4 moves three rows to 1. Page Down from no selection lands on
    // row 2. A key that cannot move the selection, at an edge or unknown, goes to the base, which
    // raises OE_KeyDown.
    const tCase cases[] = {
        {-1, 0xD0, 0, 0, false}, {2, 0xD0, 3, 1, false}, {4, 0x50, 4, 2, true},  // Down
        {-1, 0xC8, 0, 0, false}, {3, 0x48, 2, 1, false}, {0, 0xC8, 0, 0, true},  // Up
        {-1, 0xC9, 0, 0, false}, {4, 0x49, 1, 1, false},                         // Page Up
        {-1, 0xD1, 2, 1, false}, {1, 0x51, 4, 2, false},                         // Page Down
        {3, 0xC7, 0, 0, false},  {0, 0x47, 0, 0, true},                          // Home
        {0, 0xCF, 4, 2, false},  {4, 0x4F, 4, 2, true},                          // End
        {1, 0x1E, 1, 1, true},                                                   // any other key
    };
    CGUIListBox* list = AddList(5, 52);
    // Focus makes the fixture's key input reach this list.
    list->TakeFocus();
    CEventTrace trace;
    trace.wanted = {OE_KeyDown};
    Displayer().AddListener(&trace);
    for (const tCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "from " << c.start << " key " << c.key);
        // Each case starts from a fresh selection. SetSelectedIndex also scrolls it into view,
        // which sets the starting first row.
        list->SetSelectedIndex(c.start);
        trace.entries.clear();
        input.KeyDown(c.key);
        EXPECT_EQ(list->GetSelectedIndex(), c.wantSelected);
        EXPECT_EQ(list->GetFirstVisible(), c.wantFirst);
        EXPECT_EQ(trace.entries.size(), c.wantBase ? 1u : 0u);
    }

    // An empty list handles no key.
    list->ClearItems();
    trace.entries.clear();
    input.KeyDown(0xD0);
    EXPECT_EQ(trace.entries.size(), 1u);
    EXPECT_EQ(list->GetSelectedIndex(), -1);
    Displayer().RemoveListener(&trace);
}

TEST_F(ListBoxes, MouseHoversSelectsDoubleClicksAndLeaves)
{
    // The fake clock lets the script set the time between presses exactly, which decides whether a
    // press counts as a double click.
    ScopedFakeClock clock;
    CGUIListBox* list = AddList(2, 52);  // rows at y 12, 28; the third row is empty
    CEventTrace trace;
    trace.wanted = {OE_ListNotify, OE_SelectionSet, OE_DoubleClick, OE_MouseLeave, OE_LeftDown};
    Displayer().AddListener(&trace);
    struct tStep {
        double advance;
        int x, y, buttons;
        std::vector<tTraceEntry> expected;
    };
    // The list spans y 12 to 60, so y 20 is item 0, y 36 is item 1, and y 50 is the empty third
    // row. A hover change raises OE_ListNotify with the index and data, and staying on the same
    // item raises nothing. A second press 0.3 s later on the same item adds OE_DoubleClick, but
    // not after 0.6 s or on another item. A press on the empty row clears the selection. Leaving
    // raises the -1 hover notice again even though hover was already -1.
    const std::vector<tStep> script = {
        {0, 30, 20, 0, {{OE_ListNotify, list, 0, 10, 0, 0}}},
        {0, 40, 22, 0, {}},
        {0, 30, 36, 0, {{OE_ListNotify, list, 1, 11, 0, 0}}},
        {0, 30, 36, L, {{OE_SelectionSet, list, 1, 11, 0, 0}}},
        {0, 30, 36, 0, {}},
        {0.3, 30, 36, L, {{OE_SelectionSet, list, 1, 11, 0, 0}, {OE_DoubleClick, list, 1, 0, 0, 0}}},
        {0, 30, 36, 0, {}},
        {0.6, 30, 36, L, {{OE_SelectionSet, list, 1, 11, 0, 0}}},  // too late for a double click
        {0, 30, 20, 0, {{OE_ListNotify, list, 0, 10, 0, 0}}},
        {0.1, 30, 20, L, {{OE_SelectionSet, list, 0, 10, 0, 0}}},  // soon, but another item
        {0, 30, 50, 0, {{OE_ListNotify, list, -1, 0, 0, 0}}},
        {0, 30, 50, L, {{OE_SelectionSet, list, -1, 0, 0, 0}}},  // below the last item
        {0, 30, 50, 0, {}},
        {0, 300, 300, 0, {{OE_ListNotify, list, -1, 0, 0, 0}}},  // leaving: no OE_MouseLeave
    };
    int step = 0;
    for (const tStep& s : script) {
        SCOPED_TRACE(testing::Message() << "step " << step++);
        clock.Advance(s.advance);
        trace.entries.clear();
        input.Move(s.x, s.y, s.buttons);
        EXPECT_EQ(trace.entries, s.expected);
    }
    EXPECT_EQ(list->GetSelectedIndex(), -1);

    // A press that follows a selecting press without a move between does not select.
    trace.entries.clear();
    // Both presses go straight to the list with no move between them. The first selects, and the
    // second is passed on and shows up as OE_LeftDown.
    CComponentEvent down = MouseEvent(CE_LeftDown, 10, 4, MOUSE_Left);
    list->ProcessEvent(down);
    list->ProcessEvent(down);
    EXPECT_EQ(trace.Types(), (std::vector<std::pair<int, CComponent*>>{{OE_SelectionSet, list}, {OE_LeftDown, list}}));
    Displayer().RemoveListener(&trace);
}

TEST_F(ListBoxes, WheelScrollsThroughTheBarOnlyOverTheList)
{
    CGUIListBox* list = AddList(5, 52);
    input.Move(300, 300, 0);
    // With the pointer outside the list the wheel does nothing. Over it, one notch scrolls from 0
    // to the maximum 3 (5 items, 3 rows) and back, and a disabled list ignores the wheel.
    input.Wheel(true);
    EXPECT_EQ(list->GetFirstVisible(), 0);
    input.Move(30, 20, 0);
    input.Wheel(true);
    EXPECT_EQ(list->GetFirstVisible(), 3);
    input.Wheel(false);
    EXPECT_EQ(list->GetFirstVisible(), 0);
    list->Enable(false);
    input.Wheel(true);
    EXPECT_EQ(list->GetFirstVisible(), 0);
}

TEST_F(ListBoxes, ClearItemsReportsTheStaleHoverAndResetsTheView)
{
    CGUIListBox* list = AddList(5, 52);
    // The pointer at y 36 hovers item 1. Selecting item 4 scrolls the first visible row to 4 - 2 =
    // 2.
    input.Move(30, 36, 0);
    list->SetSelectedIndex(4);
    ASSERT_EQ(list->GetFirstVisible(), 2);
    CEventTrace trace;
    trace.wanted = {OE_ListNotify, OE_SelectionSet};
    Displayer().AddListener(&trace);
    list->ClearItems();
    // Clearing reports the stale hover index 1 with data 0. No OE_SelectionSet is raised even
    // though the selection drops to -1, and the auto-hidden bar goes back to width 0.
    EXPECT_EQ(trace.entries, (std::vector<tTraceEntry>{{OE_ListNotify, list, 1, 0, 0, 0}}));
    EXPECT_EQ(list->GetSelectedIndex(), -1);
    EXPECT_EQ(list->GetHoverIndex(), -1);
    EXPECT_EQ(list->GetFirstVisible(), 0);
    EXPECT_EQ(list->GetScrollBar()->GetWidth(), 0);
    trace.entries.clear();
    list->ClearItems();  // no hover now: nothing raised
    EXPECT_TRUE(trace.entries.empty());
    Displayer().RemoveListener(&trace);
}

TEST_F(ListBoxes, PaintsBackgroundSelectionHoverAndItemTexts)
{
    // Each test colour is named after the theme index it is stored under, so every expected draw
    // shows which theme entry it used.
    const tColor c5 = 0xFF000005, c8 = 0xFF000008, c13 = 0xFF000013, c14 = 0xFF000014, c25 = 0xFF000025;
    for (auto [index, color] : std::vector<std::pair<int, tColor>>{{5, c5}, {8, c8}, {13, c13}, {14, c14}, {25, c25}})
        Displayer().SetThemeColor(index, color);
    CGUIListBox* list = AddList(3, 52);
    list->SetSelectedIndex(1);
    input.Move(30, 44, 0);  // hover item 2
    ASSERT_EQ(list->GetHoverIndex(), 2);

    // Texts are 14 high, centred in 16-pixel rows of the 96-pixel item width.
    list->DisplayContent(&renderer, 12, 12);
    // The background fill covers the outer 100×52 size at the passed offset. The selected row 1 is
    // filled with c13 and the hovered row 2 with c25. Texts sit one pixel below their row's top,
    // (16 - 14) / 2, at y 13, 29 and 45. Selected and hovered texts use c14, and the others use
    // c8.
    std::vector<tDraw> expected = {NoTexture(),
                                   Fill(12, 12, 100, 52, c5),
                                   Fill(12, 28, 96, 16, c13),
                                   Fill(12, 44, 96, 16, c25),
                                   Mode(3),
                                   Mode(6),
                                   Text("a", 12, 13, c8),
                                   Mode(6),
                                   Text("b", 12, 29, c14),
                                   Mode(6),
                                   Text("c", 12, 45, c14)};
    EXPECT_EQ(Draws(renderer), expected);

    // Without hover highlighting the hover item looks like any other; scrolled rows move up.
    renderer.ClearCalls();
    // Adding LST_NoHover drops the c25 row fill, and item 2's text falls back to c8.
    list->ModifyStyle(LST_NoHover, 0);
    list->DisplayContent(&renderer, 12, 12);
    expected = {NoTexture(),
                Fill(12, 12, 100, 52, c5),
                Fill(12, 28, 96, 16, c13),
                Mode(3),
                Mode(6),
                Text("a", 12, 13, c8),
                Mode(6),
                Text("b", 12, 29, c14),
                Mode(6),
                Text("c", 12, 45, c8)};
    EXPECT_EQ(Draws(renderer), expected);

    renderer.ClearCalls();
    // Without a font no text is drawn, and with EDGE_NoBackground there is no fill, so only the
    // texture reset remains.
    list->SetFont(nullptr);
    list->ModifyEdge(EDGE_NoBackground, 0);
    list->DisplayContent(&renderer, 12, 12);
    EXPECT_EQ(Draws(renderer), (std::vector<tDraw>{NoTexture()}));
}

}  // namespace
