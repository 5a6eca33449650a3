// The real program in a real SDL2 window on a virtual X server: the test runs itself again
// under xvfb-run, starts the program there, waits for its F3 screenshot (written after some
// frames were shown), reads the window's pixels from the X server, compares them with that
// screenshot, then closes the window as a window manager would and expects exit code 0.
#include "e2e/ProgramRun.h"
#include "support/XWindows.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <poll.h>
#include <sys/inotify.h>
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
const int WAIT_STEPS = 90;  // one second each

// Waits until the file is written into the folder or the program ends; false when neither
// happens in time or the program ended first.
bool WaitForFile(const std::string& folder, const char* name, pid_t program)
{
    int watch = inotify_init1(IN_NONBLOCK);
    if (watch < 0)
        return false;
    inotify_add_watch(watch, folder.c_str(), IN_CLOSE_WRITE | IN_MOVED_TO);
    bool seen = false;
    for (int step = 0; step < WAIT_STEPS && !seen; ++step) {
        pollfd wait = {watch, POLLIN, 0};
        if (poll(&wait, 1, 1000) > 0) {
            alignas(inotify_event) char buffer[4096];
            ssize_t got = read(watch, buffer, sizeof buffer);
            for (ssize_t at = 0; at < got;) {
                const inotify_event* event = reinterpret_cast<const inotify_event*>(buffer + at);
                seen = seen || (event->len && std::strcmp(event->name, name) == 0);
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
        int status = 0;
        if (!seen && waitpid(program, &status, WNOHANG) == program)
            break;
    }
    close(watch);
    return seen;
}

int ChannelDifference(unsigned long x, tColor shot, int shift)
{
    return std::abs(static_cast<int>((x >> shift) & 0xFF) - static_cast<int>((shot >> shift) & 0xFF));
}

}  // namespace

TEST(UnderXvfb, TheWindowShowsTheFramebufferAndClosingItQuitsWithZero)
{
    std::string missing = MissingForScriptedRuns();
    if (!missing.empty())
        GTEST_SKIP() << missing;
    if (!std::getenv(INSIDE)) {
        // Again, on a virtual X server of its own.
        std::string command = std::string(INSIDE) + "=1 xvfb-run -a -s '-screen 0 800x600x24 -nolisten tcp' " +
                              "/proc/" + std::to_string(getpid()) + "/exe --gtest_filter=UnderXvfb.*";
        ASSERT_EQ(0, std::system(command.c_str())) << command;
        return;
    }

    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(nullptr, display) << "no X display";
    ProgramCopy copy;
    copy.WriteBeside("script.txt", "20 press F3\n");
    std::string script = copy.Beside("script.txt");
    std::string leaks = std::string("suppressions=") + QV_SOURCE_DIR + "/tests/e2e/lsan-system.supp";
    pid_t program = StartProgram(copy, {{"QV_VIDEO_BACKEND", nullptr},
                                        {"PIMBLE_INPUT_SCRIPT", script.c_str()},
                                        {"LSAN_OPTIONS", leaks.c_str()}});
    bool shot = WaitForFile(copy.Folder(), "shot1.tga", program);
    Window window = shot ? FindWindowByTitle(display, DefaultRootWindow(display), "Pimbleland", 2) : 0;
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
    tRunResult run = FinishProgram(copy, program);
    ASSERT_TRUE(shot) << "no screenshot from the program: " << run.errors;
    ASSERT_NE(0u, window) << "no window titled Pimbleland on the X server";
    EXPECT_EQ(0, run.exitCode) << run.errors;

    ASSERT_NE(nullptr, image);
    std::unique_ptr<QV::Graphic::ImageData> framebuffer = LoadShot(copy, "shot1.tga");
    ASSERT_NE(nullptr, framebuffer);
    int different = 0, lit = 0;
    for (int y = 0; y < 480; ++y) {
        for (int x = 0; x < 640; ++x) {
            unsigned long shown = XGetPixel(image, x, y);
            tColor expected = framebuffer->GetPixelARGB(x, y);
            int worst = std::max({ChannelDifference(shown, expected, 16), ChannelDifference(shown, expected, 8),
                                  ChannelDifference(shown, expected, 0)});
            different += worst > 8;
            lit += (shown & 0xFFFFFF) != 0;
        }
    }
    XDestroyImage(image);
    XCloseDisplay(display);
    EXPECT_EQ(0, different) << "pixels of the window that differ from the framebuffer";
    EXPECT_GT(lit, 100) << "the window shows nothing but black";
}
