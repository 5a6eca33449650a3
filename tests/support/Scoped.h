// Test helpers that change process-wide state for one scope and put it back when the scope
// ends, also when an assertion leaves the test early: environment variables, the fake clock
// and local time, the registry's folder, the program's path, the working folder.
#pragma once

#include "plat/module.h"
#include "plat/testhooks.h"

#include <cstdlib>
#include <filesystem>
#include <ctime>
#include <optional>
#include <string>

// Sets (or with null removes) an environment variable; the old value, or its absence, returns.
class ScopedEnvironment {
public:
    ScopedEnvironment(const char* name, const char* value) : name(name)
    {
        if (const char* old = std::getenv(name))
            previous = old;
        Put(value);
    }
    ~ScopedEnvironment() { Put(previous ? previous->c_str() : nullptr); }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

    void Set(const char* value) { Put(value); }

private:
    void Put(const char* value)
    {
        if (value)
            setenv(name.c_str(), value, 1);
        else
            unsetenv(name.c_str());
        if (name == "TZ")
            tzset();  // the C library reads the zone once per tzset
    }

    std::string name;
    std::optional<std::string> previous;
};

// The counters, tick counts and Sleep run on the fake clock for the scope.
class ScopedFakeClock {
public:
    ScopedFakeClock() { plat::test::UseFakeClock(true); }
    ~ScopedFakeClock() { plat::test::UseFakeClock(false); }
    ScopedFakeClock(const ScopedFakeClock&) = delete;
    ScopedFakeClock& operator=(const ScopedFakeClock&) = delete;

    void Advance(double seconds) { plat::test::AdvanceFakeClock(seconds); }
};

// GetLocalTime reports `time` for the scope.
class ScopedLocalTime {
public:
    explicit ScopedLocalTime(const SYSTEMTIME& time) { plat::test::SetFakeLocalTime(&time); }
    ~ScopedLocalTime() { plat::test::SetFakeLocalTime(nullptr); }
    ScopedLocalTime(const ScopedLocalTime&) = delete;
    ScopedLocalTime& operator=(const ScopedLocalTime&) = delete;
};

// The registry is read from and written to configHome/pimbleland/registry for the scope;
// Reload() starts over from that file, as a new process would.
class ScopedRegistryFolder {
public:
    explicit ScopedRegistryFolder(std::string configHome) : folder(std::move(configHome)) { Reload(); }
    ~ScopedRegistryFolder() { plat::test::UseRegistryIn(nullptr); }
    ScopedRegistryFolder(const ScopedRegistryFolder&) = delete;
    ScopedRegistryFolder& operator=(const ScopedRegistryFolder&) = delete;

    void Reload() { plat::test::UseRegistryIn(folder.c_str()); }

private:
    std::string folder;
};

// GetModuleFileNameA and the program-folder search see `path` as the program for the scope.
class ScopedProgramPath {
public:
    explicit ScopedProgramPath(const char* path)
    {
        char current[4096] = {};
        GetModuleFileNameA(nullptr, current, sizeof current);
        previous = current;
        plat::test::SetProgramPath(path);
    }
    ~ScopedProgramPath() { plat::test::SetProgramPath(previous.c_str()); }
    ScopedProgramPath(const ScopedProgramPath&) = delete;
    ScopedProgramPath& operator=(const ScopedProgramPath&) = delete;

private:
    std::string previous;
};

// The process works in `folder` for the scope.
class ScopedWorkingFolder {
public:
    explicit ScopedWorkingFolder(const std::string& folder) : previous(std::filesystem::current_path())
    {
        std::filesystem::current_path(folder);
    }
    ~ScopedWorkingFolder()
    {
        std::error_code ignored;
        std::filesystem::current_path(previous, ignored);
    }
    ScopedWorkingFolder(const ScopedWorkingFolder&) = delete;
    ScopedWorkingFolder& operator=(const ScopedWorkingFolder&) = delete;

private:
    std::filesystem::path previous;
};
