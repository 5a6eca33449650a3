// The level editor on the fakes: the fresh editor, picking through the view it draws, editing
// the selected tile, the shifts, resizing, saving (also onto a full disk, into a read-only
// folder, over a named pipe and a write-protected file) and loading, and the keys over the view.
#include "game/EditorFixture.h"

#include "core/CloneFactory.h"
#include "support/ChildProcess.h"
#include "support/LogViewer.h"
#include "support/TempFolder.h"

#include "plat/testhooks.h"

#include <unistd.h>

#include <sys/resource.h>
#include <sys/stat.h>

#include <cerrno>
#include <csignal>
#include <functional>
#include <iostream>

using Pimble::tTile;

namespace {

using Editor = EditorTest;

tTile Named(const char* top, uint32_t flags = 0)
{
    tTile tile;
    tile.texture[Pimble::FACE_TOP] = top;
    tile.flags = flags;
    return tile;
}

// The cells that hold tiles, as "x,y:<top face names>" lines.
std::vector<std::string> Occupied(CLevel& level)
{
    std::vector<std::string> out;
    for (int x = 0; x < level.GetWidth(); ++x)
        for (int y = 0; y < level.GetHeight(); ++y) {
            const TileStack& stack = level.Field(x, y);
            if (stack.empty())
                continue;
            std::string line = std::to_string(x) + "," + std::to_string(y) + ":";
            for (const tTile& t : stack)
                line += " " + t.texture[Pimble::FACE_TOP];
            out.push_back(line);
        }
    return out;
}

}  // namespace

TEST_F(Editor, StartsWithAFreshMazeAndIsMadeByName)
{
    Start();
    CLevel& level = editor->GetLevel();
    EXPECT_EQ(level.GetWidth(), 20);
    EXPECT_EQ(level.GetHeight(), 15);
    EXPECT_EQ(Occupied(level), std::vector<std::string>{"0,0: Floor.Earth"});
    EXPECT_EQ(editor->GetWidthField()->GetCaption(), "20");
    EXPECT_EQ(editor->GetHeightField()->GetCaption(), "15");
    EXPECT_EQ(editor->GetLevelField()->GetCaption(), "1");
    EXPECT_EQ(editor->GetSelectedTile(), nullptr);
    EXPECT_EQ(scene.Count("CreateVertexBuffer"), 2u);  // the one tile: its top and its bare walls
    EXPECT_EQ(scene.Count("SetLight"), 2u);

    std::unique_ptr<ICloneAble> made(CCloneFactory::Instance()->Create("GSEdit"));
    ASSERT_NE(dynamic_cast<CGSEdit*>(made.get()), nullptr);
    EXPECT_EQ(made->className, "GSEdit");

    // Leaving and entering again: nothing of the first visit remains.
    editor->OnShiftEast(COutputEvent());
    Leave();
    Start();
    EXPECT_EQ(Occupied(editor->GetLevel()), std::vector<std::string>{"0,0: Floor.Earth"});
    EXPECT_EQ(Displayer().GetChildren().size(), 1u);
}

TEST_F(Editor, APickLandsOnTheCellDrawnUnderTheMouse)
{
    Start();
    CLevel& level = editor->GetLevel();
    for (int32_t height : {0, 3, -2}) {
        // Every cell one tile, all at one height, so that none hides another.
        for (int x = 0; x < level.GetWidth(); ++x)
            for (int y = 0; y < level.GetHeight(); ++y) {
                level.Field(x, y).clear();
                level.AddTile(x, y, TestLevel::Flat(height));
            }
        int tested = 0;
        for (int x = 0; x < level.GetWidth(); ++x)
            for (int y = 0; y < level.GetHeight(); ++y) {
                tTile& tile = level.Field(x, y).front();
                tPoint at;
                // Off the screen or under the panel nothing is picked in the view.
                if (!ScreenPoint(vector3(x + 0.5f, y + 0.5f, height * 0.5f), at) || at.x >= 430)
                    continue;
                CGSEdit::tPick pick = editor->Pick(at);
                EXPECT_EQ(pick.cell, tPoint(x, y)) << "at " << at.x << "," << at.y << " height " << height;
                EXPECT_EQ(pick.tile, &tile);
                ++tested;
            }
        EXPECT_GT(tested, 40);
    }

    // Of two stacked tiles the higher is nearer to the viewer.
    level.AddTile(4, 4, TestLevel::Flat(4));
    tPoint at;
    ASSERT_TRUE(ScreenPoint(vector3(4.5f, 4.5f, 2.0f), at));
    EXPECT_EQ(editor->Pick(at).tile, &level.Field(4, 4).back());
}

TEST_F(Editor, AClickOnEmptyGroundPicksItsCellAndAddPutsTheTemplateThere)
{
    Start();
    tPoint at;
    ASSERT_TRUE(ScreenPoint(vector3(3.7f, 2.2f, 0.0f), at));
    ClickView(at);
    EXPECT_EQ(editor->GetCursorCell(), tPoint(3, 2));
    EXPECT_EQ(editor->GetSelectedTile(), nullptr);

    // A right click on ground makes the template a new tile; a right click on a tile copies it.
    ClickView(at, Kelvra::KEY_MOUSE_RIGHT);
    editor->OnAddTile(COutputEvent());
    ASSERT_EQ(editor->GetLevel().Field(3, 2).size(), 1u);
    EXPECT_EQ(editor->GetLevel().Field(3, 2).front().texture[0], "");
    ASSERT_TRUE(ScreenPoint(vector3(0.5f, 0.5f, 0.0f), at));
    ClickView(at, Kelvra::KEY_MOUSE_RIGHT);
    EXPECT_EQ(editor->GetTemplateTile().texture[0], "Floor.Earth");
    EXPECT_EQ(editor->GetCursorCell(), tPoint(3, 2));  // only the left click moves the cursor
    editor->OnAddTile(COutputEvent());
    EXPECT_EQ(Occupied(editor->GetLevel()), (std::vector<std::string>{"0,0: Floor.Earth", "3,2:  Floor.Earth"}));
}

TEST_F(Editor, TheTileControlsEditOnlyTheSelectedTile)
{
    Start();
    CLevel& level = editor->GetLevel();
    tTile before = level.Field(0, 0).front();
    // Nothing selected: no handler writes anywhere.
    editor->OnFlagToggled<0x10>(COutputEvent(OE_Clicked, 0, editor->GetFlagBox(4), 1));
    editor->GetCornerField(0)->SetCaption("3");
    editor->OnHeightsChanged(COutputEvent());
    editor->OnShapeSelected(COutputEvent(OE_ComboSelected, 0, editor->GetShapeBox(), 1, 1));
    EXPECT_EQ(level.Field(0, 0).front().flags, before.flags);
    EXPECT_EQ(level.Field(0, 0).front().height[0], 0);
    EXPECT_EQ(level.Field(0, 0).front().shape, 0);

    SelectAt(0, 0);
    tTile* tile = editor->GetSelectedTile();
    ASSERT_EQ(tile, &level.Field(0, 0).front());
    // The controls show the tile: face 0 "Floor.Earth", the rest the empty entry.
    EXPECT_EQ(editor->GetFaceBox(0)->GetSelectedText(), "Floor.Earth");
    EXPECT_EQ(editor->GetFaceBox(1)->GetSelectedIndex(), 0);
    EXPECT_EQ(editor->GetShapeBox()->GetSelectedText(), "Flat");
    EXPECT_EQ(editor->GetDataField()->GetCaption(), "0");

    size_t builds = scene.Count("CreateVertexBuffer");
    editor->OnFlagToggled<0x10>(COutputEvent(OE_Clicked, 0, editor->GetFlagBox(4), 1));
    editor->OnFlagToggled<0x8000>(COutputEvent(OE_Clicked, 0, editor->GetFlagBox(11), 1));
    editor->OnFlagToggled<0x10>(COutputEvent(OE_Clicked, 0, editor->GetFlagBox(4), 0));
    EXPECT_EQ(tile->flags, 0x8000u);
    EXPECT_TRUE(editor->GetLevel().GetOpaqueBatches().empty());  // rebuilt
    EXPECT_FALSE(editor->GetLevel().GetTranslucentBatches().empty());
    EXPECT_GT(scene.Count("CreateVertexBuffer"), builds);

    const struct {
        int data;
        uint32_t facing;
    } directions[] = {{1, 0x100}, {2, 0x800}, {4, 0x200}, {8, 0x400}, {5, 0}};
    for (const auto& d : directions) {
        editor->OnDirectionSelected(COutputEvent(OE_ComboSelected, 0, editor->GetDirectionBox(), 0, d.data));
        EXPECT_EQ(tile->flags & 0xF00u, d.facing) << d.data;
    }

    editor->GetCornerField(1)->SetCaption("-3");
    editor->GetCornerField(2)->SetCaption("4");
    editor->OnHeightsChanged(COutputEvent());
    EXPECT_EQ(tile->height[0], 0);
    EXPECT_EQ(tile->height[1], -3);
    EXPECT_EQ(tile->height[2], 4);

    editor->OnShapeSelected(COutputEvent(OE_ComboSelected, 0, editor->GetShapeBox(), 1, 1));
    EXPECT_EQ(tile->shape, 1);
    editor->GetFaceBox(3)->SetSelection(4);  // raises the event itself
    EXPECT_EQ(tile->texture[3], "Floor.Brick");
    EXPECT_EQ(tile->texture[0], "Floor.Earth");

    builds = scene.Count("CreateVertexBuffer");
    editor->GetDataField()->SetCaption("5003");
    editor->OnDataChanged(COutputEvent(OE_TextChanged, 0, editor->GetDataField()));
    EXPECT_EQ(tile->data, 5003);
    EXPECT_EQ(scene.Count("CreateVertexBuffer"), builds);  // no rebuild for the data word

    // Del removes that very tile and clears the selection.
    level.AddTile(0, 0, Named("Floor.Glass"));
    editor->OnDeleteTile(COutputEvent());
    EXPECT_EQ(editor->GetSelectedTile(), nullptr);
    EXPECT_EQ(Occupied(level), std::vector<std::string>{"0,0: Floor.Glass"});
    editor->OnDeleteTile(COutputEvent());  // nothing selected: nothing goes
    EXPECT_EQ(level.Field(0, 0).size(), 1u);
}

TEST_F(Editor, RefreshShowsTheTileAndWritesNothingBack)
{
    Start();
    CLevel& level = editor->GetLevel();
    tTile odd = Named("Some.Other", 0x400 | 0x20 | 0x1);
    odd.height[3] = -2;
    odd.data = -1;
    odd.shape = 7;
    level.Field(0, 0).front() = odd;
    SelectAt(0, 0);
    tTile* tile = editor->GetSelectedTile();
    ASSERT_NE(tile, nullptr);
    EXPECT_EQ(editor->GetFaceBox(0)->GetSelectedIndex(), -1);
    EXPECT_EQ(editor->GetFaceBox(0)->GetEdit()->GetCaption(), "");
    EXPECT_EQ(editor->GetDirectionBox()->GetSelectedText(), "W");
    EXPECT_EQ(editor->GetCornerField(3)->GetCaption(), "-2");
    EXPECT_EQ(editor->GetDataField()->GetCaption(), "4294967295");
    const bool checked[12] = {true, false, false, false, false, false, true, false, false, false, false, false};
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(editor->GetFlagBox(i)->IsChecked(), checked[i]) << i;
    // The refresh's own selection events changed nothing.
    EXPECT_EQ(tile->texture[0], "Some.Other");
    EXPECT_EQ(tile->flags, odd.flags);
    EXPECT_EQ(tile->shape, 7);

    // Two facings set: the direction box keeps what it showed.
    tile->flags |= 0x100;
    editor->RefreshControls();
    EXPECT_EQ(editor->GetDirectionBox()->GetSelectedText(), "W");
    // A face edit writes the boxes' texts, so a name the boxes do not list is lost.
    editor->GetFaceBox(2)->SetSelection(3);
    EXPECT_EQ(tile->texture[0], "");
    EXPECT_EQ(tile->texture[2], "Floor.Glass");
}

TEST_F(Editor, ShiftsMoveEveryStackAndClearTheSelection)
{
    const struct {
        void (CGSEdit::*shift)(const COutputEvent&);
        tPoint to;      // where the tile of (1, 1) goes
        tPoint lostAt;  // a tile here falls off the map
    } cases[] = {
        {&CGSEdit::OnShiftWest, tPoint(0, 1), tPoint(0, 5)},
        {&CGSEdit::OnShiftEast, tPoint(2, 1), tPoint(19, 5)},
        {&CGSEdit::OnShiftNorth, tPoint(1, 0), tPoint(5, 0)},
        {&CGSEdit::OnShiftSouth, tPoint(1, 2), tPoint(5, 14)},
    };
    for (const auto& c : cases) {
        Start();
        CLevel& level = editor->GetLevel();
        level.Field(0, 0).clear();
        level.AddTile(1, 1, Named("Floor.Brick"));
        level.AddTile(c.lostAt.x, c.lostAt.y, Named("Floor.Water"));
        SelectAt(1, 1);
        ASSERT_NE(editor->GetSelectedTile(), nullptr);
        (editor.get()->*c.shift)(COutputEvent());
        EXPECT_EQ(editor->GetSelectedTile(), nullptr);
        EXPECT_EQ(Occupied(level),
                  std::vector<std::string>{std::to_string(c.to.x) + "," + std::to_string(c.to.y) + ": Floor.Brick"});
        Leave();
    }
}

TEST_F(Editor, ApplyResizesWithinItsLimits)
{
    const struct {
        const char* width;
        const char* height;
        int32_t madeWidth, madeHeight;
        const char* widthShown;
        const char* heightShown;
    } cases[] = {
        {"2", "100", 4, 100, "2", "100"},
        {"", "7", 4, 7, "", "7"},
        {"4294967295", "30", 4, 30, "4294967295", "30"},  // -1 as a signed number
        {"5000", "2000000000", 1024, 1024, "1024", "1024"},
        {"3000000000", "1024", 4, 1024, "3000000000", "1024"},  // negative as a signed number
    };
    for (const auto& c : cases) {
        Start();
        SelectAt(0, 0);
        editor->GetWidthField()->SetCaption(c.width);
        editor->GetHeightField()->SetCaption(c.height);
        editor->OnApply(COutputEvent());
        CLevel& level = editor->GetLevel();
        EXPECT_EQ(level.GetWidth(), c.madeWidth) << c.width;
        EXPECT_EQ(level.GetHeight(), c.madeHeight) << c.height;
        EXPECT_EQ(editor->GetWidthField()->GetCaption(), c.widthShown);
        EXPECT_EQ(editor->GetHeightField()->GetCaption(), c.heightShown);
        EXPECT_EQ(editor->GetSelectedTile(), nullptr);
        EXPECT_EQ(Occupied(level), std::vector<std::string>{"0,0: Floor.Earth"});
        Leave();
    }
}

TEST_F(Editor, SaveWritesTheLevelFileAndLoadReadsItBack)
{
    Start();
    editor->GetWidthField()->SetCaption("4");
    editor->GetHeightField()->SetCaption("4");
    editor->OnApply(COutputEvent());
    editor->GetLevel().Field(0, 0).front().flags = 0x1;
    editor->GetLevel().AddTile(1, 0, Named("Floor.Earth", 0x10));
    editor->GetLevelField()->SetCaption("7");
    editor->OnSaveLevel(COutputEvent());
    EXPECT_EQ(ReadStage(7), LevelBytes(4, 4, {{0, "Floor.Earth", 0x1}, {4, "Floor.Earth", 0x10}}));
    EXPECT_EQ(FilesInStageFolder(), 1u);

    // A fresh editor loads it: the maze, the size fields, and no selection into the old grid.
    Leave();
    Start();
    SelectAt(0, 0);
    editor->GetLevelField()->SetCaption("7");
    editor->OnLoadLevel(COutputEvent());
    EXPECT_EQ(editor->GetSelectedTile(), nullptr);
    EXPECT_EQ(editor->GetLevel().GetWidth(), 4);
    EXPECT_EQ(editor->GetWidthField()->GetCaption(), "4");
    EXPECT_EQ(editor->GetHeightField()->GetCaption(), "4");
    EXPECT_EQ(Occupied(editor->GetLevel()), (std::vector<std::string>{"0,0: Floor.Earth", "1,0: Floor.Earth"}));
    EXPECT_EQ(editor->GetLevel().Field(1, 0).front().flags, 0x10u);
    EXPECT_EQ(editor->GetLevel().GetPelletsLeft(), 1);  // rebuilt

    // A number without a file leaves the maze and the selection.
    SelectAt(0, 0);
    editor->GetLevelField()->SetCaption("8");
    editor->OnLoadLevel(COutputEvent());
    EXPECT_NE(editor->GetSelectedTile(), nullptr);
    EXPECT_EQ(editor->GetLevel().GetWidth(), 4);
    EXPECT_EQ(editor->GetWidthField()->GetCaption(), "4");
}

TEST_F(Editor, AFailedSaveKeepsTheOldFileAndSaysSo)
{
    Start();
    editor->GetLevelField()->SetCaption("3");
    WriteStage(3, "old level");
    LogViewer log;
    {
        // A full disk: files cannot grow past 1000 bytes, and the fresh maze's file is larger.
        struct rlimit saved;
        ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
        struct rlimit small = saved;
        small.rlim_cur = 1000;
        auto previous = std::signal(SIGXFSZ, SIG_IGN);
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
        editor->OnSaveLevel(COutputEvent());
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, previous);
    }
    // The file as the user sees it: '/' also where the program joined with a backslash.
    const std::string failed = "[Error]GSEdit: the level could not be saved to " + StagePath(3);
    EXPECT_EQ(log.Lines(), std::vector<std::string>{failed + " (the disk is full); the old file is kept\n"});
    EXPECT_EQ(ReadStage(3), "old level");
    EXPECT_EQ(FilesInStageFolder(), 1u);

    // What the user nobody may not replace (root writes anywhere, so the test acts as nobody;
    // another user acts as itself): a folder it may not write into, a named pipe, a
    // write-protected file of its own.
    const std::string stage = StagePath(3);
    const bool wasRoot = geteuid() == 0;
    const struct {
        const char* what;
        std::function<bool()> prepare;
        const char* words;
        std::function<bool()> untouched;
        size_t plainFiles;
    } cases[] = {
        {"a read-only folder", [&] { return chmod(StageFolder().c_str(), 0555) == 0; },
         "write-protected or not permitted", [&] { return ReadStage(3) == "old level"; }, 1},
        {"a named pipe",
         [&] {
             return chmod(StageFolder().c_str(), 0777) == 0 && unlink(stage.c_str()) == 0 &&
                    mkfifo(stage.c_str(), 0666) == 0;
         },
         "not a regular file",
         [&] {
             struct stat info;
             return lstat(stage.c_str(), &info) == 0 && S_ISFIFO(info.st_mode);
         },
         0},
        {"a write-protected file",
         [&] {
             unlink(stage.c_str());
             WriteStage(3, "old level");
             return (!wasRoot || chown(stage.c_str(), kNobody, kNobody) == 0) && chmod(stage.c_str(), 0444) == 0;
         },
         "write-protected or not permitted", [&] { return ReadStage(3) == "old level"; }, 1},
    };
    const bool nobodyReaches = !wasRoot || TempFolder::EveryUserPasses(StageFolder());
    if (!nobodyReaches)
        std::cout << "[ SKIPPED  ] the saves as nobody: the user nobody cannot reach " << StageFolder() << "\n";
    for (const auto& c : cases) {
        if (!nobodyReaches)
            break;
        log.Clear();
        ASSERT_TRUE(c.prepare()) << c.what;
        ASSERT_TRUE(!wasRoot || seteuid(kNobody) == 0);
        editor->OnSaveLevel(COutputEvent());
        ASSERT_TRUE(!wasRoot || seteuid(0) == 0);
        EXPECT_EQ(log.Lines(), std::vector<std::string>{failed + " (" + c.words + "); the old file is kept\n"})
            << c.what;
        EXPECT_TRUE(c.untouched()) << c.what;
        EXPECT_EQ(FilesInStageFolder(), c.plainFiles) << c.what;
    }
    chmod(StageFolder().c_str(), 0755);

    // And a save that can go through replaces the file.
    log.Clear();
    chmod(stage.c_str(), 0644);
    editor->OnSaveLevel(COutputEvent());
    EXPECT_EQ(ReadStage(3).size(), 6u + 8u + 300u * 10u + 56u + 11u);
    EXPECT_TRUE(log.Lines().empty());
}

// Once the new level is renamed into place the save is done: no line says that the old file
// is kept. Only where forcing its folder to disk failed (not merely a file system that cannot
// force folders) does a line say that the level may not survive a crash.
TEST_F(Editor, ASaveInPlaceNeverSaysTheOldFileIsKept)
{
    Start();
    editor->GetLevelField()->SetCaption("3");
    const struct {
        int error;
        std::vector<std::string> lines;
    } cases[] = {
        {0, {}},
        {EINVAL, {}},
        {ENOTSUP, {}},
        {EIO,
         {"[Warning]GSEdit: the level was saved to " + StagePath(3) +
          " but may not survive a crash (its folder could not be forced to disk)\n"}},
    };
    for (const auto& c : cases) {
        WriteStage(3, "old level");
        LogViewer log;
        plat::test::SetFolderSyncError(c.error);
        editor->OnSaveLevel(COutputEvent());
        plat::test::SetFolderSyncError(0);
        EXPECT_EQ(log.Lines(), c.lines) << c.error;
        EXPECT_EQ(ReadStage(3).size(), 6u + 8u + 300u * 10u + 56u + 11u) << c.error;
        EXPECT_EQ(FilesInStageFolder(), 1u) << c.error;
    }
}

TEST_F(Editor, KeysOverTheView)
{
    Start();
    CLevel& level = editor->GetLevel();
    tPoint ground;
    ASSERT_TRUE(ScreenPoint(vector3(2.5f, 3.5f, 0.0f), ground));

    // B stacks the template on the cell under the mouse, V replaces the stack with it.
    ClickView(ScreenOf(0, 0), Kelvra::KEY_MOUSE_RIGHT);
    PressOver(ground, Kelvra::KEY_B);
    PressOver(ground, Kelvra::KEY_B);
    EXPECT_EQ(level.Field(2, 3).size(), 2u);
    level.Field(2, 3).back().texture[0] = "Floor.Glass";
    PressOver(ground, Kelvra::KEY_V);
    EXPECT_EQ(Occupied(level), (std::vector<std::string>{"0,0: Floor.Earth", "2,3: Floor.Earth"}));
    EXPECT_EQ(editor->GetSelectedTile(), nullptr);  // not the cursor cell

    // V on the cursor cell selects the new tile.
    ClickView(ground);
    ASSERT_EQ(editor->GetSelectedTile(), &level.Field(2, 3).front());
    level.Field(2, 3).front().texture[0] = "Floor.Water";
    PressOver(ground, Kelvra::KEY_V);
    EXPECT_EQ(editor->GetSelectedTile(), &level.Field(2, 3).front());
    EXPECT_EQ(level.Field(2, 3).front().texture[0], "Floor.Earth");

    // ADD walks the cursor cell's stack round, while the screen has the focus.
    Displayer().SetFocus(editor->GetScreen());
    level.AddTile(2, 3, Named("Floor.Brick"));
    PressOver(ground, Kelvra::KEY_ADD);
    EXPECT_EQ(editor->GetSelectedTile(), &level.Field(2, 3).back());
    PressOver(ground, Kelvra::KEY_ADD);
    EXPECT_EQ(editor->GetSelectedTile(), &level.Field(2, 3).front());

    // Over the panel the view keys do nothing; Escape still leaves.
    tPoint overPanel(500, 100);
    PressOver(overPanel, Kelvra::KEY_B);
    PressOver(overPanel, Kelvra::KEY_MOUSE_LEFT);
    EXPECT_EQ(editor->GetCursorCell(), tPoint(2, 3));
    EXPECT_EQ(Occupied(level), (std::vector<std::string>{"0,0: Floor.Earth", "2,3: Floor.Earth Floor.Brick"}));
    PressOver(overPanel, Kelvra::KEY_ESCAPE);
    EXPECT_EQ(requests.Delivered(), std::vector<std::string>{"GSMenu"});
}

TEST_F(Editor, ArrowKeysPanTheViewWhileTheScreenHasTheFocus)
{
    Start();
    vector3 start = editor->GetCamera().GetPosition();
    input.KeyDown(Kelvra::KEY_LEFT);
    Steps(20);                                                         // one second
    EXPECT_NEAR(editor->GetCamera().GetPosition().x, start.x, 1e-4f);  // no focus yet

    Displayer().SetFocus(editor->GetScreen());
    Steps(20);
    EXPECT_NEAR(editor->GetCamera().GetPosition().x, start.x - 20.0f, 1e-3f);
    EXPECT_NEAR(editor->GetCamera().GetPosition().y, start.y, 1e-4f);
    input.KeyUp(Kelvra::KEY_LEFT);
    input.KeyDown(Kelvra::KEY_DOWN);
    Steps(10);
    EXPECT_NEAR(editor->GetCamera().GetPosition().y, start.y + 10.0f, 1e-3f);
}

TEST_F(Editor, TheViewIsDrawnWithTheCursorBoxAndItsCell)
{
    Start();
    scene.ClearCalls();
    editor->Render(&scene);
    std::vector<std::string> ops = scene.Ops();
    ASSERT_GE(ops.size(), 8u);
    EXPECT_EQ(std::vector<std::string>(ops.begin(), ops.begin() + 7),
              (std::vector<std::string>{"SetTransform", "SetTransform", "SetTransform", "SetRenderState",
                                        "SetRenderMode", "SetRenderState", "SetRenderState"}));
    EXPECT_EQ(std::vector<std::string>(ops.end() - 6, ops.end()),
              (std::vector<std::string>{"SetTransform", "SetRenderState", "SetRenderMode", "DrawBox", "SetRenderMode",
                                        "DrawText"}));
    EXPECT_EQ(scene.states[KRenderer::RS_LIGHTING_OFF], 1u);
    EXPECT_EQ(scene.states[KRenderer::RS_COLOR_KEY], 0xFFFF00FFu);
    // The view's projection: 60 degrees over the renderer's aspect, near 1, far 100.
    matrix4 projection;
    projection.PerspectiveFovLH(60.0f, 640.0f / 480.0f, 1.0f, 100.0f);
    for (int k = 0; k < 16; ++k)
        EXPECT_FLOAT_EQ(scene.transforms[KRenderer::TRANSFORM_PROJECTION].Get(k / 4, k % 4),
                        projection.Get(k / 4, k % 4));

    // No selection: a box from the cell's floor up half a unit; the text names the cell.
    tRenderCall box = scene.Calls("DrawBox").back();
    EXPECT_EQ(box.ints, std::vector<int64_t>{0xFF00FF00});
    EXPECT_EQ(box.floats, (std::vector<float>{0, 0, 0, 1, 1, 0.5f}));
    tRenderCall text = scene.Calls("DrawText").back();
    EXPECT_EQ(text.text, "0,0");
    EXPECT_EQ(text.ints, (std::vector<int64_t>{1, 1, 0xFFFFFFFF}));
    EXPECT_EQ(text.object, assets.FontOf("GUI"));
    EXPECT_EQ(text.mode, KRenderer::MODE_ALPHA_TEXTURED);

    // A selected tile: from its first corner, taken as a z value as it stands, down to -0.5.
    editor->GetLevel().AddTile(3, 7, TestLevel::Flat(2));
    SelectAt(3, 7);
    ASSERT_NE(editor->GetSelectedTile(), nullptr);
    editor->Render(&scene);
    EXPECT_EQ(scene.Calls("DrawBox").back().floats, (std::vector<float>{3, 7, 2, 4, 8, -0.5f}));
    EXPECT_EQ(scene.Calls("DrawText").back().text, "3,7");
}
