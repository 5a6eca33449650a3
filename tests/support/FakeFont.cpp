/*
 * Sums per-character widths, using overrides before defaultWidth; null or empty text gives 0.
 */
#include "support/FakeFont.h"

int FakeFont::GetTextWidth(const char* text)
{
    int width = 0;
    for (const char* p = text; p && *p; ++p) {
        auto it = widths.find(static_cast<unsigned char>(*p));
        width += it == widths.end() ? defaultWidth : it->second;
    }
    return width;
}
