/*
 * Makes a private copy of the built program folder, runs the copied executable as a child process
 * with an edited environment, and reads back what the run left behind. StartProgram forks and
 * execs with stderr sent to a file beside the copy and an alarm armed. FinishProgram or
 * WaitForExit then reaps the child, and WaitForFile can watch a folder while it runs. RunScript
 * writes the input script beside the copy and passes its path in PIMBLE_INPUT_SCRIPT. The pixel
 * counters and LinesOf examine the screenshots and logs afterwards.
 */
#include "e2e/ProgramRun.h"

#include "Grafik/ImageFormatManager.h"
#include "support/ProgramFolderCopy.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

// The process's own environment; StartProgram passes it on to the child, minus the names the run
// changes.
extern char** environ;

namespace fs = std::filesystem;

namespace {

const char* const PROGRAM = "pimbleland";
// A run that has not ended by then hangs; the alarm ends it.
const unsigned RUN_LIMIT_SECONDS = 120;
// Longest wait for a file from a running program.
const int FILE_WAIT_SECONDS = 90;

bool FileContains(const fs::path& file, const std::string& text)
{
    std::ifstream in(file, std::ios::binary);
    // A file that cannot be opened reads as empty, so the answer is then false.
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return bytes.find(text) != std::string::npos;
}

}  // namespace

ProgramCopy::ProgramCopy(std::initializer_list<const char*> leftOut)
{
    std::vector<std::string> skipped(leftOut.begin(), leftOut.end());
    // The callback chooses per path relative to the folder; a left-out name matches only that
    // whole relative path.
    copied = CopyProgramFolder(QV_PROGRAM_DIR, root.PathOf("bin"), [&](const fs::path& relative) {
        for (const std::string& name : skipped)
            if (relative == fs::path(name))
                return PROGRAM_ENTRY_SKIP;
        // The stages are copies too: the editor saves over them, and a save through a link
        // would change the build's own file.
        return relative == fs::path(PROGRAM) || *relative.begin() == "data" ? PROGRAM_ENTRY_COPY : PROGRAM_ENTRY_LINK;
    });
    if (!copied)
        ADD_FAILURE() << "the program folder was not copied whole to " << Folder();
}

bool ProgramCopy::Has(const std::string& name) const
{
    return fs::exists(PathOf(name));
}

bool ProgramCopy::Replace(const std::string& name, const std::string& bytes) const
{
    std::error_code ignored;
    // Removing first turns a link into a fresh file; opening the link for writing would write into
    // the build. A missing file is not an error here.
    fs::remove(PathOf(name), ignored);
    std::ofstream out(PathOf(name), std::ios::binary);
    out << bytes;
    return bool(out.flush());
}

bool ProgramCopy::CompileStage(int number, const std::string& map) const
{
    // The text map lives beside the copy, not in the copy's folder.
    std::string source = Beside("stage" + std::to_string(number) + ".txt");
    std::string target = PathOf("data/stage" + std::to_string(number) + ".lev");
    WriteBeside("stage" + std::to_string(number) + ".txt", map);
    std::error_code ignored;
    // Removing the old .lev means a failed compile cannot leave a stale stage to pass for the new
    // one.
    fs::remove(target, ignored);
    std::string tool = std::string(QV_TOOL_DIR) + "/pimble-levelc";
    char* argv[] = {tool.data(), source.data(), target.data(), nullptr};
    pid_t child = fork();
    if (child == 0) {
        execv(tool.c_str(), argv);
        // In the child, 127 marks an exec that failed; _exit skips the test process's exit
        // handlers and buffered output.
        _exit(127);
    }
    int status = 0;
    // waitpid is retried only when a signal interrupts it; a failed fork gives -1 and the result
    // false.
    while (child > 0 && waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return child > 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

pid_t StartProgram(const ProgramCopy& copy, const Environment& changes)
{
    // Headless with the fixed step unless the caller says otherwise.
    Environment wanted = {{"QV_VIDEO_BACKEND", "headless"}, {"PIMBLE_FIXED_DT", "0.05"}};
    for (const auto& [name, value] : changes)
        wanted[name] = value;
    std::vector<std::string> entries;
    for (char** variable = environ; *variable; ++variable) {
        std::string entry = *variable;
        // The name is the text before the first '='; each named variable is dropped from the
        // inherited set, so a value is not listed twice and a null entry removes it.
        if (!wanted.count(entry.substr(0, entry.find('='))))
            entries.push_back(entry);
    }
    // For example {"SDL_AUDIODRIVER", "dummy"} replaces any inherited value, and {"X", nullptr}
    // leaves X out.
    for (const auto& [name, value] : wanted)
        if (value)
            entries.push_back(name + "=" + value);
    std::vector<char*> envp;
    for (std::string& entry : entries)
        envp.push_back(entry.data());
    envp.push_back(nullptr);
    std::string program = copy.PathOf(PROGRAM);
    std::string errors = copy.Beside("stderr.txt");
    char* argv[] = {program.data(), nullptr};

    pid_t child = fork();
    if (child == 0) {
        // Truncated on every run, so FinishProgram reads only this run's errors.
        int log = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (log >= 0)
            dup2(log, 2);
        // The alarm survives execve: a program still running after 120 s dies of SIGALRM, does not
        // count as exited, and exitCode stays -1.
        alarm(RUN_LIMIT_SECONDS);
        execve(program.c_str(), argv, envp.data());
        _exit(127);
    }
    return child;
}

tRunResult FinishProgram(const ProgramCopy& copy, pid_t program)
{
    tRunResult result;
    int status = 0;
    // A pid of -1 skips the wait, but stderr is still read, as the header describes for use after
    // WaitForExit.
    while (program > 0 && waitpid(program, &status, 0) < 0 && errno == EINTR) {
    }
    if (program > 0 && WIFEXITED(status))
        result.exitCode = WEXITSTATUS(status);
    result.errors = copy.ReadBeside("stderr.txt");
    return result;
}

bool WaitForFile(const std::string& folder, const char* name, pid_t program)
{
    // Non-blocking, so the read after a poll cannot hang.
    int watch = inotify_init1(IN_NONBLOCK);
    if (watch < 0)
        return false;
    inotify_add_watch(watch, folder.c_str(), IN_CLOSE_WRITE | IN_MOVED_TO);
    bool seen = false;
    // At most 90 one-second polls; the loop stops early once the name is seen.
    for (int step = 0; step < FILE_WAIT_SECONDS && !seen; ++step) {
        pollfd wait = {watch, POLLIN, 0};
        if (poll(&wait, 1, 1000) > 0) {
            alignas(inotify_event) char buffer[4096];
            ssize_t got = read(watch, buffer, sizeof buffer);
            for (ssize_t at = 0; at < got;) {
                const inotify_event* event = reinterpret_cast<const inotify_event*>(buffer + at);
                // Events on the watched folder itself have no name (len 0) and are skipped.
                seen = seen || (event->len && std::strcmp(event->name, name) == 0);
                // Each event is its header followed by len bytes of padded name.
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
        int status = 0;
        // With WNOHANG, a program that has already ended stops the wait instead of running out all
        // 90 s.
        if (!seen && waitpid(program, &status, WNOHANG) == program)
            break;
    }
    close(watch);
    return seen;
}

int WaitForExit(pid_t program, int milliseconds)
{
    // A check every 20 ms; for 1000 ms that is 51 checks, about one second in all.
    for (int waited = 0; waited <= milliseconds; waited += 20) {
        int status = 0;
        if (waitpid(program, &status, WNOHANG) == program)
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        usleep(20000);
    }
    // Killed and reaped, so no zombie remains.
    kill(program, SIGKILL);
    waitpid(program, nullptr, 0);
    return -1;
}

tRunResult RunProgram(const ProgramCopy& copy, const Environment& changes)
{
    return FinishProgram(copy, StartProgram(copy, changes));
}

tRunResult RunScript(const ProgramCopy& copy, const std::string& script, const Environment& changes)
{
    copy.WriteBeside("script.txt", script);
    std::string path = copy.Beside("script.txt");
    Environment withScript = changes;
    // The map keeps only the pointer; path lives until RunProgram returns.
    withScript["PIMBLE_INPUT_SCRIPT"] = path.c_str();
    return RunProgram(copy, withScript);
}

std::string MissingForScriptedRuns()
{
    fs::path folder(QV_PROGRAM_DIR);
    // The built folder is checked, not a copy.
    if (!fs::exists(folder / "dx8renderer.so"))
        return "the renderer plug-in dx8renderer.so is not built yet";
    // The variable's name in the binary's bytes is taken as the sign that scripted input is built
    // in.
    if (!FileContains(folder / "libqvplatform.so", "PIMBLE_INPUT_SCRIPT") &&
        !FileContains(folder / "dxinput.so", "PIMBLE_INPUT_SCRIPT"))
        return "the headless-run variables (PIMBLE_INPUT_SCRIPT) are not built yet";
    return "";
}

std::unique_ptr<QV::Graphic::ImageData> LoadShot(const ProgramCopy& copy, const char* name)
{
    if (!copy.Has(name))
        return nullptr;
    // The caller owns the loaded image.
    return std::unique_ptr<QV::Graphic::ImageData>(
        ImageFormatManager::Instance()->LoadImageData(copy.PathOf(name).c_str()));
}

int CountPixels(const QV::Graphic::ImageData& image, int left, int top, int right, int bottom,
                const std::function<bool(tColor)>& test)
{
    int count = 0;
    // The rectangle is half-open, [left, right) by [top, bottom), and cut off at the image's right
    // and bottom edges.
    for (int y = top; y < bottom && y < image.GetHeight(); ++y)
        for (int x = left; x < right && x < image.GetWidth(); ++x)
            if (test(image.GetPixelARGB(x, y)))
                ++count;
    return count;
}

int BrightPixels(const QV::Graphic::ImageData& image, int left, int top, int right, int bottom)
{
    return CountPixels(image, left, top, right, bottom, [](tColor c) {
        // Red, green and blue must each exceed 0x80; alpha is ignored.
        return ((c >> 16) & 0xFF) > 0x80 && ((c >> 8) & 0xFF) > 0x80 && (c & 0xFF) > 0x80;
    });
}

int YellowPixels(const QV::Graphic::ImageData& image, int left, int top, int right, int bottom)
{
    return CountPixels(image, left, top, right, bottom, [](tColor c) {
        int red = (c >> 16) & 0xFF, green = (c >> 8) & 0xFF, blue = c & 0xFF;
        // Pure yellow 0xFFFF00 passes; white fails because blue*2 = 510 is not below 255.
        return red > 0x60 && green > 0x50 && blue * 2 < red && blue * 2 < green;
    });
}

std::vector<std::string> LinesOf(const std::string& text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    // A final newline adds no empty line: "a\n\nb\n" gives "a", "", "b". A trailing '\r' is
    // removed from each line.
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
        start = end + 1;
    }
    return lines;
}
