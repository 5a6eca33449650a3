// Text layout of components: breaking a text into lines and placing a one-line text.
#include "app/KRenderer.h"
#include "gui/Component.h"

// Splits text into lines by scanning r with index i. Once a break point is found, the text before
// it becomes a line, the consumed part is erased from r, and the scan restarts at 0. Whatever is
// left when i passes the end becomes the last line. Example: "a\nb" gives "a" and "b". "a\n" gives
// only "a", so a trailing line feed adds no empty line. An empty text gives one empty line.
std::vector<std::string> CComponent::LayoutLines(const std::string& text, int lineWidth, bool breakAtWidth)
{
    std::vector<std::string> lines;
    std::string r = text;
    size_t i = 0;
    for (;;) {
        if (i >= r.size()) {
            lines.push_back(r);
            break;
        }
        const unsigned char c = static_cast<unsigned char>(r[i]);
        size_t lineEnd = std::string::npos;
        size_t restStart = 0;
        // If a text is made only of control bytes other than line feeds, erasing them empties r,
        // and the loop ends with no line at all.
        if (c < 0x20) {
            if (c != '\n') {
                r.erase(i, 1);  // other control bytes are dropped where they stand
                if (r.empty())
                    break;
                continue;
            }
            lineEnd = i;
            restStart = i + 1;
        } else if (c == '\\' && i + 1 < r.size() && r[i + 1] == 'n') {
            lineEnd = i;
            restStart = i + 2;
        } else if (breakAtWidth && font->GetTextWidth(r.substr(0, i).c_str()) >= lineWidth) {
            // The search walks back from i - 1 and stops above index 0, so a blank at the very
            // start is never used. When i is 0, b wraps to a huge value, which fails the b <
            // r.size() test.
            size_t blank = std::string::npos;
            for (size_t b = i - 1; b >= 1 && b < r.size(); --b) {
                if (r[b] == ' ') {
                    blank = b;
                    break;
                }
            }
            // Example: in "ab cd ef", if the first five bytes reach the width, the blank at index
            // 2 is found. "ab" becomes a line and "cd ef" is scanned again.
            if (blank != std::string::npos) {
                lineEnd = blank;
                restStart = blank + 1;
            } else {
                lineEnd = i;  // a word wider than the line loses the byte where it overflowed
                restStart = i + 1;
            }
        }
        // No break point here, so the scan moves on by one byte.
        if (lineEnd == std::string::npos) {
            ++i;
            continue;
        }
        lines.push_back(r.substr(0, lineEnd));
        r.erase(0, restStart);
        i = 0;
        if (r.empty())
            break;
    }
    return lines;
}

std::vector<std::string> CComponent::BreakText(const std::string& text, int lineWidth)
{
    // Measuring needs the font, so a component without one gets no lines.
    if (!font)
        return {};
    return LayoutLines(text, lineWidth, true);
}

std::vector<std::string> CComponent::SplitLines(const std::string& text)
{
    // Width is never measured when breakAtWidth is false, so splitting works without a font. Only
    // line feeds and backslash-n sequences break lines.
    return LayoutLines(text, 0, false);
}

tPoint CComponent::PlaceText(const char* text, uint32_t textFlags, const tRect* rect)
{
    // Without a rect, the text is aligned inside the client area's size, but the result starts
    // from (0, 0), not from the client rect's corner.
    tPoint at = rect ? rect->Position() : tPoint(0, 0);
    tPoint size = rect ? rect->Size() : clientRect.Size();
    if (!font)
        return at;
    // A null text is measured as empty, so centring then puts the origin at the middle of the
    // area.
    const char* measured = text ? text : "";
    switch (textFlags & TXT_VerticalMask) {
    // Example: an area 20 high and a text 12 high give an offset of 4 when centred and 8 at the
    // bottom. Any other vertical flag leaves the top.
    case TXT_VCenter: at.y += (size.y - font->GetTextHeight(measured)) / 2; break;
    case TXT_Bottom: at.y += size.y - font->GetTextHeight(measured); break;
    default: break;
    }
    switch (textFlags & TXT_HorizontalMask) {
    case TXT_HCenter: at.x += (size.x - font->GetTextWidth(measured)) / 2; break;
    case TXT_Right: at.x += size.x - font->GetTextWidth(measured); break;
    default: break;
    }
    return at;
}
