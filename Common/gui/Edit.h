// Edit field: text kept as a list of lines with a blinking caret, selection by mouse and by the
// movement keys with the extend modifier, copy, cut and paste through the clipboard, filters
// for numbers and letter case, a maximum line length, and a multi-line mode with two scroll
// bars and optional word wrap. Reports OE_TextChanged and OE_Return.
#pragma once

#include "app/KRenderer.h"
#include "gui/ScrollBar.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

// Style bits for the field's edit style. ED_Integer and ED_Decimal let HandleChar accept only
// digits, a leading minus unless ED_Unsigned is set, and for ED_Decimal one point per line.
constexpr uint32_t ED_Decimal = 0x1;
constexpr uint32_t ED_Integer = 0x2;
constexpr uint32_t ED_UpperCase = 0x4;
constexpr uint32_t ED_LowerCase = 0x8;
constexpr uint32_t ED_Unsigned = 0x10;
// With ED_ReturnEvent, Return raises OE_Return and does not break the line, even in a multi-line
// field.
constexpr uint32_t ED_ReturnEvent = 0x100;
constexpr uint32_t ED_MultiLine = 0x200;
constexpr uint32_t ED_ReadOnly = 0x400;
constexpr uint32_t ED_WordWrap = 0x800;
// ED_AutoScroll lets caret movement and insertion scroll the view so the caret stays visible.
constexpr uint32_t ED_AutoScroll = 0x1000;

// Ids given to the two scroll bars that multi-line fields add as children.
constexpr int EDIT_VerticalBarID = 2000000;
constexpr int EDIT_HorizontalBarID = 2000001;
constexpr int EDIT_BarSize = 20;

// Bits of a key event's value.
constexpr intptr_t KEYMOD_Ctrl = 0x1;
constexpr intptr_t KEYMOD_Extend = 0x2;

// The plain-text clipboard. Copy answers whether the clipboard took the text.
bool CopyToClipboard(const std::string& text);
bool GetClipboardText(std::string& out);
// text without every character that occurs in set.
std::string RemoveCharacters(const std::string& text, const std::string& set);
// Only the characters of text that occur in set.
std::string KeepCharacters(const std::string& text, const std::string& set);

// The text always holds at least one line: it starts with one empty line, and every removal keeps
// the line holding the start of the change. Positions are (column, line) pairs. The anchor is the
// fixed end of a selection and the caret the moving end, and an anchor of -1 means no selection.
template <class T, class TScrollBar, class TSlider, class TButton>
class CAbstractEdit : public T {
public:
    // A multi-line field computes its client rect before creating the bars, because their sizes
    // come from it. ModifyStyle(0, 0) then runs this class's override to size the horizontal bar
    // for word wrap.
    CAbstractEdit(int x, int y, int width, int height, uint32_t editStyle, int id) : T(x, y, width, height, id)
    {
        this->style = editStyle;
        this->className = "Edit";
        this->flags |= CF_TabStop;
        this->textAlignment = TXT_Left | TXT_VCenter;
        if (editStyle & ED_MultiLine) {
            this->RecalcClientRect();
            CreateBars();
        }
        this->ModifyStyle(0, 0);
        this->RecalcClientRect();
    }

    // The copy gets scroll bars of its own.
    CAbstractEdit(const CAbstractEdit& other)
        : T(other),
          lines(other.lines),
          caretColumn(other.caretColumn),
          caretLine(other.caretLine),
          caretX(other.caretX),
          anchorColumn(other.anchorColumn),
          anchorLine(other.anchorLine),
          firstColumn(other.firstColumn),
          firstLine(other.firstLine),
          visibleLines(other.visibleLines),
          maxLength(other.maxLength),
          allowed(other.allowed),
          blink(other.blink),
          mouseSelecting(other.mouseSelecting)
    {
        // Bar pointers are not copied, so a copy of a single-line field keeps none. A copied
        // multi-line field gets new bars laid out in its own client rect.
        if (other.verticalBar) {
            CreateBars();
            LayoutBars();
            UpdateScrollRanges();
        }
    }

    using T::ProcessEvent;
    bool ProcessEvent(const CComponentEvent& e) override
    {
        // Input to a hidden or disabled field ends an ongoing selection drag first. Input to a
        // hidden field is then consumed so it goes no further.
        const bool input = IsInputEventType(e.type);
        if (input && (!this->IsVisible() || !this->IsEnabled()) && mouseSelecting) {
            // A selection drag ends with the field's use, so the GUI keeps the mouse.
            ReleaseCaptureOf(this);
            mouseSelecting = false;
        }
        if (input && !this->IsVisible())
            return true;
        const bool enabled = this->IsEnabled();
        switch (e.type) {
        case CE_MouseMove:
            // A move with the left button held drags the caret, and a selection drag sets the
            // anchor on its first move.
            if ((e.flags & MOUSE_Left) && enabled)
                PlaceCaretAt(e.point);
            break;
        case CE_MouseWheel:
            if (verticalBar)
                return verticalBar->ProcessEvent(e);
            break;
        case CE_LeftDown:
            if (enabled) {
                // Pressing clears any selection and only starts the drag. The anchor is placed by
                // the first move in PlaceCaretAt.
                DropAnchor();
                this->CaptureMouse();
                mouseSelecting = true;
            }
            break;
        case CE_LeftUp:
            if (enabled) {
                ReleaseCaptureOf(this);
                mouseSelecting = false;
                // A click without a drag leaves the anchor collapsed on the caret, which counts as
                // no selection, so it is dropped.
                if (!HasSelection())
                    DropAnchor();
            }
            break;
        case CE_KeyDown:
            // Keys that HandleKey reports as Base, and every key when read-only or disabled, go on
            // to the base class.
            if (enabled && !(this->style & ED_ReadOnly) && HandleKey(e.key, e.value) == tKey::Handled)
                return true;
            break;
        case CE_Char:
            // Only the low byte of the key is typed. Characters HandleChar does not take go on to
            // the base class.
            if (!(this->style & ED_ReadOnly) && HandleChar(static_cast<unsigned char>(e.key & 0xFF)))
                return true;
            break;
        case CE_Resize:
            // The base class handles the resize first so the client rect is current before the
            // bars are moved and the visible line count is recomputed.
            T::ProcessEvent(e);
            if (verticalBar && horizontalBar)
                LayoutBars();
            UpdateScrollRanges();
            return true;
        default: break;
        }
        return T::ProcessEvent(e);
    }

    // The bars' changes scroll the view.
    bool ProcessEvent(const COutputEvent& e) override
    {
        // param1 carries the bar's new position, which becomes the first visible line or column.
        // The event is never reported as consumed.
        if (e.type != OE_ScrollChanged)
            return false;
        if (e.component == verticalBar && verticalBar) {
            firstLine = std::max(0, static_cast<int>(e.param1));
        } else if (e.component == horizontalBar && horizontalBar) {
            firstColumn = std::max(0, static_cast<int>(e.param1));
            // keepScroll stops UpdateCaret from auto-scrolling back to the caret against the bar's
            // new position.
            UpdateCaret(true);
        }
        return false;
    }

    // Lines are joined with "\r\n". Example: {"a", "b"} gives "a\r\nb". Feeding this back to
    // SetCaption rebuilds the same lines, because InsertText drops '\r' and breaks at '\n'.
    std::string GetCaption() override
    {
        std::string text;
        for (size_t i = 0; i < lines.size(); ++i) {
            if (i)
                text += "\r\n";
            text += lines[i];
        }
        return text;
    }

    uint32_t ModifyStyle(uint32_t add, uint32_t remove) override
    {
        const uint32_t result = T::ModifyStyle(add, remove);
        // With word wrap the horizontal bar is given a height of 0. UpdateScrollRanges subtracts
        // that height from the client height.
        if (horizontalBar)
            horizontalBar->Resize(horizontalBar->GetWidth(), (this->style & ED_WordWrap) ? 0 : EDIT_BarSize);
        return result;
    }

    void Update(float elapsed) override
    {
        // The phase stays in [0, 1). Example: steps of 0.3 give 0.3, 0.6, 0.9, then 0.2.
        // GetCaretRect shows the caret only while the phase is at most 0.5.
        blink += elapsed;
        if (blink >= 1.0f)
            blink -= 1.0f;
        if (blink >= 1.0f || blink < 0.0f)
            blink = 0.0f;  // a step of a second or more, or a negative one, restarts the phase
    }

    void SetCaption(const std::string& text) override
    {
        // The base keeps its own copy of the caption. The lines are then rebuilt from scratch with
        // escapes off, so a backslash stays literal, and the caret ends after the text.
        T::SetCaption(text);
        lines.assign(1, std::string());
        firstColumn = firstLine = caretColumn = caretLine = caretX = 0;
        DropAnchor();
        InsertText(tPoint(0, 0), text, false);
        UpdateScrollRanges();
    }

    void SetCaptionZ(const char* text) override
    {
        SetCaption(text ? text : "");
        // Only the column is reset, so the caret stays on the last line of the new text.
        if (!(this->style & ED_AutoScroll))
            firstColumn = caretColumn = caretX = 0;
    }

    virtual void SetMaxLength(int length) { maxLength = length; }

    virtual bool GetCaretRect(tRect& out)
    {
        if (!this->IsEnabled() || !this->IsFocused() || blink > 0.5f) {
            out = tRect();
            return false;
        }
        const int h = this->font ? this->font->GetTextHeight(nullptr) : this->height;
        // Single-line fields centre the caret like the text. Multi-line fields place it by its
        // line's offset from the first visible line.
        const int top = (this->style & ED_MultiLine) ? (caretLine - firstLine) * h
                                                     : (this->clientRect.Height() - h) / 2;
        out = tRect(caretX, top, 2, h);
        return true;
    }

    virtual void UpdateCaret(bool keepScroll)
    {
        if (!this->font)
            return;
        // Example of scrolling left in steps of 3 with caretColumn 2 and firstColumn 7: 7, then 4,
        // then 1, which stops once firstColumn is at or before the caret.
        const bool scroll = !keepScroll && (this->style & ED_AutoScroll);
        if (scroll)
            while (caretColumn < firstColumn)
                firstColumn = std::max(0, firstColumn - 3);
        caretX = 0;
        const std::string& line = lines[static_cast<size_t>(caretLine)];
        const int length = static_cast<int>(line.size());
        if (firstColumn < length) {
            // The caret must stay two "W" widths inside the field before the view scrolls right,
            // again in steps of 3 columns.
            const int usable = this->width - 2 * TextWidth("W");
            caretX = ColumnsWidth(line, firstColumn, caretColumn);
            // Stops once the view starts at the caret or the line's end, also on no usable width.
            while (scroll && caretX >= usable && firstColumn < caretColumn && firstColumn < length) {
                firstColumn += 3;
                caretX = ColumnsWidth(line, firstColumn, caretColumn);
            }
        }
        // The alignment origin is added last, so caretX is in client coordinates like the text
        // drawing.
        caretX += this->PlaceText(line.c_str(), this->textAlignment, nullptr).x;
    }

    virtual std::string GetSelectedText()
    {
        tPoint start, end;
        if (!GetSelectionRange(start, end))
            return std::string();
        // Lines are joined with "\n". Example: selecting from (2, 0) to (1, 1) in {"abc", "de"}
        // gives "c\nd".
        if (start.y == end.y)
            return Line(start.y).substr(static_cast<size_t>(start.x), static_cast<size_t>(end.x - start.x));
        std::string text = Line(start.y).substr(static_cast<size_t>(start.x));
        for (int i = start.y + 1; i < end.y; ++i)
            text += "\n" + Line(i);
        text += "\n" + Line(end.y).substr(0, static_cast<size_t>(end.x));
        return text;
    }

    virtual bool HasSelection()
    {
        // An anchor on the caret's own position counts as no selection.
        return anchorColumn != -1 && anchorLine != -1 && (anchorColumn != caretColumn || anchorLine != caretLine);
    }

    // Anchor and caret as (column, line); four -1 select everything.
    virtual void SetSelection(const tPoint& anchor, const tPoint& caret)
    {
        // Anchor at (0, 0) and caret at the end of the last line.
        if (anchor.x == -1 && anchor.y == -1 && caret.x == -1 && caret.y == -1) {
            anchorColumn = anchorLine = 0;
            caretLine = LineCount() - 1;
            caretColumn = LineLength(caretLine);
        } else if (IsSelectablePoint(anchor) && IsSelectablePoint(caret)) {
            anchorColumn = anchor.x;
            anchorLine = anchor.y;
            caretColumn = caret.x;
            caretLine = caret.y;
        }
        UpdateCaret(false);
    }

    // The selection's ends ordered by line, then column; false without a selection.
    bool GetSelectionRange(tPoint& start, tPoint& end)
    {
        if (!HasSelection())
            return false;
        // The anchor is kept inside the text, so no edit can leave it past a line's end.
        anchorLine = std::clamp(anchorLine, 0, LineCount() - 1);
        anchorColumn = std::clamp(anchorColumn, 0, LineLength(anchorLine));
        if (!HasSelection())
            return false;
        start = tPoint(anchorColumn, anchorLine);
        end = tPoint(caretColumn, caretLine);
        // Example: anchor (4, 2) and caret (1, 0) give start (1, 0) and end (4, 2).
        if (end.y < start.y || (end.y == start.y && end.x < start.x))
            std::swap(start, end);
        return true;
    }

    void ReplaceSelection(const std::string& text)
    {
        tPoint start, end;
        if (!GetSelectionRange(start, end))
            return;
        std::string& first = lines[static_cast<size_t>(start.y)];
        if (start.y == end.y) {
            first.erase(static_cast<size_t>(start.x), static_cast<size_t>(end.x - start.x));
        } else {
            // Across lines, the first line keeps its head and the last line loses its head. The
            // lines strictly between them are removed, and the rest of the last line stays as the
            // line after the first.
            first.erase(static_cast<size_t>(start.x));
            lines[static_cast<size_t>(end.y)].erase(0, static_cast<size_t>(end.x));
            lines.erase(lines.begin() + start.y + 1, lines.begin() + end.y);
        }
        DropAnchor();
        caretColumn = start.x;
        caretLine = start.y;
        // The replacement goes in at the selection's start, and the caret ends after it.
        InsertText(start, text, false);
        caretColumn = std::min(caretColumn, LineLength(caretLine));
        Refresh();
    }

    // Called by the movement keys before they move; true when the key should do nothing more.
    bool UpdateSelectionForMove(bool extend)
    {
        if (!extend) {
            // Without the extend modifier, a selection is cleared and the key does nothing else,
            // so the caret stays put.
            if (HasSelection()) {
                DropAnchor();
                return true;
            }
            return false;
        }
        // With the extend modifier the anchor is set at the caret before it moves, but not on an
        // empty line.
        if (!HasSelection() && !Line(caretLine).empty()) {
            anchorColumn = caretColumn;
            anchorLine = caretLine;
        }
        return false;
    }

    void UpdateScrollRanges()
    {
        // The horizontal range is a fixed 0 to 2000 columns, whatever the text's width.
        if (horizontalBar)
            horizontalBar->SetRange(0, 2000, 0);
        if (!verticalBar)
            return;
        const int lineHeight = (this->font && this->font->GetTextHeight(nullptr) > 0)
                                   ? this->font->GetTextHeight(nullptr)
                                   : EDIT_BarSize;
        const int barHeight = horizontalBar ? horizontalBar->GetHeight() : 0;
        visibleLines = (this->clientRect.Height() - barHeight) / lineHeight;
        if (LineCount() < visibleLines)
            verticalBar->SetRange(0, 0, 0);
        else
            verticalBar->SetRange(0, LineCount() - visibleLines, 0);
    }

    void ScrollToCaretLine()
    {
        const int shown = std::max(1, visibleLines);
        if (caretLine < firstLine)
            firstLine = caretLine;
        else if (caretLine >= firstLine + shown)
            firstLine = caretLine - shown + 1;
    }

    // Inserts text at position (column, line): line feeds break lines, other control characters
    // are dropped, the maximum length stops the insertion. The caret ends after the text.
    void InsertText(const tPoint& position, const std::string& text, bool escapes)
    {
        DropAnchor();  // the text under the anchor moves
        // The position is clamped into the text. The part of the line after it is kept aside in
        // tail and joined to the last inserted line.
        const int startLine = std::clamp(position.y, 0, LineCount() - 1);
        std::string& target = lines[static_cast<size_t>(startLine)];
        const size_t column = static_cast<size_t>(std::clamp(position.x, 0, static_cast<int>(target.size())));
        const std::string tail = target.substr(column);
        target.erase(column);
        size_t current = static_cast<size_t>(startLine);
        const int available = this->clientRect.Width() - (verticalBar ? verticalBar->GetWidth() : 0);
        bool pendingLine = false;
        bool escaped = false;
        for (const char ch : text) {
            const unsigned char c = static_cast<unsigned char>(ch);
            // A maxLength of -1 becomes the largest unsigned value in this comparison, so it sets
            // no limit. Once the current line reaches the limit, the rest of the text is not
            // inserted.
            if (static_cast<uint32_t>(lines[current].size()) >= static_cast<uint32_t>(maxLength))
                break;
            // The width is checked before each character. A line that reaches the available width
            // minus one "W" has its last word moved to a new line. The next printable character
            // then continues on that new line.
            if ((this->style & ED_WordWrap) && this->font && TextWidth(lines[current]) >= available - TextWidth("W")) {
                BreakLine(current);
                pendingLine = true;
            }
            if (c >= 32) {
                if (pendingLine) {
                    ++current;
                    pendingLine = false;
                }
                // With escapes on, a backslash followed by 'n' starts a new line. A backslash
                // followed by any other character is dropped and the character kept.
                if (escapes && !escaped && c == '\\') {
                    escaped = true;
                    continue;
                }
                if (escaped) {
                    escaped = false;
                    if (c == 'n') {
                        lines.insert(lines.begin() + static_cast<long>(current) + 1, std::string());
                        pendingLine = true;
                        continue;
                    }
                }
                lines[current] += static_cast<char>(c);
            } else if (c == '\n') {
                lines.insert(lines.begin() + static_cast<long>(current) + 1, std::string());
                ++current;
            }
        }
        // Example: inserting "b\nc" at (1, 0) into "ad" gives {"ab", "cd"} with the caret at (1,
        // 1).
        caretColumn = static_cast<int>(lines[current].size());
        lines[current] += tail;
        caretLine = static_cast<int>(current);
        Refresh();
        if (this->style & ED_AutoScroll)
            ScrollToCaretLine();
    }

    // Lets only these characters be typed (and pasted); empty allows every character.
    void SetAllowedCharacters(const std::string& characters) { allowed = characters; }

    int GetLineCount() const { return static_cast<int>(lines.size()); }
    const std::string& GetLine(int index) const { return lines[static_cast<size_t>(index)]; }
    tPoint GetCaret() const { return tPoint(caretColumn, caretLine); }
    tPoint GetAnchor() const { return tPoint(anchorColumn, anchorLine); }
    int GetCaretX() const { return caretX; }
    int GetFirstVisibleColumn() const { return firstColumn; }
    int GetFirstVisibleLine() const { return firstLine; }
    int GetVisibleLineCount() const { return visibleLines; }
    float GetBlinkPhase() const { return blink; }
    TScrollBar* GetVerticalBar() const { return verticalBar; }
    TScrollBar* GetHorizontalBar() const { return horizontalBar; }

protected:
    // Handled means the key is consumed. Base means the key goes on to the base class's
    // ProcessEvent.
    enum class tKey { Handled, Base };

    int LineCount() const { return static_cast<int>(lines.size()); }
    int LineLength(int line) const { return static_cast<int>(lines[static_cast<size_t>(line)].size()); }
    const std::string& Line(int line) const { return lines[static_cast<size_t>(line)]; }
    void DropAnchor() { anchorColumn = anchorLine = -1; }
    void Refresh()
    {
        UpdateCaret(false);
        UpdateScrollRanges();
    }
    void Changed() { this->RaiseEventGlobal(OE_TextChanged, 0, 0, 0, 0); }
    bool IsSelectablePoint(const tPoint& p) const
    {
        return p.y >= 0 && p.y < LineCount() && p.x >= 0 && p.x < LineLength(p.y);
    }
    // Without a font every width is 0, which disables wrapping and caret measurement.
    int TextWidth(const std::string& s) const { return this->font ? this->font->GetTextWidth(s.c_str()) : 0; }
    int MeasuredWidth(const std::string& s) const
    {
        const int w = TextWidth(s);
        // The character spacing is added only to non-empty text, to match how the drawing code
        // advances from one piece of text to the next.
        return w ? w + this->font->GetCharSpacing() : 0;
    }
    // Needs a font; callers reach it only when one is set.
    int CharWidth(char c) const
    {
        const char one[2] = {c, 0};
        return this->font->GetTextWidth(one);
    }
    // Width from column `from` to the caret column, each character with its spacing.
    int ColumnsWidth(const std::string& line, int from, int to) const
    {
        int sum = 0;
        const int end = std::min(to, static_cast<int>(line.size()));
        for (int i = from; i < end; ++i)
            sum += CharWidth(line[static_cast<size_t>(i)]) + this->font->GetCharSpacing();
        return sum;
    }
    // Moves the text after the last blank of a line onto a new line after it.
    void BreakLine(size_t index)
    {
        std::string moved;
        // Example: "ab cd" becomes "ab" and a new line "cd", and the blank is removed. A line
        // without a blank stays whole, and an empty line follows it.
        const size_t blank = lines[index].rfind(' ');
        if (blank != std::string::npos) {
            moved = lines[index].substr(blank + 1);
            lines[index].erase(blank);
        }
        lines.insert(lines.begin() + static_cast<long>(index) + 1, moved);
    }

    void CreateBars()
    {
        const int w = this->clientRect.Width();
        const int h = this->clientRect.Height();
        // The vertical bar runs down the right edge and stops above the bottom strip. The
        // horizontal bar spans that bottom strip.
        verticalBar = new TScrollBar(w - EDIT_BarSize, 0, EDIT_BarSize, h - EDIT_BarSize, 0, EDIT_VerticalBarID);
        horizontalBar = new TScrollBar(0, this->clientRect.bottom - EDIT_BarSize, w, EDIT_BarSize, SB_Horizontal,
                                       EDIT_HorizontalBarID);
        for (TScrollBar* bar : {verticalBar, horizontalBar}) {
            for (int part : {SB_FirstArrowID, SB_SliderID, SB_SecondArrowID})
                if (CComponent* child = bar->FindByID(part))
                    child->ModifyFlags(CF_NoClickFocus, 0);
            // The bars and their three parts are marked CF_NoClickFocus. The field listens to both
            // bars, which is how their OE_ScrollChanged events reach it.
            bar->ModifyFlags(CF_NoClickFocus, 0);
        }
        this->Add(horizontalBar);
        this->Add(verticalBar);
        horizontalBar->AddListener(this);
        verticalBar->AddListener(this);
    }
    void LayoutBars()
    {
        const int w = this->clientRect.Width();
        const int h = this->clientRect.Height();
        // Keeps the vertical bar on the right edge and above the horizontal bar, with the
        // horizontal bar along the bottom and short of the vertical one.
        verticalBar->Move(w - verticalBar->GetWidth(), 0);
        verticalBar->Resize(verticalBar->GetWidth(), h - horizontalBar->GetHeight());
        horizontalBar->Move(0, h - horizontalBar->GetHeight());
        horizontalBar->Resize(w - verticalBar->GetWidth(), horizontalBar->GetHeight());
    }

    // The caret follows a pointer dragged with the left button; the first move over a
    // non-empty line of a selection drag sets the anchor.
    void PlaceCaretAt(const tPoint& point)
    {
        // Aligning an empty text gives the origin the rows start from.
        const tPoint origin = this->PlaceText("", this->textAlignment, nullptr);
        const int dx = point.x - origin.x;
        const int lineHeight = this->font ? this->font->GetTextHeight(nullptr) : 0;
        int line = lineHeight != 0 ? (point.y - origin.y) / lineHeight + firstLine : 0;
        if (line < 0) {
            line = 0;
            caretLine = 0;
        }
        // Left of the text origin the caret goes to column 0 of the line it is already on. Below
        // the last line only the column is kept.
        if (dx <= 0) {
            caretColumn = 0;
        } else if (line < LineCount()) {
            caretLine = line;
            if (this->font)
                caretColumn = ColumnAt(Line(line), dx);
        }
        // A column of the line the caret was on may lie beyond the new line's end.
        caretColumn = std::min(caretColumn, LineLength(caretLine));
        // The anchor is set only once per drag, on the first non-empty line the pointer crosses.
        if (mouseSelecting && line < LineCount() && !Line(line).empty() && anchorColumn == -1) {
            anchorColumn = caretColumn;
            anchorLine = line;
        }
        UpdateCaret(false);
    }
    // The character boundary nearest to dx on a line; the caret's column when dx is in a gap.
    int ColumnAt(const std::string& text, int dx)
    {
        // Characters are walked from the first visible column. A pointer past the middle of a
        // character lands after it. Example: characters 8 wide with spacing 1 and dx 14 fall in
        // the second character, 5 past its start, so the result is column 2.
        int x0 = this->PlaceText(text.c_str(), this->textAlignment, nullptr).x;
        const int spacing = this->font->GetCharSpacing();
        for (int i = firstColumn; i < static_cast<int>(text.size()); ++i) {
            const int w = CharWidth(text[static_cast<size_t>(i)]);
            if (dx >= x0 && dx < x0 + w)
                return dx - x0 > w / 2 ? i + 1 : i;
            x0 += w + spacing;
        }
        return dx > x0 ? static_cast<int>(text.size()) : caretColumn;
    }

    tKey HandleKey(uint16_t key, intptr_t modifiers)
    {
        const bool ctrl = (modifiers & KEYMOD_Ctrl) != 0;
        const bool extend = (modifiers & KEYMOD_Extend) != 0;
        switch (key) {
        case 0xD3:
        // The two codes in each case lead to the same action. These codes delete the character
        // after the caret, or the selection.
        case 0x53: DeleteForward(); return tKey::Handled;
        case 0xC7:
        case 0x47:
            // Moves to the start of the line, or with Ctrl to the first line. Nothing happens when
            // already there.
            if (ctrl ? caretLine > 0 : caretColumn > 0) {
                if (UpdateSelectionForMove(extend))
                    return tKey::Handled;
                caretColumn = firstColumn = 0;
                if (ctrl) {
                    caretLine = firstLine = caretX = 0;
                }
                Refresh();
            }
            return tKey::Handled;
        case 0xCF:
        case 0x4F:
            // Moves to the end of the line, or with Ctrl to the end of the last line, scrolling
            // that line into view.
            if (ctrl ? caretLine + 1 < LineCount() : caretColumn < LineLength(caretLine)) {
                if (UpdateSelectionForMove(extend))
                    return tKey::Handled;
                if (ctrl)
                    caretLine = LineCount() - 1;
                caretColumn = LineLength(caretLine);
                Refresh();
                if (ctrl)
                    ScrollToCaretLine();
            }
            return tKey::Handled;
        case 0xC8:
        case 0x48:
        case 0xD0:
        case 0x50: {
            // Up and down move lines only in multi-line fields. They return Base even after
            // moving, so the base class also receives the key.
            if (!(this->style & ED_MultiLine))
                return tKey::Base;
            const bool up = key == 0xC8 || key == 0x48;
            if (up ? caretLine > 0 : caretLine + 1 < LineCount()) {
                if (UpdateSelectionForMove(extend))
                    return tKey::Handled;
                caretLine += up ? -1 : 1;
                // The column is clamped to the shorter line's length.
                caretColumn = std::min(caretColumn, LineLength(caretLine));
                Refresh();
                ScrollToCaretLine();
            } else {
                DropAnchor();
            }
            return tKey::Base;
        }
        case 0xCB:
        case 0x4B:
        case 0xCD:
        case 0x4D: {
            const bool left = key == 0xCB || key == 0x4B;
            // At either end of the line the key only clears the selection.
            if (left ? caretColumn > 0 : caretColumn < LineLength(caretLine)) {
                if (UpdateSelectionForMove(extend))
                    return tKey::Handled;
                caretColumn += left ? -1 : 1;
                Refresh();
            } else {
                DropAnchor();
            }
            return tKey::Handled;
        }
        case 0x2E:
        case 0x2D:
        case 0x2F:
            // Without Ctrl these codes are not edit commands. With it, 0x2F pastes, 0x2D cuts and
            // 0x2E copies.
            if (!ctrl)
                return tKey::Base;
            if (key == 0x2F)
                Paste();
            else
                CopyOrCut(key == 0x2D);
            return tKey::Handled;
        case 0x0E: DeleteBackward(); return tKey::Handled;
        case 0x1C:
        case 0x9C: PressReturn(); return tKey::Handled;
        default: return tKey::Base;
        }
    }

    void DeleteForward()
    {
        if (HasSelection()) {
            ReplaceSelection(std::string());
            DropAnchor();
            UpdateScrollRanges();
            Changed();
            return;
        }
        DropAnchor();
        std::string& line = lines[static_cast<size_t>(caretLine)];
        // At a line's end the next line is joined onto this one. At the end of the last line
        // nothing changes and no event is raised.
        if (caretColumn < static_cast<int>(line.size())) {
            line.erase(static_cast<size_t>(caretColumn), 1);
        } else if (caretLine + 1 < LineCount()) {
            line += Line(caretLine + 1);
            lines.erase(lines.begin() + caretLine + 1);
        } else {
            return;
        }
        UpdateScrollRanges();
        Changed();
    }

    void DeleteBackward()
    {
        if (HasSelection()) {
            ReplaceSelection(std::string());
            DropAnchor();
            Changed();
            return;
        }
        DropAnchor();
        if (caretColumn == 0)
            return;  // lines are not joined
        lines[static_cast<size_t>(caretLine)].erase(static_cast<size_t>(caretColumn - 1), 1);
        --caretColumn;
        Refresh();
        Changed();
    }

    void PressReturn()
    {
        bool changed = false;
        if (HasSelection()) {
            ReplaceSelection(std::string());
            DropAnchor();
            changed = true;
        }
        // ED_ReturnEvent takes precedence, so a multi-line field with it never breaks the line on
        // Return.
        if (this->style & ED_ReturnEvent) {
            this->RaiseEventGlobal(OE_Return, 0, 0, 0, 0);
        } else if (this->style & ED_MultiLine) {
            DropAnchor();
            std::string& line = lines[static_cast<size_t>(caretLine)];
            // The text after the caret moves to a new line below, and the caret goes to that
            // line's start.
            std::string rest = line.substr(static_cast<size_t>(caretColumn));
            line.erase(static_cast<size_t>(caretColumn));
            lines.insert(lines.begin() + caretLine + 1, rest);
            ++caretLine;
            caretColumn = 0;
            UpdateCaret(false);
            ScrollToCaretLine();
            changed = true;
        }
        if (changed) {
            UpdateScrollRanges();
            Changed();
        }
    }

    void CopyOrCut(bool cut)
    {
        const std::string text = GetSelectedText();
        if (text.empty() || !CopyToClipboard(text))
            return;  // the selection stays when the clipboard did not take it
        if (cut) {
            ReplaceSelection(std::string());
            Changed();
        }
    }

    void Paste()
    {
        std::string text;
        if (!GetClipboardText(text))
            return;
        // Pasted text is filtered to the allowed characters like typed text. The number and case
        // filters are not applied to it.
        if (!allowed.empty())
            text = KeepCharacters(text, allowed);
        // Inserted with escapes off, so '\r' is dropped and '\n' breaks lines.
        if (HasSelection())
            ReplaceSelection(text);
        else
            InsertText(tPoint(caretColumn, caretLine), text, false);
        Changed();
    }

    // True when the character was taken (typed or refused by a filter).
    bool HandleChar(unsigned char c)
    {
        // Characters outside the allowed set, and control characters, are not taken, so the base
        // class receives them.
        if (!allowed.empty() && allowed.find(static_cast<char>(c)) == std::string::npos)
            return false;
        if (c < 32)
            return false;
        bool accepted = true;
        if (this->style & (ED_Integer | ED_Decimal)) {
            if (c < '0' || c > '9') {
                // A minus is accepted only at column 0 and only without ED_Unsigned. A point is
                // accepted only with ED_Decimal, and only when the line has none yet. Example:
                // ED_Integer | ED_Unsigned refuses '-'.
                const bool minus = c == '-' && caretColumn == 0 && !(this->style & ED_Unsigned);
                const bool point = c == '.' && (this->style & ED_Decimal) &&
                                   Line(caretLine).find('.') == std::string::npos;
                accepted = minus || point;
            }
        }
        // A full line still accepts a character when a selection is replaced.
        if (maxLength != -1 && LineLength(caretLine) >= maxLength && !HasSelection())
            accepted = false;
        // Refused characters are still reported as taken, so they go no further.
        if (!accepted)
            return true;
        if (this->style & ED_LowerCase)
            c = static_cast<unsigned char>(std::tolower(c));
        if (this->style & ED_UpperCase)
            c = static_cast<unsigned char>(std::toupper(c));
        const std::string typed(1, static_cast<char>(c));
        if (HasSelection())
            ReplaceSelection(typed);
        else
            InsertText(tPoint(caretColumn, caretLine), typed, false);
        Refresh();
        Changed();
        return true;
    }

    // Never empty. Every index into it is a line number.
    std::vector<std::string> lines{std::string()};
    int caretColumn = 0;
    int caretLine = 0;
    // The caret's x in client pixels, measured from firstColumn plus the alignment origin.
    int caretX = 0;
    // -1 in both anchor fields means no selection.
    int anchorColumn = -1;
    int anchorLine = -1;
    // The first column and the first line shown, which the view scrolls by.
    int firstColumn = 0;
    int firstLine = 0;
    int visibleLines = 1;
    // -1 means no limit on a line's length.
    int maxLength = -1;
    std::string allowed;
    float blink = 0.0f;
    // True while a left-button drag selects text, from press to release.
    bool mouseSelecting = false;
    TScrollBar* verticalBar = nullptr;
    TScrollBar* horizontalBar = nullptr;
};

class CGUIEdit : public CAbstractEdit<CGUIComponent, CGUIScrollBar, CGUISlider, CGUIButton> {
public:
    CGUIEdit(int x, int y, int width, int height, uint32_t editStyle, int id);

    using CAbstractEdit::ProcessEvent;
    bool ProcessEvent(const CComponentEvent& e) override;
    void DisplayContent(KRenderer* renderer, int x, int y) override;
    ICloneAble* Clone() override;
};
