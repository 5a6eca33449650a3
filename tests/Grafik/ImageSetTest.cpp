/*
 * Checks that an image set deletes what it owns, each frame's layers and each layer's image and
 * mask, but not an image handed out by TakeImage. CountedImage adds one to a shared counter when
 * it is deleted and, if given a list, appends its label, so a test can read off what went and in
 * which order. CannedFormat lets the handler base's defaults run against a set chosen for each
 * call, including LoadImageData, which keeps one image and discards the rest.
 */
#include "Grafik/AbstractFormat.h"
#include "Grafik/ImageSet.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using QV::Graphic::ImageData;

namespace {

// Counts destructions, to see what a set deletes; a labelled one also notes when it goes.
struct CountedImage : ImageData {
    explicit CountedImage(int* deaths, std::vector<int>* order = nullptr, int label = 0)
        : deaths(deaths), order(order), label(label)
    {
    }
    ~CountedImage() override
    {
        ++*deaths;
        if (order)
            order->push_back(label);
    }
    int* deaths;
    std::vector<int>* order;
    int label;
};

// A handler whose image set is whatever the test hands it.
struct CannedFormat : CAbstractFormat {
    tImageSet* next = nullptr;
    bool IsFileOfType(const char*) override { return true; }
    bool CanSave(ImageData*) override { return false; }
    const char* GetFilter() override { return "*.x"; }
    tImageSet* LoadImageSet(const char*) override
    {
        // Handing the set out once and clearing next passes ownership to the caller, so a second
        // load returns null.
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
    std::vector<int> order;
    auto* set = new tImageSet();
    EXPECT_EQ(set->GetFrameCount(), 0u);
    // AddFrame makes a frame with one layer holding the image and mask; the returned pointer stays
    // owned by the set.
    tImageFrame* frame = set->AddFrame(new CountedImage(&deaths, &order, 1), new CountedImage(&deaths, &order, 2));
    set->AddFrame(new CountedImage(&deaths, &order, 4), nullptr);
    ASSERT_EQ(set->GetFrameCount(), 2u);
    EXPECT_EQ(set->GetFrame(0), frame);
    EXPECT_EQ(frame->delay, 0u);
    EXPECT_EQ(frame->layers.size(), 1u);
    EXPECT_NE(frame->layers[0]->mask, nullptr);
    EXPECT_EQ(set->GetFrame(2), nullptr);
    EXPECT_NE(set->GetImage(1, 0), nullptr);
    EXPECT_EQ(set->GetImage(1, 1), nullptr);
    EXPECT_EQ(set->GetImage(2, 0), nullptr);
    // A layer pushed straight onto a frame is owned like one from AddFrame, so label 3 dies after
    // frame 1's first layer and before frame 2.
    frame->layers.push_back(std::make_unique<tImageLayer>(new CountedImage(&deaths, &order, 3), nullptr));
    delete set;
    EXPECT_EQ(deaths, 4);
    // Frames in order, each frame's layers in order, a layer's image before its mask.
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 4}));
}

TEST(ImageSet, TakenImageOutlivesTheSet)
{
    int deaths = 0;
    auto* set = new tImageSet();
    set->AddFrame(new CountedImage(&deaths), new CountedImage(&deaths));
    // TakeImage detaches the image from its layer, so the set no longer deletes it and a second
    // take yields null.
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
    format.next->frames.push_back(std::make_unique<tImageFrame>());
    EXPECT_EQ(format.LoadImageData("no layer"), nullptr);

    int deaths = 0;
    auto* image = new CountedImage(&deaths);
    format.next = new tImageSet();
    // The first frame has a mask and a second frame follows; LoadImageData returns the first
    // frame's image and deletes the mask and the second frame's image, hence two deaths while the
    // returned image lives on.
    format.next->AddFrame(image, new CountedImage(&deaths));
    format.next->AddFrame(new CountedImage(&deaths), nullptr);
    ImageData* loaded = format.LoadImageData("two frames");
    EXPECT_EQ(loaded, image);
    EXPECT_EQ(deaths, 2);
    delete loaded;
}
