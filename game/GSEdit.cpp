// The editor's life cycle, its panel of controls and what each control does to the maze.
#include "GSEdit.h"

#include "FilePaths.h"
#include "GSGame.h"
#include "PlayServices.h"
#include "SceneLights.h"

#include "core/CloneFactory.h"
#include "core/Log.h"
#include "gui/Button.h"
#include "gui/CheckBox.h"
#include "gui/ComboBox.h"
#include "gui/ComponentDisplayer.h"
#include "gui/Edit.h"
#include "gui/Label.h"
#include "gui/PullIn.h"
#include "gui/Screen.h"
#include "io/AtomicFile.h"
#include "io/FileStream.h"
#include "io/MemoryStream.h"
#include "text/FormatString.h"
#include "text/StringConversion.h"

#include <string>

using Pimble::tTile;

namespace {

// The name the clone factory registers, stamped as className on every editor it creates or clones.
const char* const STATE_NAME = "GSEdit";

// Edit styles of the fields: digits only, digits with a sign, any text.
const uint32_t DIGITS = ED_Integer | ED_Unsigned;
const uint32_t SIGNED_DIGITS = ED_Integer;
const uint32_t ANY_TEXT = 0;
// The panel stands at the right edge of the screen and never slides away.
const uint32_t PANEL_STYLE = PI_Right | PI_Pinned;

// A member handler of the editor; Bind wraps it with MakeDelegate for a control's event.
typedef void (CGSEdit::*tHandler)(const COutputEvent&);

// One panel button: caption, position, width and the handler its click calls.
struct tButtonControl {
    const char* caption;
    int x, y, width;
    tHandler handler;
};

// A flag box: its caption, place, bit and index among the editor's flag boxes.
struct tFlagControl {
    const char* caption;
    int x, y;
    uint32_t bit;
    // Slot in flagBoxes; build order differs, so flagBoxes[i] and FlagBit(i) follow index order,
    // not this table's.
    int index;
    tHandler handler;
};

// In build order.
const tFlagControl FLAG_CONTROLS[CGSEdit::FLAG_BOX_COUNT] = {
    {"P1", 0, 60, 0x1, 0, &CGSEdit::OnFlagToggled<0x1>},
    {"P2", 0, 80, 0x2, 1, &CGSEdit::OnFlagToggled<0x2>},
    {"Tunnel", 100, 80, 0x80, 7, &CGSEdit::OnFlagToggled<0x80>},
    {"P3", 0, 100, 0x4, 2, &CGSEdit::OnFlagToggled<0x4>},
    {"Teleport", 100, 100, 0x1000, 8, &CGSEdit::OnFlagToggled<0x1000>},
    {"FtGround", 100, 120, 0x2000, 9, &CGSEdit::OnFlagToggled<0x2000>},
    {"Below", 100, 140, 0x4000, 10, &CGSEdit::OnFlagToggled<0x4000>},
    {"Alpha", 100, 160, 0x8000, 11, &CGSEdit::OnFlagToggled<0x8000>},
    {"P4", 0, 120, 0x8, 3, &CGSEdit::OnFlagToggled<0x8>},
    {"Pellet", 0, 140, 0x10, 4, &CGSEdit::OnFlagToggled<0x10>},
    {"Power", 0, 160, 0x40, 5, &CGSEdit::OnFlagToggled<0x40>},
    {"Ghost", 0, 180, 0x20, 6, &CGSEdit::OnFlagToggled<0x20>},
};

// The bit of each flag box, by its index among the editor's flag boxes.
uint32_t FlagBit(int index)
{
    // Linear search by index: index 7 finds Tunnel and gives 0x80; indices 0 to 11 each occur
    // once, so 0 comes back only for an index outside them.
    for (const tFlagControl& control : FLAG_CONTROLS)
        if (control.index == index)
            return control.bit;
    return 0;
}

struct tItem {
    const char* text;
    int data;
};
// Item data are the direction codes (N 1, E 2, S 4, W 8), matched against FACINGS by the direction
// handler and by RefreshControls.
const tItem DIRECTION_ITEMS[] = {{"N", 1}, {"S", 4}, {"E", 2}, {"W", 8}};
const tItem SHAPE_ITEMS[] = {{"Flat", Pimble::SHAPE_FLAT}, {"Pyramid", Pimble::SHAPE_PYRAMID}};
// Every face box lists these names with data 0, so tiles are matched by text; the first, empty
// item stores an empty texture name.
const char* const FACE_NAMES[] = {"", "Floor.Earth", "Floor.GhostEarth", "Floor.Glass", "Floor.Brick", "Floor.Water"};

// Direction items' data and the facing flags they stand for.
struct tFacing {
    int data;
    uint32_t flag;
};
const tFacing FACINGS[] = {
    {1, Pimble::TILE_FACE_NORTH},
    {2, Pimble::TILE_FACE_EAST},
    {4, Pimble::TILE_FACE_SOUTH},
    {8, Pimble::TILE_FACE_WEST},
};

// Factory function handed to the clone factory below.
ICloneAble* CreateEditor()
{
    CGSEdit* state = new CGSEdit();
    state->className = STATE_NAME;
    return state;
}

[[maybe_unused]] const bool registered = CCloneFactory::Instance()->Register(STATE_NAME, &CreateEditor, true);

std::string Number(int64_t value)
{
    return std::to_string(value);
}

// Returns the control itself so a freshly bound control can go straight into panel->Add.
template <class Control>
Control* Bind(Control* control, int eventType, CGSEdit* editor, tHandler handler)
{
    control->AddEventHandler(eventType, MakeDelegate(editor, handler));
    return control;
}

// Items are added in array order, each carrying its data value.
CGUIComboBox* MakeComboBox(int x, int y, int width, const tItem* items, int count)
{
    CGUIComboBox* box = new CGUIComboBox(x, y, width, 200, nullptr, 0);
    for (int i = 0; i < count; ++i)
        box->AddItem(items[i].text, items[i].data);
    return box;
}

// A size from a field: below the minimum (read as a signed number) the minimum, above the
// maximum the maximum.
int32_t ClampSide(uint32_t value)
{
    // The signed test comes first so a huge field value such as 4294967295, read as -1, yields
    // MinSide instead of MaxSide; 3 yields 4.
    if (int32_t(value) < CGSEdit::MinSide)
        return CGSEdit::MinSide;
    if (value > uint32_t(CGSEdit::MaxSide))
        return CGSEdit::MaxSide;
    return int32_t(value);
}

}  // namespace

CGSEdit::CGSEdit() = default;

// GUI pointers are shared with the original; the listener base starts fresh and the selection
// starts empty.
CGSEdit::CGSEdit(const CGSEdit& other)
    : IGameState<KRenderer>(other),
      EventListener<COutputEvent>(),
      camera(other.camera),
      panel(other.panel),
      screen(other.screen),
      widthField(other.widthField),
      heightField(other.heightField),
      levelField(other.levelField),
      dataField(other.dataField),
      directionBox(other.directionBox),
      shapeBox(other.shapeBox),
      selectedTile(nullptr),
      cursorCell(other.cursorCell),
      templateTile(other.templateTile),
      refreshing(other.refreshing)
{
    // The units and buffers belong to the other level; this one has its tiles only, and the
    // other's selection points into the other's stacks.
    static_cast<QV::Gamebase::TileLayer2D<TileStack>&>(level) = other.level;
    // The control arrays copy pointer by pointer, so both editors address the same widgets.
    for (int i = 0; i < CORNER_COUNT; ++i)
        cornerFields[i] = other.cornerFields[i];
    for (int i = 0; i < FLAG_BOX_COUNT; ++i)
        flagBoxes[i] = other.flagBoxes[i];
    for (int i = 0; i < Pimble::FACE_COUNT; ++i)
        faceBoxes[i] = other.faceBoxes[i];
}

CGSEdit::~CGSEdit() = default;

// Sets className like CreateEditor so the copy carries the registered name.
ICloneAble* CGSEdit::Clone()
{
    CGSEdit* copy = new CGSEdit(*this);
    copy->className = STATE_NAME;
    return copy;
}

// The size is set before BuildControls so the W and H fields show 20 and 15; lights are set only
// when a renderer exists.
void CGSEdit::Init()
{
    level.SetSize(START_WIDTH, START_HEIGHT);
    selectedTile = nullptr;
    refreshing = false;
    BuildControls();
    tTile first;
    first.texture[Pimble::FACE_TOP] = "Floor.Earth";
    level.AddTile(0, 0, first);
    KRenderer* renderer = PlayServices::Renderer();
    level.Build(renderer);
    camera.LookAt(vector3(5.0f, 10.0f, 5.0f), vector3(5.0f, 5.0f, 0.0f), vector3(0.0f, -1.0f, 1.0f));
    if (renderer)
        SetSceneLights(renderer);
}

// The screen goes to the displayer singleton and the panel into the screen; Exit removes the
// screen through the displayer.
void CGSEdit::BuildControls()
{
    CGUIComponentDisplayer& displayer = CGUIComponentDisplayer::Instance();
    screen = new CGUIScreen(0, 0, 640, 480, 0);
    displayer.Add(screen);
    panel = new CGUIPullIn(0, 0, 220, 480, "Edit", PANEL_STYLE, 0);
    screen->Add(panel);

    panel->Add(new CGUILabel(0, 0, 20, 20, "W", 0));
    widthField = new CGUIEdit(20, 0, 70, 20, DIGITS, 0);
    widthField->SetCaption(Number(level.GetWidth()));
    panel->Add(widthField);
    panel->Add(new CGUILabel(0, 20, 20, 20, "H", 0));
    heightField = new CGUIEdit(20, 20, 70, 20, DIGITS, 0);
    heightField->SetCaption(Number(level.GetHeight()));
    panel->Add(heightField);

    const tButtonControl buttons[] = {
        {"Apply", 110, 0, 70, &CGSEdit::OnApply},    {"<", 100, 20, 20, &CGSEdit::OnShiftWest},
        {">", 120, 20, 20, &CGSEdit::OnShiftEast},   {"A", 140, 20, 20, &CGSEdit::OnShiftNorth},
        {"V", 160, 20, 20, &CGSEdit::OnShiftSouth},  {"Add", 0, 40, 70, &CGSEdit::OnAddTile},
        {"Del", 70, 40, 70, &CGSEdit::OnDeleteTile},
    };
    for (const tButtonControl& b : buttons)
        panel->Add(Bind(new CGUIButton(b.x, b.y, b.width, 20, b.caption, 0, 0), OE_Clicked, this, b.handler));

    // Boxes are stored at their index, not in build order.
    for (const tFlagControl& f : FLAG_CONTROLS) {
        flagBoxes[f.index] = new CGUICheckBox(f.x, f.y, 100, 20, f.caption, 0, 0);
        panel->Add(Bind(flagBoxes[f.index], OE_Clicked, this, f.handler));
    }

    directionBox = MakeComboBox(100, 60, 80, DIRECTION_ITEMS, 4);
    panel->Add(Bind(directionBox, OE_ComboSelected, this, &CGSEdit::OnDirectionSelected));
    for (int i = 0; i < CORNER_COUNT; ++i) {
        // Corner fields stack at y 200, 220, 240 and 260, each reparsed on any text change.
        cornerFields[i] = new CGUIEdit(0, 200 + 20 * i, 70, 20, SIGNED_DIGITS, 0);
        panel->Add(Bind(cornerFields[i], OE_TextChanged, this, &CGSEdit::OnHeightsChanged));
    }
    shapeBox = MakeComboBox(80, 200, 70, SHAPE_ITEMS, 2);
    panel->Add(Bind(shapeBox, OE_ComboSelected, this, &CGSEdit::OnShapeSelected));
    for (int i = 0; i < Pimble::FACE_COUNT; ++i) {
        // Face boxes run down from y 280, one per face.
        faceBoxes[i] = new CGUIComboBox(0, 280 + 20 * i, 160, 200, nullptr, 0);
        for (const char* name : FACE_NAMES)
            faceBoxes[i]->AddItem(name, 0);
        panel->Add(Bind(faceBoxes[i], OE_ComboSelected, this, &CGSEdit::OnTexturesSelected));
    }

    panel->Add(new CGUILabel(0, 380, 40, 20, "Lvl", 0));
    levelField = new CGUIEdit(40, 380, 70, 20, DIGITS, 0);
    levelField->SetCaptionZ("1");
    panel->Add(levelField);
    panel->Add(Bind(new CGUIButton(110, 380, 20, 20, "L", 0, 0), OE_Clicked, this, &CGSEdit::OnLoadLevel));
    panel->Add(Bind(new CGUIButton(130, 380, 20, 20, "S", 0, 0), OE_Clicked, this, &CGSEdit::OnSaveLevel));
    panel->Add(new CGUILabel(0, 400, 40, 20, "Data", 0));
    dataField = new CGUIEdit(40, 400, 80, 20, ANY_TEXT, 0);
    panel->Add(Bind(dataField, OE_TextChanged, this, &CGSEdit::OnDataChanged));
}

// The screen is deleted only if built; clearing the level drops its units and geometry.
void CGSEdit::Exit()
{
    if (screen)
        CGUIComponentDisplayer::Instance().Delete(screen);
    screen = nullptr;
    panel = nullptr;
    level.Clear();
}

// Units and geometry are cleared, then made again from the tiles with the current renderer.
void CGSEdit::Rebuild()
{
    level.Clear();
    level.Build(PlayServices::Renderer());
}

void CGSEdit::ShowMapSize()
{
    widthField->SetCaption(Number(level.GetWidth()));
    heightField->SetCaption(Number(level.GetHeight()));
}

// While refreshing is set, CanEditTile is false, so any change events the captions, selections and
// checks raise cannot write half-filled controls back into the tile.
void CGSEdit::RefreshControls()
{
    if (!selectedTile)
        return;
    const tTile& t = *selectedTile;
    refreshing = true;
    for (int i = 0; i < CORNER_COUNT; ++i)
        cornerFields[i]->SetCaption(Number(t.height[i]));
    for (int i = 0; i < Pimble::FACE_COUNT; ++i)
        faceBoxes[i]->SetSelection(faceBoxes[i]->FindItem(t.texture[i]));
    for (int i = 0; i < FLAG_BOX_COUNT; ++i)
        flagBoxes[i]->SetChecked((t.flags & FlagBit(i)) != 0);
    // Shown unsigned: data -1 shows as 4294967295, which OnDataChanged reads back and casts to -1.
    dataField->SetCaption(Number(uint32_t(t.data)));
    shapeBox->SelectItem(t.shape);
    // A box is selected only when the facing bits equal exactly one flag; none or several leave
    // the box as it was.
    for (const tFacing& facing : FACINGS)
        if ((t.flags & Pimble::TILE_FACINGS) == facing.flag)
            directionBox->SelectItem(facing.data);
    refreshing = false;
}

// Typing 2 makes width 4 while the field keeps "2"; typing past MaxSide rewrites the field with
// MaxSide.
void CGSEdit::OnApply(const COutputEvent&)
{
    int32_t width = ClampSide(StringToUInt(widthField->GetCaption()));
    int32_t height = ClampSide(StringToUInt(heightField->GetCaption()));
    // A capped size shows in its field; a raised one keeps the typed text.
    if (width == MaxSide)
        widthField->SetCaption(Number(width));
    if (height == MaxSide)
        heightField->SetCaption(Number(height));
    // The selection is dropped before the resize, which reshapes the grid the selected tile lives
    // in.
    selectedTile = nullptr;
    level.Resize(width, height);
    Rebuild();
}

// The shifts copy every stack, so the selection would point into a replaced list.
void CGSEdit::Shift(int32_t columns, int32_t rows)
{
    selectedTile = nullptr;
    // Each call spans every row (0 to height-1) or every column, with a default TileStack as its
    // last argument.
    if (columns)
        level.ShiftRows(0, level.GetHeight() - 1, columns, TileStack());
    if (rows)
        level.ShiftColumns(0, level.GetWidth() - 1, rows, TileStack());
    Rebuild();
}

// West and north are negative, matching the north y - 1 convention of the direction codes.
void CGSEdit::OnShiftWest(const COutputEvent&)
{
    Shift(-1, 0);
}
void CGSEdit::OnShiftEast(const COutputEvent&)
{
    Shift(1, 0);
}
void CGSEdit::OnShiftNorth(const COutputEvent&)
{
    Shift(0, -1);
}
void CGSEdit::OnShiftSouth(const COutputEvent&)
{
    Shift(0, 1);
}

// Adds a copy of templateTile to the cursor cell's stack, then rebuilds.
void CGSEdit::OnAddTile(const COutputEvent&)
{
    level.AddTile(cursorCell.x, cursorCell.y, templateTile);
    Rebuild();
}

// Removes the selected tile from the cursor cell's stack and clears the selection before Rebuild.
void CGSEdit::OnDeleteTile(const COutputEvent&)
{
    if (!selectedTile)
        return;
    level.RemoveTile(cursorCell, selectedTile);
    selectedTile = nullptr;
    Rebuild();
}

// Clear then set, so the result follows on alone: flags 0x1 with bit 0x80 on become 0x81, off stay
// 0x1.
void CGSEdit::ToggleFlag(uint32_t bit, bool on)
{
    if (!CanEditTile())
        return;
    selectedTile->flags &= ~bit;
    if (on)
        selectedTile->flags |= bit;
    Rebuild();
}

// All facing bits are cleared first; a param2 matching no item leaves the tile with none.
void CGSEdit::OnDirectionSelected(const COutputEvent& e)
{
    if (!CanEditTile())
        return;
    selectedTile->flags &= ~uint32_t(Pimble::TILE_FACINGS);
    for (const tFacing& facing : FACINGS)
        if (e.param2 == facing.data)
            selectedTile->flags |= facing.flag;
    Rebuild();
}

// Every change rereads all four corner fields, not only the changed one.
void CGSEdit::OnHeightsChanged(const COutputEvent&)
{
    if (!CanEditTile())
        return;
    for (int i = 0; i < CORNER_COUNT; ++i)
        selectedTile->height[i] = int32_t(StringToUInt(cornerFields[i]->GetCaption()));
    Rebuild();
}

void CGSEdit::OnShapeSelected(const COutputEvent& e)
{
    if (!CanEditTile())
        return;
    selectedTile->shape = int32_t(e.param2);
    Rebuild();
}

// All faces are rewritten from their boxes; a box with no selection (-1) gives an empty texture.
void CGSEdit::OnTexturesSelected(const COutputEvent&)
{
    if (!CanEditTile())
        return;
    for (int i = 0; i < Pimble::FACE_COUNT; ++i) {
        int selected = faceBoxes[i]->GetSelectedIndex();
        selectedTile->texture[i] = selected < 0 ? std::string() : faceBoxes[i]->GetItemText(selected);
    }
    Rebuild();
}

// The field's converter wraps a long number into another one ("4294967298" would name stage
// 2), so a text whose value a stage number cannot hold is refused instead.
bool CGSEdit::LevelFile(std::string& file) const
{
    const std::string text = levelField->GetCaption();
    const int32_t number = StringToInt(text);
    // Counts digits ignoring leading zeros and stops at the first character other than a digit,
    // space or '-': "0007" counts 1; "4294967298" counts 10, passes the count, and its 64-bit
    // value differs from the wrapped 2, so it is refused.
    size_t digits = 0;
    for (char c : text) {
        if (c >= '0' && c <= '9')
            digits += digits > 0 || c != '0';
        else if (c != ' ' && c != '-')
            break;
    }
    // Up to ten digits the 64-bit reading cannot wrap, so it tells whether the number fits.
    if (digits > 10 || StringToInt64(text) != number) {
        LogError("GSEdit: the level number %s is too large; nothing is loaded or saved", text.c_str());
        return false;
    }
    // The stage number is turned into its file path by the game state.
    file = CGSGame::StageFile(number);
    return true;
}

// If the file cannot be opened, the level stays, but the size fields and geometry are still
// refreshed.
void CGSEdit::OnLoadLevel(const COutputEvent&)
{
    std::string file;
    if (!LevelFile(file))
        return;
    QV::IO::FileStream stream(file.c_str(), STREAM_READ);
    if (stream.IsGood()) {
        // Loading remakes the grid, and with it every stack the selection could point into.
        selectedTile = nullptr;
        level.Load(stream);
    }
    stream.Close();
    ShowMapSize();
    Rebuild();
}

// Written beside the old file and put in its place only when every byte went out, so a
// failed save keeps the old level.
void CGSEdit::OnSaveLevel(const COutputEvent&)
{
    std::string file;
    if (!LevelFile(file))
        return;
    // The level is written to memory first so its full size is known before the file is touched.
    MemoryStream memory;
    memory.Open(STREAM_WRITE);
    level.Save(memory);
    ByteBuffer bytes = memory.GetBuffer();
    uint32_t size = uint32_t(memory.GetSize());
    QV::IO::AtomicFile out(file.c_str());
    // Short-circuit order: Commit runs only if the file opened and every byte was written.
    bool saved = out.IsGood() && out.WriteBlock(bytes.Data(), size) == size && out.Commit();
    if (!saved)
        LogError("GSEdit: the level could not be saved to %s (%s); the old file is kept", ShownPath(file).c_str(),
                 out.ErrorText().c_str());
    else if (out.MayNotLast())
        LogWarning(
            "GSEdit: the level was saved to %s but may not survive a crash (its folder could not be forced to "
            "disk)",
            ShownPath(file).c_str());
}

// Reads the caption from the component that raised the event and, unlike the other tile handlers,
// does not rebuild.
void CGSEdit::OnDataChanged(const COutputEvent& e)
{
    if (!CanEditTile() || !e.component)
        return;
    selectedTile->data = int32_t(StringToUInt(e.component->GetCaption()));
}
