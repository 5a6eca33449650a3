// The real program in a real SDL2 window on a virtual X server: most tests run themselves again
// under xvfb-run and start the program there. The window shows the F3 screenshot's pixels and
// closing it as a window manager would ends the program with exit code 0; Alt+Enter, typed
// through the X server, lays the window over the screen with the frame between bars and brings
// it back, also under a window manager (openbox), which must put it back where, as large and
// as maximised as it was; Ctrl+C (SIGINT) then ends the program as a close does. Under the
// manager another window takes the focus for a while and goes: play, paused meanwhile, goes
// on by itself, without making up the time away. A server of
// the test's own is taken away under the running program, which must say so in one line and
// end with 1; with no display at all the program says so in one line too.
#include "e2e/ProgramRun.h"
#include "support/XWindows.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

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
    // xvfb-run hands its authority file's path on to Xvfb unquoted: the file goes in a private
    // folder whose path holds no blank (under /tmp where the temporary folder's path does).
    const char* temporary = std::getenv("TMPDIR");
    std::string base = temporary && *temporary ? temporary : "/tmp";
    if (base.find_first_of(" \t\n'\"\\") != std::string::npos)
        base = "/tmp";
    std::string folder = base + "/qvxauth-XXXXXX";
    if (!mkdtemp(&folder[0])) {
        ADD_FAILURE() << "no folder for the X authority file in " << base;
        return false;
    }
    std::string command = std::string(INSIDE) + "=1 xvfb-run -a -f '" + folder + "/Xauthority' -s '-screen 0 " +
                          screen + " -nolisten tcp' /proc/" + std::to_string(getpid()) +
                          "/exe --gtest_filter=" + test->test_suite_name() + "." + test->name();
    EXPECT_EQ(0, std::system(command.c_str())) << command;
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    return false;
}

// Leak checks that know the system libraries SDL loads, and keep quiet about the ones they
// suppress. The file's path goes in quotes, which the sanitizers read whole, blanks and colons
// in it too.
std::string LeakOptions()
{
    const std::string file = std::string(QV_SOURCE_DIR) + "/tests/e2e/lsan-system.supp";
    const std::string quote = file.find('"') == std::string::npos ? "\"" : "'";
    return "suppressions=" + quote + file + quote + ":print_suppressions=0";
}

// The program in its SDL2 window on the X server, with the script "20 press F3": once the shot
// is written, frames are being shown. Under a window manager the window is a grandchild of the
// root (in the manager's frame).
struct tWindowedProgram {
    ProgramCopy copy;
    pid_t program = -1;
    bool shot = false;
    Window window = 0;

    explicit tWindowedProgram(Display* display)
    {
        copy.WriteBeside("script.txt", "20 press F3\n");
        std::string script = copy.Beside("script.txt");
        std::string leaks = LeakOptions();
        program = StartProgram(copy, {{"QV_VIDEO_BACKEND", nullptr},
                                      {"PIMBLE_INPUT_SCRIPT", script.c_str()},
                                      {"LSAN_OPTIONS", leaks.c_str()}});
        shot = WaitForFile(copy.Folder(), "shot1.tga", program);
        window = shot ? FindWindowByTitle(display, DefaultRootWindow(display), "Pimbleland", 3) : 0;
    }
};

// Starts a program found on the PATH with stdout and stderr on /dev/null; -1 when it cannot.
// keepFd stays open in it.
pid_t SpawnQuietly(const std::vector<std::string>& arguments, int keepFd = -1)
{
    pid_t child = fork();
    if (child == 0) {
        int quiet = open("/dev/null", O_WRONLY);
        dup2(quiet, 1);
        dup2(quiet, 2);
        if (keepFd >= 0)
            fcntl(keepFd, F_SETFD, 0);
        std::vector<char*> argv;
        for (const std::string& argument : arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    return child;
}

// An X server of the test's own, on a free display, so that the test can take it away.
struct tOwnXServer {
    pid_t pid = -1;
    std::string display;  // ":<number>", empty when it did not start

    explicit tOwnXServer(const char* screen)
    {
        int ready[2];
        if (pipe2(ready, O_CLOEXEC) != 0)
            return;
        pid = SpawnQuietly({"Xvfb", "-displayfd", std::to_string(ready[1]), "-screen", "0", screen, "-nolisten", "tcp"},
                           ready[1]);
        close(ready[1]);
        std::string number;
        char c;
        pollfd wait = {ready[0], POLLIN, 0};
        while (poll(&wait, 1, 20000) > 0 && read(ready[0], &c, 1) == 1 && c != '\n')
            number += c;
        close(ready[0]);
        if (!number.empty())
            display = ":" + number;
    }
    ~tOwnXServer() { Kill(); }

    // As a crash of the server: at once, without a word to its clients.
    void Kill()
    {
        if (pid <= 0)
            return;
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        pid = -1;
    }
};

// A light window manager on the display, running until the test ends; CI installs it.
struct tWindowManager {
    pid_t pid = -1;
    bool running = false;

    explicit tWindowManager(Display* display)
    {
        pid = SpawnQuietly({"openbox", "--sm-disable"});
        Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
        for (int step = 0; step < 100 && !running; ++step) {  // ten seconds
            Atom type = None;
            int format = 0;
            unsigned long count = 0, after = 0;
            unsigned char* data = nullptr;
            XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW, &type, &format,
                               &count, &after, &data);
            running = type == XA_WINDOW && count == 1;
            if (data)
                XFree(data);
            int status = 0;
            if (!running && (pid <= 0 || waitpid(pid, &status, WNOHANG) == pid)) {
                pid = -1;
                break;
            }
            if (!running)
                usleep(100000);
        }
    }
    ~tWindowManager()
    {
        if (pid > 0) {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
    }
};

// The virtual X server's display, X errors ignored, with openbox managing its windows while
// the manager lives; null, after a failure, when either cannot be had.
Display* OpenManagedDisplay(std::unique_ptr<tWindowManager>& manager)
{
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        ADD_FAILURE() << "no X display";
        return nullptr;
    }
    XSetErrorHandler(&IgnoreXErrors);
    manager = std::make_unique<tWindowManager>(display);
    if (!manager->running) {
        ADD_FAILURE() << "openbox did not start (Debian package openbox)";
        XCloseDisplay(display);
        return nullptr;
    }
    return display;
}

// Where the client area of a window is on the screen, and how large.
struct tPlace {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const tPlace& other) const
    {
        return x == other.x && y == other.y && width == other.width && height == other.height;
    }
};

std::ostream& operator<<(std::ostream& out, const tPlace& place)
{
    return out << place.width << "x" << place.height << " at (" << place.x << ", " << place.y << ")";
}

tPlace PlaceOf(Display* display, Window window)
{
    tPlace place;
    XWindowAttributes attributes = {};
    XGetWindowAttributes(display, window, &attributes);
    Window child = 0;
    XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &place.x, &place.y, &child);
    place.width = attributes.width;
    place.height = attributes.height;
    return place;
}

// The place once it has not changed for half a second (ten seconds at most).
tPlace SettledPlaceOf(Display* display, Window window)
{
    tPlace last = PlaceOf(display, window);
    for (int step = 0, still = 0; step < 100 && still < 5; ++step) {
        usleep(100000);
        tPlace now = PlaceOf(display, window);
        still = now == last ? still + 1 : 0;
        last = now;
    }
    return last;
}

// True when the window manager has the window maximised both ways (_NET_WM_STATE).
bool IsMaximised(Display* display, Window window)
{
    Atom state = XInternAtom(display, "_NET_WM_STATE", False);
    Atom vertical = XInternAtom(display, "_NET_WM_STATE_MAXIMIZED_VERT", False);
    Atom horizontal = XInternAtom(display, "_NET_WM_STATE_MAXIMIZED_HORZ", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    XGetWindowProperty(display, window, state, 0, 64, False, XA_ATOM, &type, &format, &count, &after, &data);
    bool both = false;
    if (data && format == 32) {
        const Atom* atoms = reinterpret_cast<const Atom*>(data);
        bool v = false, h = false;
        for (unsigned long i = 0; i < count; ++i) {
            v = v || atoms[i] == vertical;
            h = h || atoms[i] == horizontal;
        }
        both = v && h;
    }
    if (data)
        XFree(data);
    return both;
}

// Asks the window manager to maximise the window, as its title bar's button does.
void Maximise(Display* display, Window window)
{
    XEvent request = {};
    request.xclient.type = ClientMessage;
    request.xclient.window = window;
    request.xclient.message_type = XInternAtom(display, "_NET_WM_STATE", False);
    request.xclient.format = 32;
    request.xclient.data.l[0] = 1;  // add
    request.xclient.data.l[1] = static_cast<long>(XInternAtom(display, "_NET_WM_STATE_MAXIMIZED_VERT", False));
    request.xclient.data.l[2] = static_cast<long>(XInternAtom(display, "_NET_WM_STATE_MAXIMIZED_HORZ", False));
    request.xclient.data.l[3] = 1;  // from an application
    XSendEvent(display, DefaultRootWindow(display), False, SubstructureRedirectMask | SubstructureNotifyMask, &request);
    XFlush(display);
}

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

// One ring of pellets round a block and no ghost: the player runs round it by itself, eating
// a pellet a tile at three tiles a second, for far longer than a test watches.
const char* const RingStage =
    "map\n"
    "######################\n"
    "#P...................#\n"
    "#.##################.#\n"
    "#.##################.#\n"
    "#.##################.#\n"
    "#.##################.#\n"
    "#.##################.#\n"
    "#.##################.#\n"
    "#.##################.#\n"
    "#.##################.#\n"
    "#....................#\n"
    "######################\n";

// The window that has the keyboard focus.
Window FocusWindow(Display* display)
{
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(display, &focus, &revert);
    return focus;
}

// Waits until the focus is on the window (or, with has false, elsewhere); false after five
// seconds.
bool WaitForFocus(Display* display, Window window, bool has)
{
    for (int step = 0; step < 100; ++step) {
        if ((FocusWindow(display) == window) == has)
            return true;
        usleep(50000);
    }
    return false;
}

// Rests the pointer on the middle of the window's title bar, which the window manager draws
// above the client area (_NET_FRAME_EXTENTS says how high).
void PointerOnTitleBar(Display* display, Window window)
{
    tPlace place = PlaceOf(display, window);
    long top = 20;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    XGetWindowProperty(display, window, XInternAtom(display, "_NET_FRAME_EXTENTS", False), 0, 4, False, XA_CARDINAL,
                       &type, &format, &count, &after, &data);
    if (data && format == 32 && count == 4)
        top = reinterpret_cast<const long*>(data)[2];
    if (data)
        XFree(data);
    XWarpPointer(display, None, DefaultRootWindow(display), 0, 0, 0, 0, place.x + place.width / 2,
                 place.y - static_cast<int>(top) / 2);
    XSync(display, False);
}

// The sounds the program has played so far, by the lines of its play log.
int SoundsPlayed(const ProgramCopy& copy)
{
    return static_cast<int>(LinesOf(copy.ReadBeside("sounds.txt")).size());
}

// The play log read every 50 ms for the time given: the count at each reading.
std::vector<int> WatchSounds(const ProgramCopy& copy, int milliseconds)
{
    std::vector<int> counts;
    for (int waited = 0; waited < milliseconds; waited += 50) {
        usleep(50000);
        counts.push_back(SoundsPlayed(copy));
    }
    return counts;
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

TEST(UnderXvfb, AltEnterUnderAWindowManagerPutsTheWindowBackWhereAndAsItWas)
{
    REQUIRE_SCRIPTED_RUNS();
    if (!InsideXvfb("1000x600x24"))
        return;
    std::unique_ptr<tWindowManager> manager;
    Display* display = OpenManagedDisplay(manager);
    if (!display)
        return;
    tWindowedProgram run(display);
    pid_t program = run.program;
    Window window = run.window;
    if (!window) {
        kill(program, SIGKILL);
        tRunResult result = FinishProgram(run.copy, program);
        FAIL() << "the program showed no window: " << result.errors;
    }

    // Full screen and back, three times over: each time the place and size it had before.
    auto roundTrip = [&](const tPlace& before, const char* what) {
        SCOPED_TRACE(what);
        XSetInputFocus(display, window, RevertToParent, CurrentTime);
        TypeKey(display, XK_Return, XK_Alt_L);
        bool fullScreen = WaitForSize(display, window, 1000, 600);
        EXPECT_TRUE(fullScreen) << "the window did not cover the screen";
        EXPECT_EQ(0, PlaceOf(display, window).x);
        EXPECT_EQ(0, PlaceOf(display, window).y);
        TypeKey(display, XK_Return, XK_Alt_L);
        WaitForSize(display, window, before.width, before.height);
        return fullScreen ? SettledPlaceOf(display, window) : tPlace();
    };
    tPlace windowed = SettledPlaceOf(display, window);
    EXPECT_EQ(640, windowed.width);
    EXPECT_EQ(480, windowed.height);
    for (int trip = 1; trip <= 3 && !HasFailure(); ++trip)
        EXPECT_EQ(windowed, roundTrip(windowed, "windowed")) << "after round trip " << trip;

    // Maximised: back maximised, on the same place.
    Maximise(display, window);
    for (int step = 0; step < 100 && !IsMaximised(display, window); ++step)
        usleep(100000);
    ASSERT_TRUE(IsMaximised(display, window)) << "the window manager did not maximise the window";
    tPlace maximised = SettledPlaceOf(display, window);
    EXPECT_GT(maximised.width, 640);
    for (int trip = 1; trip <= 2 && !HasFailure(); ++trip) {
        EXPECT_EQ(maximised, roundTrip(maximised, "maximised")) << "after round trip " << trip;
        EXPECT_TRUE(IsMaximised(display, window)) << "not maximised after round trip " << trip;
    }

    kill(program, SIGINT);
    int exitCode = WaitForExit(program, 2000);
    tRunResult result = FinishProgram(run.copy, -1);
    XCloseDisplay(display);
    EXPECT_EQ(0, exitCode) << result.errors;
}

// In play, on the real clock as a player has it: another window takes the focus for two
// seconds and goes, with the pointer resting on the game's title bar. Play pauses meanwhile;
// once the window manager gives the focus back it goes on by itself, at its own pace: no
// input is needed to wake it, and the two seconds away are not played at once.
TEST(UnderXvfb, BackInTheFocusPlayGoesOnByItselfAndTheTimeAwayIsNotMadeUp)
{
    REQUIRE_SCRIPTED_RUNS();
    if (!InsideXvfb("1000x700x24"))
        return;
    std::unique_ptr<tWindowManager> manager;
    Display* display = OpenManagedDisplay(manager);
    if (!display)
        return;
    ProgramCopy copy;
    ASSERT_TRUE(copy.CompileStage(1, RingStage));
    copy.WriteBeside("script.txt", "10 press P\n20 press SPACE\n");
    std::string script = copy.Beside("script.txt"), sounds = copy.Beside("sounds.txt"), leaks = LeakOptions();
    pid_t program = StartProgram(copy, {{"QV_VIDEO_BACKEND", nullptr},
                                        {"PIMBLE_FIXED_DT", nullptr},
                                        {"SDL_AUDIODRIVER", "dummy"},
                                        {"PIMBLE_SOUND_LOG", sounds.c_str()},
                                        {"PIMBLE_INPUT_SCRIPT", script.c_str()},
                                        {"LSAN_OPTIONS", leaks.c_str()}});
    auto stop = [&](const char* why) {
        kill(program, SIGKILL);
        tRunResult result = FinishProgram(copy, program);
        XCloseDisplay(display);
        return ::testing::AssertionFailure() << why << ": " << result.errors;
    };
    for (int step = 0; step < 600 && SoundsPlayed(copy) < 2; ++step)  // thirty seconds
        usleep(50000);
    if (SoundsPlayed(copy) < 2)
        FAIL() << stop("play did not start");
    Window window = FindWindowByTitle(display, DefaultRootWindow(display), "Pimbleland", 3);
    if (!window || !WaitForFocus(display, window, true))
        FAIL() << stop("no window titled Pimbleland with the focus");
    PointerOnTitleBar(display, window);

    // Another window, away from the game's, so that its going uncovers nothing of it.
    pid_t other = SpawnQuietly({"xlogo", "-geometry", "100x100+0+0"});
    bool away = WaitForFocus(display, window, false);
    usleep(300000);  // the frame under way when the focus went
    std::vector<int> whileAway = WatchSounds(copy, 2000);
    kill(other, SIGTERM);
    waitpid(other, nullptr, 0);
    auto gone = std::chrono::steady_clock::now();
    if (!away)
        FAIL() << stop("xlogo (Debian package x11-apps) did not take the focus");
    if (!WaitForFocus(display, window, true))
        FAIL() << stop("the window manager did not give the focus back");
    std::vector<int> afterwards = WatchSounds(copy, 2000);
    double watched = std::chrono::duration<double>(std::chrono::steady_clock::now() - gone).count();

    kill(program, SIGINT);
    int exitCode = WaitForExit(program, 5000);
    tRunResult result = FinishProgram(copy, -1);
    XCloseDisplay(display);
    EXPECT_EQ(whileAway.front(), whileAway.back()) << "play went on without the focus";
    // Three pellets a second: about six in the two seconds since the other window went; six
    // more at once, or spread over a few frames, would be the two seconds away.
    int eaten = afterwards.back() - whileAway.back();
    EXPECT_GE(eaten, 2) << "play did not go on by itself";
    int largest = 0;
    for (size_t i = 0; i < afterwards.size(); ++i)
        largest = std::max(largest, afterwards[i] - (i ? afterwards[i - 1] : whileAway.back()));
    EXPECT_LE(largest, 3) << "a burst of pellets within 50 ms: the time away was made up";
    EXPECT_LE(eaten, static_cast<int>(3.0 * watched) + 2) << "more eaten than " << watched << " s of play give";
    EXPECT_EQ(0, exitCode) << result.errors;
}

TEST(DisplayGoesAway, TheProgramSaysSoInOneLineAndEndsWithOne)
{
    REQUIRE_SCRIPTED_RUNS();
    // In the menu, in play (the level holds the renderer's buffers), in full screen.
    struct Case {
        const char* what;
        const char* script;
    };
    const Case cases[] = {
        {"menu", "20 press F3\n"},
        {"play", "10 press P\n40 press F3\n"},
        {"full screen", "10 hold ALT\n11 press RETURN\n12 release ALT\n40 press F3\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        tOwnXServer server("800x600x24");
        ASSERT_FALSE(server.display.empty()) << "Xvfb did not start (Debian package xvfb)";
        ProgramCopy copy;
        copy.WriteBeside("script.txt", c.script);
        std::string script = copy.Beside("script.txt");
        std::string leaks = LeakOptions();
        pid_t program = StartProgram(copy, {{"QV_VIDEO_BACKEND", nullptr},
                                            {"DISPLAY", server.display.c_str()},
                                            {"WAYLAND_DISPLAY", nullptr},
                                            {"SDL_VIDEODRIVER", nullptr},
                                            {"SDL_AUDIODRIVER", "dummy"},
                                            {"PIMBLE_INPUT_SCRIPT", script.c_str()},
                                            {"LSAN_OPTIONS", leaks.c_str()}});
        bool shown = WaitForFile(copy.Folder(), "shot1.tga", program);
        server.Kill();
        int exitCode = WaitForExit(program, 10000);
        tRunResult result = FinishProgram(copy, -1);
        ASSERT_TRUE(shown) << "the program showed no frames: " << result.errors;
        EXPECT_EQ(1, exitCode) << "not ended by itself with 1 (a crash or a hang): " << result.errors;
        std::vector<std::string> lines = LinesOf(result.errors);
        ASSERT_EQ(1u, lines.size()) << result.errors;
        EXPECT_NE(std::string::npos, lines[0].find("display " + server.display)) << lines[0];
    }
}

TEST(WithoutADisplay, StartUpSaysSoInOneLineAndEndsWithOne)
{
    // Neither an X nor a Wayland display named, and an X display that nobody serves.
    int unserved = 4321;
    while (access(("/tmp/.X11-unix/X" + std::to_string(unserved)).c_str(), F_OK) == 0)
        ++unserved;
    std::string unservedName = ":" + std::to_string(unserved);
    struct Case {
        const char* what;
        const char* display;
    };
    const Case cases[] = {{"none named", nullptr}, {"not served", unservedName.c_str()}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ProgramCopy copy;
        std::string leaks = LeakOptions();
        tRunResult run = RunProgram(copy, {{"QV_VIDEO_BACKEND", nullptr},
                                           {"DISPLAY", c.display},
                                           {"WAYLAND_DISPLAY", nullptr},
                                           {"SDL_VIDEODRIVER", nullptr},
                                           {"LSAN_OPTIONS", leaks.c_str()}});
        EXPECT_EQ(1, run.exitCode) << run.errors;
        std::vector<std::string> lines = LinesOf(run.errors);
        ASSERT_EQ(1u, lines.size()) << run.errors;
        EXPECT_NE(std::string::npos, lines[0].find("display")) << lines[0];
    }
}
