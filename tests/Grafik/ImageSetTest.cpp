#include "Grafik/AbstractFormat.h"
#include "Grafik/ImageSet.h"

#include <gtest/gtest.h>

using QV::Graphic::ImageData;

namespace {

// Counts destructions, to see what a set deletes.
struct CountedImage : ImageData {
    explicit CountedImage(int* deaths) : deaths(deaths) {}
    ~CountedImage() override { ++*deaths; }
    int* deaths;
};

// A handler whose image set is whatever the test hands it.
struct CannedFormat : CAbstractFormat {
    tImageSet* next = nullptr;
    bool IsFileOfType(const char*) override { return true; }
    bool CanSave(ImageData*) override { return false; }
    const char* GetFilter() override { return "*.x"; }
    tImageSet* LoadImageSet(const char*) override
    {
        tImageSet* set = next;
        next = nullptr;
        return set;
    }
    bool Save(const char*, ImageData*, ImageData*) override { return false; }
};

}  // namespace

TEST(ImageSet, OwnsFramesLayersImagesAndMasks)
{
    int deaths = 0;
    auto* set = new tImageSet();
    EXPECT_EQ(set->GetFrameCount(), 0u);
    tImageFrame* frame = set->AddFrame(new CountedImage(&deaths), new CountedImage(&deaths));
    set->AddFrame(new CountedImage(&deaths), nullptr);
    ASSERT_EQ(set->GetFrameCount(), 2u);
    EXPECT_EQ(set->GetFrame(0), frame);
    EXPECT_EQ(frame->delay, 0u);
    EXPECT_EQ(frame->layers.size(), 1u);
    EXPECT_NE(frame->layers[0]->mask, nullptr);
    EXPECT_EQ(set->GetFrame(2), nullptr);
    EXPECT_NE(set->GetImage(1, 0), nullptr);
    EXPECT_EQ(set->GetImage(1, 1), nullptr);
    EXPECT_EQ(set->GetImage(2, 0), nullptr);
    delete set;
    EXPECT_EQ(deaths, 3);
}

TEST(ImageSet, TakenImageOutlivesTheSet)
{
    int deaths = 0;
    auto* set = new tImageSet();
    set->AddFrame(new CountedImage(&deaths), new CountedImage(&deaths));
    ImageData* taken = set->TakeImage(0, 0);
    ASSERT_NE(taken, nullptr);
    EXPECT_EQ(set->GetImage(0, 0), nullptr);
    EXPECT_EQ(set->TakeImage(0, 0), nullptr);
    EXPECT_EQ(set->TakeImage(1, 0), nullptr);
    delete set;
    EXPECT_EQ(deaths, 1);  // the mask only
    delete taken;
    EXPECT_EQ(deaths, 2);
}

TEST(ImageSet, HandlerBaseDefaults)
{
    CannedFormat format;
    EXPECT_STREQ(format.GetDescription(), "Abstract Plugin Base");
    EXPECT_FALSE(format.QueryCapability(0));
    EXPECT_FALSE(format.QueryCapability(7));
    tImageSet set;
    EXPECT_FALSE(format.SaveImageSet("x", &set));

    EXPECT_EQ(format.LoadImageData("none"), nullptr);

    format.next = new tImageSet();
    EXPECT_EQ(format.LoadImageData("empty"), nullptr);

    // A frame without layers.
    format.next = new tImageSet();
    format.next->frames.push_back(new tImageFrame());
    EXPECT_EQ(format.LoadImageData("no layer"), nullptr);

    int deaths = 0;
    auto* image = new CountedImage(&deaths);
    format.next = new tImageSet();
    format.next->AddFrame(image, new CountedImage(&deaths));
    format.next->AddFrame(new CountedImage(&deaths), nullptr);
    ImageData* loaded = format.LoadImageData("two frames");
    EXPECT_EQ(loaded, image);
    EXPECT_EQ(deaths, 2);
    delete loaded;
}
