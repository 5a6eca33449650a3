// Test helpers on a real X server: finding a program's window by its title and asking it to
// close the way a window manager does (WM_DELETE_WINDOW).
#pragma once

#include <X11/Xlib.h>

#include <cstring>

// The window below parent (to the given depth of children) whose name is title; 0 when none.
inline Window FindWindowByTitle(Display* display, Window parent, const char* title, int depth)
{
    Window root, above, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, parent, &root, &above, &children, &count))
        return 0;
    Window found = 0;
    for (unsigned i = 0; i < count && !found; ++i) {
        char* name = nullptr;
        if (XFetchName(display, children[i], &name) && name) {
            if (std::strcmp(name, title) == 0)
                found = children[i];
            XFree(name);
        }
        if (!found && depth > 0)
            found = FindWindowByTitle(display, children[i], title, depth - 1);
    }
    if (children)
        XFree(children);
    return found;
}

inline void AskToClose(Display* display, Window window)
{
    XEvent request;
    std::memset(&request, 0, sizeof request);
    request.xclient.type = ClientMessage;
    request.xclient.window = window;
    request.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    request.xclient.format = 32;
    request.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    request.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &request);
    XFlush(display);
}
