// Edit field drawing, background on enabling, registration, and the plain-text clipboard.
#include "gui/Edit.h"

#include "gui/ComponentDisplayer.h"
#include "plat/clipboard.h"
#include "plat/heap.h"

#include <cstring>

namespace {

// Factory used by the displayer's registry. It makes an empty single-line field with style 0 and
// id 0.
ICloneAble* CreateEdit()
{
    return new CGUIEdit(0, 0, 0, 0, 0, 0);
}

// The registration runs during static initialisation of this file and reaches the displayer
// through its Instance accessor.
const bool registered = CGUIComponentDisplayer::Instance().Register("Edit", &CreateEdit, true);

}  // namespace

bool CopyToClipboard(const std::string& text)
{
    if (!OpenClipboard(nullptr))
        return false;
    // Any previous clipboard content is removed before allocating, so a failed allocation still
    // leaves the clipboard empty.
    EmptyClipboard();
    bool taken = false;
    // The block holds the text plus its terminating NUL, which CF_TEXT needs. GMEM_MOVEABLE is the
    // kind of memory the Win32 clipboard accepts.
    if (HGLOBAL memory = GlobalAlloc(GMEM_DDESHARE | GMEM_MOVEABLE, text.size() + 1)) {
        if (char* bytes = static_cast<char*>(GlobalLock(memory))) {
            std::memcpy(bytes, text.c_str(), text.size() + 1);
            GlobalUnlock(memory);
            // On success the system owns the block, so it is freed here only when SetClipboardData
            // did not take it.
            taken = SetClipboardData(CF_TEXT, memory) != nullptr;
        }
        if (!taken)
            GlobalFree(memory);  // the clipboard did not take it
    }
    CloseClipboard();
    return taken;
}

bool GetClipboardText(std::string& out)
{
    // The output is cleared first, so every failure path returns an empty string.
    out.clear();
    if (!IsClipboardFormatAvailable(CF_TEXT) || !OpenClipboard(nullptr))
        return false;
    // Clipboard text is copied out before the clipboard is closed, because the handle stays with
    // the system.
    HANDLE memory = GetClipboardData(CF_TEXT);
    const char* text = static_cast<const char*>(GlobalLock(memory));
    if (text)
        out = text;
    GlobalUnlock(memory);
    CloseClipboard();
    return text != nullptr;
}

std::string RemoveCharacters(const std::string& text, const std::string& set)
{
    std::string out;
    for (char c : text)
        if (set.find(c) == std::string::npos)
            out += c;
    return out;
}

// Example: KeepCharacters("a1-2", "0123456789") gives "12". Paste uses it with the field's allowed
// set.
std::string KeepCharacters(const std::string& text, const std::string& set)
{
    std::string out;
    for (char c : text)
        if (set.find(c) != std::string::npos)
            out += c;
    return out;
}

CGUIEdit::CGUIEdit(int x, int y, int w, int h, uint32_t editStyle, int componentId)
    : CAbstractEdit<CGUIComponent, CGUIScrollBar, CGUISlider, CGUIButton>(x, y, w, h, editStyle, componentId)
{
    // Multi-line fields align text to the top-left so rows stack from the top. Single-line fields
    // centre their one row vertically.
    SetTextAlignment((editStyle & ED_MultiLine) ? (TXT_MultiLine | TXT_Left | TXT_Top) : (TXT_Left | TXT_VCenter));
    // Colour slot 15 starts as a copy of slot 5. ProcessEvent switches it between that and theme
    // colour 15 as the field is enabled and disabled.
    colors[15] = colors[5];
    ModifyEdge(EDGE_Sunken, 0);
}

bool CGUIEdit::ProcessEvent(const CComponentEvent& e)
{
    // A non-zero value enables the field. The colour is set before the base class handles the same
    // event.
    if (e.type == CE_Enable)
        colors[15] = e.value ? colors[5] : GetThemeColor(15);
    return CAbstractEdit::ProcessEvent(e);
}

void CGUIEdit::DisplayContent(KRenderer* renderer, int x, int y)
{
    // The caret and the selection highlight are plain filled rectangles, so texture unit 0 is
    // unbound first.
    renderer->SetRenderMode(2);
    renderer->SetTexture(0, nullptr);
    tRect caret;
    // The caret is filled only when GetCaretRect reports it visible: the field is enabled and
    // focused and the blink phase is at most 0.5. Its rect is relative to the client origin (x,
    // y).
    if (GetCaretRect(caret))
        renderer->FillRect(x + caret.left, y + caret.top, caret.Width(), caret.Height(), colors[32], 0, 0, 0, 0.0f);
    const int clientHeight = clientRect.Height();
    const int lineHeight = font ? font->GetTextHeight(nullptr) : height;
    // Example: a client height of 50 and a line height of 16 give 3 rows. A font taller than the
    // client still gives one row.
    const int rows = (font && lineHeight > 0) ? std::max(1, clientHeight / lineHeight) : 1;
    // A single-line field centres its row vertically. A multi-line field starts at the top.
    const int textTop = (style & ED_MultiLine) ? 0 : (clientHeight - lineHeight) / 2;
    const int rowStep = font ? lineHeight : 12;
    tPoint start, end;
    const bool selection = GetSelectionRange(start, end);
    // The selected columns [a, b) of a line; false when it has none.
    auto selectedSpan = [&](int line, int& a, int& b) {
        if (!selection || line < start.y || line > end.y)
            return false;
        a = line == start.y ? start.x : 0;
        b = line == end.y ? end.x : LineLength(line);
        return a < b;
    };
    // Each row is drawn as one line of text, so the multi-line flag is removed.
    const uint32_t flags = textAlignment & ~TXT_MultiLine;
    for (int r = 0; r < rows && firstLine + r < LineCount(); ++r) {
        const int index = firstLine + r;
        const std::string& line = Line(index);
        const int length = LineLength(index);
        int a = 0, b = 0;
        const bool selected = selectedSpan(index, a, b);
        // The selection is clipped to the first visible column, because text left of firstColumn
        // is scrolled out of view.
        const int s = std::max(a, firstColumn);
        if (font && selected && s < b) {
            // The highlight starts after the visible unselected part, measured with the character
            // spacing the text pieces advance by below.
            const int left = x + MeasuredWidth(line.substr(static_cast<size_t>(firstColumn),
                                                           static_cast<size_t>(s - firstColumn)));
            const int w = TextWidth(line.substr(static_cast<size_t>(s), static_cast<size_t>(b - s)));
            renderer->FillRect(left, y + textTop + r * lineHeight, w, lineHeight, GetThemeColor(13), 0, 0, 0, 0.0f);
        }
        if (firstColumn >= length)
            continue;
        // The visible part of the row is split into text before, inside and after the selection.
        // Example: "hello world" with columns 2 to 5 selected and firstColumn 0 gives "he", "llo",
        // " world".
        std::string pieces[3];
        if (selected) {
            const int e = std::max(b, s);
            pieces[0] = line.substr(static_cast<size_t>(firstColumn), static_cast<size_t>(s - firstColumn));
            pieces[1] = line.substr(static_cast<size_t>(s), static_cast<size_t>(e - s));
            pieces[2] = line.substr(static_cast<size_t>(e));
        } else {
            pieces[0] = line.substr(static_cast<size_t>(firstColumn));
        }
        int left = x;
        for (int k = 0; k < 3; ++k) {
            if (pieces[k].empty())
                continue;
            // Only the selected piece is drawn in colour slot 14. The others use slot 8, and each
            // piece starts where the previous one's measured width ended.
            DisplayText(renderer, left, y + r * rowStep, pieces[k].c_str(), flags, colors[k == 1 ? 14 : 8], nullptr);
            left += MeasuredWidth(pieces[k]);
        }
    }
}

ICloneAble* CGUIEdit::Clone()
{
    // The copy constructor gives the copy scroll bars of its own. The class name is set again so
    // the clone registers as "Edit".
    CGUIEdit* copy = new CGUIEdit(*this);
    copy->className = "Edit";
    return copy;
}
