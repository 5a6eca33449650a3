// End-to-end test of the SDL2 backend on a real X server. Starts its own Xvfb on a free
// display, runs the painted application on it, checks the window's pixels in a screenshot
// taken from the server with xwd, then asks the window to close the way a window manager does
// (WM_DELETE_WINDOW) and sees the application's message loop end.
//
// Usage: qvxvfbtest <application>. Exit status 0 when everything holds.
#include "support/XWindows.h"

#include <X11/Xlib.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

// The driver's own environment, passed unchanged to Xvfb and xwd and copied, with four variables
// replaced, for the application.
extern char** environ;

namespace {

// Must match the title the painted application gives its window, or the search for the window to
// close finds nothing.
const char* const kTitle = "QV Xvfb Window";
// One budget for the whole run: every wait in ReadLine shares the same deadline instead of getting
// its own time-out.
const int kDeadlineSeconds = 90;

std::chrono::steady_clock::time_point deadline;

// Milliseconds left until the deadline, clamped to 0, which is the unit poll takes for its
// time-out; once the deadline has passed, poll returns at once.
int SecondsLeft()
{
    auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

// A pid of 0 means no process is running, so Stop and Fail can be called whatever has been
// started.
struct Child {
    pid_t pid = 0;

    // Sends SIGTERM and then waits to reap the process; resetting pid makes a second call do
    // nothing.
    void Stop()
    {
        if (pid <= 0)
            return;
        kill(pid, SIGTERM);
        int status;
        waitpid(pid, &status, 0);
        pid = 0;
    }
};

// Globals so that Fail can stop whatever is running from any point in main.
Child server, application;

// Stops the application before the server it draws on; the 1 it returns becomes main's exit
// status.
int Fail(const std::string& reason)
{
    std::fprintf(stderr, "FAIL: %s\n", reason.c_str());
    application.Stop();
    server.Stop();
    return 1;
}

// Starts a program found on the PATH with the given environment; stdout to outFd when >= 0.
bool Spawn(Child& child, const std::vector<std::string>& arguments, char** environment, int outFd, int keepFd)
{
    // The pointers go into the caller's strings, which stay alive for the whole call.
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The duplication happens in the child only, so the child's stdout writes into the given pipe
    // while the driver's own stdout is left alone.
    if (outFd >= 0)
        posix_spawn_file_actions_adddup2(&actions, outFd, 1);
    (void)keepFd;  // inherited as it is: not close-on-exec
    // posix_spawnp searches PATH for argv[0] and writes the new process id straight into
    // child.pid.
    int result = posix_spawnp(&child.pid, argv[0], &actions, nullptr, argv.data(), environment);
    posix_spawn_file_actions_destroy(&actions);
    // Cleared so that a later Stop does not signal a pid that was never started.
    if (result != 0)
        child.pid = 0;
    return result == 0;
}

// Reads one line from fd, waiting no longer than the deadline; false at its end or on time-out.
bool ReadLine(int fd, std::string& pending, std::string& line)
{
    // Bytes after the first newline stay in pending for the next call, so a caller must pass the
    // same pending string each time; for example, "12\n3" gives the line "12" and leaves "3".
    for (;;) {
        size_t end = pending.find('\n');
        if (end != std::string::npos) {
            line = pending.substr(0, end);
            pending.erase(0, end + 1);
            return true;
        }
        pollfd wait{fd, POLLIN, 0};
        // Returns false when the remaining time runs out or poll fails.
        if (poll(&wait, 1, SecondsLeft()) <= 0)
            return false;
        char buffer[512];
        ssize_t got = read(fd, buffer, sizeof buffer);
        // A read of 0 means every writer has closed its end, for example because the child has
        // exited.
        if (got <= 0)
            return false;
        pending.append(buffer, static_cast<size_t>(got));
    }
}

struct Screenshot {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;  // 0x00RRGGBB

    // Outside the image it returns 0xFFFFFFFF, a value that no 0x00RRGGBB pixel can equal, so a
    // probe that falls off the screen always fails.
    uint32_t At(int x, int y) const
    {
        if (x < 0 || y < 0 || x >= width || y >= height)
            return 0xFFFFFFFFu;
        return pixels[static_cast<size_t>(y) * width + x];
    }
};

// Reads four bytes from the given position, most significant first; the caller must make sure at +
// 3 is inside bytes.
uint32_t BigEndian(const std::string& bytes, size_t at)
{
    return (static_cast<uint32_t>(static_cast<unsigned char>(bytes[at])) << 24) |
           (static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + 1])) << 16) |
           (static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + 2])) << 8) |
           static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + 3]));
}

// Moves the masked field down to bit 0 and scales it to 0..255; with mask 0xFF0000 the shift is 16
// and the 8-bit field is returned unchanged. A zero mask returns 0, which also keeps the shift
// loop from running forever.
unsigned Channel(uint32_t value, uint32_t mask)
{
    if (!mask)
        return 0;
    int shift = 0;
    while (!((mask >> shift) & 1))
        ++shift;
    uint32_t bits = mask >> shift;
    uint32_t channel = (value & mask) >> shift;
    return bits == 0xFF ? channel : static_cast<unsigned>(channel * 255 / bits);
}

// The X window dump format: a header of 25 big-endian words, the window name, the colour
// map, then the pixels in the server's own layout.
bool ReadXwd(const std::string& path, Screenshot& shot, std::string& error)
{
    std::ifstream in(path, std::ios::binary);
    // A missing file reads as empty and is rejected below as too short.
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // 100 bytes is the 25-word header, so each fixed offset read below lies inside bytes.
    if (bytes.size() < 100) {
        error = "screenshot too short";
        return false;
    }
    uint32_t headerSize = BigEndian(bytes, 0), format = BigEndian(bytes, 8), width = BigEndian(bytes, 16),
             height = BigEndian(bytes, 20), byteOrder = BigEndian(bytes, 28), bitsPerPixel = BigEndian(bytes, 44),
             bytesPerLine = BigEndian(bytes, 48), red = BigEndian(bytes, 56), green = BigEndian(bytes, 60),
             blue = BigEndian(bytes, 64), colors = BigEndian(bytes, 76);
    uint32_t bytesPerPixel = bitsPerPixel / 8;
    // The pixels start after the header, which includes the window name, and after the colour map,
    // which takes 12 bytes per entry.
    uint64_t start = static_cast<uint64_t>(headerSize) + 12ull * colors;
    // These checks keep every pixel read inside bytes: the last row must end within the file, and
    // a row must hold width pixels; the size caps keep width * bytesPerPixel well inside 32 bits.
    if (format != 2 || bytesPerPixel < 3 || bytesPerPixel > 4 || width == 0 || height == 0 || width > 16384 ||
        height > 16384 || bytesPerLine < width * bytesPerPixel ||
        start + static_cast<uint64_t>(bytesPerLine) * height > bytes.size()) {
        error = "screenshot in an unexpected layout";
        return false;
    }
    shot.width = static_cast<int>(width);
    shot.height = static_cast<int>(height);
    shot.pixels.resize(static_cast<size_t>(width) * height);
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            const unsigned char* p = reinterpret_cast<const unsigned char*>(bytes.data()) + start +
                                     static_cast<uint64_t>(y) * bytesPerLine + x * bytesPerPixel;
            uint32_t value = 0;
            // With byteOrder 0 the first byte is the least significant, so the bytes 11 22 33 give
            // 0x332211; with any other value they give 0x112233.
            for (uint32_t i = 0; i < bytesPerPixel; ++i)
                value |= byteOrder == 0 ? static_cast<uint32_t>(p[i]) << (8 * i)
                                        : static_cast<uint32_t>(p[i]) << (8 * (bytesPerPixel - 1 - i));
            // Whatever masks the server uses, each stored pixel ends up as 0x00RRGGBB, the form
            // the probes compare against.
            shot.pixels[static_cast<size_t>(y) * width + x] = (Channel(value, red) << 16) |
                                                              (Channel(value, green) << 8) | Channel(value, blue);
        }
    }
    return true;
}

bool TakeScreenshot(const std::string& display, const std::string& path, Screenshot& shot, std::string& error)
{
    Child dump;
    // -1 for outFd leaves xwd's output on the driver's own stdout.
    if (!Spawn(dump, {"xwd", "-root", "-silent", "-display", display, "-out", path}, environ, -1, -1)) {
        error = "xwd cannot be started (Debian package x11-apps)";
        return false;
    }
    int status = 0;
    // xwd is reaped here, so dump needs no Stop.
    waitpid(dump.pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        error = "xwd failed";
        return false;
    }
    return ReadXwd(path, shot, error);
}

// Prints at least six hex digits; the 0xFFFFFFFF off-screen value still fits in the buffer, as
// eight digits.
std::string Hex(uint32_t value)
{
    char text[16];
    std::snprintf(text, sizeof text, "%06X", value);
    return text;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <application>\n", argv[0]);
        return 2;
    }
    // With SIGPIPE ignored, a write to a pipe whose reader is gone returns an error instead of
    // killing the driver.
    signal(SIGPIPE, SIG_IGN);
    deadline = std::chrono::steady_clock::now() + std::chrono::seconds(kDeadlineSeconds);

    // The server picks a free display itself and writes its number to the pipe when ready.
    int displayPipe[2];
    if (pipe(displayPipe) != 0)
        return Fail("no pipe");
    // The read end is close-on-exec, so no child inherits it; the write end stays inheritable so
    // Xvfb can write to it.
    fcntl(displayPipe[0], F_SETFD, FD_CLOEXEC);
    if (!Spawn(server,
               {"Xvfb", "-displayfd", std::to_string(displayPipe[1]), "-screen", "0", "1024x768x24", "-nolisten", "tcp",
                "-br", "-noreset"},
               environ, -1, displayPipe[1]))
        return Fail("Xvfb cannot be started (Debian package xvfb)");
    // Once the driver's copy of the write end is closed, an Xvfb that exits without writing gives
    // end of file instead of a wait until the deadline.
    close(displayPipe[1]);
    std::string pending, number;
    if (!ReadLine(displayPipe[0], pending, number) || number.empty())
        return Fail("Xvfb did not report its display");
    close(displayPipe[0]);
    std::string display = ":" + number;
    std::printf("Xvfb runs on display %s\n", display.c_str());

    // The application on that display through the SDL2 backend.
    std::vector<std::string> environment;
    // compare returns non-zero when the prefix differs, so the four variables set below are
    // dropped here and never appear twice.
    for (char** entry = environ; *entry; ++entry) {
        std::string text = *entry;
        if (text.compare(0, 8, "DISPLAY=") && text.compare(0, 17, "QV_VIDEO_BACKEND=") &&
            text.compare(0, 13, "ASAN_OPTIONS=") && text.compare(0, 16, "SDL_VIDEODRIVER="))
            environment.push_back(text);
    }
    environment.push_back("DISPLAY=" + display);
    environment.push_back("QV_VIDEO_BACKEND=sdl2");
    environment.push_back("SDL_VIDEODRIVER=x11");
    environment.push_back("ASAN_OPTIONS=detect_leaks=0");  // the X and SDL libraries keep memory to the end
    std::vector<char*> envp;
    // The pointers go into the strings of environment, which must not grow after this line.
    for (std::string& text : environment)
        envp.push_back(&text[0]);
    envp.push_back(nullptr);
    int output[2];
    if (pipe(output) != 0)
        return Fail("no pipe");
    // The application inherits only the write end, which becomes its stdout.
    fcntl(output[0], F_SETFD, FD_CLOEXEC);
    if (!Spawn(application, {argv[1]}, envp.data(), output[1], -1))
        return Fail(std::string("cannot start ") + argv[1]);
    // Closing the driver's copy lets ReadLine see end of file once the application exits.
    close(output[1]);

    // Active as soon as it is shown, and painted: the pixels must be on the screen.
    std::string line;
    // Cleared because it held bytes from the display pipe.
    pending.clear();
    bool active = false, checked = false;
    std::string lastProblem = "the application never painted";
    // Named after the driver's pid so that runs in parallel do not overwrite each other's
    // screenshot.
    std::string shotPath = "/tmp/qvxvfb-" + std::to_string(getpid()) + ".xwd";
    // Each report of a paint is checked in turn until one passes, the output ends or the deadline
    // passes.
    while (!checked && ReadLine(output[0], pending, line)) {
        std::printf("application: %s\n", line.c_str());
        if (line == "active")
            active = true;
        int x, y, width, height;
        // x and y are the client area's screen origin and width and height its size; any other
        // line is only logged.
        if (std::sscanf(line.c_str(), "painted %d %d %d %d", &x, &y, &width, &height) != 4)
            continue;
        Screenshot shot;
        std::string error;
        if (!TakeScreenshot(display, shotPath, shot, error)) {
            std::remove(shotPath.c_str());
            return Fail(error);
        }
        struct Probe {
            int x, y;
            uint32_t expected;
            const char* what;
        };
        // For "painted 100 50 320 240" the probes are (180, 170) red, (340, 170) blue, (140, 85)
        // inside the green square, (419, 289) blue, and (98, 48), which the -br option of Xvfb
        // leaves black.
        const Probe probes[] = {
            {x + width / 4, y + height / 2, 0xFF0000, "red left half"},
            {x + 3 * width / 4, y + height / 2, 0x0000FF, "blue right half"},
            {x + 40, y + 35, 0x00FF00, "green square"},
            {x + width - 1, y + height - 1, 0x0000FF, "last pixel of the client area"},
            {x - 2, y - 2, 0x000000, "screen beside the window"},
        };
        // checked stays true only if all probes match; a mismatch is kept as the reason to report
        // if no later paint passes.
        checked = true;
        for (const Probe& probe : probes) {
            uint32_t seen = shot.At(probe.x, probe.y);
            if (seen != probe.expected) {
                checked = false;
                lastProblem = std::string(probe.what) + " at (" + std::to_string(probe.x) + ", " +
                              std::to_string(probe.y) + ") is " + Hex(seen) + ", not " + Hex(probe.expected);
                break;
            }
        }
        // Painted before the server showed the window: its exposure brings another paint.
    }
    // Removed whether or not the pixels matched.
    std::remove(shotPath.c_str());
    if (!checked)
        return Fail(lastProblem);
    if (!active)
        return Fail("the shown window did not become active");
    std::printf("the window's pixels are on the screen\n");

    // Close it as a window manager would.
    Display* connection = XOpenDisplay(display.c_str());
    if (!connection)
        return Fail("cannot connect to " + display);
    // Searches downward from the root window for the window carrying kTitle.
    Window window = FindWindowByTitle(connection, DefaultRootWindow(connection), kTitle, 2);
    if (!window) {
        XCloseDisplay(connection);
        return Fail("no window titled \"" + std::string(kTitle) + "\" on the server");
    }
    AskToClose(connection, window);

    bool ended = false;
    // The application's remaining output is read to its end or to the deadline, and every line is
    // logged; only a loop that ended with 0 counts.
    while (ReadLine(output[0], pending, line)) {
        std::printf("application: %s\n", line.c_str());
        if (line == "loop ended 0")
            ended = true;
    }
    XCloseDisplay(connection);
    close(output[0]);
    if (!ended)
        return Fail("the message loop did not end after the close request");
    // pid is cleared after the application is reaped, so a later Fail does not signal it again.
    int status = 0;
    waitpid(application.pid, &status, 0);
    application.pid = 0;
    // Xvfb is stopped before the status is checked, so it is gone whichever way the test ends.
    server.Stop();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return Fail("the application did not exit with 0");
    std::printf("PASS: the window closed on request and the loop ended\n");
    return 0;
}
