/*
 * Tests the process-wide ImageFormatManager with the real BMP and TGA handlers, which are already
 * registered when the tests run. Input files come from ImageMagick's convert through the shared
 * helpers and are checked back pixel by pixel. Each test gets a fresh TempFolder, so files from
 * one test never reach another.
 */
#include "Grafik/ImageFiles.h"
#include "Grafik/ImageFormatManager.h"

#include <gtest/gtest.h>

#include <memory>

using namespace QV::Graphic;
using namespace imagefiles;

class ImageLoader : public testing::Test {
protected:
    TempFolder folder;
    // Instance returns one shared manager, so the handlers found here are the ones the program
    // registers itself.
    ImageFormatManager* manager = ImageFormatManager::Instance();
};

TEST_F(ImageLoader, HandlersRegisteredThemselvesBeforeMain)
{
    EXPECT_EQ(ImageFormatManager::Instance(), manager);
    const auto& formats = manager->GetFormats();
    ASSERT_EQ(formats.count("BMP Image"), 1u);
    ASSERT_EQ(formats.count("TGA Image"), 1u);
    EXPECT_STREQ(formats.at("BMP Image")->GetFilter(), "*.bmp");
    EXPECT_STREQ(formats.at("TGA Image")->GetFilter(), "*.tga");
    // Asked in byte order of the descriptions.
    std::string previous;
    for (const auto& entry : formats) {
        // previous starts empty, so the first key passes. Strict less-than also shows that keys
        // never repeat.
        EXPECT_LT(previous, entry.first);
        EXPECT_EQ(entry.first, entry.second->GetDescription());
        previous = entry.first;
    }
}

TEST_F(ImageLoader, LoadsAndNamesFilesByContentAndName)
{
    std::string bmp = folder.PathOf("picture.bmp"), tga = folder.PathOf("picture.tga");
    // 300 colours selects MakePattern's computed colours. "-alpha off" and TrueColor give 24-bit
    // files, so kExact leaves alpha out of the comparison.
    WriteWithImageMagick(MakePattern(6, 4, 300), 6, 4, {"-alpha", "off", "-type", "TrueColor"}, "bmp3:", bmp);
    WriteWithImageMagick(MakePattern(6, 4, 300), 6, 4, {"-alpha", "off", "-type", "TrueColor"}, "tga:", tga);

    EXPECT_EQ(manager->GetFormatName(bmp.c_str()), "BMP Image");
    EXPECT_EQ(manager->GetFormatName(tga.c_str()), "TGA Image");
    // A missing file and a file that no handler recognises both come back as Unknown.
    EXPECT_EQ(manager->GetFormatName(folder.PathOf("missing.tga").c_str()), "Unknown");
    std::string other = folder.PathOf("notes.txt");
    WriteBytes(other, {'h', 'i'});
    EXPECT_EQ(manager->GetFormatName(other.c_str()), "Unknown");
    EXPECT_EQ(manager->LoadImageData(other.c_str()), nullptr);

    CAbstractFormatInterface* handler = nullptr;
    std::unique_ptr<ImageData> image(manager->LoadImageData(bmp.c_str(), &handler));
    ASSERT_NE(image, nullptr);
    EXPECT_STREQ(handler->GetDescription(), "BMP Image");
    EXPECT_TRUE(SamePixels(*image, DecodeWithImageMagick(bmp), kExact));

    std::unique_ptr<tImageSet> set(manager->LoadImageSet(tga.c_str(), &handler));
    ASSERT_NE(set, nullptr);
    EXPECT_STREQ(handler->GetDescription(), "TGA Image");
    EXPECT_TRUE(SamePixels(*set->GetImage(0, 0), DecodeWithImageMagick(tga), kExact));

    // A bitmap under a TGA name is a bitmap: the BMP handler is asked first.
    std::string disguised = folder.PathOf("bitmap.tga");
    WriteBytes(disguised, ReadBytes(bmp));
    EXPECT_EQ(manager->GetFormatName(disguised.c_str()), "BMP Image");
    image.reset(manager->LoadImageData(disguised.c_str(), &handler));
    ASSERT_NE(image, nullptr);
    EXPECT_STREQ(handler->GetDescription(), "BMP Image");
}

TEST_F(ImageLoader, SavingPicksTheFirstHandlerForTheFormat)
{
    // BMP Image sorts before TGA Image, so every format the BMP handler stores gets a file
    // starting with BM. The A8R8G8B8 file starts differently, so the BMP handler refused it and a
    // later handler wrote it.
    struct Case {
        int32_t format;
        Bytes start;  // the first bytes of the file written
    } cases[] = {
        {P8, {'B', 'M'}},     {P4, {'B', 'M'}},       {P1, {'B', 'M'}},      {X1R5G5B5, {'B', 'M'}},
        {R8G8B8, {'B', 'M'}}, {X8R8G8B8, {'B', 'M'}}, {A8R8G8B8, {0, 0, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        ImageData image;
        ASSERT_TRUE(image.CreateData(3, 2, c.format, 0));
        // One path is reused and overwritten, and its extension names no format, so the pixel
        // format alone chooses the handler.
        std::string path = folder.PathOf("saved.any");
        ASSERT_TRUE(manager->SaveImageData(path.c_str(), &image));
        Bytes file = ReadBytes(path);
        ASSERT_GE(file.size(), c.start.size());
        EXPECT_EQ(Bytes(file.begin(), file.begin() + c.start.size()), c.start);
    }

    ImageData nobody;
    ASSERT_TRUE(nobody.CreateData(3, 2, A4R4G4B4, 0));
    std::string path = folder.PathOf("never.bmp");
    EXPECT_FALSE(manager->SaveImageData(path.c_str(), &nobody));
    // The refused save leaves no file, so reading it gives no bytes.
    EXPECT_TRUE(ReadBytes(path).empty());
    EXPECT_FALSE(manager->SaveImageData(path.c_str(), nullptr));
}
