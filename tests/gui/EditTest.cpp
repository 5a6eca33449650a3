// Edit field: lines and captions, typing through the filters, the editing and movement keys as
// scripts with their results, the clipboard, mouse selection, the multi-line mode with its
// bars and word wrap, the caret's blink and the drawing of one line with a selection.
#include "gui/Edit.h"
#include "gui/GuiFixture.h"
#include "plat/clipboard.h"

#include <memory>

namespace {

using Edits = GuiTest;
constexpr int L = Kelvra::MOUSE_LEFT;
constexpr int Ctrl = KEYMOD_Ctrl;
constexpr int Extend = KEYMOD_Extend;

enum : int {
    KeyDelete = 0xD3,
    KeyHome = 0xC7,
    KeyEnd = 0xCF,
    KeyUp = 0xC8,
    KeyDown = 0xD0,
    KeyLeft = 0xCB,
    KeyRight = 0xCD,
    KeyC = 0x2E,
    KeyX = 0x2D,
    KeyV = 0x2F,
    KeyBack = 0x0E,
    KeyReturn = 0x1C,
    KeyPadEnter = 0x9C,
};

// An edit at (10, 10) with the focus; its client area starts at (12, 12), 96 x 20.
CGUIEdit* AddEdit(uint32_t style, int width = 100, int height = 24)
{
    CGUIEdit* edit = new CGUIEdit(10, 10, width, height, style, 0);
    CGUIComponentDisplayer::Instance().Add(edit);
    edit->TakeFocus();
    return edit;
}

std::string Lines(CGUIEdit* edit)
{
    std::string out;
    for (int i = 0; i < edit->GetLineCount(); ++i)
        out += (i ? "|" : "") + edit->GetLine(i);
    return out;
}

void EmptyTheClipboard()
{
    OpenClipboard(nullptr);
    EmptyClipboard();
    CloseClipboard();
}

// The clipboard's text, or "(none)".
std::string ClipboardText()
{
    std::string text;
    return GetClipboardText(text) ? text : "(none)";
}

TEST_F(Edits, CaptionsBecomeLinesAndComeBackJoined)
{
    CGUIEdit* edit = AddEdit(0);
    EXPECT_EQ(edit->GetLineCount(), 1);
    EXPECT_EQ(edit->GetCaption(), "");
    edit->SetCaption("ab\ncd\r\n\tef");
    EXPECT_EQ(Lines(edit), "ab|cd|ef");  // carriage return and tab are dropped
    EXPECT_EQ(edit->GetCaption(), "ab\r\ncd\r\nef");
    EXPECT_EQ(edit->GetCaret(), tPoint(2, 2));
    edit->SetCaptionZ("xy\nz");
    EXPECT_EQ(edit->GetCaret(), tPoint(0, 1));  // column back to 0, the line stays

    CGUIEdit* scrolling = AddEdit(ED_AutoScroll);
    scrolling->SetCaptionZ("xyz");
    EXPECT_EQ(scrolling->GetCaret(), tPoint(3, 0));

    std::unique_ptr<CComponent> made(static_cast<CComponent*>(Displayer().Create("Edit")));
    ASSERT_TRUE(made);
    EXPECT_EQ(made->GetClassName(), "Edit");
    EXPECT_EQ(made->GetWidth(), 0);
    EXPECT_EQ(made->GetStyle(), 0u);
    EXPECT_TRUE(made->GetFlags() & CF_TabStop);
    EXPECT_TRUE(made->GetEdge() & EDGE_Sunken);

    // A copy of a multi-line edit has the text and scroll bars of its own.
    CGUIEdit* multi = AddEdit(ED_MultiLine, 120, 80);
    multi->SetCaption("one\ntwo");
    std::unique_ptr<CGUIEdit> copy(static_cast<CGUIEdit*>(multi->Clone()));
    EXPECT_EQ(copy->GetClassName(), "Edit");
    EXPECT_EQ(copy->GetCaption(), "one\r\ntwo");
    ASSERT_TRUE(copy->GetVerticalBar() && copy->GetHorizontalBar());
    EXPECT_NE(copy->GetVerticalBar(), multi->GetVerticalBar());
    EXPECT_EQ(copy->GetChildren().size(), 2u);
}

TEST_F(Edits, TypingPassesTheNumberCaseAndLengthFilters)
{
    struct tCase {
        const char* name;
        uint32_t style;
        int maxLength;
        const char* caption;  // set with SetCaptionZ: the caret starts at column 0
        bool selectAll;
        const char* typed;
        const char* want;
        int wantChanges;
    };
    const tCase cases[] = {
        {"unsigned integer: digits only", ED_Integer | ED_Unsigned, -1, "", false, "12-a.3", "123", 3},
        {"integer: minus at column 0 only", ED_Integer, -1, "", false, "-1-", "-1", 2},
        {"integer: a second leading minus", ED_Integer, -1, "-5", false, "-", "--5", 1},
        {"decimal: one point per line", ED_Decimal, -1, "", false, "1.2.3", "1.23", 4},
        {"unsigned decimal", ED_Decimal | ED_Unsigned, -1, "", false, "-1", "1", 1},
        {"upper case", ED_UpperCase, -1, "", false, "aB", "AB", 2},
        {"lower case", ED_LowerCase, -1, "", false, "aB", "ab", 2},
        {"upper case wins over lower", ED_UpperCase | ED_LowerCase, -1, "", false, "aB", "AB", 2},
        {"full field refuses", 0, 3, "abc", false, "d", "abc", 0},
        {"full field, all selected: replaced", 0, 3, "abc", true, "x", "x", 1},
        {"bytes above 127 are characters", 0, -1, "", false, "\xC4\xD6", "\xC4\xD6", 2},
        {"read-only takes nothing", ED_ReadOnly, -1, "a", false, "bc", "a", 0},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.name);
        CGUIEdit* edit = AddEdit(c.style);
        edit->SetMaxLength(c.maxLength);
        edit->SetCaptionZ(c.caption);
        if (c.selectAll)
            edit->SetSelection(tPoint(-1, -1), tPoint(-1, -1));
        CEventTrace trace;
        trace.wanted = {OE_TextChanged};
        Displayer().AddListener(&trace);
        for (const char* p = c.typed; *p; ++p)
            input.Char(static_cast<unsigned char>(*p));
        EXPECT_EQ(Lines(edit), c.want);
        EXPECT_EQ(static_cast<int>(trace.entries.size()), c.wantChanges);
        Displayer().RemoveListener(&trace);
        Displayer().DeleteChildren(false);
        Displayer().FlushDeleted();
    }

    // Paste does not pass the filters.
    EmptyTheClipboard();
    ASSERT_TRUE(CopyToClipboard("x-1"));
    CGUIEdit* digits = AddEdit(ED_Integer | ED_Unsigned);
    input.KeyDown(KeyV, Ctrl);
    EXPECT_EQ(Lines(digits), "x-1");
    EmptyTheClipboard();
}

TEST_F(Edits, KeysEditMoveAndSelect)
{
    typedef std::vector<std::pair<int, int>> tKeys;
    struct tCase {
        const char* name;
        uint32_t style;
        const char* caption;
        bool caretAtStart;
        tKeys keys;
        const char* wantLines;
        tPoint wantCaret;
        const char* wantSelected;
        int wantChanges;
    };
    const tCase cases[] = {
        {"extend on an empty line selects nothing", 0, "", true, {{KeyRight, Extend}}, "", {0, 0}, "", 0},
        {"extend right selects one", 0, "ab", true, {{KeyRight, Extend}}, "ab", {1, 0}, "a", 0},
        {"right then only drops the selection",
         0,
         "ab",
         true,
         {{KeyRight, Extend}, {KeyRight, 0}},
         "ab",
         {1, 0},
         "",
         0},
        {"left at column 0 stays", ED_MultiLine, "ab\ncd", true, {{KeyLeft, 0}}, "ab|cd", {0, 1}, "", 0},
        {"right at the end stays", ED_MultiLine, "ab\ncd", false, {{KeyUp, 0}, {KeyRight, 0}}, "ab|cd", {2, 0}, "", 0},
        {"home and end", 0, "abc", false, {{KeyHome, 0}, {KeyRight, 0}, {KeyEnd, Extend}}, "abc", {3, 0}, "bc", 0},
        {"ctrl home on line 0 does nothing", 0, "abc", false, {{KeyHome, Ctrl}}, "abc", {3, 0}, "", 0},
        {"ctrl end on the last line does nothing",
         ED_MultiLine,
         "ab\ncd",
         true,
         {{KeyEnd, Ctrl}},
         "ab|cd",
         {0, 1},
         "",
         0},
        {"ctrl home and ctrl end",
         ED_MultiLine,
         "ab\ncd",
         false,
         {{KeyHome, Ctrl}, {KeyEnd, Ctrl}},
         "ab|cd",
         {2, 1},
         "",
         0},
        {"up and down keep the column in the line",
         ED_MultiLine,
         "abcd\nx",
         false,
         {{KeyUp, 0}},
         "abcd|x",
         {1, 0},
         "",
         0},
        {"up and down need multi-line", 0, "ab\ncd", false, {{KeyUp, 0}}, "ab|cd", {2, 1}, "", 0},
        {"backspace at column 0 joins nothing", ED_MultiLine, "ab\ncd", true, {{KeyBack, 0}}, "ab|cd", {0, 1}, "", 0},
        {"backspace", 0, "abc", false, {{KeyBack, 0}}, "ab", {2, 0}, "", 1},
        {"delete at the end joins the next line",
         ED_MultiLine,
         "ab\ncd",
         false,
         {{KeyUp, 0}, {KeyDelete, 0}},
         "abcd",
         {2, 0},
         "",
         1},
        {"delete at the very end does nothing", 0, "ab", false, {{KeyDelete, 0}}, "ab", {2, 0}, "", 0},
        {"delete a selection",
         0,
         "abcd",
         false,
         {{KeyLeft, Extend}, {KeyLeft, Extend}, {KeyDelete, 0}},
         "ab",
         {2, 0},
         "",
         1},
        {"backspace a selection", 0, "abcd", true, {{KeyRight, Extend}, {KeyBack, 0}}, "bcd", {0, 0}, "", 1},
        {"a selection over three lines leaves two",
         ED_MultiLine,
         "abc\ndef\nghi",
         true,
         {{KeyUp, 0},
          {KeyUp, 0},
          {KeyRight, 0},
          {KeyDown, Extend},
          {KeyDown, Extend},
          {KeyRight, Extend},
          {KeyDelete, 0}},
         "a|i",
         {1, 0},
         "",
         1},
        {"single-line return only removes a selection",
         0,
         "abc",
         false,
         {{KeyReturn, 0}, {KeyLeft, Extend}, {KeyPadEnter, 0}},
         "ab",
         {2, 0},
         "",
         1},
        {"multi-line return breaks the line",
         ED_MultiLine,
         "abcd",
         false,
         {{KeyLeft, 0}, {KeyLeft, 0}, {KeyReturn, 0}},
         "ab|cd",
         {0, 1},
         "",
         1},
        {"c, x and v without ctrl do nothing", 0, "ab", false, {{KeyC, 0}, {KeyX, 0}, {KeyV, 0}}, "ab", {2, 0}, "", 0},
        // The anchor left behind by a collapsed selection is dropped by the next edit.
        {"no stale anchor after backspaces",
         0,
         "abc",
         false,
         {{KeyLeft, Extend}, {KeyRight, Extend}, {KeyBack, 0}, {KeyBack, 0}, {KeyLeft, Extend}},
         "a",
         {0, 0},
         "a",
         2},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.name);
        CGUIEdit* edit = AddEdit(c.style, 100, 80);
        if (c.caretAtStart)
            edit->SetCaptionZ(c.caption);
        else
            edit->SetCaption(c.caption);
        CEventTrace trace;
        trace.wanted = std::vector<int>{OE_TextChanged};  // a bare list here trips GCC 12's -Wnonnull
        Displayer().AddListener(&trace);
        for (const auto& key : c.keys) {
            input.KeyDown(key.first, key.second);
            edit->DisplayContent(&renderer, 0, 0);  // every state in between draws
        }
        EXPECT_EQ(Lines(edit), c.wantLines);
        EXPECT_EQ(edit->GetCaret(), c.wantCaret);
        EXPECT_EQ(edit->GetSelectedText(), c.wantSelected);
        EXPECT_EQ(static_cast<int>(trace.entries.size()), c.wantChanges);
        Displayer().RemoveListener(&trace);
        Displayer().DeleteChildren(false);
        Displayer().FlushDeleted();
    }
}

TEST_F(Edits, ReturnRaisesItsEventBeforeTheChange)
{
    CGUIEdit* edit = AddEdit(ED_ReturnEvent | ED_MultiLine, 100, 80);
    edit->SetCaption("abc");
    CEventTrace trace;
    trace.wanted = {OE_TextChanged, OE_Return, OE_KeyDown};
    Displayer().AddListener(&trace);
    input.KeyDown(KeyReturn);
    input.KeyDown(KeyLeft, Extend);
    input.KeyDown(KeyReturn);
    input.KeyDown(KeyUp);  // handled by moving, then the base reports the key
    typedef std::vector<std::pair<int, CComponent*>> tTypes;
    EXPECT_EQ(trace.Types(),
              (tTypes{{OE_Return, edit}, {OE_Return, edit}, {OE_TextChanged, edit}, {OE_KeyDown, edit}}));
    EXPECT_EQ(Lines(edit), "ab");
    Displayer().RemoveListener(&trace);
}

TEST_F(Edits, ClipboardCopiesCutsAndPastes)
{
    EmptyTheClipboard();
    CGUIEdit* edit = AddEdit(ED_MultiLine, 100, 80);
    edit->SetCaption("abc\ndef");
    CEventTrace trace;
    trace.wanted = {OE_TextChanged};
    Displayer().AddListener(&trace);

    input.KeyDown(KeyC, Ctrl);  // nothing selected: the clipboard stays empty
    EXPECT_EQ(ClipboardText(), "(none)");
    input.KeyDown(KeyLeft, Extend);
    input.KeyDown(KeyUp, Extend);
    input.KeyDown(KeyC, Ctrl);
    EXPECT_EQ(ClipboardText(), "c\ndef");  // lines joined with a line feed

    // A cut that the clipboard refuses keeps the text; one that succeeds removes it and tells.
    OpenClipboard(nullptr);
    input.KeyDown(KeyX, Ctrl);
    CloseClipboard();
    EXPECT_EQ(Lines(edit), "abc|def");
    EXPECT_TRUE(trace.entries.empty());
    input.KeyDown(KeyX, Ctrl);
    EXPECT_EQ(Lines(edit), "ab|");
    EXPECT_EQ(trace.entries.size(), 1u);
    EXPECT_EQ(ClipboardText(), "c\ndef");

    // Paste: carriage returns dropped, lines broken at line feeds, the caret after the text.
    ASSERT_TRUE(CopyToClipboard("X\r\nY"));
    input.KeyDown(KeyV, Ctrl);
    EXPECT_EQ(Lines(edit), "abX|Y|");
    EXPECT_EQ(edit->GetCaret(), tPoint(1, 1));
    EXPECT_EQ(trace.entries.size(), 2u);
    // With a selection the paste replaces it; with nothing to paste nothing happens.
    input.KeyDown(KeyLeft, Extend);
    input.KeyDown(KeyV, Ctrl);
    EXPECT_EQ(Lines(edit), "abX|X|Y|");
    EmptyTheClipboard();
    input.KeyDown(KeyV, Ctrl);
    EXPECT_EQ(Lines(edit), "abX|X|Y|");
    EXPECT_EQ(trace.entries.size(), 3u);

    // A field limited to some characters pastes only those.
    edit->SetAllowedCharacters("0123456789");
    ASSERT_TRUE(CopyToClipboard("a1b2"));
    input.KeyDown(KeyV, Ctrl);
    EXPECT_EQ(edit->GetLine(2), "Y12");
    input.Char('z');
    EXPECT_EQ(edit->GetLine(2), "Y12");
    EmptyTheClipboard();
    Displayer().RemoveListener(&trace);
    EXPECT_EQ(RemoveCharacters("a1b2", "12"), "ab");
}

TEST_F(Edits, MouseClickPlacesTheCaretAndDragSelects)
{
    // Characters are 8 wide with 1 of spacing: character i covers x 9i to 9i + 7.
    CGUIEdit* edit = AddEdit(0);
    edit->SetCaption("abcdef");
    input.Move(32, 20, 0);
    input.Move(32, 20, L);
    EXPECT_EQ(Displayer().GetCapture(), edit);
    EXPECT_EQ(edit->GetCaret(), tPoint(2, 0));
    input.Move(52, 20, L);
    EXPECT_EQ(edit->GetCaret(), tPoint(5, 0));
    input.Move(52, 20, 0);
    EXPECT_EQ(Displayer().GetCapture(), nullptr);
    EXPECT_EQ(edit->GetSelectedText(), "cde");

    // A click without a drag leaves no selection.
    input.Move(14, 20, L);
    input.Move(14, 20, 0);
    EXPECT_FALSE(edit->HasSelection());
    EXPECT_EQ(edit->GetAnchor(), tPoint(-1, -1));
    EXPECT_EQ(edit->GetCaret(), tPoint(0, 0));

    // After the press the moves come through the capture in outer coordinates, 2 pixels
    // right of the client ones: x 22 in the client area lands past the middle of 'c'.
    input.Move(34, 20, L);
    EXPECT_EQ(edit->GetCaret(), tPoint(3, 0));
    input.Move(34, 20, 0);
    // Dragged left of the text start the caret goes to column 0; past the end to the end.
    input.Move(32, 20, L);
    input.Move(5, 20, L);
    EXPECT_EQ(edit->GetCaret(), tPoint(0, 0));
    input.Move(200, 20, L);
    EXPECT_EQ(edit->GetCaret(), tPoint(6, 0));
    input.Move(200, 20, 0);

    // Hidden in the middle of a drag, the field gives the mouse back at the next move.
    input.Move(32, 20, L);
    ASSERT_EQ(Displayer().GetCapture(), edit);
    edit->SetVisible(false);
    input.Move(40, 20, L);
    EXPECT_EQ(Displayer().GetCapture(), nullptr);
    // Hidden, it swallows input but still takes commands.
    edit->Enable(false);
    EXPECT_FALSE(edit->IsEnabled());
    EXPECT_EQ(edit->GetColor(15), GuiTest::Displayer().GetThemeColor(15) | 0xFF000000u);
}

TEST_F(Edits, MultiLineBarsScrollAndWordWrap)
{
    // 116 x 76 inside the border: 4 rows of 14 above the 20-pixel horizontal bar.
    CGUIEdit* edit = AddEdit(ED_MultiLine, 120, 80);
    CGUIScrollBar* vertical = edit->GetVerticalBar();
    CGUIScrollBar* horizontal = edit->GetHorizontalBar();
    ASSERT_TRUE(vertical && horizontal);
    EXPECT_EQ(edit->FindByID(EDIT_VerticalBarID), vertical);
    EXPECT_EQ(edit->FindByID(EDIT_HorizontalBarID), horizontal);
    for (CGUIScrollBar* bar : {vertical, horizontal}) {
        EXPECT_TRUE(bar->GetFlags() & CF_NoClickFocus);
        EXPECT_TRUE(bar->GetSlider()->GetFlags() & CF_NoClickFocus);
        EXPECT_TRUE(bar->GetFirstArrow()->GetFlags() & CF_NoClickFocus);
    }
    EXPECT_EQ(vertical->GetLocation(), tPoint(96, 0));
    EXPECT_EQ(vertical->GetHeight(), 56);
    EXPECT_EQ(horizontal->GetLocation(), tPoint(0, 56));
    EXPECT_EQ(horizontal->GetWidth(), 96);
    EXPECT_EQ(horizontal->GetMaximum(), 2000);

    edit->SetCaption("1\n2\n3\n4\n5\n6");
    EXPECT_EQ(edit->GetVisibleLineCount(), 4);
    EXPECT_EQ(vertical->GetMaximum(), 2);
    EXPECT_EQ(edit->GetFirstVisibleLine(), 0);
    input.KeyDown(KeyHome, Ctrl);
    for (int i = 0; i < 4; ++i)
        input.KeyDown(KeyDown);
    EXPECT_EQ(edit->GetCaret(), tPoint(0, 4));
    EXPECT_EQ(edit->GetFirstVisibleLine(), 1);  // the caret line became the last one shown
    EXPECT_EQ(vertical->GetPosition(), 0);      // the bar does not follow

    input.Move(30, 30, 0);
    input.Wheel(true);
    EXPECT_EQ(vertical->GetPosition(), 2);
    EXPECT_EQ(edit->GetFirstVisibleLine(), 2);

    // Word wrap: no horizontal bar, lines break at the last blank before the width.
    CGUIEdit* wrapped = AddEdit(ED_MultiLine | ED_WordWrap, 120, 80);
    EXPECT_EQ(wrapped->GetHorizontalBar()->GetHeight(), 0);
    wrapped->SetCaption("aaaa bbbb cccc");
    EXPECT_EQ(Lines(wrapped), "aaaa bbbb|cccc");
    EXPECT_EQ(wrapped->GetVisibleLineCount(), 5);
    wrapped->ModifyStyle(0, ED_WordWrap);
    EXPECT_EQ(wrapped->GetHorizontalBar()->GetHeight(), 20);
}

TEST_F(Edits, AutoScrollKeepsTheCaretInViewAndEndsOnNarrowFields)
{
    CGUIEdit* edit = AddEdit(ED_AutoScroll);
    edit->SetCaption("abcdefghijklmnopqrst");
    // Usable width 100 - 2 x 8: the view moves in steps of 3 until the caret x is below 84.
    EXPECT_EQ(edit->GetFirstVisibleColumn(), 12);
    EXPECT_EQ(edit->GetCaretX(), 72);
    input.KeyDown(KeyHome);
    EXPECT_EQ(edit->GetFirstVisibleColumn(), 0);
    EXPECT_EQ(edit->GetCaretX(), 0);

    // No usable width at all: the scroll stops at the caret instead of running on.
    for (int width : {0, 10, -30}) {
        SCOPED_TRACE(width);
        CGUIEdit* narrow = AddEdit(ED_AutoScroll, width, 24);
        narrow->SetCaption("abcdefgh");
        EXPECT_LE(narrow->GetFirstVisibleColumn(), 9);
        narrow->DisplayContent(&renderer, 0, 0);
    }
}

TEST_F(Edits, CaretBlinksOnlyWhileFocusedAndEnabled)
{
    CGUIEdit* edit = AddEdit(0);
    CGUIEdit* other = AddEdit(0);
    edit->TakeFocus();
    std::vector<bool> shown;
    std::vector<float> phases;
    for (int i = 0; i < 9; ++i) {
        tRect r;
        shown.push_back(edit->GetCaretRect(r));
        edit->Update(0.125f);
        phases.push_back(edit->GetBlinkPhase());
    }
    EXPECT_EQ(phases, (std::vector<float>{0.125f, 0.25f, 0.375f, 0.5f, 0.625f, 0.75f, 0.875f, 0.0f, 0.125f}));
    EXPECT_EQ(shown, (std::vector<bool>{true, true, true, true, true, false, false, false, true}));
    tRect r;
    other->TakeFocus();
    EXPECT_FALSE(edit->GetCaretRect(r));
    edit->TakeFocus();
    edit->Enable(false);
    EXPECT_FALSE(edit->GetCaretRect(r));
    EXPECT_TRUE(r.left == 0 && r.top == 0 && r.right == 0 && r.bottom == 0);
}

TEST_F(Edits, DrawsCaretSelectionAndThreeTextPieces)
{
    const tColor c8 = 0xFF000008, c14 = 0xFF000014, c32 = 0xFF000032;
    Displayer().SetThemeColor(8, c8);
    Displayer().SetThemeColor(14, c14);
    Displayer().SetThemeColor(13, 0x00000013);  // made opaque for the selection
    Displayer().SetThemeColor(32, c32);
    Displayer().SetThemeColor(5, 0xFF000005);
    Displayer().SetThemeColor(15, 0x00000015);
    CGUIEdit* edit = AddEdit(0);
    edit->SetCaption("abcdef");
    edit->SetSelection(tPoint(1, 0), tPoint(3, 0));
    edit->DisplayContent(&renderer, 2, 2);
    // Caret x 27 (three characters of 9), text 14 high centred in 20.
    std::vector<tDraw> expected = {Mode(2),
                                   NoTexture(),
                                   Fill(29, 5, 2, 14, c32),
                                   Fill(11, 5, 16, 14, 0xFF000013),
                                   Mode(6),
                                   Text("a", 2, 5, c8),
                                   Mode(6),
                                   Text("bc", 11, 5, c14),
                                   Mode(6),
                                   Text("def", 28, 5, c8)};
    EXPECT_EQ(Draws(renderer), expected);

    // Disabled: theme colour 15 behind it, no caret; enabled again: its colour 5.
    EXPECT_EQ(edit->GetColor(15), 0xFF000005u);
    edit->Enable(false);
    EXPECT_EQ(edit->GetColor(15), 0xFF000015u);
    renderer.ClearCalls();
    edit->DisplayContent(&renderer, 2, 2);
    EXPECT_EQ(renderer.Count("FillRect"), 1u);  // the selection only
    edit->Enable(true);
    EXPECT_EQ(edit->GetColor(15), 0xFF000005u);

    // Without a font nothing but the caret is drawn, at the component's height.
    edit->SetFont(nullptr);
    renderer.ClearCalls();
    edit->DisplayContent(&renderer, 0, 0);
    EXPECT_EQ(Draws(renderer), (std::vector<tDraw>{Mode(2), NoTexture(), Fill(27, -2, 2, 24, c32)}));
}

}  // namespace
