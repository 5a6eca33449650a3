// An integer rectangle; right and bottom lie one past the last covered column and row.
#pragma once

#include "math/Point.h"

// Set stores the far edges as sums, so tRect(2, 3, 4, 5) holds left 2, top 3, right 6, bottom 8,
// and Width() gives back 6 - 2 = 4.
struct tRect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;

    tRect() = default;
    tRect(int32_t x, int32_t y, int32_t width, int32_t height) { Set(x, y, width, height); }

    tRect& Set(const int32_t& x, const int32_t& y, const int32_t& width, const int32_t& height)
    {
        left = x;
        top = y;
        right = x + width;
        bottom = y + height;
        return *this;
    }

    tRect& Offset(const tPoint& by) { return Offset(by.x, by.y); }
    tRect& Offset(const int32_t& dx, const int32_t& dy)
    {
        left += dx;
        right += dx;
        top += dy;
        bottom += dy;
        return *this;
    }

    int32_t Width() const { return right - left; }
    int32_t Height() const { return bottom - top; }
    // Only right moves; left stays, so the rect keeps its position and grows or shrinks to the
    // right.
    tRect& SetWidth(int32_t width)
    {
        right = left + width;
        return *this;
    }
    tRect& SetHeight(int32_t height)
    {
        bottom = top + height;
        return *this;
    }
    tRect& SetSize(int32_t width, int32_t height)
    {
        SetWidth(width);
        return SetHeight(height);
    }
    tPoint Position() const { return tPoint(left, top); }
    tPoint Size() const { return tPoint(Width(), Height()); }

    bool Contains(const tPoint& point) const { return Contains(point.x, point.y); }
    // The test is half-open: with left 2 and right 6, x = 2 is inside and x = 6 is not. A rect of
    // zero or negative width or height contains no point.
    bool Contains(int32_t x, int32_t y) const { return left <= x && x < right && top <= y && y < bottom; }
};
// The build fails here if a field is added or padding appears, keeping four 32-bit edges in 16
// bytes.
static_assert(sizeof(tRect) == 16, "tRect layout");
