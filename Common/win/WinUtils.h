// CWinUtils: free-standing helpers around windows, folders, programs, resources, versions,
// access rights, icons, regions and device-independent bitmaps. No state of their own; the
// handles they return belong to the caller.
#pragma once

#include "io/MemoryStream.h"

#include "plat/com.h"
#include "plat/gdi.h"

#include <cstdint>
#include <list>
#include <string>

class CWinUtils {
public:
    // Every top-level window, in EnumWindows order.
    static std::list<HWND> GetTopLevelWindows();
    // The first top-level window whose title contains part (case-sensitive); null when none.
    static HWND FindWindowByTitlePart(const char* part);
    // A grey copy of an icon (all non-black pixels grey, 128 when flat); null on failure.
    static HICON CreateGreyIcon(HICON icon, bool flat);
    static int GetIEVersion();
    // version[1] = dwFileVersionMS, version[0] = dwFileVersionLS of the file's version data.
    static HRESULT GetFileVersion(const char* path, DWORD version[2]);
    static uint64_t MakeVersion(WORD a, WORD b, WORD c, WORD d);
    // 1, 0 or -1 as ms:ls is greater than, equal to or less than otherMs:otherLs.
    static int CompareVersion(DWORD ls, DWORD ms, DWORD otherLs, DWORD otherMs);
    static int GetDirectXVersion();
    // Starts the program of the command line in the program's folder; the whole line is its
    // arguments.
    static bool RunProgram(const char* commandLine, WORD show);
    // The same, then waits for its end while handling this program's messages.
    static bool RunProgramAndWait(const char* commandLine, DWORD* exitCode, WORD show);
    // String resource id of the program's module in one language; empty when missing.
    static std::string LoadStringByLanguage(UINT id, WORD language);
    // In the user's default language, else in the neutral one.
    static std::string LoadString(UINT id);
    static int GetWindowsVersion();
    // The "FileVersion" text of a version resource split into four numbers.
    static bool GetFileVersionFromResource(HINSTANCE instance, WORD id, int* major, int* minor, int* build,
                                           int* revision);
    static std::string RemoveChar(const std::string& text, char c);
    // Mask and colour bitmaps for an icon made of bitmap; pixels of the transparent colour
    // are transparent. Always true.
    static bool CreateIconBitmaps(HDC dc, HBITMAP bitmap, ICONINFO* info, COLORREF transparent);
    static HICON CreateIconFromBitmap(HDC dc, HBITMAP bitmap, COLORREF transparent);
    // The region of the bitmap's pixels that differ from transparent (0x00RRGGBB).
    static HRGN BitmapToRegion(HBITMAP bitmap, DWORD transparent);
    // Creates every missing folder of the path, logging the one that cannot be made.
    static bool CreateSubDir(const std::string& path);
    // The folder chosen in a folder dialog, ending in a backslash; empty when cancelled.
    static std::string BrowseForFolder(HWND owner, const char* title);
    // A read stream over a resource's bytes; empty when the resource is missing.
    static MemoryStream LoadResourceStream(HINSTANCE instance, const char* name, const char* type);
    static bool IsAdministrator();
    // Waits, handling this program's messages; false when a quit message came (it is posted again).
    static bool WaitWithMessages(DWORD milliseconds);
    // Colours of the palette of a DIB whose header (BITMAPINFOHEADER, or a longer one of that
    // kind, or BITMAPCOREHEADER) is given.
    static WORD DIBColourCount(const void* header);
    // Bytes of that palette: 4 per colour after a 40-byte header, 3 after the 12-byte core one.
    static WORD DIBPaletteSize(const void* header);
};
