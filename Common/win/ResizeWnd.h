// CResizeWndImpl: a window that keeps its child windows anchored or scaled when it is resized.
// Each anchored child has flags and its rectangle at the design size, the client size the
// window had at WM_CREATE; every WM_SIZE lays the children out again.
#pragma once

#include "win/Wnd.h"

#include <cstdint>
#include <map>

// Anchor flags.
enum {
    ANCHOR_FOLLOW_RIGHT = 0x04,   // moves right by the change of the client width
    ANCHOR_FOLLOW_BOTTOM = 0x08,  // moves down by the change of the client height
    ANCHOR_SCALE_X = 0x10,        // left and width scale with the client width
    ANCHOR_SCALE_Y = 0x20,        // top and height scale with the client height
    ANCHOR_KEEP_RIGHT = 0x40,     // the right edge keeps its design distance from the client's
    ANCHOR_KEEP_BOTTOM = 0x80,    // the bottom edge keeps its design distance from the client's
};

template <class TBase>
class CResizeWndImpl : public TBase {
public:
    // Anchors a child with its current rectangle in this window's client coordinates, taken
    // as its rectangle at the design size.
    void AddAnchor(HWND child, DWORD flags)
    {
        tRect rect;
        if (!::GetWindowRect(child, reinterpret_cast<RECT*>(&rect)))
            return;
        this->ScreenToClient(&rect);
        anchors[child] = tAnchor{flags, rect};
    }

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_CREATE) {
            ::GetClientRect(this->handle, reinterpret_cast<RECT*>(&lastClient));
            designClient = lastClient;
        } else if (message == WM_SIZE) {
            Layout(LOWORD(lParam), HIWORD(lParam));
        }
        return TBase::WindowProc(message, wParam, lParam);
    }

protected:
    struct tAnchor {
        DWORD flags;
        tRect design;
    };

    void Layout(int width, int height)
    {
        const int64_t designWidth = designClient.right, designHeight = designClient.bottom;
        const int lastWidth = lastClient.Width(), lastHeight = lastClient.Height();
        HDWP positions = ::BeginDeferWindowPos(8);
        for (auto& entry : anchors) {
            HWND child = entry.first;
            const DWORD flags = entry.second.flags;
            const tRect& design = entry.second.design;
            tRect rect;
            ::GetWindowRect(child, reinterpret_cast<RECT*>(&rect));
            this->ScreenToClient(&rect);
            // Scaling needs a design size; a window created without a client area has none.
            if ((flags & ANCHOR_SCALE_X) && designWidth > 0) {
                rect.left = static_cast<int32_t>(width * static_cast<int64_t>(design.left) / designWidth);
                rect.right = static_cast<int32_t>(width * static_cast<int64_t>(design.right - design.left) /
                                                  designWidth) +
                             rect.left;
            }
            if ((flags & ANCHOR_SCALE_Y) && designHeight > 0) {
                rect.top = static_cast<int32_t>(height * static_cast<int64_t>(design.top) / designHeight);
                rect.bottom = static_cast<int32_t>(height * static_cast<int64_t>(design.bottom - design.top) /
                                                   designHeight) +
                              rect.top;
            }
            if (flags & ANCHOR_KEEP_RIGHT)
                rect.right = width - (designClient.right - design.right);
            if (flags & ANCHOR_KEEP_BOTTOM)
                rect.bottom = height - (designClient.bottom - design.bottom);
            if (flags & ANCHOR_FOLLOW_RIGHT)
                rect.Offset(width - lastWidth, 0);
            if (flags & ANCHOR_FOLLOW_BOTTOM)
                rect.Offset(0, height - lastHeight);
            positions = ::DeferWindowPos(positions, child, nullptr, rect.left, rect.top, rect.Width(), rect.Height(),
                                         SWP_NOZORDER | SWP_NOACTIVATE);
        }
        ::EndDeferWindowPos(positions);
        ::GetClientRect(this->handle, reinterpret_cast<RECT*>(&lastClient));
    }

    std::map<HWND, tAnchor> anchors;
    tRect lastClient;
    tRect designClient;
};
