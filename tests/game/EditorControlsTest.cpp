// The level editor's panel: every control where it belongs, and a session of editing through
// the controls as a person does it, with clicks, typing and choices in the combo boxes.
#include "game/EditorFixture.h"

#include "gui/Button.h"
#include "gui/Label.h"
#include "gui/ListBox.h"
#include "io/FileStream.h"
#include "support/LogViewer.h"

using Pimble::tTile;

namespace {

using EditorControls = EditorTest;
constexpr int L = Kelvra::MOUSE_LEFT;

std::string KindOf(CComponent* c)
{
    if (dynamic_cast<CGUIComboBox*>(c))
        return "ComboBox";
    if (dynamic_cast<CGUICheckBox*>(c))
        return "CheckBox";
    if (dynamic_cast<CGUIButton*>(c))
        return "Button";
    if (dynamic_cast<CGUIEdit*>(c))
        return "Edit";
    if (dynamic_cast<CGUILabel*>(c))
        return "Label";
    return "?";
}

// The caption, or a combo box's items joined with '|'.
std::string TextOf(CComponent* c)
{
    CGUIComboBox* combo = dynamic_cast<CGUIComboBox*>(c);
    if (!combo)
        return c->GetCaption();
    std::string items;
    for (int i = 0; i < combo->GetList()->GetItemCount(); ++i)
        items += (i ? "|" : "") + combo->GetItemText(i);
    return items;
}

struct tControl {
    std::string kind;
    int x, y, width, height;
    uint32_t style;
    std::string text;
    bool operator==(const tControl& o) const
    {
        return kind == o.kind && x == o.x && y == o.y && width == o.width && height == o.height && style == o.style &&
               text == o.text;
    }
};

void PrintTo(const tControl& c, std::ostream* os)
{
    *os << c.kind << " (" << c.x << "," << c.y << " " << c.width << "x" << c.height << " style " << c.style << ") \""
        << c.text << "\"";
}

}  // namespace

TEST_F(EditorControls, ThePanelHoldsItsFortyControlsInBuildOrder)
{
    Start();
    CGUIScreen* screen = editor->GetScreen();
    ASSERT_EQ(Displayer().GetChildren(), std::list<CComponent*>{screen});
    EXPECT_EQ(screen->GetLocation(), tPoint(0, 0));
    EXPECT_EQ(screen->GetWidth(), 640);
    EXPECT_EQ(screen->GetHeight(), 480);
    CGUIPullIn* panel = editor->GetPanel();
    ASSERT_EQ(screen->GetChildren(), std::list<CComponent*>{panel});
    EXPECT_EQ(panel->GetLocation(), tPoint(440, 0));  // pinned at the right edge
    EXPECT_EQ(panel->GetWidth(), 220);
    EXPECT_EQ(panel->GetCaption(), "Edit");

    const std::string faces = "|Floor.Earth|Floor.GhostEarth|Floor.Glass|Floor.Brick|Floor.Water";
    const std::vector<tControl> expected = {
        {"Label", 0, 0, 20, 20, 0, "W"},
        {"Edit", 20, 0, 70, 20, 0x12, "20"},
        {"Label", 0, 20, 20, 20, 0, "H"},
        {"Edit", 20, 20, 70, 20, 0x12, "15"},
        {"Button", 110, 0, 70, 20, 0, "Apply"},
        {"Button", 100, 20, 20, 20, 0, "<"},
        {"Button", 120, 20, 20, 20, 0, ">"},
        {"Button", 140, 20, 20, 20, 0, "A"},
        {"Button", 160, 20, 20, 20, 0, "V"},
        {"Button", 0, 40, 70, 20, 0, "Add"},
        {"Button", 70, 40, 70, 20, 0, "Del"},
        {"CheckBox", 0, 60, 100, 20, 0, "P1"},
        {"CheckBox", 0, 80, 100, 20, 0, "P2"},
        {"CheckBox", 100, 80, 100, 20, 0, "Tunnel"},
        {"CheckBox", 0, 100, 100, 20, 0, "P3"},
        {"CheckBox", 100, 100, 100, 20, 0, "Teleport"},
        {"CheckBox", 100, 120, 100, 20, 0, "FtGround"},
        {"CheckBox", 100, 140, 100, 20, 0, "Below"},
        {"CheckBox", 100, 160, 100, 20, 0, "Alpha"},
        {"CheckBox", 0, 120, 100, 20, 0, "P4"},
        {"CheckBox", 0, 140, 100, 20, 0, "Pellet"},
        {"CheckBox", 0, 160, 100, 20, 0, "Power"},
        {"CheckBox", 0, 180, 100, 20, 0, "Ghost"},
        {"ComboBox", 100, 60, 80, 20, 0, "N|S|E|W"},
        {"Edit", 0, 200, 70, 20, 2, ""},
        {"Edit", 0, 220, 70, 20, 2, ""},
        {"Edit", 0, 240, 70, 20, 2, ""},
        {"Edit", 0, 260, 70, 20, 2, ""},
        {"ComboBox", 80, 200, 70, 20, 0, "Flat|Pyramid"},
        {"ComboBox", 0, 280, 160, 20, 0, faces},
        {"ComboBox", 0, 300, 160, 20, 0, faces},
        {"ComboBox", 0, 320, 160, 20, 0, faces},
        {"ComboBox", 0, 340, 160, 20, 0, faces},
        {"ComboBox", 0, 360, 160, 20, 0, faces},
        {"Label", 0, 380, 40, 20, 0, "Lvl"},
        {"Edit", 40, 380, 70, 20, 0x12, "1"},
        {"Button", 110, 380, 20, 20, 0, "L"},
        {"Button", 130, 380, 20, 20, 0, "S"},
        {"Label", 0, 400, 40, 20, 0, "Data"},
        {"Edit", 40, 400, 80, 20, 0, ""},
    };
    std::vector<tControl> built;
    for (CComponent* c : panel->GetChildren()) {
        CGUIEdit* edit = dynamic_cast<CGUIEdit*>(c);
        uint32_t style = edit ? edit->GetStyle() & (ED_Integer | ED_Unsigned) : 0;
        built.push_back(
            {KindOf(c), c->GetLocation().x, c->GetLocation().y, c->GetWidth(), c->GetHeight(), style, TextOf(c)});
        EXPECT_EQ(c->GetID(), 0);
    }
    EXPECT_EQ(built, expected);
    // The fields and boxes the editor keeps are those controls.
    EXPECT_EQ(editor->GetFlagBox(4)->GetCaption(), "Pellet");
    EXPECT_EQ(editor->GetFlagBox(7)->GetCaption(), "Tunnel");
    EXPECT_EQ(editor->GetFaceBox(4)->GetLocation(), tPoint(0, 360));
    EXPECT_EQ(editor->GetCornerField(3)->GetLocation(), tPoint(0, 260));
}

// Clicks, typing and combo choices on the real controls.
class EditorSession : public EditorTest {
protected:
    // The middle of a control on the screen; the displayer finds that control there.
    tPoint Middle(CComponent* c) { return OnScreen(c, tPoint(c->GetWidth() / 2, c->GetHeight() / 2)); }
    // A point of a component on the screen, through the client origins of its parents.
    static tPoint OnScreen(CComponent* c, tPoint p)
    {
        p += c->GetLocation();
        for (CComponent* parent = c->GetParentComponent(); parent; parent = parent->GetParentComponent()) {
            tPoint origin;
            parent->GetClientOrigin(origin);
            p += parent->GetLocation() + origin;
        }
        return p;
    }
    void Click(const tPoint& p)
    {
        input.Move(p.x, p.y, 0);
        input.Move(p.x, p.y, L);
        input.Move(p.x, p.y, 0);
        Frame(FrameTime);
    }
    void Click(CComponent* c) { Click(Middle(c)); }
    // A left click into the view, as the input plug-in reports it: the button and code 216.
    void ClickInView(const tPoint& p)
    {
        input.Move(p.x, p.y, 0);
        input.Move(p.x, p.y, L);
        input.PressKey(Kelvra::KEY_MOUSE_LEFT);
        Step();
        input.Move(p.x, p.y, 0);
    }
    void Type(CGUIEdit* field, const std::string& text)
    {
        Click(field);
        for (int i = 0; i < 8; ++i)
            input.PressKey(Kelvra::KEY_BACK);
        for (char ch : text)
            input.Char(ch);
    }
    // Opens the combo box and clicks the item with that text in its list.
    void Choose(CGUIComboBox* combo, const std::string& item)
    {
        Click(combo->GetEdit());
        ASSERT_TRUE(combo->IsOpen());
        CGUIListBox* list = combo->GetList();
        tPoint origin;
        list->GetClientOrigin(origin);
        Click(OnScreen(list, origin + tPoint(10, 10 + 20 * combo->FindItem(item))));
        EXPECT_FALSE(combo->IsOpen());
        EXPECT_EQ(combo->GetSelectedText(), item);
    }
    CGUIButton* ButtonNamed(const std::string& caption)
    {
        for (CComponent* c : editor->GetPanel()->GetChildren())
            if (dynamic_cast<CGUIButton*>(c) && !dynamic_cast<CGUICheckBox*>(c) && c->GetCaption() == caption)
                return static_cast<CGUIButton*>(c);
        ADD_FAILURE() << "no button " << caption;
        return nullptr;
    }
};

TEST_F(EditorSession, EditingATileThroughTheControls)
{
    Start();
    for (CComponent* c : {static_cast<CComponent*>(editor->GetFlagBox(4)), static_cast<CComponent*>(ButtonNamed("S")),
                          static_cast<CComponent*>(editor->GetFaceBox(4)->GetEdit())})
        ASSERT_EQ(Displayer().FindComponentAt(Middle(c), true, false), c);

    // Controls with nothing selected change nothing.
    Click(editor->GetFlagBox(4));
    Type(editor->GetCornerField(0), "2");
    EXPECT_EQ(editor->GetLevel().Field(0, 0).front().flags, 0u);
    EXPECT_EQ(editor->GetLevel().Field(0, 0).front().height[0], 0);

    ClickInView(ScreenOf(0, 0));
    tTile* tile = editor->GetSelectedTile();
    ASSERT_EQ(tile, &editor->GetLevel().Field(0, 0).front());
    EXPECT_TRUE(editor->GetScreen()->IsFocused());
    EXPECT_FALSE(editor->GetFlagBox(4)->IsChecked());  // filled from the tile

    // Each flag box reaches only its own bit.
    Click(editor->GetFlagBox(4));   // Pellet
    Click(editor->GetFlagBox(6));   // Ghost
    Click(editor->GetFlagBox(11));  // Alpha
    Click(editor->GetFlagBox(11));
    EXPECT_EQ(tile->flags, 0x10u | 0x20u);
    EXPECT_EQ(editor->GetLevel().GetPelletsLeft(), 1);

    Choose(editor->GetDirectionBox(), "E");
    EXPECT_EQ(tile->flags & 0xF00u, 0x800u);
    Type(editor->GetCornerField(1), "-3");
    EXPECT_EQ(tile->height[1], -3);
    Type(editor->GetCornerField(2), "x5");  // the field takes digits and a leading '-' only
    EXPECT_EQ(tile->height[2], 5);
    Choose(editor->GetShapeBox(), "Pyramid");
    EXPECT_EQ(tile->shape, 1);
    Choose(editor->GetFaceBox(1), "Floor.Brick");
    EXPECT_EQ(tile->texture[1], "Floor.Brick");
    EXPECT_EQ(tile->texture[0], "Floor.Earth");
    Type(editor->GetDataField(), "1");
    EXPECT_EQ(tile->data, 1);

    // With a field focused the arrow keys move its caret, not the view.
    vector3 before = editor->GetCamera().GetPosition();
    input.KeyDown(Kelvra::KEY_LEFT);
    Steps(4);
    input.KeyUp(Kelvra::KEY_LEFT);
    EXPECT_EQ(editor->GetCamera().GetPosition().x, before.x);

    // Saved as stage 7 and read back: the tile as edited.
    Type(editor->GetLevelField(), "7");
    Click(ButtonNamed("S"));
    CLevel saved;
    QV::IO::FileStream file(StagePath(7).c_str(), STREAM_READ);
    ASSERT_TRUE(saved.Load(file));
    file.Close();
    ASSERT_EQ(saved.Field(0, 0).size(), 1u);
    const tTile& t = saved.Field(0, 0).front();
    EXPECT_EQ(t.flags, 0x10u | 0x20u | 0x800u);
    EXPECT_EQ(t.height[1], -3);
    EXPECT_EQ(t.height[2], 5);
    EXPECT_EQ(t.shape, 1);
    EXPECT_EQ(t.data, 1);
    EXPECT_EQ(t.texture[1], "Floor.Brick");

    // Add puts a copy of the template (a new tile) on the cursor cell; Del takes the selected
    // one away; the shifts move the map and drop the selection.
    Click(ButtonNamed("Add"));
    EXPECT_EQ(editor->GetLevel().Field(0, 0).size(), 2u);
    Click(ButtonNamed("Del"));
    EXPECT_EQ(editor->GetSelectedTile(), nullptr);
    ASSERT_EQ(editor->GetLevel().Field(0, 0).size(), 1u);
    EXPECT_EQ(editor->GetLevel().Field(0, 0).front().flags, 0u);
    Click(ButtonNamed(">"));
    Click(ButtonNamed("V"));
    EXPECT_EQ(editor->GetLevel().Field(1, 1).size(), 1u);
    EXPECT_EQ(editor->GetLevel().Field(0, 0).size(), 0u);
    Click(ButtonNamed("<"));
    Click(ButtonNamed("A"));
    EXPECT_EQ(editor->GetLevel().Field(0, 0).size(), 1u);

    // Resizing and loading through their buttons.
    Type(editor->GetWidthField(), "6");
    Type(editor->GetHeightField(), "5");
    Click(ButtonNamed("Apply"));
    EXPECT_EQ(editor->GetLevel().GetWidth(), 6);
    EXPECT_EQ(editor->GetLevel().GetHeight(), 5);
    ClickInView(ScreenOf(0, 0));
    ASSERT_NE(editor->GetSelectedTile(), nullptr);
    Click(ButtonNamed("L"));
    EXPECT_EQ(editor->GetSelectedTile(), nullptr);
    EXPECT_EQ(editor->GetLevel().GetWidth(), 20);
    EXPECT_EQ(editor->GetWidthField()->GetCaption(), "20");
    EXPECT_EQ(editor->GetLevel().Field(0, 0).front().data, 1);
}

TEST_F(EditorSession, LeavingWithAComboBoxOpenLeavesNothingBehind)
{
    Start();
    Click(editor->GetFaceBox(0)->GetEdit());
    ASSERT_TRUE(editor->GetFaceBox(0)->IsOpen());
    input.PressKey(Kelvra::KEY_ESCAPE);
    Step();
    EXPECT_EQ(requests.Delivered(), std::vector<std::string>{"GSMenu"});
    Leave();
    EXPECT_TRUE(Displayer().GetChildren().empty());
}

// The Lvl field's number is read as a stage number; one that a stage number cannot hold would
// wrap into another stage's ("4294967298" into 2) and is refused with one line instead.
TEST_F(EditorSession, ALevelNumberPastWhatAStageNumberHoldsLoadsAndSavesNothing)
{
    Start();
    WriteStage(2, "stage two");
    LogViewer log;
    for (const char* number : {"4294967298", "2147483648", "18446744073709551618", "99999999999999999999999"}) {
        SCOPED_TRACE(number);
        log.Clear();
        editor->GetLevelField()->SetCaption("");
        Type(editor->GetLevelField(), number);
        ASSERT_EQ(editor->GetLevelField()->GetCaption(), number);
        Click(ButtonNamed("S"));
        Click(ButtonNamed("L"));
        EXPECT_EQ(log.Lines(), std::vector<std::string>(2, std::string("[Error]GSEdit: the level number ") + number +
                                                               " is too large; nothing is loaded or saved\n"));
        EXPECT_TRUE(ReadStage(2) == "stage two") << "stage 2 was overwritten";
        EXPECT_EQ(FilesInStageFolder(), 1u);
        EXPECT_EQ(editor->GetLevel().GetWidth(), 20);
    }

    // The largest number a stage can have still names its own file.
    log.Clear();
    editor->GetLevelField()->SetCaption("");
    Type(editor->GetLevelField(), "2147483647");
    Click(ButtonNamed("S"));
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_FALSE(ReadStage(2147483647).empty());
    EXPECT_TRUE(ReadStage(2) == "stage two") << "stage 2 was overwritten";
}
