// Splines and animations from their asset definitions: control points, insertion, the
// objects' properties, the animation list and frame lookups.
#include "app/AssetAccessors.h"
#include "app/AssetLoader.h"
#include "app/FrameAssets.h"
#include "core/Environment.h"
#include "support/TempFolder.h"
#include "support/LogViewer.h"
#include "text/XML.h"

#include "math/MathExpect.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

using namespace Kelvra::Asset;
using QV::Strings::XMLElement;

namespace {

// A parsed element; the document owns it.
struct Parsed {
    // The load result is not checked; a test sees bad text only through what Root and the spline
    // code then return.
    explicit Parsed(const std::string& text) { document.LoadFromMemory(text.data(), text.size()); }
    XMLElement* Root() const { return document.FirstElement(); }
    XML document;
};

// Sets only the three vectors; the two control-2 flags keep tSplinePoint's defaults unless a test
// sets them.
tSplinePoint PointAt(const vector3& position, const vector3& control1, const vector3& control2)
{
    tSplinePoint p;
    p.Position = position;
    p.Control1 = control1;
    p.Control2 = control2;
    return p;
}

}  // namespace

// Worked case one: point (1, 0) minus control 1 (0, 0) gives direction (1, 0) and length 1, so
// control 2 becomes (1, 0) + (1, 0) = (2, 0) and the given (5, 5) is dropped.
TEST(Spline, LoadedPointsGetControlTwoMirroredUnlessAControlSitsOnThePoint)
{
    const struct {
        const char* attributes;
        vector3 position, control1, control2;
    } cases[] = {
        // Turned away from control 1, then given its distance: (2, 0), not (5, 5).
        {R"(X="1" Y="0" ControlX1="0" ControlY1="0" ControlX2="5" ControlY2="5")", {1, 0, 0}, {0, 0, 0}, {2, 0, 0}},
        {R"(X="2" Y="2" ControlX1="1" ControlY1="1" ControlX2="0" ControlY2="7")", {2, 2, 0}, {1, 1, 0}, {3, 3, 0}},
        // Control 2 on the point has no length to keep.
        {R"(X="3" Y="4" ControlX1="0" ControlY1="0" ControlX2="3" ControlY2="4")", {3, 4, 0}, {0, 0, 0}, {3, 4, 0}},
        // Control 1 on the point gives no direction and no length.
        {R"(X="3" Y="4" ControlX1="3" ControlY1="4" ControlX2="9" ControlY2="9")", {3, 4, 0}, {3, 4, 0}, {3, 4, 0}},
        // Missing attributes and text that is no number read as 0.
        {R"(X="-1.5" ControlX1="x")", {-1.5f, 0, 0}, {0, 0, 0}, {-3, 0, 0}},
    };
    for (const auto& c : cases) {
        // Each case is one Point inside a Spline named S, so exactly one point must come out.
        Parsed xml(std::string("<Spline Name=\"S\"><Point ") + c.attributes + "/></Spline>");
        tSpline spline;
        ASSERT_TRUE(spline.Load(xml.Root())) << c.attributes;
        ASSERT_EQ(spline.points.size(), 1u);
        const tSplinePoint& p = spline.points[0];
        EXPECT_TRUE(Vec3Near(p.Position, c.position, 1e-6f)) << c.attributes;
        EXPECT_TRUE(Vec3Near(p.Control1, c.control1, 1e-6f)) << c.attributes;
        // Control 2 is computed from a direction and a length, so it gets a looser tolerance than
        // the values read straight from attributes.
        EXPECT_TRUE(Vec3Near(p.Control2, c.control2, 1e-5f)) << c.attributes;
        // Every loaded point carries both flags, which is why the given control 2 gives way to the
        // mirrored one above.
        EXPECT_TRUE(p.AlignControl2 && p.MatchControl2Length);
    }
}

TEST(Spline, LoadKeepsPointOrderAndRefusesOtherElements)
{
    // The Knot is skipped and the Point nested inside the second Point is not read, leaving x
    // values 1, 2, 3 in document order.
    Parsed xml(R"(<Spline><Point X="1"/><Knot X="9"/><Point X="2"><Point X="8"/></Point><Point X="3"/></Spline>)");
    tSpline spline;
    ASSERT_TRUE(spline.Load(xml.Root()));
    ASSERT_EQ(spline.points.size(), 3u);  // only direct "Point" children
    EXPECT_EQ(spline.points[0].Position.x, 1.0f);
    EXPECT_EQ(spline.points[1].Position.x, 2.0f);
    EXPECT_EQ(spline.points[2].Position.x, 3.0f);

    // A root named spline in lower case is refused, so the element name is matched with case; the
    // refused load also empties the points loaded before.
    Parsed other(R"(<spline><Point X="1"/></spline>)");
    EXPECT_FALSE(spline.Load(other.Root()));
    EXPECT_TRUE(spline.points.empty());
    // Reloading first makes the next check meaningful: a null element must clear a list that is
    // not empty.
    ASSERT_TRUE(spline.Load(xml.Root()));
    EXPECT_FALSE(spline.Load(nullptr));
    EXPECT_TRUE(spline.points.empty());
}

TEST(Spline, InsertPointPlacesByIndexAndAppliesOnlyTheFlagsSet)
{
    tSpline spline;
    // An index of 0xFFFFFFFF appends, so this builds points 0, 1, 2 in that order.
    for (int i = 0; i < 3; ++i)
        spline.InsertPoint(PointAt({float(i), 0, 0}, {float(i), 0, 0}, {float(i), 0, 0}), 0xFFFFFFFFu);

    EXPECT_EQ(spline.InsertPoint(PointAt({10, 0, 0}, {10, 0, 0}, {10, 0, 0}), 0), 0u);
    EXPECT_EQ(spline.points[0].Position.x, 10.0f);
    EXPECT_EQ(spline.points[1].Position.x, 0.0f);
    // Index 7 with four points lands at the end, and the call returns where the point actually
    // went, 4.
    EXPECT_EQ(spline.InsertPoint(PointAt({20, 0, 0}, {20, 0, 0}, {20, 0, 0}), 7), 4u);
    EXPECT_EQ(spline.points.back().Position.x, 20.0f);
    EXPECT_EQ(spline.InsertPoint(PointAt({30, 0, 0}, {30, 0, 0}, {30, 0, 0}), 5), 5u);  // index == count appends

    // Position (0, 0), control 1 (-1, 0), control 2 (0, 3).
    const struct {
        bool align, match;
        vector3 control2;
    } cases[] = {
        {false, false, {0, 3, 0}},  // as given
        {true, false, {3, 0, 0}},   // turned away from control 1, its own length 3
        {false, true, {0, 1, 0}},   // its own direction, control 1's length 1
        {true, true, {1, 0, 0}},    // mirrored
    };
    for (const auto& c : cases) {
        tSpline s;
        // A fresh spline per case, so the insert at index 0 gives the single point checked below.
        tSplinePoint p = PointAt({0, 0, 0}, {-1, 0, 0}, {0, 3, 0});
        p.AlignControl2 = c.align;
        p.MatchControl2Length = c.match;
        s.InsertPoint(p, 0);
        EXPECT_TRUE(Vec3Near(s.points[0].Control2, c.control2, 1e-6f)) << c.align << c.match;
        EXPECT_TRUE(Vec3Near(p.Control2, vector3(0, 3, 0), 0)) << "the caller's point is not changed";
    }
}

TEST(FrameAssets, PropertiesAreFoundIgnoringCase)
{
    KAssetSpline spline;
    // Names match without case; a near name such as Splines gives null, and so does a null name.
    EXPECT_EQ(spline.GetProperty("Spline"), &spline.spline);
    EXPECT_EQ(spline.GetProperty("spline"), &spline.spline);
    EXPECT_EQ(spline.GetProperty("Splines"), nullptr);
    EXPECT_EQ(spline.GetProperty(nullptr), nullptr);
    EXPECT_FALSE(spline.Query());

    KAssetAnimation animation;
    animation.id = 7;
    EXPECT_EQ(animation.GetProperty("ANIMATION"), &animation.frames);
    // The animationid property hands back the id itself cast to a pointer, not the address of a
    // field, so 7 reads back as 7.
    EXPECT_EQ(reinterpret_cast<intptr_t>(animation.GetProperty("animationid")), 7);
    EXPECT_EQ(animation.GetProperty("Spline"), nullptr);
    EXPECT_EQ(animation.GetProperty(nullptr), nullptr);
    EXPECT_FALSE(animation.Query());
}

// The accessors over a loader of their own, registered in a locator of their own.
class FrameAssetObjectsTest : public ::testing::Test {
protected:
    // The accessors were already built by the member initialiser when this runs, so they reach the
    // loader through the locator only when used.
    void SetUp() override { locator.SetService("AssetLoader", &loader); }
    void TearDown() override
    {
        // The accessors go first because destroying them releases their objects from the loader,
        // which needs the AssetLoader service still registered.
        assets.reset();
        locator.RemoveService("AssetLoader");
    }
    void Load(const std::string& text)
    {
        folder.Write("frame.assetproject", text);
        // ASSERT inside this void helper ends only the helper, so the calling test goes on after a
        // failed load.
        ASSERT_TRUE(loader.LoadProject(folder.PathOf("frame.assetproject").c_str()));
    }

    TempFolder folder;
    QV::Service::Environment locator;
    KAssetLoader loader;
    // Members are destroyed in reverse order, so the accessors, if not already reset, go before
    // the loader and locator they use.
    std::unique_ptr<CAssetAccessors> assets = std::make_unique<CAssetAccessors>(&locator);
};

// Walk holds a Step that is not a Frame, Empty holds no frames, and Wrong is a Path element placed
// in the Spline group.
const char* const kFrameProject = R"(<AssetProject>
  <AssetGroup Type="Animation">
    <Anim Name="Walk"><Frame Section="Walk.1" Length="0.25"/><Step Section="x"/><Frame Section="Walk.2"/></Anim>
    <Anim Name="Idle"><Frame Section="Idle.1" Length="1.5"/></Anim>
    <Anim Name="Empty"/>
  </AssetGroup>
  <AssetGroup Type="Spline">
    <Spline Name="Road"><Point X="1" Y="0" ControlX1="0" ControlY1="0" ControlX2="5" ControlY2="5"/><Point X="4"/></Spline>
    <Path Name="Wrong"><Point X="1"/></Path>
  </AssetGroup>
</AssetProject>)";

TEST_F(FrameAssetObjectsTest, BuildMakesSplinesAndAnimationsWithIdsInNameOrder)
{
    Load(kFrameProject);
    // Catches log lines from here on, so the test can check that building and releasing write
    // nothing.
    LogViewer viewer;
    assets->BuildAssetObjects();

    // Empty, Idle, Walk: ids follow the name order, not the file order.
    EXPECT_EQ(assets->AnimationPos("Empty").animation, 0);
    EXPECT_EQ(assets->AnimationPos("Idle").animation, 1);
    tAnimationPos walk = assets->AnimationPos("Walk");
    EXPECT_EQ(walk.animation, 2);
    EXPECT_EQ(walk.frame, 0u);

    tAnimationFrames frames = assets->Animation("Walk");
    ASSERT_EQ(frames.frames.size(), 2u);  // only "Frame" children
    EXPECT_EQ(frames.frames[0].Section, "Walk.1");
    EXPECT_FLOAT_EQ(frames.frames[0].Length, 0.25f);
    EXPECT_EQ(frames.frames[1].Section, "Walk.2");
    EXPECT_EQ(frames.frames[1].Length, 0.0f);
    EXPECT_EQ(frames.flag, 0);
    EXPECT_TRUE(assets->Animation("Empty").frames.empty());

    tSpline road = assets->Spline("Road");
    ASSERT_EQ(road.points.size(), 2u);
    // Same point as the first loading case, so control 2 is mirrored to (2, 0).
    EXPECT_TRUE(Vec3Near(road.points[0].Control2, vector3(2, 0, 0), 1e-6f));
    // An element not named "Spline" gets an object with an empty spline, and no message.
    EXPECT_NE(loader.GetAsset(ASSET_SPLINE, "Wrong"), nullptr);
    EXPECT_TRUE(assets->Spline("Wrong").points.empty());
    EXPECT_TRUE(viewer.Lines().empty());

    // After release the loader no longer finds these objects by name, and releasing the loader
    // afterwards logs nothing.
    assets->ReleaseAssetObjects();
    EXPECT_EQ(loader.GetAsset(ASSET_SPLINE, "Road"), nullptr);
    EXPECT_EQ(loader.GetAsset(ASSET_ANIMATION, "Walk"), nullptr);
    loader.ReleaseAll();
    EXPECT_TRUE(viewer.Lines().empty()) << viewer.Last();
}

TEST_F(FrameAssetObjectsTest, ReleaseDetachesOnlyItsOwnObjects)
{
    Load(kFrameProject);
    assets->BuildAssetObjects();
    KAssetSpline foreign;
    // Road sorts before Wrong, so it holds spline index 0.
    loader.SetAsset(ASSET_SPLINE, 0, &foreign);  // "Road", replaced by someone else

    assets->ReleaseAssetObjects();
    EXPECT_EQ(loader.GetAsset(ASSET_SPLINE, "Road"), &foreign);
    EXPECT_EQ(loader.GetAsset(ASSET_SPLINE, "Wrong"), nullptr);
    // The slot is cleared before foreign, a local, goes away, since the fixture's loader outlives
    // this test body.
    loader.SetAsset(ASSET_SPLINE, 0, nullptr);
}

TEST_F(FrameAssetObjectsTest, DestroyingTheOwnerReleasesItsObjects)
{
    Load(kFrameProject);
    assets->BuildAssetObjects();
    assets.reset();
    // Three animations were built, at indexes 0 to 2; each slot must be empty once the accessors
    // are destroyed.
    for (unsigned i = 0; i < 3; ++i)
        EXPECT_EQ(loader.GetAssetByIndex(ASSET_ANIMATION, i), nullptr) << i;
}

TEST(AnimationList, FrameSectionsByPosition)
{
    QV::Service::Environment noLoader;
    // No AssetLoader service is registered, so the list filled by AddAnimation is all there is.
    CAssetAccessors assets(&noLoader);
    tAnimationFrames walk;
    walk.frames = {{"Walk.1", 0.1f}, {"Walk.2", 0.1f}, {"Walk.3", 0.1f}};
    EXPECT_EQ(assets.AddAnimation(walk), 0);
    EXPECT_EQ(assets.AddAnimation(tAnimationFrames()), 1);
    walk.frames[0].Section = "changed";  // the list holds a copy

    const struct {
        int animation;
        unsigned frame;
        const char* section;
    } cases[] = {
        {0, 0, "Walk.1"},
        {0, 2, "Walk.3"},
        {0, 3, "Walk.1"},  // frame index equal to the count: the first frame
        {0, 0xFFFFFFFFu, "Walk.1"},
        {1, 0, ""},  // no frames
        {2, 0, ""},  // beyond the list
        {-1, 0, ""},
    };
    // 0xFFFFFFFF is a multiple of 3, so like index 3 it gives Walk.1 whether the lookup wraps the
    // index or falls back to the first frame.
    for (const auto& c : cases) {
        tAnimationPos pos;
        pos.animation = c.animation;
        pos.frame = c.frame;
        EXPECT_EQ(assets.AnimationFrameSection(pos), c.section) << c.animation << "/" << c.frame;
    }
}
