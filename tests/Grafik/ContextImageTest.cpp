/*
 * Checks ContextDescriptor views onto an Image and the CreateImage copy back out. A view attached
 * to a whole image or to a rectangle of it draws straight into the image's pixels, with the
 * image's pitch. A rectangle reaching past the image is cut to it, and a view starting past it is
 * disabled. CreateImage copies a rectangle of the context into a new image, leaving 0 wherever the
 * rectangle leaves the context.
 */
#include "Grafik/ContextDescriptor.h"
#include "Grafik/Image.h"

#include <gtest/gtest.h>

#include <memory>

using QV::Graphic::ContextDescriptor;

TEST(ContextImage, AttachedContextsDrawIntoTheImage)
{
    Image image(3, 2, 32, 0);
    ContextDescriptor view(&image, nullptr);
    EXPECT_FALSE(view.IsDisabled());
    // Pitch is bytes per row: 3 pixels of 4 bytes.
    EXPECT_EQ(view.GetPitch(), 12);
    EXPECT_EQ(view.GetClipRight(), 2);
    EXPECT_EQ(view.GetClipBottom(), 1);
    view.PutPixel(1, 1, 0xFF112233);
    EXPECT_EQ(image.GetPixel(1, 1), 0xFF112233u);
    // Column 3 is past width 3 and is dropped, not wrapped into row 1.
    view.PutPixel(3, 0, 0xFFFFFFFF);  // outside the image: ignored
    EXPECT_EQ(image.GetPixel(0, 1), 0u);

    // An image with a run list lends its transparent colour, expanded at 15 and 16 bits.
    Image keyed(2, 1, 16, 0);
    keyed.SetTransparentColor(0x00FF00FF);
    keyed.Compress(true);
    ContextDescriptor keyedView;
    ASSERT_TRUE(keyedView.Attach(&keyed, nullptr));
    EXPECT_EQ(keyedView.GetColorKey(), 0x00FF00FFu);
    EXPECT_FALSE(keyedView.Attach(nullptr, nullptr));
}

TEST(ContextImage, AreaViewsAreCutToTheImage)
{
    Image image(4, 3, 16, 0);
    // The view starts at image pixel (1, 1) but keeps the image's pitch of 4 pixels of 2 bytes;
    // white at 16 bits stores 0xFFFF.
    ContextDescriptor inner(&image, 1, 1, 2, 2, nullptr);
    EXPECT_EQ(inner.GetWidth(), 2);
    EXPECT_EQ(inner.GetPitch(), 8);
    inner.PutPixel(0, 0, 0x00FFFFFF);
    inner.PutPixel(1, 1, 0x00FFFFFF);
    EXPECT_EQ(image.GetPixel(1, 1), 0xFFFFu);
    EXPECT_EQ(image.GetPixel(2, 2), 0xFFFFu);

    // Reaching past the image's corner: only the pixel on the image remains.
    ContextDescriptor corner(&image, 3, 2, 5, 5, nullptr);
    EXPECT_EQ(corner.GetWidth(), 1);
    EXPECT_EQ(corner.GetHeight(), 1);
    EXPECT_EQ(corner.GetClipRight(), 0);
    corner.FillBox(0, 0, 5, 5, 0x00FFFFFF);
    EXPECT_EQ(image.GetPixel(3, 2), 0xFFFFu);
    EXPECT_EQ(image.GetPixel(0, 0), 0u);

    // A width and height of 0 take the whole image.
    ContextDescriptor whole(&image, 0, 0, 0, 0, nullptr);
    EXPECT_EQ(whole.GetWidth(), 4);
    // Column 4 is past the image, so the view is disabled and ignores writes.
    ContextDescriptor beyond(&image, 4, 0, 2, 2, nullptr);
    EXPECT_TRUE(beyond.IsDisabled());
    beyond.PutPixel(0, 0, 0x00FFFFFF);
    EXPECT_EQ(image.GetPixel(0, 0), 0u);
}

TEST(ContextImage, NewImagesCopyTheRectangleOnTheContext)
{
    Image source(3, 2, 32, 0);
    for (int i = 0; i < 6; ++i)
        source.SetPixel(i % 3, i / 3, 0x100u + i);
    ContextDescriptor cd(&source, nullptr);
    std::unique_ptr<Image> copy(cd.CreateImage());
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->GetDepth(), 32);
    EXPECT_EQ(copy->GetPixel(2, 1), 0x105u);

    // Columns -2 and -1 lie off the context and come out 0 in the new image.
    std::unique_ptr<Image> shifted(cd.CreateImage(-2, 0, 4, 1));
    ASSERT_TRUE(shifted);
    EXPECT_EQ(shifted->GetPixel(0, 0), 0u);
    EXPECT_EQ(shifted->GetPixel(1, 0), 0u);
    EXPECT_EQ(shifted->GetPixel(2, 0), 0x100u);
    EXPECT_EQ(shifted->GetPixel(3, 0), 0x101u);

    // Parts past the context's edge stay 0.
    std::unique_ptr<Image> tail(cd.CreateImage(1, 1, 4, 4));
    EXPECT_EQ(tail->GetPixel(1, 0), 0x105u);
    EXPECT_EQ(tail->GetPixel(2, 0), 0u);
    EXPECT_EQ(tail->GetPixel(0, 1), 0u);

    // A rectangle beside the context copies nothing.
    std::unique_ptr<Image> beside(cd.CreateImage(3, 0, 2, 2));
    ASSERT_TRUE(beside);
    EXPECT_EQ(beside->GetPixel(0, 0), 0u);
    // A context without pixels, or a zero width, yields no image.
    EXPECT_EQ(ContextDescriptor().CreateImage(), nullptr);
    EXPECT_EQ(ContextDescriptor().CreateImage(0, 0, 1, 1), nullptr);
    EXPECT_EQ(cd.CreateImage(0, 0, 0, 1), nullptr);
}
