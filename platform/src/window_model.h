// Internal: the process-wide tables behind the window functions.
#pragma once

#include "plat/window.h"

#include <map>
#include <string>

namespace plat {

struct WindowClass {
    WNDCLASSA info{};
    std::string name;
    std::string menuName;
};

struct Window {
    HWND handle = nullptr;
    std::string className;
    std::string title;
    WNDPROC procedure = nullptr;
    HWND parent = nullptr;
    DWORD style = 0;
    DWORD exStyle = 0;
    HINSTANCE instance = nullptr;
    bool destroying = false;
};

struct WindowModel {
    std::map<std::string, WindowClass> classes;  // by name, compared case-insensitively
    std::map<HWND, Window> windows;
    uintptr_t nextHandle = 0x100;

    static WindowModel& Instance();
    Window* Find(HWND handle);
};

}  // namespace plat
