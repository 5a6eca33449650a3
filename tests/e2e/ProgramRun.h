// End-to-end helpers: a private copy of the program folder (so a run may write screenshots or
// lack a file without touching the build), a run of the real executable in it with chosen
// environment variables, bounded by an alarm so a hang fails instead of blocking, and the
// program's screenshots read back through the engine's image loader.
#pragma once

#include "Grafik/ImageData.h"
#include "support/TempFolder.h"

#include <sys/types.h>

#include <map>
#include <memory>
#include <string>

// A copy of the program folder: the executable copied (it finds its folder through its own
// path), every other file linked, optional files left out.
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

// Why the scripted headless runs cannot be made yet, or "" when they can: the renderer plug-in
// and the headless-run variables are someone else's and may not have been built.
std::string MissingForScriptedRuns();

// A screenshot of the copy read back; null when there is none or it does not load.
std::unique_ptr<QV::Graphic::ImageData> LoadShot(const ProgramCopy& copy, const char* name);

// Pixels brighter than half grey in the rectangle (all channels).
int BrightPixels(const QV::Graphic::ImageData& image, int left, int top, int right, int bottom);
