#include "e2e/ProgramRun.h"

#include "Grafik/ImageFormatManager.h"
#include "support/ProgramFolderCopy.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;

namespace {

const char* const PROGRAM = "pimbleland";
// A run that has not ended by then hangs; the alarm ends it.
const unsigned RUN_LIMIT_SECONDS = 120;

bool FileContains(const fs::path& file, const std::string& text)
{
    std::ifstream in(file, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return bytes.find(text) != std::string::npos;
}

}  // namespace

ProgramCopy::ProgramCopy(std::initializer_list<const char*> leftOut)
{
    std::vector<std::string> skipped(leftOut.begin(), leftOut.end());
    copied = CopyProgramFolder(QV_PROGRAM_DIR, root.PathOf("bin"), [&](const fs::path& relative) {
        for (const std::string& name : skipped)
            if (relative == fs::path(name))
                return PROGRAM_ENTRY_SKIP;
        return relative == fs::path(PROGRAM) ? PROGRAM_ENTRY_COPY : PROGRAM_ENTRY_LINK;
    });
    if (!copied)
        ADD_FAILURE() << "the program folder was not copied whole to " << Folder();
}

bool ProgramCopy::Has(const std::string& name) const { return fs::exists(PathOf(name)); }

pid_t StartProgram(const ProgramCopy& copy, const Environment& changes)
{
    // Headless with the fixed step unless the caller says otherwise.
    Environment wanted = {{"QV_VIDEO_BACKEND", "headless"}, {"PIMBLE_FIXED_DT", "0.05"}};
    for (const auto& [name, value] : changes)
        wanted[name] = value;
    std::vector<std::string> entries;
    for (char** variable = environ; *variable; ++variable) {
        std::string entry = *variable;
        if (!wanted.count(entry.substr(0, entry.find('='))))
            entries.push_back(entry);
    }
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
        int log = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (log >= 0)
            dup2(log, 2);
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
    while (program > 0 && waitpid(program, &status, 0) < 0 && errno == EINTR) {
    }
    if (program > 0 && WIFEXITED(status))
        result.exitCode = WEXITSTATUS(status);
    result.errors = copy.ReadBeside("stderr.txt");
    return result;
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
    withScript["PIMBLE_INPUT_SCRIPT"] = path.c_str();
    return RunProgram(copy, withScript);
}

std::string MissingForScriptedRuns()
{
    fs::path folder(QV_PROGRAM_DIR);
    if (!fs::exists(folder / "dx8renderer.so"))
        return "the renderer plug-in dx8renderer.so is not built yet";
    if (!FileContains(folder / "libqvplatform.so", "PIMBLE_INPUT_SCRIPT") &&
        !FileContains(folder / "dxinput.so", "PIMBLE_INPUT_SCRIPT"))
        return "the headless-run variables (PIMBLE_INPUT_SCRIPT) are not built yet";
    return "";
}

std::unique_ptr<QV::Graphic::ImageData> LoadShot(const ProgramCopy& copy, const char* name)
{
    if (!copy.Has(name))
        return nullptr;
    return std::unique_ptr<QV::Graphic::ImageData>(
        ImageFormatManager::Instance()->LoadImageData(copy.PathOf(name).c_str()));
}

int BrightPixels(const QV::Graphic::ImageData& image, int left, int top, int right, int bottom)
{
    int count = 0;
    for (int y = top; y < bottom && y < image.GetHeight(); ++y) {
        for (int x = left; x < right && x < image.GetWidth(); ++x) {
            tColor c = image.GetPixelARGB(x, y);
            if (((c >> 16) & 0xFF) > 0x80 && ((c >> 8) & 0xFF) > 0x80 && (c & 0xFF) > 0x80)
                ++count;
        }
    }
    return count;
}
