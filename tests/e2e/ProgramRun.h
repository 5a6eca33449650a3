// End-to-end helpers: a private copy of the program folder (so a run may write screenshots or
// lack a file without touching the build), a run of the real executable in it with chosen
// environment variables, bounded by an alarm so a hang fails instead of blocking, and the
// program's screenshots read back through the engine's image loader.
#pragma once

#include "Grafik/ImageData.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <sys/types.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

// A copy of the program folder: the executable copied (it finds its folder through its own
// path) and so are the stages under data/ (the editor saves over them), every other file
// linked, optional files left out.
class ProgramCopy {
public:
    explicit ProgramCopy(std::initializer_list<const char*> leftOut = {});

    // The folder of the copy, with a trailing '/'.
    std::string Folder() const { return root.PathOf("bin/"); }
    std::string PathOf(const std::string& name) const { return root.PathOf("bin/" + name); }
    bool Has(const std::string& name) const;
    // A file beside the copy, for scripts and logs.
    std::string Beside(const std::string& name) const { return root.PathOf(name); }
    void WriteBeside(const std::string& name, const std::string& text) const { root.Write(name, text); }
    std::string ReadBeside(const std::string& name) const { return root.Read(name); }
    // Puts a file of its own in the copy in place of the linked one (never writing through
    // the link into the build).
    bool Replace(const std::string& name, const std::string& bytes) const;
    // Compiles a level text map with the level compiler into data/stage<number>.lev of the copy.
    bool CompileStage(int number, const std::string& map) const;

private:
    TempFolder root;
    bool copied = false;
};

// Environment changes for a run: a value sets the variable, a null entry removes it.
typedef std::map<std::string, const char*> Environment;

struct tRunResult {
    // The exit code, or -1 when the program did not end by itself (killed, crashed, hung).
    int exitCode = -1;
    std::string errors;  // what the program wrote to stderr
};

// Runs the copied program headless with the fixed frame step and waits for it to end.
tRunResult RunProgram(const ProgramCopy& copy, const Environment& changes = {});
// The same with an input script (the frame-stamped commands, one a line).
tRunResult RunScript(const ProgramCopy& copy, const std::string& script, const Environment& changes = {});
// Starts it and returns at once; FinishProgram waits for the end.
pid_t StartProgram(const ProgramCopy& copy, const Environment& changes);
tRunResult FinishProgram(const ProgramCopy& copy, pid_t program);
// Waits until the started program writes the file (closed or moved in) into the folder; false
// when that does not happen within 90 s or the program ends first.
bool WaitForFile(const std::string& folder, const char* name, pid_t program);
// Waits at most that long for the started program to end by itself: its exit code, or -1 when
// a signal ended it or it did not end (it is then killed). FinishProgram(copy, -1) afterwards
// gives what it wrote to stderr.
int WaitForExit(pid_t program, int milliseconds);

// Why the scripted headless runs cannot be made yet, or "" when they can: the renderer plug-in
// and the headless-run variables are someone else's and may not have been built.
std::string MissingForScriptedRuns();
// Skips the test, saying why, when the scripted runs cannot be made yet.
#define REQUIRE_SCRIPTED_RUNS()                         \
    do {                                                \
        std::string missing = MissingForScriptedRuns(); \
        if (!missing.empty())                           \
            GTEST_SKIP() << missing;                    \
    } while (0)

// A screenshot of the copy read back; null when there is none or it does not load.
std::unique_ptr<QV::Graphic::ImageData> LoadShot(const ProgramCopy& copy, const char* name);

// Pixels in the rectangle for which the test holds.
int CountPixels(const QV::Graphic::ImageData& image, int left, int top, int right, int bottom,
                const std::function<bool(tColor)>& test);
// Pixels brighter than half grey in the rectangle (all channels).
int BrightPixels(const QV::Graphic::ImageData& image, int left, int top, int right, int bottom);
// Pixels of the player's yellow in the rectangle, lit or shaded: red and green well above blue.
int YellowPixels(const QV::Graphic::ImageData& image, int left, int top, int right, int bottom);

// The lines of a text, without the line ends.
std::vector<std::string> LinesOf(const std::string& text);
