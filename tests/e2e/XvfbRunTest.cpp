// The real program in a real SDL2 window on a virtual X server: each test runs itself again
// under xvfb-run and starts the program there. The window shows the F3 screenshot's pixels and
// closing it as a window manager would ends the program with exit code 0; Alt+Enter, typed
// through the X server, lays the window over the screen with the frame between bars and brings
// it back, and Ctrl+C (SIGINT) then ends the program as a close does.
#include "e2e/ProgramRun.h"
#include "support/XWindows.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

const char* const INSIDE = "QV_E2E_INSIDE_XVFB";

int IgnoreXErrors(Display*, XErrorEvent*)
{
    return 0;
}

int ChannelDifference(unsigned long x, tColor shot, int shift)
{
    return std::abs(static_cast<int>((x >> shift) & 0xFF) - static_cast<int>((shot >> shift) & 0xFF));
}

int ColourDifference(unsigned long shown, tColor expected)
{
    return std::max({ChannelDifference(shown, expected, 16), ChannelDifference(shown, expected, 8),
                     ChannelDifference(shown, expected, 0)});
}

// True in the run on the virtual X server; otherwise runs this one test again there, on a
// screen of the given geometry ("800x600x24"), and is false.
bool InsideXvfb(const char* screen)
{
    if (std::getenv(INSIDE))
        return true;
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string command = std::string(INSIDE) + "=1 xvfb-run -a -s '-screen 0 " + screen + " -nolisten tcp' " +
                          "/proc/" + std::to_string(getpid()) + "/exe --gtest_filter=" + test->test_suite_name() + "." +
                          test->name();
    EXPECT_EQ(0, std::system(command.c_str())) << command;
    return false;
}

// The program in its SDL2 window on the X server, with the script "20 press F3": once the shot
// is written, frames are being shown. Leak checks know the system libraries.
struct tWindowedProgram {
    ProgramCopy copy;
    pid_t program = -1;
    bool shot = false;
    Window window = 0;

    explicit tWindowedProgram(Display* display)
    {
        copy.WriteBeside("script.txt", "20 press F3\n");
        std::string script = copy.Beside("script.txt");
        std::string leaks = std::string("suppressions=") + QV_SOURCE_DIR + "/tests/e2e/lsan-system.supp";
        program = StartProgram(copy, {{"QV_VIDEO_BACKEND", nullptr},
                                      {"PIMBLE_INPUT_SCRIPT", script.c_str()},
                                      {"LSAN_OPTIONS", leaks.c_str()}});
        shot = WaitForFile(copy.Folder(), "shot1.tga", program);
        window = shot ? FindWindowByTitle(display, DefaultRootWindow(display), "Pimbleland", 2) : 0;
    }
};

// Waits until the window's size is the one given; false when it does not come in time.
bool WaitForSize(Display* display, Window window, int width, int height)
{
    for (int step = 0; step < 100; ++step) {  // ten seconds
        XWindowAttributes attributes = {};
        XGetWindowAttributes(display, window, &attributes);
        if (attributes.width == width && attributes.height == height)
            return true;
        usleep(100000);
    }
    return false;
}

// A key pressed and let go through the X server, as from the keyboard, with the modifier held.
void TypeKey(Display* display, KeySym key, KeySym modifier = NoSymbol)
{
    if (modifier != NoSymbol)
        XTestFakeKeyEvent(display, XKeysymToKeycode(display, modifier), True, CurrentTime);
    XTestFakeKeyEvent(display, XKeysymToKeycode(display, key), True, CurrentTime);
    XTestFakeKeyEvent(display, XKeysymToKeycode(display, key), False, CurrentTime);
    if (modifier != NoSymbol)
        XTestFakeKeyEvent(display, XKeysymToKeycode(display, modifier), False, CurrentTime);
    XFlush(display);
}

}  // namespace

TEST(UnderXvfb, TheWindowShowsTheFramebufferAndClosingItQuitsWithZero)
{
    REQUIRE_SCRIPTED_RUNS();
    if (!InsideXvfb("800x600x24"))
        return;
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(nullptr, display) << "no X display";
    tWindowedProgram run(display);
    const ProgramCopy& copy = run.copy;
    pid_t program = run.program;
    bool shot = run.shot;
    Window window = run.window;
    XImage* image = nullptr;
    if (window) {
        XWindowAttributes attributes = {};
        XGetWindowAttributes(display, window, &attributes);
        EXPECT_EQ(640, attributes.width);
        EXPECT_EQ(480, attributes.height);
        image = XGetImage(display, window, 0, 0, 640, 480, AllPlanes, ZPixmap);
        AskToClose(display, window);
    } else {
        kill(program, SIGTERM);
    }
    tRunResult result = FinishProgram(copy, program);
    ASSERT_TRUE(shot) << "no screenshot from the program: " << result.errors;
    ASSERT_NE(0u, window) << "no window titled Pimbleland on the X server";
    EXPECT_EQ(0, result.exitCode) << result.errors;

    ASSERT_NE(nullptr, image);
    std::unique_ptr<QV::Graphic::ImageData> framebuffer = LoadShot(copy, "shot1.tga");
    ASSERT_NE(nullptr, framebuffer);
    int different = 0, lit = 0;
    for (int y = 0; y < 480; ++y) {
        for (int x = 0; x < 640; ++x) {
            unsigned long shown = XGetPixel(image, x, y);
            different += ColourDifference(shown, framebuffer->GetPixelARGB(x, y)) > 8;
            lit += (shown & 0xFFFFFF) != 0;
        }
    }
    XDestroyImage(image);
    XCloseDisplay(display);
    EXPECT_EQ(0, different) << "pixels of the window that differ from the framebuffer";
    EXPECT_GT(lit, 100) << "the window shows nothing but black";
}

TEST(UnderXvfb, AltEnterCoversTheScreenWithTheFrameBetweenBarsAndBringsTheWindowBack)
{
    REQUIRE_SCRIPTED_RUNS();
    // A screen wider than 4:3: in full screen the frame stands between bars left and right.
    if (!InsideXvfb("1000x600x24"))
        return;
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(nullptr, display) << "no X display";
    tWindowedProgram run(display);
    const ProgramCopy& copy = run.copy;
    pid_t program = run.program;
    Window window = run.window;
    if (!window) {
        kill(program, SIGKILL);
        FinishProgram(copy, program);
        FAIL() << "the program showed no window";
    }
    XSetErrorHandler(&IgnoreXErrors);
    XSetInputFocus(display, window, RevertToParent, CurrentTime);

    TypeKey(display, XK_Return, XK_Alt_L);
    bool fullScreen = WaitForSize(display, window, 1000, 600);
    XImage* image = nullptr;
    if (fullScreen) {
        TypeKey(display, XK_F3);  // the frame shown now
        if (WaitForFile(copy.Folder(), "shot2.tga", program))
            image = XGetImage(display, window, 0, 0, 1000, 600, AllPlanes, ZPixmap);
        TypeKey(display, XK_Return, XK_Alt_L);
    }
    bool back = fullScreen && WaitForSize(display, window, 640, 480);
    // Ctrl+C in the terminal: the program closes as for the close button.
    kill(program, SIGINT);
    int exitCode = WaitForExit(program, 2000);
    tRunResult result = FinishProgram(copy, -1);
    EXPECT_TRUE(fullScreen) << "the window did not cover the screen";
    EXPECT_TRUE(back) << "the window did not come back to 640x480";
    EXPECT_EQ(0, exitCode) << "not ended within 2 s of SIGINT, or not by closing: " << result.errors;

    ASSERT_NE(nullptr, image) << "no screenshot in full screen";
    std::unique_ptr<QV::Graphic::ImageData> frame = LoadShot(copy, "shot2.tga");
    ASSERT_NE(nullptr, frame);
    // The frame 800 x 600 in the middle, each shown pixel the frame's pixel under it.
    int different = 0, barsLit = 0, lit = 0;
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 1000; ++x) {
            unsigned long shown = XGetPixel(image, x, y) & 0xFFFFFF;
            if (x < 100 || x >= 900) {
                barsLit += shown != 0;
                continue;
            }
            different += ColourDifference(shown, frame->GetPixelARGB((x - 100) * 640 / 800, y * 480 / 600)) > 8;
            lit += shown != 0;
        }
    XDestroyImage(image);
    XCloseDisplay(display);
    EXPECT_EQ(0, barsLit) << "pixels of the bars that are not black";
    EXPECT_EQ(0, different) << "pixels of the picture that differ from the frame";
    EXPECT_GT(lit, 100) << "the picture is all black";
}
