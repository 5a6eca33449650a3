// Combo box: parts and sizing, the selection operations with their doubled events, opening
// and closing the list in the root by mouse and focus, its height against the root's bottom,
// the wheel, and a combo box deleted while its list is open.
#include "gui/ComboBox.h"
#include "gui/GuiFixture.h"

#include <memory>

namespace {

using ComboBoxes = GuiTest;
constexpr int L = Kelvra::MOUSE_LEFT;
typedef std::vector<tTraceEntry> tEntries;

// A font that remembers the texts whose height was asked.
class CMeasuringFont : public FakeFont {
public:
    explicit CMeasuringFont(int lineHeight) : FakeFont(8, lineHeight, 1) {}
    int GetTextHeight(const char* text) override
    {
        if (text)
            measured.push_back(text);
        return height;
    }
    std::vector<std::string> measured;
};

// A combo box at (100, y) in the root, 80 wide, with the given items (data 10, 11, ...).
CGUIComboBox* AddCombo(int y, int items, CComponentContainer* parent = nullptr)
{
    CGUIComboBox* combo = new CGUIComboBox(100, y, 80, 200, nullptr, 0);
    const char* names[] = {"N", "S", "E", "W", "a", "b", "c", "d", "e", "f"};
    for (int i = 0; i < items; ++i)
        combo->AddItem(names[i], 10 + i);
    (parent ? parent : &CGUIComponentDisplayer::Instance())->Add(combo);
    return combo;
}

bool InRoot(CComponent* c)
{
    const auto& children = CGUIComponentDisplayer::Instance().GetChildren();
    return std::find(children.begin(), children.end(), c) != children.end();
}

TEST_F(ComboBoxes, PartsSizingAndRegistration)
{
    CGUIComboBox* combo = AddCombo(50, 0);
    CGUIEdit* edit = combo->GetEdit();
    CGUIButton* button = combo->GetButton();
    CGUIListBox* list = combo->GetList();
    EXPECT_EQ(combo->GetHeight(), 20);
    EXPECT_EQ(edit->GetCaption(), "");
    EXPECT_TRUE(edit->GetStyle() & ED_ReadOnly);
    EXPECT_FALSE(edit->GetStyle() & ED_AutoScroll);
    EXPECT_FALSE(edit->IsEnabled());
    EXPECT_EQ(edit->GetWidth(), 60);
    EXPECT_EQ(button->GetCaption(), "V");
    EXPECT_EQ(button->GetLocation(), tPoint(60, 0));
    EXPECT_EQ(button->GetHeight(), 20);
    EXPECT_EQ(list->GetCaption(), "ComboLBox");
    EXPECT_FALSE(list->IsVisible());
    EXPECT_EQ(list->GetParent(), nullptr);
    EXPECT_EQ(list->GetEdge() & (EDGE_Flat | EDGE_Sunken | EDGE_Raised), static_cast<uint32_t>(EDGE_Flat));
    EXPECT_EQ(list->GetItemHeight(), 20);
    for (CComponent* part :
         {static_cast<CComponent*>(edit), static_cast<CComponent*>(button), static_cast<CComponent*>(list)})
        EXPECT_TRUE(part->GetFlags() & CF_Part);
    EXPECT_TRUE(combo->GetFlags() & CF_TabStop);

    // The row height follows a taller font, measured on accented capitals and descenders.
    CMeasuringFont tall(26);
    combo->ApplyFont(&tall);
    EXPECT_EQ(tall.measured, (std::vector<std::string>{"\xC4\xD6\xDC\x41\x4F\x79\x67\x2C"}));
    EXPECT_EQ(combo->GetHeight(), 26);
    EXPECT_EQ(edit->GetHeight(), 26);
    EXPECT_EQ(button->GetHeight(), 26);
    EXPECT_EQ(list->GetItemHeight(), 26);
    EXPECT_EQ(list->GetFont(), &tall);
    combo->ApplyFont(nullptr);
    EXPECT_EQ(combo->GetHeight(), 20);

    // Enabling reaches the three parts, the list outside the tree too.
    combo->Enable(false);
    EXPECT_FALSE(button->IsEnabled());
    EXPECT_TRUE(list->GetFlags() & CF_Disabled);
    combo->Enable(true);
    EXPECT_FALSE(list->GetFlags() & CF_Disabled);

    std::unique_ptr<CComponent> made(static_cast<CComponent*>(Displayer().Create("ComboBox")));
    ASSERT_TRUE(made);
    EXPECT_EQ(made->GetClassName(), "ComboBox");
    EXPECT_EQ(made->GetWidth(), 0);
    std::unique_ptr<CGUIComboBox> copy(static_cast<CGUIComboBox*>(combo->Clone()));
    EXPECT_EQ(copy->GetClassName(), "ComboBox");
    EXPECT_NE(copy->GetList(), list);
    EXPECT_NE(copy->GetEdit(), edit);
    EXPECT_EQ(copy->GetEdit()->GetParentComponent(), copy.get());
}

TEST_F(ComboBoxes, SelectionOperationsRaiseTheirEventTwiceAChoiceOnce)
{
    CGUIComboBox* combo = AddCombo(50, 0);
    EXPECT_EQ(combo->AddItem("Flat", 0), 0);
    EXPECT_EQ(combo->AddItem("Pyramid", 1), 1);
    EXPECT_EQ(combo->GetEdit()->GetCaption(), "");
    CEventTrace trace;
    trace.wanted = {OE_ComboSelected};
    Displayer().AddListener(&trace);
    auto take = [&] {
        tEntries out = trace.entries;
        trace.entries.clear();
        return out;
    };
    const tTraceEntry pyramid = {OE_ComboSelected, combo, 1, 1, 0, 0};
    const tTraceEntry none = {OE_ComboSelected, combo, -1, 0, 0, 0};

    combo->SetSelection(1);
    EXPECT_EQ(take(), (tEntries{pyramid, pyramid}));
    EXPECT_EQ(combo->GetEdit()->GetCaption(), "Pyramid");
    EXPECT_EQ(combo->GetSelectedText(), "Pyramid");
    EXPECT_EQ(combo->SelectItem(1), 1);
    EXPECT_EQ(take(), (tEntries{pyramid, pyramid}));
    EXPECT_EQ(combo->SelectItem(7), -1);
    EXPECT_EQ(take(), tEntries{});
    combo->SetSelection(5);  // out of range: the old selection is reported once more
    EXPECT_EQ(take(), (tEntries{pyramid}));
    combo->SetSelection(-1);
    EXPECT_EQ(take(), (tEntries{none, none}));
    EXPECT_EQ(combo->GetEdit()->GetCaption(), "");
    combo->SetSelection(-1);
    EXPECT_EQ(take(), (tEntries{none}));
    EXPECT_FALSE(combo->IsOpen());

    combo->SetSelection(0);
    take();
    combo->ClearItems();
    EXPECT_EQ(combo->GetEdit()->GetCaption(), "");
    EXPECT_EQ(combo->GetSelectedIndex(), -1);
    EXPECT_EQ(take(), tEntries{});
    Displayer().RemoveListener(&trace);
}

TEST_F(ComboBoxes, PressOnTheEditOpensAClickInTheListChooses)
{
    CGUIComboBox* combo = AddCombo(50, 3);
    CGUIListBox* list = combo->GetList();
    CEventTrace trace;
    trace.wanted = {OE_ComboSelected};
    Displayer().AddListener(&trace);

    input.Move(110, 60, 0);
    input.Move(110, 60, L);
    ASSERT_TRUE(combo->IsOpen());
    EXPECT_TRUE(InRoot(list));
    EXPECT_TRUE(list->IsVisible());
    EXPECT_EQ(list->GetOwner(), combo);
    EXPECT_EQ(list->GetLocation(), tPoint(100, 70));  // right below the edit
    EXPECT_EQ(list->GetWidth(), 82);                  // client 80 x 60 inside a 1-pixel border
    EXPECT_EQ(list->GetHeight(), 62);
    EXPECT_EQ(list->GetScrollBar()->GetWidth(), 0);
    EXPECT_EQ(Displayer().GetFocus(), list);
    input.Move(110, 60, 0);

    // Items start at (101, 71), 20 high: item 1 at y 91.
    input.Move(120, 100, 0);
    input.Move(120, 100, L);
    EXPECT_EQ(trace.entries, (tEntries{{OE_ComboSelected, combo, 1, 11, 0, 0}}));
    EXPECT_FALSE(combo->IsOpen());
    EXPECT_FALSE(InRoot(list));
    EXPECT_FALSE(list->IsVisible());
    EXPECT_EQ(Displayer().GetFocus(), combo);
    EXPECT_EQ(combo->GetEdit()->GetCaption(), "S");
    input.Move(120, 100, 0);

    // A press that arrives on the edit with the button already down does not reopen it;
    // after a move over the combo box without the button a press does.
    input.Move(110, 60, L);
    EXPECT_FALSE(combo->IsOpen());
    input.Move(110, 60, 0);
    input.Move(110, 60, L);
    EXPECT_TRUE(combo->IsOpen());
    input.Move(110, 60, 0);
    combo->CloseList();
    EXPECT_FALSE(InRoot(list));
    Displayer().RemoveListener(&trace);
}

TEST_F(ComboBoxes, ButtonOpensAndAFocusElsewhereCloses)
{
    CGUIComboBox* combo = AddCombo(50, 3);
    CGUIButton* other = new CGUIButton(300, 300, 50, 20, "X", 0, 0);
    Displayer().Add(other);

    input.Move(170, 60, 0);  // the "V" button
    input.Move(170, 60, L);
    EXPECT_FALSE(combo->IsOpen());  // a button opens on its click, at the release
    input.Move(170, 60, 0);
    ASSERT_TRUE(combo->IsOpen());
    EXPECT_EQ(Displayer().GetFocus(), combo->GetList());

    input.Move(310, 310, 0);
    input.Move(310, 310, L);
    EXPECT_FALSE(combo->IsOpen());
    EXPECT_FALSE(InRoot(combo->GetList()));
    EXPECT_EQ(Displayer().GetFocus(), other);
    EXPECT_FALSE(combo->IsFocused());
    input.Move(310, 310, 0);
}

TEST_F(ComboBoxes, ListHeightKeepsToTheRootsBottom)
{
    struct tCase {
        const char* name;
        int y, items;
        int wantClientHeight, wantRows, wantBarWidth;
    };
    const tCase cases[] = {
        {"every row fits", 50, 10, 200, 10, 0},
        {"100 pixels left: five rows and a bar", 360, 10, 100, 5, 20},
        {"less than a row left", 450, 10, 0, 0, 20},
        {"below the root's bottom: an empty list", 500, 10, 0, 0, 20},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.name);
        CGUIComboBox* combo = AddCombo(c.y, c.items);
        combo->OpenList();
        CGUIListBox* list = combo->GetList();
        ASSERT_TRUE(combo->IsOpen());
        EXPECT_EQ(list->GetClientRect().Height(), c.wantClientHeight);
        EXPECT_EQ(list->GetVisibleRows(), c.wantRows);
        EXPECT_EQ(list->GetScrollBar()->GetWidth(), c.wantBarWidth);
        Frame(0.0f);
        EXPECT_EQ(renderer.negativeSizes, 0);
        combo->CloseList();
        Displayer().DeleteChildren(false);
        Displayer().FlushDeleted();
    }
}

TEST_F(ComboBoxes, WheelOverAClosedComboSteps)
{
    CGUIComboBox* combo = AddCombo(50, 2);
    input.Move(110, 60, 0);
    input.Wheel(true);
    EXPECT_EQ(combo->GetSelectedIndex(), -1);  // nothing selected: nothing to step from
    combo->SetSelection(0);
    input.Wheel(false);
    EXPECT_EQ(combo->GetSelectedIndex(), 0);
    input.Wheel(true);
    EXPECT_EQ(combo->GetSelectedIndex(), 1);
    EXPECT_EQ(combo->GetEdit()->GetCaption(), "S");
    input.Wheel(true);
    EXPECT_EQ(combo->GetSelectedIndex(), 1);

    // Disabled, it neither steps nor opens.
    combo->Enable(false);
    input.Wheel(false);
    EXPECT_EQ(combo->GetSelectedIndex(), 1);
    input.Move(110, 60, L);
    input.Move(110, 60, 0);
    EXPECT_FALSE(combo->IsOpen());
}

TEST_F(ComboBoxes, DeletedWhileOpenTakesItsListAlong)
{
    CGUIComponent* panel = new CGUIComponent(0, 0, 400, 400, 0);
    Displayer().Add(panel);
    CGUIComboBox* combo = AddCombo(50, 3, panel);
    AddCombo(100, 2, panel);  // closed: its list goes with it
    combo->OpenList();
    ASSERT_TRUE(InRoot(combo->GetList()));
    Displayer().Delete(panel);
    EXPECT_FALSE(combo->IsOpen());  // closed at once, before the deferred destruction
    EXPECT_FALSE(combo->GetList());
    Displayer().FlushDeleted();
    EXPECT_TRUE(Displayer().GetChildren().empty());
    EXPECT_EQ(Displayer().GetFocus(), nullptr);
    // Input where the list stood reaches nothing that is gone.
    input.Move(120, 80, 0);
    input.Move(120, 80, L);
    input.Move(120, 80, 0);
    input.KeyDown(0xD0);
}

}  // namespace
