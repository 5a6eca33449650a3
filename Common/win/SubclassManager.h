// The message-handler chain: named handlers of one window's messages, called front first.
// Each handler may pass a message on with CallNext to the handler behind it; behind the last
// one is DefWindowProcA. Registered as the service "SubclassManager".
#pragma once

#include "core/Delegate.h"
#include "core/Service.h"

#include "plat/window.h"

#include <list>
#include <string>

typedef CDelegate<LRESULT(HWND, UINT, WPARAM, LPARAM)> tMessageHandler;

class ISubclassManager : public QV::Service::Service {
public:
    // Replaces the target of the handler of that name in its place, or puts a new one in front.
    virtual bool AddHandler(const char* name, tMessageHandler handler) = 0;
    // Erases the first handler of that name, if any; true in every case.
    virtual bool RemoveHandler(const char* name) = 0;
    virtual bool IsEmpty() = 0;
    // For a window procedure: the front handler's answer, DefWindowProcA's with no handlers.
    virtual LRESULT CallHandlers(HWND window, UINT message, WPARAM wParam, LPARAM lParam) = 0;
    // For a running handler: the answer of the handler behind it.
    virtual LRESULT CallNext(HWND window, UINT message, WPARAM wParam, LPARAM lParam) = 0;
};

class CSubclassManager : public ISubclassManager {
public:
    bool AddHandler(const char* name, tMessageHandler handler) override;
    bool RemoveHandler(const char* name) override;
    bool IsEmpty() override;
    LRESULT CallHandlers(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;
    LRESULT CallNext(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    struct tHandlerEntry {
        tMessageHandler handler;
        std::string name;
    };

    std::list<tHandlerEntry> handlers;
    // Names of the handlers running, innermost at the back. CallNext replaces the back rather
    // than pushing, so CallHandlers pops exactly what it pushed.
    std::list<std::string> currentNames;
};
