// The Windows utilities: windows by title, versions, starting programs without a shell,
// resources, folders, access rights, waiting with messages, icons, regions and DIB palettes.
#include "win/WinUtils.h"
#include "support/Scoped.h"

#include "support/TempFolder.h"
#include "support/LogViewer.h"
#include "support/RecordingWindow.h"
#include "win/Registry.h"

#include "plat/directory.h"
#include "plat/process.h"
#include "plat/testhooks.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

namespace {

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line))
        lines.push_back(line);
    return lines;
}

// The helper program built next to the tests; the tests start it with commands such as "args",
// "exit" and "sleep".
const std::string kHelper = QV_TEST_DIR "/qvwinhelper";

// A program's path as a command line names it: in double quotes, as it may hold blanks.
std::string Quoted(const std::string& program)
{
    return "\"" + program + "\"";
}

// A colour bitmap with the given pixels (row by row), for icons and regions.
HBITMAP MakeBitmap(int width, int height, const std::vector<COLORREF>& pixels)
{
    HDC screen = GetDC(nullptr);
    // The bitmap is made compatible with the screen DC rather than the memory DC, because a fresh
    // memory DC holds a one-pixel monochrome bitmap and would give a black-and-white result.
    HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
    ReleaseDC(nullptr, screen);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, bitmap);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            SetPixel(dc, x, y, pixels[static_cast<size_t>(y * width + x)]);
    // The old object is selected back before DeleteDC so that the bitmap is no longer selected
    // into any DC and can be selected elsewhere.
    SelectObject(dc, old);
    DeleteDC(dc);
    return bitmap;
}

COLORREF PixelOf(HBITMAP bitmap, int x, int y)
{
    // GetPixel works only through a DC, so the bitmap is selected into a temporary memory DC just
    // for this one read.
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, bitmap);
    COLORREF color = GetPixel(dc, x, y);
    SelectObject(dc, old);
    DeleteDC(dc);
    return color;
}

}  // namespace

TEST(WinUtils, TopLevelWindowsAndTitleParts)
{
    MessageRecorder recorder;
    HWND first = recorder.Create("Pimbleland Editor", 0, 0, 0, 10, 10);
    HWND second = recorder.Create("Log of Pimbleland", 0, 0, 0, 10, 10);
    // A child window with id 1 whose title also contains "Pimbleland". It is not top-level, so the
    // title search must skip it.
    recorder.Create("Pimbleland child", WS_CHILD, 0, 0, 5, 5, first, 1);
    std::list<HWND> windows = CWinUtils::GetTopLevelWindows();
    EXPECT_NE(std::find(windows.begin(), windows.end(), first), windows.end());
    EXPECT_EQ(CWinUtils::FindWindowByTitlePart("Pimbleland"), second);  // the topmost first
    EXPECT_EQ(CWinUtils::FindWindowByTitlePart("Editor"), first);
    // The title match is case-sensitive: "editor" does not match "Pimbleland Editor".
    EXPECT_EQ(CWinUtils::FindWindowByTitlePart("editor"), nullptr);
    EXPECT_EQ(CWinUtils::FindWindowByTitlePart("child"), nullptr);
}

TEST(WinUtils, VersionsAreComparedAsOneNumber)
{
    // Each of the four parts fills 16 bits from the most significant end; for example 881 is
    // 0x0371 in the lowest part.
    EXPECT_EQ(CWinUtils::MakeVersion(4, 8, 1, 881), 0x0004000800010371ull);
    struct Case {
        DWORD ls, ms, otherLs, otherMs;
        int expected;
    };
    // The cases show that the most significant word decides first and that both words compare
    // unsigned: ms 4 below 5 gives -1 even with ls 0xFFFFFFFF, and 0x80000000 is above 0x7FFFFFFF.
    const Case cases[] = {
        {1, 5, 1, 5, 0},
        {2, 5, 1, 5, 1},
        {0xFFFFFFFFu, 4, 0, 5, -1},
        {0, 0x80000000u, 0xFFFFFFFFu, 0x7FFFFFFFu, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CWinUtils::CompareVersion(c.ls, c.ms, c.otherLs, c.otherMs), c.expected);
    DWORD version[2] = {7, 7};
    EXPECT_EQ(CWinUtils::GetFileVersion(nullptr, version), E_INVALIDARG);
    EXPECT_EQ(CWinUtils::GetFileVersion(kHelper.c_str(), nullptr), E_INVALIDARG);
    // Both arguments are present, so the call gets past the argument checks and fails at reading
    // the version data instead.
    EXPECT_EQ(CWinUtils::GetFileVersion(kHelper.c_str(), version), E_FAIL);  // files carry no version data here
    EXPECT_EQ(CWinUtils::GetDirectXVersion(), 0);
    EXPECT_EQ(CWinUtils::GetWindowsVersion(), 0);
    int major = -1;
    EXPECT_FALSE(
        CWinUtils::GetFileVersionFromResource(GetModuleHandleA(nullptr), 1, &major, nullptr, nullptr, nullptr));
    // The failed lookup leaves the output untouched at -1.
    EXPECT_EQ(major, -1);
}

TEST(WinUtils, BrowserVersionComesFromTheRegistry)
{
    TempFolder config;
    ScopedRegistryFolder registry(config.Folder());
    // With nothing written yet, the result is 0.
    EXPECT_EQ(CWinUtils::GetIEVersion(), 0);
    RegSetString(HKEY_LOCAL_MACHINE, "SOFTWARE\\Microsoft\\Internet Explorer", "IVer", "103");
    EXPECT_EQ(CWinUtils::GetIEVersion(), 3);
    RegSetString(HKEY_LOCAL_MACHINE, "SOFTWARE\\Microsoft\\Internet Explorer", "IVer", "101");
    EXPECT_EQ(CWinUtils::GetIEVersion(), 2);
    RegSetString(HKEY_LOCAL_MACHINE, "SOFTWARE\\Microsoft\\Internet Explorer", "Version", "6.0.2900.2180");
    // Once "Version" is set, its leading 6 is the result, no longer the value derived from "IVer".
    EXPECT_EQ(CWinUtils::GetIEVersion(), 6);
}

TEST(WinUtils, ProgramsGetTheirArgumentsUnchangedAndTheirFolder)
{
    TempFolder work;
    std::string folder = work.PathOf("run dir");
    std::filesystem::create_directories(folder);
    // The helper is reached through a link whose name and folder both contain blanks, so the
    // quoting of the program path must survive.
    std::filesystem::create_symlink(kHelper, folder + "/qv helper");
    std::string out = work.PathOf("args.txt");
    // The arguments contain shell characters (semicolon, quotes, $, backticks, backslashes). The
    // expected lines show that each reaches the program as written, as no shell would pass them.
    std::string line = "\"" + folder + "/qv helper\" args \"" + out +
                       "\" \"two words\" semi;colon 'single' \\\"quoted\\\" $HOME `date` a\\\\b";
    DWORD exitCode = 0;
    ASSERT_TRUE(CWinUtils::RunProgramAndWait(line.c_str(), &exitCode, SW_SHOW));
    EXPECT_EQ(exitCode, 7u);
    std::vector<std::string> seen = Lines(work.Read("args.txt"));
    // The helper writes its working folder first, and that folder is the program's own folder. It
    // is compared after canonicalisation so that both sides name the folder in the same form.
    std::vector<std::string> expected = {std::filesystem::canonical(folder).string(),
                                         "two words",
                                         "semi;colon",
                                         "'single'",
                                         "\"quoted\"",
                                         "$HOME",
                                         "`date`",
                                         "a\\\\b"};
    EXPECT_EQ(seen, expected);

    // Without quotes the program ends at the first blank; ".exe" may be left off on disk. The
    // helper's folder may hold blanks of its own, so it is named from inside that folder.
    {
        ScopedWorkingFolder inHelpersFolder(QV_TEST_DIR);
        ASSERT_TRUE(CWinUtils::RunProgramAndWait("qvwinhelper.exe exit 7", &exitCode, SW_SHOW));
        EXPECT_EQ(exitCode, 7u);
        EXPECT_TRUE(CWinUtils::RunProgram("qvwinhelper exit 0", SW_SHOW));
    }
    // A program that does not exist gives false instead of a launch.
    EXPECT_FALSE(CWinUtils::RunProgram(Quoted(work.PathOf("nothing")).append(" x").c_str(), SW_SHOW));
    EXPECT_FALSE(CWinUtils::RunProgramAndWait(nullptr, &exitCode, SW_SHOW));
}

TEST(WinUtils, WaitingForAProgramEndsAtEndOfSessionOrQuit)
{
    DWORD exitCode = 0;
    // WM_ENDSESSION is queued before the wait starts. The wait returns when it meets the message,
    // while the helper is still sleeping, so the exit code is STILL_ACTIVE.
    PostMessageA(nullptr, WM_ENDSESSION, 1, 0);
    ASSERT_TRUE(CWinUtils::RunProgramAndWait(Quoted(kHelper).append(" sleep 300").c_str(), &exitCode, SW_SHOW));
    EXPECT_EQ(exitCode, static_cast<DWORD>(STILL_ACTIVE));

    // A quit message met while waiting is given back to the program's own loop.
    PostQuitMessage(4);
    ASSERT_TRUE(CWinUtils::RunProgramAndWait(Quoted(kHelper).append(" sleep 300").c_str(), &exitCode, SW_SHOW));
    EXPECT_EQ(exitCode, static_cast<DWORD>(STILL_ACTIVE));
    MSG message;
    ASSERT_TRUE(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(message.message, static_cast<UINT>(WM_QUIT));
    EXPECT_EQ(message.wParam, 4u);
}

TEST(WinUtils, WaitWithMessagesHandlesMessagesUntilTheTimeIsUp)
{
    // On the fake clock the 100 ms wait ends without real delay.
    ScopedFakeClock clock;
    MessageRecorder recorder;
    HWND window = recorder.Create("waiting", 0, 0, 0, 10, 10);
    PostMessageA(window, WM_USER, 0, 0);
    EXPECT_TRUE(CWinUtils::WaitWithMessages(100));
    // The posted message was dispatched to the window during the wait.
    EXPECT_EQ(recorder.Count(WM_USER), 1u);
    // A zero wait returns at once and still counts as success.
    EXPECT_TRUE(CWinUtils::WaitWithMessages(0));

    PostMessageA(window, WM_USER, 0, 0);
    PostQuitMessage(9);
    // A queued WM_QUIT stops the wait early and makes it return false.
    EXPECT_FALSE(CWinUtils::WaitWithMessages(100));
    MSG message;
    ASSERT_TRUE(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE));  // posted again
    EXPECT_EQ(message.message, static_cast<UINT>(WM_QUIT));
    EXPECT_EQ(message.wParam, 9u);
}

TEST(WinUtils, ResourcesAndTheFolderDialogAreAbsent)
{
    // The test program has no string, stream or folder-dialog resources, so each lookup gives an
    // empty or invalid result.
    EXPECT_EQ(CWinUtils::LoadString(1), "");
    EXPECT_EQ(CWinUtils::LoadStringByLanguage(1, 0x0409), "");
    MemoryStream stream = CWinUtils::LoadResourceStream(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(1),
                                                        MAKEINTRESOURCEA(10));
    EXPECT_FALSE(stream.IsGood());
    EXPECT_EQ(CWinUtils::BrowseForFolder(nullptr, "Choose"), "");
    // Every occurrence of the character is removed, not only the first: three blanks go.
    EXPECT_EQ(CWinUtils::RemoveChar("1, 0, 2, 3", ' '), "1,0,2,3");
}

TEST(WinUtils, CreateSubDirMakesEveryMissingFolder)
{
    TempFolder work;
    char before[260];
    GetCurrentDirectoryA(sizeof before, before);
    // Forward and backward slashes are both taken as separators, and each missing level from "a"
    // to "c" is created.
    EXPECT_TRUE(CWinUtils::CreateSubDir(work.PathOf("a/b\\c")));
    EXPECT_TRUE(std::filesystem::is_directory(work.PathOf("a/b/c")));
    EXPECT_TRUE(CWinUtils::CreateSubDir(work.PathOf("a/b/d/")));
    EXPECT_TRUE(std::filesystem::is_directory(work.PathOf("a/b/d")));
    // Surrounding double quotes are stripped before the path is split.
    EXPECT_TRUE(CWinUtils::CreateSubDir("\"" + work.PathOf("quoted/x") + "\""));
    EXPECT_TRUE(std::filesystem::is_directory(work.PathOf("quoted/x")));
    char after[260];
    GetCurrentDirectoryA(sizeof after, after);
    // CreateSubDir may change the working folder while it runs, but it must restore it before
    // returning.
    EXPECT_STREQ(after, before);

    LogViewer viewer;
    work.Write("file", "not a folder");
    EXPECT_FALSE(CWinUtils::CreateSubDir(work.PathOf("file/inside")));
    // The log names the first level that could not be created, which is the existing file, not the
    // full requested path.
    EXPECT_EQ(viewer.Last(), "CWinUtils::CreateSubDir  Failed to create directory " + work.PathOf("file") + " (b7)");
    GetCurrentDirectoryA(sizeof after, after);
    EXPECT_STREQ(after, before);
}

TEST(WinUtils, CreateSubDirFromALongWorkingFolderAndWithRelativePaths)
{
    TempFolder work;
    std::string original = std::filesystem::current_path().string();
    // 120 + 1 + 120 + 1 + 60 characters below the temporary folder guarantee a working folder of
    // at least 260 characters, beyond the 260-byte buffers used earlier.
    std::string deep = work.PathOf(std::string(120, 'd') + "/" + std::string(120, 'e') + "/" + std::string(60, 'f'));
    std::filesystem::create_directories(deep);
    ASSERT_GE(deep.size(), 260u);
    ASSERT_TRUE(SetCurrentDirectoryA(deep.c_str()));
    EXPECT_TRUE(CWinUtils::CreateSubDir(work.PathOf("x/y")));
    EXPECT_TRUE(std::filesystem::is_directory(work.PathOf("x/y")));
    // Even from such a long working folder, the original folder is restored afterwards.
    EXPECT_EQ(std::filesystem::current_path().string(), deep);  // the working folder is back

    ASSERT_TRUE(SetCurrentDirectoryA(work.Folder().c_str()));
    std::filesystem::create_directories(work.PathOf("ab/cd"));
    // Relative paths are resolved from the working folder, whether some of their levels already
    // exist or none do.
    EXPECT_TRUE(CWinUtils::CreateSubDir("ab/cd/ef"));  // its first parts exist
    EXPECT_TRUE(std::filesystem::is_directory(work.PathOf("ab/cd/ef")));
    EXPECT_TRUE(CWinUtils::CreateSubDir("g\\hi/j"));  // nothing of it exists
    EXPECT_TRUE(std::filesystem::is_directory(work.PathOf("g/hi/j")));
    EXPECT_EQ(std::filesystem::current_path().string(), work.Folder());
    SetCurrentDirectoryA(original.c_str());
}

TEST(WinUtils, OnlyAnEnabledAdministratorsGroupCounts)
{
    plat::test::SetUserRights(2);
    EXPECT_TRUE(CWinUtils::IsAdministrator());
    // Group membership alone is not enough; the group must also be enabled for checks that grant
    // access.
    plat::test::SetUserRights(1);  // a member whose group is there only for denying
    EXPECT_FALSE(CWinUtils::IsAdministrator());
    plat::test::SetUserRights(0);
    EXPECT_FALSE(CWinUtils::IsAdministrator());
    plat::test::SetUserRights(-1);
}

TEST(WinUtils, IconsFromBitmapsWithATransparentColour)
{
    const COLORREF key = RGB(255, 0, 255), red = RGB(200, 0, 0), black = RGB(0, 0, 0);
    HBITMAP picture = MakeBitmap(2, 2, {key, red, black, key});
    ICONINFO info;
    HDC screen = GetDC(nullptr);
    ASSERT_TRUE(CWinUtils::CreateIconBitmaps(screen, picture, &info, key));
    // In the mask, white marks a transparent pixel (the key colour) and black marks a visible one.
    EXPECT_EQ(PixelOf(info.hbmMask, 0, 0), RGB(255, 255, 255));
    EXPECT_EQ(PixelOf(info.hbmMask, 1, 0), black);
    EXPECT_EQ(PixelOf(info.hbmColor, 0, 0), black);  // transparent pixels turn black
    EXPECT_EQ(PixelOf(info.hbmColor, 1, 0), red);
    DIBSECTION section;
    // A full DIBSECTION size from GetObjectA shows that the colour bitmap is a DIB section and not
    // a device-dependent bitmap.
    EXPECT_EQ(GetObjectA(info.hbmColor, sizeof section, &section), static_cast<int>(sizeof section));  // a DIB section
    DeleteObject(info.hbmMask);
    DeleteObject(info.hbmColor);

    HICON icon = CWinUtils::CreateIconFromBitmap(screen, picture, key);
    ASSERT_NE(icon, nullptr);
    HICON grey = CWinUtils::CreateGreyIcon(icon, false);
    HICON flat = CWinUtils::CreateGreyIcon(icon, true);
    ASSERT_NE(grey, nullptr);
    ICONINFO greyInfo, flatInfo;
    ASSERT_TRUE(GetIconInfo(grey, &greyInfo));
    ASSERT_TRUE(GetIconInfo(flat, &flatInfo));
    // The grey level is weighted by channel, and red is the only channel set: 0.299 × 200 = 59.8,
    // truncated to 59.
    int level = static_cast<int>(0.299 * 200);
    EXPECT_EQ(PixelOf(greyInfo.hbmColor, 1, 0), RGB(level, level, level));
    // The flat variant paints every visible pixel with one mid grey, whatever its colour.
    EXPECT_EQ(PixelOf(flatInfo.hbmColor, 1, 0), RGB(128, 128, 128));
    EXPECT_EQ(PixelOf(greyInfo.hbmColor, 0, 1), black);  // black stays black
    for (ICONINFO* each : {&greyInfo, &flatInfo}) {
        DeleteObject(each->hbmMask);
        DeleteObject(each->hbmColor);
    }
    // A null icon gives a null result instead of a crash.
    EXPECT_EQ(CWinUtils::CreateGreyIcon(nullptr, false), nullptr);
    DestroyIcon(icon);
    DestroyIcon(grey);
    DestroyIcon(flat);
    ReleaseDC(nullptr, screen);
    DeleteObject(picture);
}

TEST(WinUtils, BitmapToRegionCoversEveryOpaquePixel)
{
    // A checkerboard of 100 x 60: 3000 single-pixel runs, more than one batch of 2000.
    const int width = 100, height = 60;
    std::vector<COLORREF> pixels;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            pixels.push_back((x + y) % 2 ? RGB(0, 0, 255) : RGB(10, 20, 30));
    HBITMAP board = MakeBitmap(width, height, pixels);
    HRGN region = CWinUtils::BitmapToRegion(board, 0x0000FF);  // blue, as the DIB stores it
    ASSERT_NE(region, nullptr);
    int inside = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            bool expected = (x + y) % 2 == 0;
            if (PtInRegion(region, x, y) != (expected ? TRUE : FALSE))
                ADD_FAILURE() << x << "," << y;
            inside += expected;
        }
    // Half of the 100 × 60 = 6000 pixels are opaque, which gives 3000.
    EXPECT_EQ(inside, 3000);
    RECT box;
    EXPECT_EQ(GetRgnBox(region, &box), COMPLEXREGION);
    // The box reaches the full size because the corner pixel (99, 59) has an even sum and is
    // therefore opaque.
    EXPECT_EQ(box.right, width);
    EXPECT_EQ(box.bottom, height);
    DeleteObject(region);

    HBITMAP empty = MakeBitmap(3, 3, std::vector<COLORREF>(9, RGB(0, 0, 255)));
    region = CWinUtils::BitmapToRegion(empty, 0x0000FF);
    ASSERT_NE(region, nullptr);
    // A bitmap with no opaque pixel still yields a region, but an empty one.
    EXPECT_EQ(GetRgnBox(region, &box), NULLREGION);
    DeleteObject(region);
    EXPECT_EQ(CWinUtils::BitmapToRegion(nullptr, 0), nullptr);
    DeleteObject(board);
    DeleteObject(empty);
}

TEST(WinUtils, DibPaletteSizes)
{
    BITMAPINFOHEADER info{};
    info.biSize = sizeof info;
    info.biBitCount = 8;
    // 8 bits with biClrUsed at 0 means 256 entries of 4 bytes each, 1024 in total. A non-zero
    // biClrUsed overrides that count: 10 entries give 40 bytes.
    EXPECT_EQ(CWinUtils::DIBPaletteSize(&info), 1024);
    info.biClrUsed = 10;
    EXPECT_EQ(CWinUtils::DIBColourCount(&info), 10);
    EXPECT_EQ(CWinUtils::DIBPaletteSize(&info), 40);
    info.biClrUsed = 0;
    info.biBitCount = 24;
    // 24 bits per pixel carry no palette, so the size is 0.
    EXPECT_EQ(CWinUtils::DIBPaletteSize(&info), 0);
    BITMAPCOREHEADER core{};
    core.bcSize = sizeof core;
    core.bcBitCount = 4;
    // The core header is recognised by its size. Its entries are 3 bytes, so 4 bits give 16 × 3 =
    // 48.
    EXPECT_EQ(CWinUtils::DIBPaletteSize(&core), 48);
    core.bcBitCount = 1;
    EXPECT_EQ(CWinUtils::DIBColourCount(&core), 2);
}
