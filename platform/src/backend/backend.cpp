// Backend selection: by the name in QV_VIDEO_BACKEND (or one chosen by a test), started on
// first need. With no name the SDL2 backend is tried; when it cannot start (no display),
// nothing runs and no window can be made: the program says so. From the start on, SIGINT and
// SIGTERM close the main windows.
#include "backend/backend.h"

#include "window/termination.h"

#include "plat/window.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace plat {

namespace {

const BackendEntry kBackends[] = {
    {"sdl2", &CreateSdl2Backend},
    {"headless", &CreateHeadlessBackend},
};

struct BackendState {
    std::string chosen;
    std::unique_ptr<Backend> backend;
    bool tried = false;
};

BackendState& State()
{
    // Immortal: windows are still destroyed by other statics' destructors at exit.
    static BackendState* state = new BackendState;
    return *state;
}

const BackendEntry* FindEntry(const std::string& name)
{
    for (const BackendEntry& entry : kBackends)
        if (name == entry.name)
            return &entry;
    return nullptr;
}

}  // namespace

bool SelectBackend(const char* name)
{
    BackendState& state = State();
    if (state.backend || !name || !FindEntry(name))
        return false;
    state.chosen = name;
    state.tried = false;
    return true;
}

Backend* RunningBackend()
{
    return State().backend.get();
}

Backend* CurrentBackend()
{
    BackendState& state = State();
    if (state.backend || state.tried)
        return state.backend.get();
    state.tried = true;
    std::string name = state.chosen;
    if (name.empty()) {
        const char* fromEnvironment = std::getenv("QV_VIDEO_BACKEND");
        name = fromEnvironment && *fromEnvironment ? fromEnvironment : kBackends[0].name;
    }
    const BackendEntry* entry = FindEntry(name);
    if (!entry) {
        std::fprintf(stderr, "platform: unknown video backend \"%s\" (known: sdl2, headless)\n", name.c_str());
        return nullptr;
    }
    std::unique_ptr<Backend> backend = entry->create();
    // Quietly: the caller finds no window made and says so.
    if (!backend->Start())
        return nullptr;
    state.backend = std::move(backend);
    WatchTerminationSignals();
    return state.backend.get();
}

int Backend::WriteMessageBox(const char* text, const char* caption, unsigned type)
{
    std::fprintf(stderr, "[%s] %s\n", caption, text);
    switch (type & 0xF) {
    case MB_YESNO: return IDYES;
    default: return IDOK;
    }
}

}  // namespace plat
