/*
 * Tests ImageFormatManager with scripted handlers that append every call they receive to one
 * shared list, so each test can check which handlers were asked and in what order. Handlers are
 * registered under their descriptions and queried in byte order of those descriptions. Loading
 * moves on past handlers that decline or fail to load. Saving tries every handler whose CanSave
 * accepts the image until one writes it. A second registration under the same description replaces
 * the first.
 */
#include "Grafik/ImageFormatManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace QV::Graphic;

namespace {

// A handler that records the calls made to it and answers as configured.
struct ScriptedFormat : CAbstractFormat {
    // calls is shared by all handlers of a test and must outlive them. The flags below are changed
    // after registration and still take effect, which shows the manager keeps the handler pointer.
    ScriptedFormat(const char* description, std::vector<std::string>* calls) : description(description), calls(calls) {}

    bool IsFileOfType(const char*) override
    {
        calls->push_back(std::string(description) + " claims?");
        return claims;
    }
    bool CanSave(ImageData* image) override
    {
        calls->push_back(std::string(description) + " can save?");
        // Accepts exactly one pixel format, savable, which tests change to make a handler refuse.
        return image->GetFormat() == savable;
    }
    const char* GetDescription() override { return description; }
    const char* GetFilter() override { return "*.*"; }
    tImageSet* LoadImageSet(const char*) override
    {
        calls->push_back(std::string(description) + " load");
        if (!loads)
            return nullptr;
        // The caller owns the returned set and its single 1x1 frame.
        auto* set = new tImageSet();
        auto* image = new ImageData();
        image->CreateData(1, 1, X8R8G8B8, 0);
        set->AddFrame(image, nullptr);
        return set;
    }
    bool Save(const char*, ImageData*, ImageData* mask) override
    {
        calls->push_back(std::string(description) + " save");
        // SaveImageData is expected to pass no mask, and any mask fails the test.
        EXPECT_EQ(mask, nullptr);
        return saves;
    }

    const char* description;
    std::vector<std::string>* calls;
    bool claims = true;
    bool loads = true;
    bool saves = true;
    int32_t savable = X8R8G8B8;
};

}  // namespace

TEST(ImageFormatManager, EmptyManagerFindsNothing)
{
    ImageFormatManager manager;
    ImageData image;
    image.CreateData(1, 1, R8G8B8, 0);
    // With nothing registered, every query falls through: the name is Unknown, loads return null,
    // and saves fail, even for a null image.
    EXPECT_EQ(manager.GetFormatName("a.bmp"), "Unknown");
    EXPECT_EQ(manager.LoadImageData("a.bmp"), nullptr);
    EXPECT_EQ(manager.LoadImageSet("a.bmp"), nullptr);
    EXPECT_FALSE(manager.SaveImageData("a.bmp", &image));
    EXPECT_FALSE(manager.SaveImageData("a.bmp", nullptr));
}

TEST(ImageFormatManager, HandlersAreAskedInAscendingDescriptionOrder)
{
    std::vector<std::string> calls;
    ScriptedFormat bmp("BMP Image", &calls), zmt("ZMT Image", &calls), tga("TGA Image", &calls);
    ImageFormatManager manager;
    // Registered in the start-up order; asked in byte order of the descriptions.
    manager.RegisterFormat(bmp.GetDescription(), &bmp);
    manager.RegisterFormat(zmt.GetDescription(), &zmt);
    manager.RegisterFormat(tga.GetDescription(), &tga);
    bmp.claims = false;
    tga.loads = false;

    CAbstractFormatInterface* handler = nullptr;
    ImageData* image = manager.LoadImageData("x.tga", &handler);
    ASSERT_NE(image, nullptr);
    delete image;
    EXPECT_EQ(handler, &zmt);
    // BMP sorts first but declines. TGA claims the file but fails to load it, so ZMT, last in byte
    // order, is asked and loads.
    EXPECT_EQ(calls, (std::vector<std::string>{"BMP Image claims?", "TGA Image claims?", "TGA Image load",
                                               "ZMT Image claims?", "ZMT Image load"}));

    // Naming stops at the first handler that claims the file, even one that cannot load it.
    EXPECT_EQ(manager.GetFormatName("x.tga"), "TGA Image");

    calls.clear();
    handler = nullptr;
    tImageSet* set = manager.LoadImageSet("x.tga", &handler);
    ASSERT_NE(set, nullptr);
    delete set;
    EXPECT_EQ(handler, &zmt);
    EXPECT_EQ(calls.back(), "ZMT Image load");

    // Without an out pointer the result still comes back; failing loads leave it untouched.
    image = manager.LoadImageData("x.tga");
    EXPECT_NE(image, nullptr);
    delete image;
    zmt.loads = false;
    // handler is preset to a value that the manager must not overwrite when every load fails.
    handler = &bmp;
    EXPECT_EQ(manager.LoadImageData("x.tga", &handler), nullptr);
    EXPECT_EQ(manager.LoadImageSet("x.tga", &handler), nullptr);
    EXPECT_EQ(handler, &bmp);
}

TEST(ImageFormatManager, SavingTriesEveryHandlerThatCanStoreTheFormat)
{
    std::vector<std::string> calls;
    ScriptedFormat bmp("BMP Image", &calls), zmt("ZMT Image", &calls), tga("TGA Image", &calls);
    ImageFormatManager manager;
    manager.RegisterFormat("BMP Image", &bmp);
    manager.RegisterFormat("ZMT Image", &zmt);
    manager.RegisterFormat("TGA Image", &tga);
    bmp.savable = R8G8B8;
    tga.saves = false;

    ImageData image;
    image.CreateData(2, 2, X8R8G8B8, 0);
    // BMP is skipped after CanSave because it saves only R8G8B8. TGA can save but fails, so ZMT is
    // tried and succeeds.
    EXPECT_TRUE(manager.SaveImageData("name.bmp", &image));
    EXPECT_EQ(calls, (std::vector<std::string>{"BMP Image can save?", "TGA Image can save?", "TGA Image save",
                                               "ZMT Image can save?", "ZMT Image save"}));

    zmt.saves = false;
    EXPECT_FALSE(manager.SaveImageData("name.bmp", &image));
    ImageData nobody;
    nobody.CreateData(2, 2, A4R4G4B4, 0);
    calls.clear();
    EXPECT_FALSE(manager.SaveImageData("name.bmp", &nobody));
    // No handler can store A4R4G4B4, so no call may end in " save". Searching from size - 5
    // matches only that suffix, and the "can save?" calls end in a question mark.
    for (const std::string& call : calls)
        EXPECT_EQ(call.find(" save", call.size() - 5), std::string::npos) << call;
}

TEST(ImageFormatManager, SameDescriptionReplacesTheHandler)
{
    std::vector<std::string> calls;
    ScriptedFormat first("BMP Image", &calls), second("BMP Image", &calls);
    ImageFormatManager manager;
    manager.RegisterFormat("BMP Image", &first);
    manager.RegisterFormat("BMP Image", &second);
    // GetFormats is keyed by description, so the map holds one entry, and it points at the later
    // handler.
    ASSERT_EQ(manager.GetFormats().size(), 1u);
    EXPECT_EQ(manager.GetFormats().begin()->second, &second);
}
