// The Windows utilities.
#include "win/WinUtils.h"

#include "core/Log.h"
#include "text/StringConversion.h"
#include "win/Registry.h"

#include "plat/directory.h"
#include "plat/error.h"
#include "plat/file.h"
#include "plat/heap.h"
#include "plat/locale.h"
#include "plat/message.h"
#include "plat/process.h"
#include "plat/resource.h"
#include "plat/security.h"
#include "plat/shell.h"
#include "plat/time.h"
#include "plat/version.h"

#include <cstdio>
#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

namespace {

// Collects each window handle into the list passed through list. Returning TRUE keeps the
// enumeration going.
BOOL CALLBACK CollectWindow(HWND window, LPARAM list)
{
    reinterpret_cast<std::list<HWND>*>(list)->push_back(window);
    return TRUE;
}

bool IsSeparator(char c)
{
    return c == '\\' || c == '/';
}

// The program named at the start of a command line: quoted, or up to the first blank.
std::string ProgramOf(const std::string& commandLine)
{
    // A quoted program ends at the closing quote. Without a closing quote, the rest of the line
    // counts.
    if (!commandLine.empty() && commandLine[0] == '"') {
        size_t close = commandLine.find('"', 1);
        return commandLine.substr(1, close == std::string::npos ? std::string::npos : close - 1);
    }
    // An unquoted program ends at the first blank: "run.exe -x" gives "run.exe".
    size_t blank = commandLine.find(' ');
    return blank == std::string::npos ? commandLine : commandLine.substr(0, blank);
}

// The program's folder without its last separator; a drive ("C:") keeps it.
std::string FolderOf(const std::string& program)
{
    // "dir\run.exe" gives "dir" and "C:\run.exe" gives "C:\". A bare "run.exe" gives "", which
    // means the current directory.
    std::string folder = program;
    while (!folder.empty() && !IsSeparator(folder.back()))
        folder.pop_back();
    if (!folder.empty())
        folder.pop_back();
    if (folder.size() == 2 && folder[1] == ':')
        folder += '\\';
    return folder;
}

bool StartProgram(const char* commandLine, WORD show, DWORD flags, PROCESS_INFORMATION* process)
{
    // A null command line starts nothing.
    if (!commandLine)
        return false;
    std::string line = commandLine;
    // The program name is passed as the application name separately, so a path with blanks must be
    // quoted in the command line.
    std::string program = ProgramOf(line);
    std::string folder = FolderOf(program);
    STARTUPINFOA startup;
    std::memset(&startup, 0, sizeof startup);
    startup.cb = 68;
    startup.wShowWindow = show;
    // CreateProcessA may write into its command-line buffer, so it gets a terminated copy of its
    // own.
    std::vector<char> writable(line.begin(), line.end());
    writable.push_back(0);
    // A program without a folder starts in the current directory.
    return CreateProcessA(program.c_str(), writable.data(), nullptr, nullptr, FALSE, flags, nullptr,
                          folder.empty() ? nullptr : folder.c_str(), &startup, process) != FALSE;
}

// Reads the fixed version words of a file; false when it has none.
bool FileVersionWords(const std::string& path, DWORD* ms, DWORD* ls)
{
    // GetFileVersion stores the low word pair at index 0 and the high pair at index 1.
    DWORD version[2];
    if (CWinUtils::GetFileVersion(path.c_str(), version) != S_OK)
        return false;
    *ms = version[1];
    *ls = version[0];
    return true;
}

}  // namespace

std::list<HWND> CWinUtils::GetTopLevelWindows()
{
    std::list<HWND> windows;
    // Fills the list synchronously, so it is complete when EnumWindows returns.
    EnumWindows(&CollectWindow, reinterpret_cast<LPARAM>(&windows));
    return windows;
}

HWND CWinUtils::FindWindowByTitlePart(const char* part)
{
    if (!part)
        return nullptr;
    // Takes the first match in enumeration order. The test is case-sensitive and sees at most 259
    // characters of each title.
    for (HWND window : GetTopLevelWindows()) {
        char title[260] = {};
        GetWindowTextA(window, title, sizeof title);
        if (std::strstr(title, part))
            return window;
    }
    return nullptr;
}

HICON CWinUtils::CreateGreyIcon(HICON icon, bool flat)
{
    ICONINFO info;
    // GetIconInfo hands back mask and color bitmaps that this function must delete; that happens
    // on every path below.
    if (!GetIconInfo(icon, &info))
        return nullptr;
    // The screen DC serves only as a model for the two memory DCs.
    HDC screen = GetDC(GetDesktopWindow());
    HDC source = screen ? CreateCompatibleDC(screen) : nullptr;
    HDC target = screen ? CreateCompatibleDC(screen) : nullptr;
    HICON grey = nullptr;
    BITMAP shape;
    // Only color icons have hbmColor. A monochrome icon yields a null result.
    if (screen && source && target && info.hbmColor && GetObjectA(info.hbmColor, sizeof shape, &shape)) {
        // An icon's hotspot is its centre, so twice the hotspot gives its size: a hotspot at 16,16
        // gives 32×32.
        int width = static_cast<int>(2 * info.xHotspot), height = static_cast<int>(2 * info.yHotspot);
        HBITMAP greyBitmap = CreateBitmap(width, height, shape.bmPlanes, shape.bmBitsPixel, nullptr);
        if (greyBitmap) {
            HGDIOBJ oldSource = SelectObject(source, info.hbmColor);
            HGDIOBJ oldTarget = SelectObject(target, greyBitmap);
            BitBlt(target, 0, 0, width, height, source, 0, 0, SRCCOPY);
            for (int y = 0; y < height; ++y) {
                for (int x = 0; x < width; ++x) {
                    COLORREF color = GetPixel(target, x, y);
                    // Pure black pixels keep their color.
                    if (color == 0)
                        continue;  // black stays black
                    // Flat mode paints every other pixel mid grey at 128. Otherwise the brightness
                    // uses the luminance weights, so pure red 255 gives about 76.
                    int level = flat ? 128
                                     : static_cast<int>(0.299 * GetRValue(color) + 0.587 * GetGValue(color) +
                                                        0.114 * GetBValue(color));
                    SetPixel(target, x, y, RGB(level, level, level));
                }
            }
            // The bitmaps must be deselected before they are used in the icon or deleted.
            SelectObject(source, oldSource);
            SelectObject(target, oldTarget);
            // The grey icon reuses the original mask and hotspot.
            ICONINFO made{TRUE, info.xHotspot, info.yHotspot, info.hbmMask, greyBitmap};
            grey = CreateIconIndirect(&made);
            DeleteObject(greyBitmap);
        }
    }
    if (info.hbmMask)
        DeleteObject(info.hbmMask);
    if (info.hbmColor)
        DeleteObject(info.hbmColor);
    if (source)
        DeleteDC(source);
    if (target)
        DeleteDC(target);
    if (screen)
        ReleaseDC(GetDesktopWindow(), screen);
    return grey;
}

int CWinUtils::GetIEVersion()
{
    char text[260];
    // A "Version" value wins, and its leading number is the result.
    if (RegGetString(HKEY_LOCAL_MACHINE, "SOFTWARE\\Microsoft\\Internet Explorer", "Version", text))
        return StringToInt(text, 10);
    // Without "Version", the older "IVer" value is mapped: 100 gives 1, 101 or 102 gives 2, 103
    // gives 3, and anything else gives 0.
    if (RegGetString(HKEY_LOCAL_MACHINE, "SOFTWARE\\Microsoft\\Internet Explorer", "IVer", text) && text[0]) {
        unsigned int value = StringToUInt(text, 10);
        if (value == 103)
            return 3;
        if (value == 101 || value == 102)
            return 2;
        if (value == 100)
            return 1;
        return 0;
    }
    return 0;
}

HRESULT CWinUtils::GetFileVersion(const char* path, DWORD version[2])
{
    if (!path || !version)
        return E_INVALIDARG;
    DWORD handle = 0;
    // A size of 0 means the file has no version resource, or cannot be read.
    DWORD size = GetFileVersionInfoSizeA(path, &handle);
    if (size == 0)
        return E_FAIL;
    // Allocation failure is reported as E_OUTOFMEMORY instead of throwing.
    std::unique_ptr<unsigned char[]> block(new (std::nothrow) unsigned char[size]);
    if (!block)
        return E_OUTOFMEMORY;
    void* fixed = nullptr;
    UINT length = 0;
    // The root query "\" yields the fixed file info. A block shorter than VS_FIXEDFILEINFO is
    // rejected.
    if (!GetFileVersionInfoA(path, handle, size, block.get()) || !VerQueryValueA(block.get(), "\\", &fixed, &length) ||
        !fixed || length < sizeof(VS_FIXEDFILEINFO))
        return E_FAIL;
    const VS_FIXEDFILEINFO* info = static_cast<const VS_FIXEDFILEINFO*>(fixed);
    version[1] = info->dwFileVersionMS;
    version[0] = info->dwFileVersionLS;
    return S_OK;
}

uint64_t CWinUtils::MakeVersion(WORD a, WORD b, WORD c, WORD d)
{
    // Packs four 16-bit parts with the first most significant: 4,6,0,318 gives 0x000400060000013E.
    return (static_cast<uint64_t>(a) << 48) | (static_cast<uint64_t>(b) << 32) | (static_cast<uint64_t>(c) << 16) | d;
}

int CWinUtils::CompareVersion(DWORD ls, DWORD ms, DWORD otherLs, DWORD otherMs)
{
    uint64_t version = (static_cast<uint64_t>(ms) << 32) | ls;
    uint64_t other = (static_cast<uint64_t>(otherMs) << 32) | otherLs;
    return version > other ? 1 : version < other ? -1 : 0;
}

int CWinUtils::GetDirectXVersion()
{
    char system[260];
    if (!GetSystemDirectoryA(system, sizeof system))
        return 0;
    // The same four-part layout as MakeVersion's arguments.
    struct Version {
        WORD a, b, c, d;
    };
    struct Test {
        const char* file;
        Version least;
        bool onlyMajor4;      // the first bound holds only for files of major version 4
        Version leastMajor5;  // a second bound for files of major version 5, when a != 0
        int result;
    };
    static const Test kTests[] = {
        {"\\ddraw.dll", {4, 2, 0, 95}, false, {0, 0, 0, 0}, 0x100},
        {"\\ddraw.dll", {4, 3, 0, 1096}, false, {0, 0, 0, 0}, 0x200},
        {"\\ddraw.dll", {4, 4, 0, 68}, false, {0, 0, 0, 0}, 0x300},
        {"\\d3drg8x.dll", {4, 4, 0, 70}, false, {0, 0, 0, 0}, 0x301},
        {"\\ddraw.dll", {4, 5, 0, 155}, false, {0, 0, 0, 0}, 0x500},
        {"\\ddraw.dll", {4, 6, 0, 318}, false, {0, 0, 0, 0}, 0x600},
        {"\\ddraw.dll", {4, 6, 0, 436}, false, {0, 0, 0, 0}, 0x601},
        {"\\dplayx.dll", {4, 6, 3, 518}, false, {0, 0, 0, 0}, 0x602},
        {"\\ddraw.dll", {4, 7, 0, 700}, false, {5, 0, 2180, 1}, 0x700},
        {"\\dinput.dll", {4, 7, 0, 716}, false, {0, 0, 0, 0}, 0x701},
        {"\\ddraw.dll", {4, 8, 0, 400}, true, {5, 1, 2258, 400}, 0x800},
        {"\\d3d8.dll", {4, 8, 1, 881}, true, {5, 1, 2600, 881}, 0x801},
        {"\\d3d8.dll", {4, 8, 1, 901}, true, {5, 1, 2600, 901}, 0x802},
        {"\\mpg2splt.ax", {6, 3, 1, 885}, false, {0, 0, 0, 0}, 0x803},
        {"\\dpnet.dll", {4, 9, 0, 134}, true, {5, 2, 3677, 134}, 0x804},
    };
    // Splits the packed bound back into the high and low words that CompareVersion expects.
    auto atLeast = [](DWORD ms, DWORD ls, const Version& bound) {
        uint64_t least = MakeVersion(bound.a, bound.b, bound.c, bound.d);
        return CompareVersion(ls, ms, static_cast<DWORD>(least), static_cast<DWORD>(least >> 32)) >= 0;
    };
    int result = 0;
    // Every row is tried in table order, and each passing row overwrites the result. The last
    // passing row wins, not the largest number. Rows whose file has no readable version are
    // skipped.
    for (const Test& test : kTests) {
        DWORD ms, ls;
        if (!FileVersionWords(std::string(system) + test.file, &ms, &ls))
            continue;
        // The major part is the top 16 bits of the high word.
        DWORD major = ms >> 16;
        bool passes = (!test.onlyMajor4 || major == 4) && atLeast(ms, ls, test.least);
        // A file of major version 5 may pass through the second bound instead. For example, a
        // d3d8.dll of 5.1.2600.881 passes row 0x801 even though it fails the major-4-only first
        // bound.
        if (test.leastMajor5.a && major == 5 && atLeast(ms, ls, test.leastMajor5))
            passes = true;
        if (passes)
            result = test.result;
    }
    // Any readable version of d3d9.dll overrides the whole table with 0x900.
    DWORD ms, ls;
    if (FileVersionWords(std::string(system) + "\\d3d9.dll", &ms, &ls))
        result = 0x900;
    return result;
}

bool CWinUtils::RunProgram(const char* commandLine, WORD show)
{
    PROCESS_INFORMATION process;
    if (!StartProgram(commandLine, show, 0, &process))
        return false;
    // The caller does not wait, so both handles are closed at once and the process keeps running.
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
    return true;
}

bool CWinUtils::RunProgramAndWait(const char* commandLine, DWORD* exitCode, WORD show)
{
    PROCESS_INFORMATION process;
    // The child gets its own console and process group.
    if (!StartProgram(commandLine, show, CREATE_NEW_CONSOLE | CREATE_NEW_PROCESS_GROUP, &process))
        return false;
    DWORD exit = STILL_ACTIVE;
    // Polls every 20 ms and handles at most one message per round while the child runs.
    do {
        Sleep(20);
        MSG message;
        if (PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE)) {
            // GetMessageA returns 0 only for WM_QUIT.
            if (GetMessageA(&message, nullptr, 0, 0) == 0) {
                // The quit message belongs to the program's own loop: give it back and stop waiting.
                PostQuitMessage(static_cast<int>(message.wParam));
                break;
            }
            // Messages meant for a dialog's controls are handled by the dialog's own navigation
            // first.
            if (IsDialogMessageA(GetParent(message.hwnd), &message))
                continue;
            // When the session ends, waiting stops while the child may still be running. The exit
            // code then stays STILL_ACTIVE.
            if (message.message == WM_ENDSESSION && message.wParam)
                break;
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
        // If the child has not finished, this leaves exit at STILL_ACTIVE and the loop goes on.
        GetExitCodeProcess(process.hProcess, &exit);
    } while (exit == STILL_ACTIVE);
    // Only the handles are closed. The process itself is never ended here.
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
    // The result is true even when waiting stopped early.
    if (exitCode)
        *exitCode = exit;
    return true;
}

std::string CWinUtils::LoadStringByLanguage(UINT id, WORD language)
{
    HMODULE module = GetModuleHandleA(nullptr);
    // Strings are stored in blocks of sixteen, and block n+1 holds ids 16n to 16n+15. Id 35 is
    // entry 3 of block 3.
    HRSRC block = FindResourceExA(module, RT_STRING, MAKEINTRESOURCEA(id / 16 + 1), language);
    if (!block)
        return "";
    HGLOBAL loaded = LoadResource(module, block);
    // The block is read byte by byte, little-endian, so no alignment is assumed.
    const unsigned char* bytes = static_cast<const unsigned char*>(LockResource(loaded));
    DWORD size = SizeofResource(module, block);
    std::string text;
    if (bytes) {
        // Sixteen entries, each a 16-bit length and that many UTF-16 units; read within the block.
        DWORD offset = 0;
        auto unitAt = [&](DWORD at) { return static_cast<WORD>(bytes[at] | (bytes[at + 1] << 8)); };
        // Walks the entries up to the wanted one, and stops early when the next length word would
        // not fit in the block.
        for (UINT entry = 0; entry <= id % 16 && offset + 2 <= size; ++entry) {
            WORD length = unitAt(offset);
            offset += 2;
            if (entry == id % 16) {
                // Each unit is read only while it fits inside the block, so a bad length cannot
                // read past the block.
                for (WORD i = 0; i < length && offset + 2 <= size; ++i, offset += 2) {
                    WORD unit = unitAt(offset);
                    text += static_cast<char>(unit <= 0xFF ? unit : '?');  // the narrow code page is ISO-8859-1
                }
            } else {
                // Skipped entries take 2 bytes per unit.
                offset += 2u * length;
            }
        }
    }
    FreeResource(loaded);
    return text;
}

std::string CWinUtils::LoadString(UINT id)
{
    std::string text = LoadStringByLanguage(id, GetUserDefaultLangID());
    // Falls back to language 0 when the user's language has no string, or only an empty one.
    if (text.empty())
        text = LoadStringByLanguage(id, 0);
    return text;
}

int CWinUtils::GetWindowsVersion()
{
    OSVERSIONINFOA info;
    std::memset(&info, 0, sizeof info);
    info.dwOSVersionInfoSize = sizeof info;
    if (!GetVersionExA(&info))
        return 0;
    DWORD major = info.dwMajorVersion, minor = info.dwMinorVersion;
    // Platform ids 0, 1 and 2 are the Win32s, Windows 9x and NT platform values. Each known major
    // and minor pair maps to its own small code. Unknown pairs give 0.
    switch (info.dwPlatformId) {
    case 0: return 1;
    case 1:
        if (major == 4 && minor == 10)
            return 3;
        if (major == 4 && minor == 90)
            return 4;
        return 0;
    case 2:
        if (major == 3 && minor == 51)
            return 5;
        if (major == 4 && minor == 0)
            return 6;
        if (major == 5 && minor == 0)
            return 7;
        if (major == 5 && minor == 1)
            return 8;
        if (major == 5 && minor == 2)
            return 9;
        if (major == 6 && minor == 0)
            return 10;
        if (major == 6 && minor == 1)
            return 11;
        // NT 6.2 and every later version report the same code 12.
        if ((major == 6 && minor >= 2) || major > 6)
            return 12;
        return 0;
    default: return 0;
    }
}

bool CWinUtils::GetFileVersionFromResource(HINSTANCE instance, WORD id, int* major, int* minor, int* build,
                                           int* revision)
{
    HRSRC resource = FindResourceA(instance, MAKEINTRESOURCEA(id), RT_VERSION);
    if (!resource)
        return false;
    HGLOBAL loaded = LoadResource(instance, resource);
    const unsigned char* bytes = static_cast<const unsigned char*>(LockResource(loaded));
    DWORD size = SizeofResource(instance, resource);
    // VerQueryValueA works on this writable, zero-filled copy. The copy is twice the resource's
    // size, not the locked resource itself.
    std::vector<unsigned char> copy(2 * static_cast<size_t>(size), 0);
    if (bytes && size)
        std::memcpy(copy.data(), bytes, size);
    struct Translation {
        WORD language;
        WORD codePage;
    };
    void* translations = nullptr;
    UINT length = 0;
    // The Translation value is a list of language and code-page pairs, and each pair names one
    // FileVersion string.
    if (VerQueryValueA(copy.data(), "\\VarFileInfo\\Translation", &translations, &length) && translations) {
        int* outputs[3] = {major, minor, build};
        // Every pair is parsed, and each one overwrites the outputs, so the last readable pair
        // wins.
        for (UINT i = 0; i + sizeof(Translation) <= length; i += sizeof(Translation)) {
            Translation pair;
            std::memcpy(&pair, static_cast<const unsigned char*>(translations) + i, sizeof pair);
            char query[64];
            // For example, language 0x0409 with code page 0x04b0 gives
            // "\StringFileInfo\040904b0\FileVersion".
            std::snprintf(query, sizeof query, "\\StringFileInfo\\%04x%04x\\FileVersion", pair.language, pair.codePage);
            void* value = nullptr;
            UINT valueLength = 0;
            if (!VerQueryValueA(copy.data(), query, &value, &valueLength) || !value)
                continue;
            std::string text(static_cast<const char*>(value), valueLength);
            // Blanks and zeros are removed, so "1, 2, 3, 4" becomes "1,2,3,4". Trailing
            // terminators counted in valueLength also disappear.
            text = RemoveChar(RemoveChar(text, ' '), '\0');
            // Dots are preferred, and commas are the fallback.
            char separator = text.find('.') != std::string::npos ? '.' : ',';
            // Fills major, minor and build from the parts before each separator. "1.2" sets major
            // to 1 and then breaks. The rest, "2", then goes to revision, and minor and build stay
            // untouched.
            for (int* output : outputs) {
                size_t at = text.find(separator);
                if (at == std::string::npos)
                    break;
                if (output)
                    *output = StringToInt(text.substr(0, at), 10);
                text = text.substr(at + 1);
            }
            if (!text.empty() && revision)
                *revision = StringToInt(text, 10);
        }
    }
    // The result is true once the resource is found, even when no field was set. Untouched outputs
    // keep the caller's values.
    FreeResource(loaded);
    return true;
}

std::string CWinUtils::RemoveChar(const std::string& text, char c)
{
    std::string result;
    for (char each : text)
        if (each != c)
            result += each;
    return result;
}

// Builds an icon's mask and color bitmaps from a bitmap, with one color standing for transparency.
// The caller owns both bitmaps placed in info. The hotspot is set to 0,0.
bool CWinUtils::CreateIconBitmaps(HDC dc, HBITMAP bitmap, ICONINFO* info, COLORREF transparent)
{
    HDC maskDC = CreateCompatibleDC(dc);
    HDC colorDC = CreateCompatibleDC(dc);
    BITMAP shape;
    std::memset(&shape, 0, sizeof shape);
    GetObjectA(bitmap, sizeof shape, &shape);
    info->fIcon = TRUE;
    info->xHotspot = 0;
    info->yHotspot = 0;
    // A monochrome mask the size of the source.
    HBITMAP mask = CreateBitmap(shape.bmWidth, shape.bmHeight, 1, 1, nullptr);
    HGDIOBJ oldMask = SelectObject(maskDC, mask);
    // A DIB-section copy, so the caller's bitmap is never altered.
    HBITMAP copy = static_cast<HBITMAP>(CopyImage(bitmap, IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
    HGDIOBJ oldColor = SelectObject(colorDC, copy);

    // In the color-to-monochrome copy, pixels of the background color become 1 and all others 0,
    // so the mask marks the transparent pixels.
    COLORREF oldBackground = SetBkColor(colorDC, transparent);
    BitBlt(maskDC, 0, 0, shape.bmWidth, shape.bmHeight, colorDC, 0, 0, SRCCOPY);
    // In the monochrome-to-color copy, 1 bits take the background color, black, and 0 bits the
    // text color, white. ANDing the copy with that turns the transparent pixels black and leaves
    // the rest unchanged.
    SetBkColor(colorDC, RGB(0, 0, 0));
    COLORREF oldText = SetTextColor(colorDC, RGB(255, 255, 255));
    BitBlt(colorDC, 0, 0, shape.bmWidth, shape.bmHeight, maskDC, 0, 0, SRCAND);

    SetBkColor(colorDC, oldBackground);
    SetTextColor(colorDC, oldText);
    SelectObject(maskDC, oldMask);
    SelectObject(colorDC, oldColor);
    DeleteDC(maskDC);
    DeleteDC(colorDC);
    info->hbmMask = mask;
    info->hbmColor = copy;
    return true;
}

HICON CWinUtils::CreateIconFromBitmap(HDC dc, HBITMAP bitmap, COLORREF transparent)
{
    ICONINFO info;
    // The bitmaps are deleted after CreateIconIndirect, on every path.
    CreateIconBitmaps(dc, bitmap, &info, transparent);
    HICON icon = CreateIconIndirect(&info);
    if (info.hbmMask)
        DeleteObject(info.hbmMask);
    if (info.hbmColor)
        DeleteObject(info.hbmColor);
    return icon;
}

HRGN CWinUtils::BitmapToRegion(HBITMAP bitmap, DWORD transparent)
{
    if (!bitmap)
        return nullptr;
    // A memory DC compatible with the screen.
    HDC memoryDC = CreateCompatibleDC(nullptr);
    if (!memoryDC)
        return nullptr;
    BITMAP shape;
    std::memset(&shape, 0, sizeof shape);
    GetObjectA(bitmap, sizeof shape, &shape);
    BITMAPINFO header;
    std::memset(&header, 0, sizeof header);
    header.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    header.bmiHeader.biWidth = shape.bmWidth;
    // A positive height makes the section bottom-up.
    header.bmiHeader.biHeight = shape.bmHeight;  // bottom-up
    header.bmiHeader.biPlanes = 1;
    header.bmiHeader.biBitCount = 32;
    header.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    // The pixels are read from a 32-bit copy. transparent is compared with raw pixel values, whose
    // lowest byte is blue, so pure red is 0x00FF0000.
    HBITMAP section = CreateDIBSection(memoryDC, &header, DIB_RGB_COLORS, &bits, nullptr, 0);
    HRGN result = nullptr;
    if (section && bits) {
        HGDIOBJ oldSection = SelectObject(memoryDC, section);
        HDC sourceDC = CreateCompatibleDC(memoryDC);
        if (sourceDC) {
            HGDIOBJ oldSource = SelectObject(sourceDC, bitmap);
            BitBlt(memoryDC, 0, 0, shape.bmWidth, shape.bmHeight, sourceDC, 0, 0, SRCCOPY);
            SelectObject(sourceDC, oldSource);
            DeleteDC(sourceDC);
        }
        // Rows of 32-bit pixels are already DWORD aligned, so the pitch is width × 4: 10 pixels
        // give 40 bytes.
        const int pitch = ((shape.bmWidth * 32 + 31) / 32) * 4;

        // The rectangle buffer grows 100 rectangles at a time.
        const DWORD kGrowth = 100;
        DWORD capacity = kGrowth;
        HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, sizeof(RGNDATAHEADER) + capacity * sizeof(RECT));
        RGNDATA* data = static_cast<RGNDATA*>(GlobalLock(memory));
        if (data) {
            // The bounds start inverted, so the first rectangle sets them.
            auto restart = [&]() {
                data->rdh.dwSize = sizeof(RGNDATAHEADER);
                data->rdh.iType = RDH_RECTANGLES;
                data->rdh.nCount = 0;
                data->rdh.nRgnSize = 0;
                SetRect(&data->rdh.rcBound, 0x7FFFFFFF, 0x7FFFFFFF, 0, 0);
            };
            auto flush = [&]() {
                // The size passed covers the whole buffer, while nCount says how many rectangles
                // are used. Each part is ORed into the result.
                HRGN part = ExtCreateRegion(nullptr, sizeof(RGNDATAHEADER) + capacity * sizeof(RECT), data);
                if (result && part) {
                    CombineRgn(result, result, part, RGN_OR);
                    DeleteObject(part);
                } else if (part) {
                    result = part;
                }
                restart();
            };
            restart();
            for (int y = 0; y < shape.bmHeight && data; ++y) {
                // Image row y is at memory row bmHeight-1-y of the bottom-up section, so the
                // region's y counts from the top.
                const uint32_t* row = reinterpret_cast<const uint32_t*>(
                    static_cast<const unsigned char*>(bits) + static_cast<size_t>(shape.bmHeight - 1 - y) * pitch);
                for (int x = 0; x < shape.bmWidth; ++x) {
                    int start = x;
                    // Collects a run of opaque pixels. For a row T A A T B this gives [1,3) and
                    // [4,5), because the loop's own ++x skips the transparent pixel that ends each
                    // run.
                    while (x < shape.bmWidth && row[x] != transparent)
                        ++x;
                    if (x == start)
                        continue;
                    // The buffer is unlocked before it is reallocated, because a moveable block
                    // may move.
                    if (data->rdh.nCount >= capacity) {
                        GlobalUnlock(memory);
                        HGLOBAL grown = GlobalReAlloc(memory,
                                                      sizeof(RGNDATAHEADER) + (capacity + kGrowth) * sizeof(RECT),
                                                      GMEM_MOVEABLE);
                        // When growth fails the scan stops. The rectangles gathered since the last
                        // flush are dropped, and only the parts flushed so far are returned.
                        if (!grown) {
                            data = nullptr;
                            break;
                        }
                        memory = grown;
                        capacity += kGrowth;
                        data = static_cast<RGNDATA*>(GlobalLock(memory));
                    }
                    RECT* rects = reinterpret_cast<RECT*>(data->Buffer);
                    SetRect(&rects[data->rdh.nCount], start, y, x, y + 1);
                    RECT& bounds = data->rdh.rcBound;
                    bounds.left = std::min<LONG>(bounds.left, start);
                    bounds.top = std::min<LONG>(bounds.top, y);
                    bounds.right = std::max<LONG>(bounds.right, x);
                    bounds.bottom = std::max<LONG>(bounds.bottom, y + 1);
                    ++data->rdh.nCount;
                    // Every 2000 rectangles become a partial region and the count restarts. The
                    // capacity is kept.
                    if (data->rdh.nCount == 2000)
                        flush();
                }
            }
            if (data) {
                flush();
                GlobalUnlock(memory);
            }
        }
        // Freed on every path, including a failed lock or a failed growth.
        if (memory)
            GlobalFree(memory);
        SelectObject(memoryDC, oldSection);
    }
    if (section)
        DeleteObject(section);
    DeleteDC(memoryDC);
    return result;
}

bool CWinUtils::CreateSubDir(const std::string& path)
{
    // Asked for at its own length: a fixed buffer could not hold a long working folder, which
    // then could not be restored.
    DWORD needed = GetCurrentDirectoryA(0, nullptr);
    // The saved folder is restored before each return below.
    std::vector<char> saved(needed + 1, 0);
    // Fails before changing anything when the current folder cannot be read or grew between the
    // two calls.
    if (!needed || GetCurrentDirectoryA(static_cast<DWORD>(saved.size()), saved.data()) >= saved.size())
        return false;
    // A drive ("C:\") heads a path of the original platform; a native absolute path is headed
    // by its root, which stays in every prefix; a relative path has no head.
    size_t rootAt = (!path.empty() && path[0] == '"') ? 1 : 0;
    // A path of the form "/x" is rooted, so its leading separator is kept in every prefix.
    bool rooted = rootAt < path.size() && path[rootAt] == '/';
    bool drive = rootAt + 1 < path.size() && path[rootAt + 1] == ':';
    // A drive path skips its first three characters. For "C:\a\b" the first prefix tested is
    // "C:\a".
    size_t head = rooted ? rootAt + 1 : drive ? 3 : rootAt;
    std::string prefix;
    for (size_t i = 0; i < path.size(); ++i) {
        prefix += path[i];
        // Characters inside the head are never tested as folders of their own.
        if (i < head)
            continue;
        char next = i + 1 < path.size() ? path[i + 1] : 0;
        // A prefix is tested only before a separator or quote, or at the path's end. "a/b" tests
        // "a" and then "a/b".
        if (next != '"' && next != '/' && next != '\\' && i + 1 != path.size())
            continue;
        // A leading quote is always dropped. A leading separator is dropped unless the path is
        // rooted.
        if (!prefix.empty() && (prefix[0] == '"' || (!rooted && (prefix[0] == '\\' || prefix[0] == '/'))))
            prefix.erase(0, 1);
        // A trailing quote or '/' is dropped, but a lone "/" stays. A trailing backslash stays.
        if (prefix.size() > 1 && (prefix.back() == '"' || prefix.back() == '/'))
            prefix.pop_back();
        // Every prefix is taken from the folder the call started in, so a relative path's
        // next prefix is not looked for inside the folder just entered.
        bool exists = SetCurrentDirectoryA(prefix.c_str());
        // Entering the folder was only a test, so the start folder is restored at once.
        if (exists)
            SetCurrentDirectoryA(saved.data());
        // A prefix that cannot be entered is created. If creation fails, the error is logged and
        // the whole call fails, while folders made earlier stay.
        if (!exists && !CreateDirectoryA(prefix.c_str(), nullptr)) {
            Log("CWinUtils::CreateSubDir  Failed to create directory %s (%x)", prefix.c_str(),
                static_cast<unsigned>(GetLastError()));
            SetCurrentDirectoryA(saved.data());
            return false;
        }
    }
    SetCurrentDirectoryA(saved.data());
    return true;
}

std::string CWinUtils::BrowseForFolder(HWND owner, const char* title)
{
    char name[260] = {};
    BROWSEINFOA browse;
    std::memset(&browse, 0, sizeof browse);
    browse.hwndOwner = owner;
    browse.pszDisplayName = name;
    browse.lpszTitle = title;
    // Only file-system folders can be chosen, and browsing does not go below the domain level.
    browse.ulFlags = BIF_RETURNONLYFSDIRS | BIF_DONTGOBELOWDOMAIN;
    // Null when the dialog is cancelled.
    LPITEMIDLIST chosen = SHBrowseForFolderA(&browse);
    if (!chosen)
        return "";
    char path[260] = {};
    std::string folder;
    // The path gets a trailing backslash. An item without a file-system path gives "".
    if (SHGetPathFromIDListA(chosen, path)) {
        folder = path;
        if (folder.empty() || folder.back() != '\\')
            folder += '\\';
    }
    // The shell allocator frees the item list.
    IMalloc* allocator = nullptr;
    if (SHGetMalloc(&allocator) == S_OK && allocator) {
        allocator->Free(chosen);
        allocator->Release();
    }
    return folder;
}

MemoryStream CWinUtils::LoadResourceStream(HINSTANCE instance, const char* name, const char* type)
{
    HRSRC resource = FindResourceA(instance, name, type);
    if (!resource)
        return MemoryStream();
    HGLOBAL loaded = LoadResource(instance, resource);
    const void* bytes = LockResource(loaded);
    DWORD size = SizeofResource(instance, resource);
    // An empty stream also stands for a resource that cannot be locked.
    if (!bytes)
        return MemoryStream();
    // The stream is opened read-only over the resource's bytes.
    return MemoryStream(bytes, size, STREAM_READ);
}

bool CWinUtils::IsAdministrator()
{
    // The high bit of GetVersion is set on non-NT platforms, which have no accounts, so every user
    // counts as an administrator there.
    if (GetVersion() & 0x80000000u)
        return true;
    // The SID of the built-in Administrators group: the NT authority with two sub-authorities.
    SID_IDENTIFIER_AUTHORITY authority = SECURITY_NT_AUTHORITY;
    PSID administrators = nullptr;
    if (!AllocateAndInitializeSid(&authority, 2, SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_ADMINS, 0, 0, 0, 0, 0, 0,
                                  &administrators))
        return false;
    HANDLE token = nullptr;
    bool found = false;
    if (OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) {
        // Starts with 1024 bytes and grows once to the size the first call asks for.
        std::vector<unsigned char> buffer(1024);
        DWORD needed = 0;
        bool read = GetTokenInformation(token, TokenGroups, buffer.data(), static_cast<DWORD>(buffer.size()),
                                        &needed) != FALSE;
        if (!read && GetLastError() == ERROR_INSUFFICIENT_BUFFER) {
            buffer.resize(needed);
            read = GetTokenInformation(token, TokenGroups, buffer.data(), static_cast<DWORD>(buffer.size()), &needed) !=
                   FALSE;
        }
        if (read) {
            const TOKEN_GROUPS* groups = reinterpret_cast<const TOKEN_GROUPS*>(buffer.data());
            // Stops at the first enabled match.
            for (DWORD i = 0; i < groups->GroupCount && !found; ++i)
                // Only an enabled group counts: one kept for denying gives no rights.
                found = EqualSid(groups->Groups[i].Sid, administrators) &&
                        (groups->Groups[i].Attributes & SE_GROUP_ENABLED);
        }
        CloseHandle(token);
    }
    FreeSid(administrators);
    return found;
}

bool CWinUtils::WaitWithMessages(DWORD milliseconds)
{
    DWORD start = GetTickCount();
    for (;;) {
        // Unsigned subtraction keeps the elapsed time right even when the tick count wraps around.
        DWORD elapsed = GetTickCount() - start;
        if (elapsed >= milliseconds)
            return true;
        // With no handles, WAIT_OBJECT_0 means input arrived. A timeout or failure just goes back
        // to the time check.
        if (MsgWaitForMultipleObjects(0, nullptr, TRUE, milliseconds - elapsed, QS_ALLINPUT) != WAIT_OBJECT_0)
            continue;
        MSG message;
        // All queued messages are handled before waiting again.
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (message.message == WM_QUIT) {
                // The quit message is posted again for the caller's loop, and the result is false.
                PostQuitMessage(static_cast<int>(message.wParam));
                return false;
            }
            // A hook that processes the message returns nonzero, and the message is then not
            // dispatched.
            if (!CallMsgFilterA(&message, -1)) {
                TranslateMessage(&message);
                DispatchMessageA(&message);
            }
        }
    }
}

// Reads the header size first, since it decides between the core header and the info header. Both
// are copied out so no alignment is assumed.
WORD CWinUtils::DIBColourCount(const void* header)
{
    if (!header)
        return 0;
    DWORD size;
    std::memcpy(&size, header, sizeof size);
    WORD bits;
    if (size >= sizeof(BITMAPINFOHEADER)) {
        BITMAPINFOHEADER info;
        std::memcpy(&info, header, sizeof info);
        // A nonzero used-color count overrides the count implied by the bit depth.
        if (info.biClrUsed)
            return static_cast<WORD>(info.biClrUsed);
        bits = info.biBitCount;
    } else {
        BITMAPCOREHEADER core;
        std::memcpy(&core, header, sizeof core);
        bits = core.bcBitCount;
    }
    // Only 1, 4 and 8 bits have a palette of 2, 16 or 256 colors. Deeper formats give 0.
    switch (bits) {
    case 1: return 2;
    case 4: return 16;
    case 8: return 256;
    default: return 0;
    }
}

WORD CWinUtils::DIBPaletteSize(const void* header)
{
    if (!header)
        return 0;
    DWORD size;
    std::memcpy(&size, header, sizeof size);
    WORD colours = DIBColourCount(header);
    // Info headers use 4-byte palette entries and core headers 3-byte ones: an 8-bit info header
    // gives 256 × 4 = 1024.
    return static_cast<WORD>(colours * (size >= sizeof(BITMAPINFOHEADER) ? 4 : 3));
}
