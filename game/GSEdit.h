// CGSEdit ("GSEdit"): the level editor. It shows its own maze in 3D with a pull-in panel of
// controls on the right. The mouse picks cells and tiles in the view; the panel edits the
// selected tile, resizes and shifts the map and loads and saves the stage files. Escape goes
// back to the menu; nothing is kept unless it was saved.
#pragma once

#include "Level.h"
#include "Tile.h"

#include "app/Camera.h"
#include "app/GameState.h"
#include "app/KRenderer.h"
#include "core/EventListener.h"
#include "core/OutputEvent.h"
#include "math/Point.h"

#include <cstdint>

class CGUIPullIn;
class CGUIScreen;
class CGUIEdit;
class CGUICheckBox;
class CGUIComboBox;
class KInput;

class CGSEdit : public IGameState<KRenderer>, public EventListener<COutputEvent> {
public:
    enum { FLAG_BOX_COUNT = 12, CORNER_COUNT = 4 };
    // Default map size of a fresh editor.
    enum { START_WIDTH = 20, START_HEIGHT = 15 };
    // Sizes "Apply" accepts: smaller ones become the minimum, larger ones the maximum.
    static constexpr int32_t MinSide = 4;
    static constexpr int32_t MaxSide = int32_t(CLevel::MaxSide);

    CGSEdit();
    // A copy shares the controls and copies the tiles; its level holds no units or geometry.
    CGSEdit(const CGSEdit& other);
    CGSEdit& operator=(const CGSEdit&) = delete;
    ~CGSEdit() override;

    ICloneAble* Clone() override;
    void Init() override;
    void Exit() override;
    void Render(KRenderer* renderer) override;
    void Update(float elapsed) override;
    void FixedUpdate() override {}
    bool ProcessEvent(const COutputEvent&) override { return false; }

    // The level's units and geometry made again from the tiles.
    void Rebuild();
    // Fills the tile controls from the selected tile; needs one.
    void RefreshControls();

    // What the mouse is over in the view: a cell and, when one is hit, a tile of its stack.
    struct tPick {
        tPoint cell;
        Pimble::tTile* tile = nullptr;
    };
    tPick Pick(const tPoint& mouse);

    void OnApply(const COutputEvent& e);
    void OnShiftWest(const COutputEvent& e);
    void OnShiftEast(const COutputEvent& e);
    void OnShiftNorth(const COutputEvent& e);
    void OnShiftSouth(const COutputEvent& e);
    void OnAddTile(const COutputEvent& e);
    void OnDeleteTile(const COutputEvent& e);
    // One instance per flag box, each for its own bit.
    template <uint32_t Bit>
    void OnFlagToggled(const COutputEvent& e)
    {
        ToggleFlag(Bit, e.param1 != 0);
    }
    void OnDirectionSelected(const COutputEvent& e);
    void OnHeightsChanged(const COutputEvent& e);
    void OnShapeSelected(const COutputEvent& e);
    void OnTexturesSelected(const COutputEvent& e);
    void OnLoadLevel(const COutputEvent& e);
    void OnSaveLevel(const COutputEvent& e);
    void OnDataChanged(const COutputEvent& e);

    CLevel& GetLevel() { return level; }
    KCamera& GetCamera() { return camera; }
    CGUIScreen* GetScreen() const { return screen; }
    CGUIPullIn* GetPanel() const { return panel; }
    CGUIEdit* GetWidthField() const { return widthField; }
    CGUIEdit* GetHeightField() const { return heightField; }
    CGUIEdit* GetLevelField() const { return levelField; }
    CGUIEdit* GetDataField() const { return dataField; }
    CGUIEdit* GetCornerField(int i) const { return cornerFields[i]; }
    // In the order P1, P2, P3, P4, Pellet, Power, Ghost, Tunnel, Teleport, FtGround, Below, Alpha.
    CGUICheckBox* GetFlagBox(int i) const { return flagBoxes[i]; }
    CGUIComboBox* GetDirectionBox() const { return directionBox; }
    CGUIComboBox* GetShapeBox() const { return shapeBox; }
    CGUIComboBox* GetFaceBox(int i) const { return faceBoxes[i]; }
    Pimble::tTile* GetSelectedTile() const { return selectedTile; }
    const tPoint& GetCursorCell() const { return cursorCell; }
    const Pimble::tTile& GetTemplateTile() const { return templateTile; }

private:
    void BuildControls();
    void ToggleFlag(uint32_t bit, bool on);
    // True when a tile handler may write into the selected tile.
    bool CanEditTile() const { return selectedTile && !refreshing; }
    void ShowMapSize();
    // The stage file the Lvl field names; false, with one line, for a number past what a
    // stage number holds.
    bool LevelFile(std::string& file) const;
    // Moves every stack by whole cells (east and south positive); the selection is cleared.
    void Shift(int32_t columns, int32_t rows);
    // Steps 2 to 5 of a frame: what the mouse does over the view.
    void UpdateView(KInput* input);
    void SelectNextInStack();
    void ReplaceStack(const tPoint& cell);

    CLevel level;
    KCamera camera;
    CGUIPullIn* panel = nullptr;
    CGUIScreen* screen = nullptr;
    CGUIEdit* widthField = nullptr;
    CGUIEdit* heightField = nullptr;
    CGUIEdit* levelField = nullptr;
    CGUIEdit* dataField = nullptr;
    CGUIEdit* cornerFields[CORNER_COUNT] = {};
    CGUICheckBox* flagBoxes[FLAG_BOX_COUNT] = {};
    CGUIComboBox* directionBox = nullptr;
    CGUIComboBox* shapeBox = nullptr;
    CGUIComboBox* faceBoxes[Pimble::FACE_COUNT] = {};
    Pimble::tTile* selectedTile = nullptr;
    tPoint cursorCell;
    Pimble::tTile templateTile;
    bool refreshing = false;
};
