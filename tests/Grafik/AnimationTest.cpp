/*
 * These tests check Animation's frame stepping under each mode, frame editing and ownership, and
 * transparent run lists. They also cover saving and loading through files and memory streams,
 * older, damaged and oversized files, the ZMT handler writing image sets as animation files, and
 * drawing. Frame and Fill build tiny 8-bit frames whose first pixel and delay identify them, and
 * PutF32 and PutU32Back append little-endian values for hand-made files. LogViewer captures the
 * messages the tests look for, and TempFolder holds the files.
 */
#include "Grafik/Animation.h"
#include "Grafik/FormatZMT.h"
#include "Grafik/Image.h"
#include "Grafik/ImageFiles.h"
#include "Grafik/ImageFormatManager.h"
#include "Grafik/ImageSet.h"
#include "Grafik/MemoryPage.h"
#include "io/MemoryStream.h"
#include "support/LogViewer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace imagefiles;
using QV::Graphic::ImageData;

namespace {

// An 8-bit image whose one pixel tells the frames apart.
Image* Frame(uint8_t value, uint16_t width = 1)
{
    // Every pixel except the first stays at its initial value. Width exists so frames with several
    // pixels can be built for run lists.
    Image* image = new Image(width, 1, 8, 0);
    image->SetPixel(0, 0, value);
    return image;
}

void Fill(Animation& animation, int frames)
{
    // Frame i has pixel value i and delay 0.1 × (i + 1), so three frames give 0.1, 0.2 and 0.3.
    // The round-trip checks compare against exactly these.
    for (int i = 0; i < frames; ++i)
        animation.AddFrame(Frame(static_cast<uint8_t>(i)), 0.1f * (i + 1));
}

void PutF32(Bytes& bytes, float value)
{
    uint32_t bits;
    // memcpy takes the float's bit pattern without aliasing through a pointer, and the loop writes
    // it lowest byte first.
    std::memcpy(&bits, &value, 4);
    for (int i = 0; i < 4; ++i)
        bytes.push_back(static_cast<uint8_t>(bits >> (8 * i)));
}

void PutU32Back(Bytes& bytes, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

}  // namespace

// Positions and modes after each step, from a start position, for three frames.
TEST(Animation, AdvanceFollowsTheModeFlags)
{
    // Traced by the cases for three frames: 1 steps forward and stops at 2; 3 wraps 2 to 0; 4 goes
    // forward and turns into 8 at the last frame, and 8 turns back into 4 at frame 0; 16 steps
    // back and stops at 0; 16|2 wraps 0 to 2; 0 and 2 alone stay put.
    struct Case {
        uint32_t mode;
        uint32_t start;
        std::vector<std::pair<uint32_t, uint32_t>> steps;  // position, mode after each step
    } cases[] = {
        {1, 2, {{2, 1}, {2, 1}}},
        {3, 1, {{2, 3}, {0, 3}, {1, 3}}},
        {4, 1, {{2, 4}, {2, 8}, {1, 8}, {0, 8}, {0, 4}, {1, 4}, {2, 4}}},
        {16 | 2, 0, {{2, 18}, {1, 18}}},
        {16, 1, {{0, 16}, {0, 16}}},
        {0, 1, {{1, 0}}},
        {2, 1, {{1, 2}}},
    };
    for (const Case& c : cases) {
        Animation animation(c.mode);
        Fill(animation, 3);
        animation.SetPosition(c.start);
        int step = 0;
        for (const auto& expected : c.steps) {
            animation.Advance();
            EXPECT_EQ(animation.GetPosition(), expected.first) << "mode " << c.mode << " step " << step;
            EXPECT_EQ(animation.GetMode(), expected.second) << "mode " << c.mode << " step " << step;
            ++step;
        }
    }
    // Without frames every mode stays at 0.
    for (uint32_t mode : {1u, 3u, 4u, 8u, 18u}) {
        Animation empty(mode);
        empty.Advance();
        EXPECT_EQ(empty.GetPosition(), 0u) << mode;
    }
}

TEST(Animation, FramesAreEditedAndOwned)
{
    LogViewer viewer;
    Animation animation(3);
    Fill(animation, 3);
    // A null image is refused and adds no frame.
    EXPECT_FALSE(animation.AddFrame(nullptr, 1.0f));

    // Position 3 is one past the last of three frames, so it is logged, and the position reads 0
    // afterwards.
    animation.SetPosition(3);
    EXPECT_TRUE(viewer.Contains("Fehler: Animation.SetPosition Position 3 out of Range."));
    EXPECT_EQ(animation.GetPosition(), 0u);

    EXPECT_TRUE(animation.InsertFrameAfter(2, Frame(30), 1.0f));  // appends
    EXPECT_EQ(animation.GetFrameCount(), 4u);
    EXPECT_EQ(animation.GetFrameImage(3)->GetPixel(0, 0), 30u);
    Image* outside = Frame(99);
    EXPECT_TRUE(animation.InsertFrameAfter(4, outside, 1.0f));  // past the end: nothing
    // Index 4 is past the end of four frames, so nothing is inserted and `outside` stays the
    // test's own image for the DeleteFrame check below.
    EXPECT_TRUE(animation.InsertFrameBefore(4, outside, 1.0f));
    EXPECT_EQ(animation.GetFrameCount(), 4u);
    // Prepending with delay 0.5 makes it frame 0, which the GetFirstImage and GetFrameDelay(0)
    // checks rely on.
    EXPECT_TRUE(animation.InsertFrameBefore(0, Frame(10), 0.5f));
    EXPECT_EQ(animation.GetFirstImage()->GetPixel(0, 0), 10u);
    EXPECT_FLOAT_EQ(animation.GetFrameDelay(0), 0.5f);
    EXPECT_FALSE(animation.InsertFrameBefore(0, nullptr, 1.0f));

    // Removing gives the image back; deleting an image no frame shows leaves it to its owner.
    Image* second = animation.GetFrameImage(1);
    // Frames are now 10, 0, 1, 2 and 30, five in all; removing frame 1 leaves four and hands the
    // image back, so the test deletes it itself.
    EXPECT_TRUE(animation.RemoveFrame(second));
    EXPECT_EQ(animation.GetFrameCount(), 4u);
    delete second;
    // `outside` is no frame, so DeleteFrame returns true and leaves it intact: its pixel still
    // reads 99.
    EXPECT_TRUE(animation.DeleteFrame(outside));
    EXPECT_EQ(outside->GetPixel(0, 0), 99u);
    EXPECT_TRUE(animation.DeleteFrame(animation.GetFrameImage(0)));
    EXPECT_EQ(animation.GetFrameCount(), 3u);
    EXPECT_TRUE(animation.RemoveFrame(nullptr));

    animation.SetFrameImage(0, outside);
    EXPECT_EQ(animation.GetFirstImage(), outside);
    animation.SetFrameImage(0, outside);  // the same image again stays alive
    EXPECT_EQ(animation.GetFirstImage()->GetPixel(0, 0), 99u);
    // An index past the frames is ignored, and reading it back gives null.
    animation.SetFrameImage(7, nullptr);
    EXPECT_EQ(animation.GetFrameImage(7), nullptr);

    EXPECT_EQ(animation.GetWidth(), 1);
    // Reset drops every frame and sets the new mode; with no frame the width falls to 0.
    animation.Reset(16);
    EXPECT_EQ(animation.GetFrameCount(), 0u);
    EXPECT_EQ(animation.GetMode(), 16u);
    EXPECT_EQ(animation.GetWidth(), 0);
    EXPECT_EQ(animation.GetFirstImage(), nullptr);
}

TEST(Animation, TransparentColourRebuildsEveryRunList)
{
    Animation animation(3);
    // Each three-pixel frame has one non-zero pixel followed by two zero pixels, so both get the
    // same four-byte run list once colour 0 is transparent; the loop checks the second frame too,
    // so a rebuild limited to the first frame would fail.
    animation.AddFrame(Frame(5, 3), 1.0f);
    animation.AddFrame(Frame(7, 3), 1.0f);
    animation.SetTransparentColor(0);
    for (uint32_t i = 0; i < 2; ++i) {
        const Image* image = animation.GetFrameImage(i);
        ASSERT_EQ(image->GetCompressListSize(), 4u);
        EXPECT_EQ(image->GetCompressList()[2], 0x01);
        EXPECT_EQ(image->GetCompressList()[3], 0x82);
    }
}

TEST(Animation, FilesRoundTripWithModeAndDelays)
{
    TempFolder folder;
    const std::string path = folder.PathOf("walk.ani");
    Animation animation(4);
    Fill(animation, 3);
    ASSERT_TRUE(animation.Save(path.c_str()));
    const Bytes bytes = ReadBytes(path);
    // A 10-byte header (version byte, depth byte, frame count, mode) is followed, for each frame,
    // by a 4-byte delay, 4 reserved bytes, an 8-byte image header with the 16-bit width and
    // height, and one pixel byte: 10 + 3 × 17 = 61.
    ASSERT_EQ(bytes.size(), 10u + 3 * (8 + 9));
    EXPECT_EQ(bytes[0], 8);
    EXPECT_EQ(bytes[1], 8);
    EXPECT_EQ(U32At(bytes, 2), 3u);
    EXPECT_EQ(U32At(bytes, 6), 4u);
    EXPECT_EQ(U32At(bytes, 14), 0u);  // reserved

    Animation file(path.c_str());
    ASSERT_EQ(file.GetFrameCount(), 3u);
    EXPECT_EQ(file.GetMode(), 4u);
    for (uint32_t i = 0; i < 3; ++i) {
        EXPECT_FLOAT_EQ(file.GetFrameDelay(i), 0.1f * (i + 1));
        EXPECT_EQ(file.GetFrameImage(i)->GetPixel(0, 0), i);
    }
    MemoryStream stream(bytes.data(), static_cast<uint32_t>(bytes.size()), 1);
    Animation streamed(&stream);
    ASSERT_EQ(streamed.GetFrameCount(), 3u);
    EXPECT_EQ(streamed.GetMode(), 4u);
    EXPECT_FLOAT_EQ(streamed.GetFrameDelay(2), 0.3f);
    EXPECT_EQ(streamed.GetFrameImage(2)->GetPixel(0, 0), 2u);

    Animation empty(3);
    ASSERT_TRUE(empty.Save(path.c_str()));
    // Without frames only the header remains: version 8, depth 0, count 0, mode 3.
    EXPECT_EQ(ReadBytes(path), (Bytes{8, 0, 0, 0, 0, 0, 3, 0, 0, 0}));
}

TEST(Animation, OlderFilesHaveNoModeOrDelaysAndDepthSixteenIsFifteen)
{
    TempFolder folder;
    const std::string path = folder.PathOf("old.ani");
    // Version 7 has a 6-byte header (version, depth 16, count 2) and no mode or delay per frame.
    // Each frame is an 8-byte header for a 1 × 1 image followed by one 16-bit pixel.
    Bytes file{7, 16, 2, 0, 0, 0};
    for (uint16_t value : {0x7C00, 0x001F}) {
        file.insert(file.end(), {1, 0, 1, 0, 0, 0, 0, 0});
        file.push_back(static_cast<uint8_t>(value));
        file.push_back(static_cast<uint8_t>(value >> 8));
    }
    WriteBytes(path, file);
    // Mode 16 set before loading is replaced by 3, and each frame gets delay 1.0 because the file
    // carries none.
    Animation animation(16);
    ASSERT_TRUE(animation.Load(path.c_str()));
    ASSERT_EQ(animation.GetFrameCount(), 2u);
    EXPECT_EQ(animation.GetMode(), 3u);
    EXPECT_EQ(animation.GetFrameImage(1)->GetDepth(), 15);
    EXPECT_EQ(animation.GetFrameImage(1)->GetPixel(0, 0), 0x001Fu);
    EXPECT_FLOAT_EQ(animation.GetFrameDelay(0), 1.0f);

    // Frame-count files of raw button images.
    WriteBytes(path, {2, 0, 2, 0, 1, 0, 1, 2, 1, 0, 1, 0, 9});
    // Layout traced: count 2, then width 2 and height 1 with pixels 1 and 2, then width 1 and
    // height 1 with pixel 9; the depth, 8, comes from the caller.
    ASSERT_TRUE(animation.LoadAni(path.c_str(), 8));
    ASSERT_EQ(animation.GetFrameCount(), 2u);
    EXPECT_EQ(animation.GetFrameImage(0)->GetPixel(1, 0), 2u);
    EXPECT_EQ(animation.GetFrameImage(1)->GetPixel(0, 0), 9u);
    EXPECT_EQ(animation.GetMode(), 3u);
    // An invalid handle fails instead of reading.
    EXPECT_FALSE(animation.LoadAniAt(INVALID_HANDLE_VALUE, 8));
}

TEST(Animation, DamagedFilesStopAtTheEndOfTheirData)
{
    TempFolder folder;
    LogViewer viewer;
    const std::string path = folder.PathOf("damaged.ani");
    // Claims four billion frames and holds one.
    Bytes file{8, 8, 0xFF, 0xFF, 0xFF, 0xFF, 3, 0, 0, 0};
    // The single frame present: delay 0.5, reserved 0, a 1 × 1 image header and pixel 42. Load
    // still returns true with that one frame.
    PutF32(file, 0.5f);
    PutU32Back(file, 0);
    file.insert(file.end(), {1, 0, 1, 0, 0, 0, 0, 0, 42});
    WriteBytes(path, file);
    Animation animation;
    EXPECT_TRUE(animation.Load(path.c_str()));
    ASSERT_EQ(animation.GetFrameCount(), 1u);
    EXPECT_EQ(animation.GetFirstImage()->GetPixel(0, 0), 42u);

    // A body whose size the file cannot hold ends the frames.
    file.insert(file.end(), {0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0});
    WriteBytes(path, file);
    EXPECT_TRUE(animation.Load(path.c_str()));
    EXPECT_EQ(animation.GetFrameCount(), 1u);
    MemoryStream stream(file.data(), static_cast<uint32_t>(file.size()), 1);
    EXPECT_TRUE(animation.Load(&stream));
    EXPECT_EQ(animation.GetFrameCount(), 1u);

    // Two 0xFF bytes claim 65535 frames and hold none: LoadAni succeeds with zero frames.
    WriteBytes(path, {0xFF, 0xFF});
    EXPECT_TRUE(animation.LoadAni(path.c_str(), 24));
    EXPECT_EQ(animation.GetFrameCount(), 0u);

    const std::string missing = folder.PathOf("missing.ani");
    // A missing file or a missing folder makes Load, LoadAni and Save fail, each with its own
    // logged message.
    EXPECT_FALSE(animation.Load(missing.c_str()));
    EXPECT_TRUE(viewer.Contains("Fehler: Animation.Load Could'nt load " + missing + "."));
    EXPECT_FALSE(animation.LoadAni(missing.c_str(), 8));
    EXPECT_TRUE(viewer.Contains("Fehler: Animation.LoadAni Could'nt load " + missing + "."));
    const std::string noFolder = folder.PathOf("none/x.ani");
    EXPECT_FALSE(animation.Save(noFolder.c_str()));
    EXPECT_TRUE(viewer.Contains("Fehler: Animation.Save Could'nt save " + noFolder + "."));
}

// A frame whose sides multiply past 2^32 bytes is not made, from either file form: no small
// block under the full sides for the run lists to read past, no billion pixels to walk.
TEST(Animation, FramesWhosePixelsPassFourGigabytesAreNotLoaded)
{
    TempFolder folder;
    const std::string path = folder.PathOf("wrapping.ani");
    const Bytes filler(128, 0x5A);
    for (const WrappingSides& s : kWrappingSides) {
        const std::string sides = std::to_string(s.width) + " x " + std::to_string(s.height) + " at " +
                                  std::to_string(s.depth) + " bits";
        // One new-form frame per kWrappingSides entry, with width in the low 16 bits and height in
        // the high 16 bits of one word, followed by 128 filler bytes. Each load still returns true
        // but keeps no frame.
        Bytes file{8, s.depth, 1, 0, 0, 0, 3, 0, 0, 0};
        PutF32(file, 0.5f);
        PutU32Back(file, 0);
        PutU32Back(file, static_cast<uint32_t>(s.width) | static_cast<uint32_t>(s.height) << 16);
        PutU32Back(file, 0);
        file.insert(file.end(), filler.begin(), filler.end());
        WriteBytes(path, file);
        Animation animation;
        EXPECT_TRUE(animation.Load(path.c_str()));
        EXPECT_EQ(animation.GetFrameCount(), 0u) << sides;
        MemoryStream stream(file.data(), static_cast<uint32_t>(file.size()), 1);
        EXPECT_TRUE(animation.Load(&stream));
        EXPECT_EQ(animation.GetFrameCount(), 0u) << sides;

        // The button form of the same sides: count 1, the packed sides, then filler.
        Bytes buttons{1, 0};
        PutU32Back(buttons, static_cast<uint32_t>(s.width) | static_cast<uint32_t>(s.height) << 16);
        buttons.insert(buttons.end(), filler.begin(), filler.end());
        WriteBytes(path, buttons);
        EXPECT_TRUE(animation.LoadAni(path.c_str(), s.depth));
        EXPECT_EQ(animation.GetFrameCount(), 0u) << sides;
        // Run on the frame-less animation left by the refused loads.
        animation.SetTransparentColor(0);
    }
}

TEST(Animation, FramesOfAnotherDepthAreNotWrittenAndTheSaveSaysSo)
{
    TempFolder folder;
    LogViewer viewer;
    const std::string path = folder.PathOf("mixed.ani");
    Animation animation(3);
    animation.AddFrame(Frame(1), 1.0f);
    // A 32-bit frame in an animation whose first frame is 8 bits: Save writes only the first
    // frame, returns false and logs both lines.
    animation.AddFrame(new Image(1, 1, 32, 0), 1.0f);
    EXPECT_FALSE(animation.Save(path.c_str()));
    EXPECT_TRUE(viewer.Contains("Fehler: Animation.Save 1 Images saved out of 2."));
    EXPECT_TRUE(
        viewer.Contains("Note: Animation.Save Please delete the File " + path + ". It may contain errors now."));
    Animation back(path.c_str());
    // The file written this way still reads back with the one frame that was saved.
    EXPECT_EQ(back.GetFrameCount(), 1u);
}

TEST(ZMTFormat, SetsOfSeveralFramesOrNoneBecomeAnimationFiles)
{
    TempFolder folder;
    // at() throws if no ZMT handler is registered.
    CAbstractFormatInterface* zmt = ImageFormatManager::Instance()->GetFormats().at("ZMT Image");
    const std::string path = folder.PathOf("frames.zmt");
    tImageSet set;
    // The first byte of each 2 × 1 frame holds its delay, so the frames differ. Delays of 100 and
    // 250 come back as 0.1 and 0.25, one thousandth each.
    for (uint32_t delay : {100u, 250u}) {
        ImageData* frame = new ImageData();
        ASSERT_TRUE(frame->CreateData(2, 1, QV::Graphic::A8R8G8B8, 0));
        frame->GetRow(0)[0] = static_cast<uint8_t>(delay);
        set.AddFrame(frame, nullptr)->delay = delay;
    }
    ASSERT_TRUE(zmt->SaveImageSet(path.c_str(), &set));
    // The set is written in animation form (leading 8), which the ZMT handler's own type check
    // then rejects.
    EXPECT_EQ(ReadBytes(path)[0], 8);
    EXPECT_FALSE(zmt->IsFileOfType(path.c_str()));
    Animation animation(path.c_str());
    ASSERT_EQ(animation.GetFrameCount(), 2u);
    EXPECT_EQ(animation.GetMode(), 3u);
    EXPECT_FLOAT_EQ(animation.GetFrameDelay(0), 0.1f);
    EXPECT_FLOAT_EQ(animation.GetFrameDelay(1), 0.25f);
    EXPECT_EQ(animation.GetFrameImage(1)->GetDepth(), 32);
    EXPECT_EQ(animation.GetFrameImage(1)->GetPixel(0, 0) & 0xFF, 250u);

    tImageSet none;
    ASSERT_TRUE(zmt->SaveImageSet(path.c_str(), &none));
    // An empty set still gives the 10-byte animation header; a null path or a null set makes the
    // save fail.
    EXPECT_EQ(ReadBytes(path), (Bytes{8, 0, 0, 0, 0, 0, 3, 0, 0, 0}));
    EXPECT_FALSE(zmt->SaveImageSet(nullptr, &none));
    EXPECT_FALSE(zmt->SaveImageSet(path.c_str(), nullptr));
}

TEST(Animation, PutAnimationDrawsTheCurrentFrame)
{
    LogViewer viewer;
    MemoryPage page(2, 1, 8);
    Animation animation(3);
    // Without frames there is nothing to draw, and the call fails and logs.
    EXPECT_FALSE(animation.PutAnimation(&page, 0, 0, 0, nullptr));
    EXPECT_TRUE(viewer.Contains("Fehler: Animation.PutAnimation No Image found."));
    Fill(animation, 3);
    animation.SetPosition(2);
    // Position 2 selects the frame whose pixel is 2, drawn at x 1 of the 2 × 1 page.
    EXPECT_TRUE(animation.PutAnimation(&page, 1, 0, Image::PUT_TRANSPARENT, nullptr));
    EXPECT_EQ(page.GetPixelAbs(1, 0), 2u);
}
