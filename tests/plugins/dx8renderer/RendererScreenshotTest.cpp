#include "FrameOutput.h"
#include "RendererFixture.h"

#include "Grafik/ImageData.h"
#include "support/ChildProcess.h"

#include "plat/error.h"
#include "plat/testhooks.h"

#include <sched.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <memory>
#include <random>

using RendererScreenshot = RendererFixture;

TEST_F(RendererScreenshot, TheFileHoldsTheLastPresentedFrameAndReadsBack)
{
    Start(5, 3);
    renderer.FillRect(0, 0, 2, 3, 0xFFFF0000u, 0, 0, 0, 0.0f);
    renderer.FillRect(4, 2, 1, 1, 0xFF3366CCu, 0, 0, 0, 0.0f);
    renderer.EndScene();
    renderer.Present(0, 0);
    ASSERT_TRUE(renderer.BeginScene());
    renderer.FillRect(0, 0, 5, 3, 0xFFFFFFFFu, 0, 0, 0, 0.0f);  // not presented yet

    std::string path = files.PathOf("shot1.tga");
    ASSERT_TRUE(renderer.SaveScreenshot(path.c_str()));
    std::unique_ptr<QV::Graphic::ImageData> image(ImageFormatManager::Instance()->LoadImageData(path.c_str()));
    ASSERT_NE(image, nullptr);
    ASSERT_EQ(image->GetWidth(), 5);
    ASSERT_EQ(image->GetHeight(), 3);
    EXPECT_EQ(image->GetPixelARGB(0, 0), 0xFFFF0000u);
    EXPECT_EQ(image->GetPixelARGB(1, 2), 0xFFFF0000u);
    EXPECT_EQ(image->GetPixelARGB(2, 0), 0xFF000000u);
    // 0x3366CC as R5G6B5 comes back as 0x3165CE.
    EXPECT_EQ(image->GetPixelARGB(4, 2), 0xFF3165CEu);
}

// A shot that cannot be written leaves what is in its place, and the last error says why.
TEST_F(RendererScreenshot, NoFileWithoutAFrameOrAWritablePlace)
{
    EXPECT_FALSE(renderer.SaveScreenshot(files.PathOf("early.tga").c_str()));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_NOT_READY));
    EXPECT_FALSE(files.Exists("early.tga"));
    Start();
    ASSERT_EQ(mkfifo(files.PathOf("pipe.tga").c_str(), 0666), 0);
    std::filesystem::create_directories(files.PathOf("folder.tga"));
    const struct {
        const char* name;
        DWORD error;
    } cases[] = {
        {"no/such/folder/shot.tga", ERROR_PATH_NOT_FOUND},
        {"pipe.tga", ERROR_BAD_FILE_TYPE},
        {"folder.tga", ERROR_DIRECTORY_NOT_SUPPORTED},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(renderer.SaveScreenshot(files.PathOf(c.name).c_str())) << c.name;
        EXPECT_EQ(GetLastError(), c.error) << c.name;
    }
    EXPECT_TRUE(std::filesystem::is_fifo(files.PathOf("pipe.tga")));
    EXPECT_TRUE(std::filesystem::is_directory(files.PathOf("folder.tga")));
    EXPECT_FALSE(renderer.SaveScreenshot(nullptr));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
}

// A shot renamed into place is saved whatever forcing its folder to disk gives; where that
// failed (not merely a file system that cannot force folders), the last error says so.
TEST_F(RendererScreenshot, AShotInPlaceIsSavedAndSaysWhenItsFolderCouldNotBeForcedToDisk)
{
    Start(2, 2);
    renderer.EndScene();
    renderer.Present(0, 0);
    const struct {
        int error;
        DWORD lastError;
    } cases[] = {{0, ERROR_SUCCESS}, {EINVAL, ERROR_SUCCESS}, {EIO, ERROR_LOST_WRITEBEHIND_DATA}};
    for (const auto& c : cases) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        plat::test::SetFolderSyncError(c.error);
        const bool saved = renderer.SaveScreenshot(files.PathOf("shot.tga").c_str());
        plat::test::SetFolderSyncError(0);
        EXPECT_TRUE(saved) << c.error;
        EXPECT_EQ(GetLastError(), c.lastError) << c.error;
        EXPECT_TRUE(files.Exists("shot.tga")) << c.error;
    }
}

// A run killed while it saves a shot leaves the shot before it whole, or no file at all; the
// next shot of that name removes the temporary file the killed one left.
TEST(RendererScreenshotFile, AShotKilledMidwayLeavesTheOldFileOrNone)
{
    TempFolder folder;
    const std::string path = folder.PathOf("shot1.tga");
    const int width = 640, height = 480;
    const size_t fileSize = 18 + size_t(width) * size_t(height) * 3;
    std::mt19937 random(31);
    for (int attempt = 0; attempt < 10; ++attempt) {
        int report[2];
        ASSERT_EQ(pipe(report), 0);
        pid_t child = StartChild([&] {
            close(report[0]);
            for (uint16_t round = 1;; ++round) {
                // One colour a shot, so that a file mixing two shots shows.
                std::vector<uint16_t> pixels(size_t(width) * size_t(height), uint16_t(round * 0x0841u));
                if (!Renderer::WriteTgaFile(path.c_str(), pixels, width, height))
                    return 1;
                if (write(report[1], &round, sizeof round) != sizeof round)
                    return 2;
            }
        });
        ASSERT_GT(child, 0);
        close(report[1]);
        uint16_t done = 0;
        for (int rounds = int(random() % 3); rounds > 0 && read(report[0], &done, sizeof done) == sizeof done;
             --rounds) {
        }
        for (unsigned spin = random() % 5000; spin > 0; --spin)
            sched_yield();
        kill(child, SIGKILL);
        EXPECT_EQ(WaitForChild(child), -1) << "the child stopped by itself";
        close(report[0]);
        if (!folder.Exists("shot1.tga"))
            continue;
        const std::string file = folder.Read("shot1.tga");
        ASSERT_EQ(file.size(), fileSize) << "a torn shot after kill " << attempt;
        EXPECT_EQ(file.compare(18, 3, file, file.size() - 3, 3), 0) << "two shots in one file after kill " << attempt;
    }
    std::vector<uint16_t> pixels(4, 0xFFFF);
    ASSERT_TRUE(Renderer::WriteTgaFile(path.c_str(), pixels, 2, 2));
    size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder.Folder()))
        files += entry.is_regular_file() ? 1 : 0;
    EXPECT_EQ(files, 1u);
}
