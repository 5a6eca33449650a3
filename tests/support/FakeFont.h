// A font for tests: a width per character (a default and overrides), one line height and a
// character spacing, so text measurements are known exactly.
#pragma once

#include "app/KRenderer.h"

#include <map>

class FakeFont : public KFont {
public:
    explicit FakeFont(int charWidth = 8, int lineHeight = 14, int spacing = 1)
        : defaultWidth(charWidth), height(lineHeight), charSpacing(spacing)
    {
    }

    void SetCharWidth(unsigned char c, int width) { widths[c] = width; }

    // The sum of the characters' widths; 0 for null or empty text.
    int GetTextWidth(const char* text) override;
    int GetTextHeight(const char*) override { return height; }
    int GetCharSpacing() override { return charSpacing; }

    int defaultWidth;
    int height;
    int charSpacing;

private:
    std::map<unsigned char, int> widths;
};
