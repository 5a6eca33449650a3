// The editor's view: keys and mouse over the 3D maze, the pick of the cell and tile under the
// mouse, and the drawing of the maze with the cursor box. The pick and the drawing use the
// same projection, so a click lands on the tile drawn under the mouse.
#include "GSEdit.h"

#include "PlayServices.h"

#include "app/KInput.h"
#include "core/EventQueue.h"
#include "gui/Screen.h"
#include "math/Geometry.h"
#include "math/Matrix4.h"
#include "math/Plane.h"

#include <cmath>
#include <string>

using Pimble::tTile;

namespace {

// Pans per second.
const float PanSpeed = 20.0f;
const tColor CursorBoxColour = 0xFF00FF00u;
const tColor CursorTextColour = 0xFFFFFFFFu;
// Farther than any hit can be.
const float NoHit = 600000.0f;

// The projection that both Pick and Render use: a 60 degree field of view, depth 1 to 100 and an
// aspect of width over height, so an 800 by 600 renderer gives 1.333. A height of 0 gives an
// aspect of 1 instead of a division by zero.
matrix4 ViewProjection(KRenderer* renderer)
{
    matrix4 projection;
    float height = float(renderer->GetHeight());
    projection.PerspectiveFovLH(60.0f, height != 0.0f ? float(renderer->GetWidth()) / height : 1.0f, 1.0f, 100.0f);
    return projection;
}

matrix4 Identity()
{
    matrix4 identity;
    identity.Identity();
    return identity;
}

// A world coordinate truncated toward zero to a cell; far-off or undefined points land on a
// cell far outside any map.
int32_t CellOf(float coordinate)
{
    // Clamping to plus or minus one billion keeps the float to int conversion in range, and NaN
    // maps to cell 0. Inside that range it truncates, so 3.9 gives 3 and -0.3 gives 0, not -1.
    const float limit = 1.0e9f;
    if (std::isnan(coordinate))
        return 0;
    if (coordinate >= limit)
        return int32_t(limit);
    if (coordinate <= -limit)
        return -int32_t(limit);
    return int32_t(coordinate);
}

}  // namespace

void CGSEdit::Update(float elapsed)
{
    KInput* input = PlayServices::Input();
    if (!input)
        return;
    // Panning and stack cycling need the screen to have focus. Each held arrow moves the camera
    // PanSpeed units per second, so a held left key over a 0.05 second frame moves it by -1 on x.
    if (screen && screen->IsFocused()) {
        const struct {
            int key;
            vector3 step;
        } pans[] = {
            {Kelvra::KEY_LEFT, vector3(-PanSpeed, 0.0f, 0.0f)},
            {Kelvra::KEY_RIGHT, vector3(PanSpeed, 0.0f, 0.0f)},
            {Kelvra::KEY_UP, vector3(0.0f, -PanSpeed, 0.0f)},
            {Kelvra::KEY_DOWN, vector3(0.0f, PanSpeed, 0.0f)},
        };
        for (const auto& pan : pans)
            if (input->IsKeyDown(pan.key))
                camera.Move(pan.step * elapsed);
        if (input->WasKeyPressed(Kelvra::KEY_ADD) && selectedTile)
            SelectNextInStack();
    }
    tPoint mouse;
    input->GetMousePosition(&mouse);
    // Picking and editing happen only while the mouse is over no GUI component, so clicks on the
    // controls do not also edit the maze. Escape is read whatever has focus.
    if (!screen || !screen->FindComponentAt(mouse, true, false))
        UpdateView(input);
    if (input->WasKeyPressed(Kelvra::KEY_ESCAPE))
        CEventQueue::Instance()->Queue("App.ChangeState", "GSMenu", 0, 0, 0, 0);
}

void CGSEdit::SelectNextInStack()
{
    TileStack& stack = level.Field(cursorCell.x, cursorCell.y);
    // The selected tile is found by its address in the cursor cell's stack, and the tile after it
    // is chosen, wrapping to the front after the last. If the selection is not in that stack,
    // nothing changes.
    for (auto it = stack.begin(); it != stack.end(); ++it) {
        if (&*it != selectedTile)
            continue;
        ++it;
        selectedTile = it == stack.end() ? &stack.front() : &*it;
        RefreshControls();
        return;
    }
}

void CGSEdit::UpdateView(KInput* input)
{
    // Without a renderer there is no view to pick from.
    if (!PlayServices::Renderer())
        return;
    tPick pick = Pick(tPoint(input->GetMouseX(), input->GetMouseY()));
    if (input->WasKeyPressed(Kelvra::KEY_MOUSE_LEFT)) {
        // A left click that picks no tile still moves the cursor cell and clears the selection.
        // The controls are refreshed only when a tile was hit.
        selectedTile = pick.tile;
        cursorCell = pick.cell;
        if (selectedTile)
            RefreshControls();
    } else if (input->WasKeyPressed(Kelvra::KEY_MOUSE_RIGHT)) {
        // A right click copies the picked tile into the template, or resets the template to a
        // default tile when nothing was picked.
        templateTile = pick.tile ? *pick.tile : tTile();
    }
    // V overwrites the picked cell's stack with the template, and only inside the map. B stacks a
    // copy of the template on top. Both rebuild the level so the drawn maze shows the change.
    if (input->WasKeyPressed(Kelvra::KEY_V) && !level.IsOutside(pick.cell.x, pick.cell.y)) {
        ReplaceStack(pick.cell);
        Rebuild();
    }
    if (input->WasKeyPressed(Kelvra::KEY_B)) {
        level.Field(pick.cell.x, pick.cell.y).push_back(templateTile);
        Rebuild();
    }
}

void CGSEdit::ReplaceStack(const tPoint& cell)
{
    TileStack& stack = level.Field(cell.x, cell.y);
    // The selection is dropped before clear because clear destroys the tile it points to.
    // Afterwards it points at the new single tile, but only when the replaced cell is the cursor
    // cell.
    if (cell.x == cursorCell.x && cell.y == cursorCell.y)
        selectedTile = nullptr;  // its tile is going
    stack.clear();
    stack.push_back(templateTile);
    if (cell.x == cursorCell.x && cell.y == cursorCell.y) {
        selectedTile = &stack.front();
        RefreshControls();
    }
}

CGSEdit::tPick CGSEdit::Pick(const tPoint& mouse)
{
    tPick pick;
    KRenderer* renderer = PlayServices::Renderer();
    if (!renderer)
        return pick;
    tViewport viewport;
    renderer->GetViewport(&viewport);
    matrix4 projection = ViewProjection(renderer);
    matrix4 view = camera.GetViewMatrix();
    matrix4 world = Identity();
    // Unprojecting the mouse at depths 0 and 1 gives two world points on the ray through that
    // pixel, one on the near plane and one on the far plane.
    vector3 nearPoint(float(mouse.x), float(mouse.y), 0.0f);
    vector3 farPoint(float(mouse.x), float(mouse.y), 1.0f);
    renderer->Unproject(&nearPoint, &viewport, &projection, &view, &world);
    renderer->Unproject(&farPoint, &viewport, &projection, &view, &world);

    float best = NoHit;
    // Every tile of every stack is tested as a quad over its cell, with its corner heights halved.
    // The hit nearest the near point wins, so a tile drawn in front covers one behind it.
    for (int32_t x = 0; x < level.GetWidth(); ++x) {
        for (int32_t y = 0; y < level.GetHeight(); ++y) {
            for (tTile& t : level.Field(x, y)) {
                vector3 a(float(x), float(y), t.height[0] * 0.5f);
                vector3 b(float(x + 1), float(y), t.height[1] * 0.5f);
                vector3 c(float(x), float(y + 1), t.height[2] * 0.5f);
                vector3 d(float(x + 1), float(y + 1), t.height[3] * 0.5f);
                vector3 hit;
                if (!IntersectRayQuad(nearPoint, farPoint, a, b, c, d, hit))
                    continue;
                float distance = (hit - nearPoint).Length();
                if (distance < best) {
                    best = distance;
                    pick.tile = &t;
                    pick.cell = tPoint(x, y);
                }
            }
        }
    }
    if (pick.tile)
        return pick;

    // Nothing hit: the cell of the ground under the mouse, and its first tile.
    tPlane ground;
    // The ground is the plane z = 0, spanned by three points. The point starts at the origin. A
    // cell outside the map, or an empty stack, leaves the tile null.
    ground.SetFromPoints(vector3(0.0f, 0.0f, 0.0f), vector3(1.0f, 0.0f, 0.0f), vector3(0.0f, 1.0f, 0.0f));
    vector3 point(0.0f, 0.0f, 0.0f);
    ground.IntersectLine(nearPoint, farPoint, point);
    pick.cell = tPoint(CellOf(point.x), CellOf(point.y));
    if (!level.IsOutside(pick.cell.x, pick.cell.y)) {
        TileStack& stack = level.Field(pick.cell.x, pick.cell.y);
        if (!stack.empty())
            pick.tile = &stack.front();
    }
    return pick;
}

void CGSEdit::Render(KRenderer* renderer)
{
    if (!renderer)
        return;
    matrix4 world = Identity();
    matrix4 view = camera.GetViewMatrix();
    matrix4 projection = ViewProjection(renderer);
    renderer->SetTransform(KRenderer::TRANSFORM_WORLD, &world);
    renderer->SetTransform(KRenderer::TRANSFORM_VIEW, &view);
    renderer->SetTransform(KRenderer::TRANSFORM_PROJECTION, &projection);
    renderer->SetRenderState(KRenderer::RS_LIGHTING_OFF, 0, 0);
    renderer->SetRenderMode(KRenderer::MODE_OPAQUE_TEXTURED);
    renderer->SetRenderState(KRenderer::RS_DEPTH_OFF, 0, 0);
    renderer->SetRenderState(KRenderer::RS_COLOR_KEY, 0xFFFF00FFu, 0);
    level.Render(renderer);

    // World is set again and the mode switched to flat before the cursor box, so the box is drawn
    // in world cell units.
    renderer->SetTransform(KRenderer::TRANSFORM_WORLD, &world);
    renderer->SetRenderState(KRenderer::RS_LIGHTING_OFF, 1, 0);
    renderer->SetRenderMode(KRenderer::MODE_FLAT);
    float cx = float(cursorCell.x), cy = float(cursorCell.y);
    // The selected tile's first corner is used as a z value as it stands.
    vector3 low = selectedTile ? vector3(cx, cy, float(selectedTile->height[0])) : vector3(cx, cy, 0.0f);
    // With a selection, the box runs from the raw first corner height to -0.5. Without one it
    // spans z 0 to 0.5, so cell (2,3) gives a box from (2,3,0) to (3,4,0.5).
    vector3 high = selectedTile ? vector3(cx + 1.0f, cy + 1.0f, -0.5f) : vector3(cx + 1.0f, cy + 1.0f, 0.5f);
    renderer->DrawBox(&low, &high, CursorBoxColour);

    renderer->SetRenderMode(KRenderer::MODE_ALPHA_TEXTURED);
    // The cursor cell is printed as "x,y" near the top-left corner.
    std::string text = std::to_string(cursorCell.x) + "," + std::to_string(cursorCell.y);
    renderer->DrawText(PlayServices::Font("GUI"), 1, 1, text.c_str(), CursorTextColour, 0.0f);
}
