// The X library is SDL's, loaded by its X11 driver at run time: its functions are found among
// the loaded libraries, not linked, so the platform runs where there is no X at all.
#include "backend/sdl2/x11_display.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <dlfcn.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace plat {

namespace {

struct XlibCalls {
    XIOErrorHandler (*setIoErrorHandler)(XIOErrorHandler handler) = nullptr;
    Atom (*internAtom)(Display* display, const char* name, Bool onlyIfExists) = nullptr;
    int (*getWindowProperty)(Display* display, Window window, Atom property, long offset, long length, Bool remove,
                             Atom wantedType, Atom* type, int* format, unsigned long* count, unsigned long* bytesAfter,
                             unsigned char** data) = nullptr;
    int (*free)(void* data) = nullptr;
};

template <typename Function>
void Find(void* library, const char* name, Function& function)
{
    void* symbol = dlsym(library, name);
    std::memcpy(&function, &symbol, sizeof function);
}

// The calls of the X library loaded in the process; null while none is loaded.
const XlibCalls* Xlib()
{
    static XlibCalls calls;
    static bool found = false;
    if (!found) {
        void* library = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
        if (!library)
            return nullptr;
        Find(library, "XSetIOErrorHandler", calls.setIoErrorHandler);
        Find(library, "XInternAtom", calls.internAtom);
        Find(library, "XGetWindowProperty", calls.getWindowProperty);
        Find(library, "XFree", calls.free);
        dlclose(library);  // NOLOAD counted one more reference; SDL keeps it loaded
        found = true;
    }
    return &calls;
}

volatile bool lost = false;

int ConnectionLost(Display*)
{
    // A second report while the program ends: exit() may not be called again.
    if (lost)
        _exit(1);
    lost = true;
    const char* display = std::getenv("DISPLAY");
    std::fprintf(stderr, "%s: lost the connection to the display %s; the program ends\n", program_invocation_short_name,
                 display && *display ? display : "(default)");
    std::exit(1);
}

}  // namespace

bool WatchX11Connection()
{
    const XlibCalls* xlib = Xlib();
    if (!xlib || !xlib->setIoErrorHandler)
        return false;
    xlib->setIoErrorHandler(&ConnectionLost);
    return true;
}

bool DisplayLost()
{
    return lost;
}

bool WindowManagerRuns(SDL_Window* window)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    const XlibCalls* xlib = Xlib();
    if (!xlib || !xlib->internAtom || !xlib->getWindowProperty || !xlib->free || !SDL_GetWindowWMInfo(window, &info) ||
        info.subsystem != SDL_SYSWM_X11)
        return false;
    Display* display = info.info.x11.display;
    Atom check = xlib->internAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
    if (check == None)
        return false;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    bool runs = xlib->getWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW, &type,
                                        &format, &count, &after, &data) == Success &&
                type == XA_WINDOW && count == 1;
    if (data)
        xlib->free(data);
    return runs;
}

}  // namespace plat
