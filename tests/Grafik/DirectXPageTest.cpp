/*
 * Exercises DirectXPage without a real display, through a page subclass that binds memory surfaces
 * in place of the back buffer and primary surface. Each page joins a shared display count when
 * constructed and leaves it on Release or destruction. Drawing runs inside a lock bracket made of
 * GFXBegin/GFXEnd and BeginDraw/EndDraw, and GFXUpdate presents the back buffer and any pending
 * palette. Failures are seen through the log and the platform's recorded message boxes.
 */
#include "Grafik/ContextDescriptor.h"
#include "Grafik/DirectXPage.h"
#include "Grafik/Palette.h"
#include "support/LogViewer.h"

#include "plat/testhooks_window.h"

#include <gtest/gtest.h>

using namespace QV::Graphic;

namespace {

// A page over memory surfaces, as the display would hand them out.
class MemorySurfacePage : public DirectXPage {
public:
    // Hands the page memory surfaces of the given size and depth instead of calling Create, so no
    // window or display is needed.
    MemorySurfacePage(int w, int h, uint8_t depth) { UseMemorySurfaces(w, h, depth); }
    // Exposes the back and primary surfaces so tests can mark them lost or read the presented
    // bytes.
    tPageSurface& Back() { return *backBuffer; }
    tPageSurface& Front() { return *primary; }
};

}  // namespace

TEST(DirectXPage, CreateFailsCleanlyWithoutADisplay)
{
    // Message boxes are recorded for the whole process, so the test compares against the count
    // taken before it rather than against zero.
    size_t boxes = plat::test::MessageBoxes().size();
    {
        DirectXPage page;
        DirectXPage other;
        // Each live page counts as a user of the shared display from construction onward, even
        // before Create is called.
        EXPECT_EQ(DirectXPage::SharedUsers(), 2);
        LogViewer viewer;
        EXPECT_FALSE(page.Create(nullptr, 640, 480, 16));
        // Depth 4 is expected to produce the unsupported-depth log line, which the viewer opened
        // just before collects.
        EXPECT_FALSE(page.Create(nullptr, 640, 480, 4));
        EXPECT_TRUE(viewer.Contains("Fehler: DirectXPage.Create Unsupported Bit Depth."));
        EXPECT_EQ(page.GetData(), nullptr);
        EXPECT_FALSE(page.GFXBegin());
        // Release gives up this page's share while the other page still holds one; leaving the
        // scope then destroys both and brings the count to 0.
        page.Release();
        EXPECT_EQ(DirectXPage::SharedUsers(), 1);  // the other page keeps the display
    }
    EXPECT_EQ(DirectXPage::SharedUsers(), 0);
    // One attempt (and one message) per process while pages share it.
    auto texts = plat::test::MessageBoxes();
    // The two failed Create calls together add exactly one message box.
    ASSERT_EQ(texts.size(), boxes + 1);
    EXPECT_NE(texts.back().find("Fehler/Error"), std::string::npos);
}

TEST(DirectXPage, LockBracket)
{
    MemorySurfacePage page(8, 4, 16);
    EXPECT_EQ(page.GetFormatFlags(), 0xA0000000u);
    EXPECT_EQ(page.GetData(), nullptr);  // no pixels until locked
    page.PutPixel(1, 1, 0xFFFF);

    // With the page unlocked, BeginDraw takes the lock itself and reports state 2, and EndDraw
    // releases exactly that lock.
    page.BeginDraw();
    EXPECT_TRUE(page.IsLocked());
    EXPECT_EQ(page.GetDrawingState(), 2);
    page.PutPixel(1, 1, 0xFFFF);
    page.EndDraw();
    EXPECT_FALSE(page.IsLocked());
    EXPECT_EQ(page.GetDrawingState(), 0);

    // Locked before the bracket: the bracket leaves it locked.
    ASSERT_TRUE(page.GFXBegin());
    // After GFXBegin has locked, BeginDraw reports state 1 and EndDraw keeps the outer lock, so
    // GFXEnd stays responsible for unlocking.
    page.BeginDraw();
    EXPECT_EQ(page.GetDrawingState(), 1);
    page.EndDraw();
    EXPECT_TRUE(page.IsLocked());
    EXPECT_EQ(page.GetPixel(1, 1), 0xFFFFu);
    page.GFXEnd();

    // Presenting flips the drawn back buffer to the front.
    ASSERT_TRUE(page.GFXUpdate());
    // Pixel (1, 1) at 16 bits starts at byte pitch + 2 of row 1; its low byte 0xFF must be on the
    // primary surface after the flip.
    EXPECT_EQ(page.Front().memory[page.GetPitch() + 2], 0xFF);
}

TEST(DirectXPage, LostSurfacesAreRestored)
{
    MemorySurfacePage page(4, 2, 32);
    // A lost back buffer with pending busy locks is restored inside GFXBegin, which still
    // succeeds.
    page.Back().lost = true;
    page.Back().busyLocks = 3;
    EXPECT_TRUE(page.GFXBegin());
    page.GFXEnd();
    LogViewer viewer;
    page.Back().lost = true;
    // When the surface cannot be restored, GFXBegin fails with a log line, and GFXUpdate fails as
    // well.
    page.Back().restorable = false;
    EXPECT_FALSE(page.GFXBegin());
    EXPECT_TRUE(viewer.Contains("Fehler: DirectXPage.GFXBegin Couldn\xB4t restore back Screen."));
    EXPECT_FALSE(page.GFXUpdate());
}

TEST(DirectXPage, PaletteTakesEffectAtTheNextUpdate)
{
    MemorySurfacePage page(4, 2, 8);
    Palette grey;
    grey.SetColor(5, 50, 60, 70);
    // SetPalette only stores the colours and marks them dirty; the shown palette holds three bytes
    // per entry, so index 15 is entry 5's red.
    page.SetPalette(&grey);
    EXPECT_TRUE(page.IsPaletteDirty());
    EXPECT_EQ(page.GetShownPalette()[15], 5);  // the start-up ramp (i, 0, i)
    // GFXUpdate copies the pending palette into the shown one and clears the dirty mark.
    ASSERT_TRUE(page.GFXUpdate());
    EXPECT_FALSE(page.IsPaletteDirty());
    EXPECT_EQ(page.GetShownPalette()[15], 50);
    Palette back;
    page.GetPalette(&back);
    EXPECT_EQ(back.GetBlue(5), 70);
    Palette small;
    small.Create(2);
    // Reading into a smaller palette fills only its existing entries and keeps its count of 2.
    page.GetPalette(&small);  // only the entries it has
    EXPECT_EQ(small.GetCount(), 2u);
}

TEST(DirectXPage, DeletedThroughTheBaseReleasesTheDisplay)
{
    int before = DirectXPage::SharedUsers();
    GFXPage* page = new DirectXPage();
    EXPECT_EQ(DirectXPage::SharedUsers(), before + 1);
    // Deleting through a GFXPage pointer must reach DirectXPage's destructor, which returns the
    // display share.
    delete page;
    EXPECT_EQ(DirectXPage::SharedUsers(), before);
}
