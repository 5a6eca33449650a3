// Internal: what the SDL2 backend asks of the X display itself, when SDL's X11 driver runs.
//
// The end of a program whose display goes away (the server ends or crashes): Xlib then calls
// its I/O error handler, whose default prints Xlib's own lines and calls exit(). The handler
// put in here instead says so in one line on stderr, marks the display lost, so that the
// backend makes no more calls into SDL (each X call would come back here), and ends the
// program through exit() with status 1: its exit handlers and statics end as at any exit.
#pragma once

struct SDL_Window;

namespace plat {

// Puts the handler into the X library that SDL's X11 driver loaded; false when none is loaded.
bool WatchX11Connection();
// True once the connection to the display was lost.
bool DisplayLost();
// True when a window manager says it runs on the window's X display (the root window's
// _NET_SUPPORTING_WM_CHECK); false also off X11.
bool WindowManagerRuns(SDL_Window* window);

}  // namespace plat
