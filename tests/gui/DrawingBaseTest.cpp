// The drawing base: theme copy, border sizes, backgrounds, frames of lines or pieces, the
// focus outline, text layout and text drawing, checked as exact renderer call lists.
#include "gui/GuiFixture.h"

namespace {

// Fixture for drawing checks; each test compares the renderer's recorded calls against an exact
// list.
class DrawingBase : public GuiTest {
protected:
    // Distinct live theme colours for the 3D edges, so each line shows where its colour came from.
    void MarkEdgeColours()
    {
        // Indices 16 and 20 to 22 are the 3D edge colours; each one is given its own index as
        // value with alpha 0.
        for (int i : {16, 20, 21, 22})
            Displayer().SetThemeColor(i, 0x00000000u | static_cast<tColor>(i));  // alpha forced on use
    }
    // The colour a marked edge is expected to be drawn with: the index with alpha forced to 0xFF.
    static tColor Opaque(int index) { return 0xFF000000u | static_cast<tColor>(index); }
};

TEST_F(DrawingBase, RaisedFrameOfLinesWithOpaqueBackground)
{
    CGUIComponent c(10, 10, 100, 40, 0);
    c.ModifyEdge(EDGE_Raised, 0);
    MarkEdgeColours();  // after construction: the frame reads the live theme
    c.SetColor(15, 0xFF123456);
    // A raised edge takes two pixels on every side: 100x40 leaves a 96x36 client rect starting at
    // 2.
    EXPECT_TRUE(c.GetClientRect().left == 2 && c.GetClientRect().Width() == 96 && c.GetClientRect().Height() == 36);
    c.DisplayBackground(&renderer, 10, 10);
    // The opaque background quad covers the client rect at origin plus 2 (12,12) and follows
    // Mode(2). Then come eight lines: outer top and left in 22, inner top and left in 20, inner
    // bottom and right in 16, outer bottom and right in 21. Each outer line is one pixel longer
    // than the inner one.
    std::vector<tDraw> expected = {
        Mode(6),
        Mode(2),
        Quad(12, 12, 96, 36, 0xFF123456),
        Mode(6),
        NoTexture(),
        Fill(10, 10, 99, 1, Opaque(22)),
        Fill(10, 10, 1, 39, Opaque(22)),
        Fill(11, 11, 98, 1, Opaque(20)),
        Fill(11, 11, 1, 38, Opaque(20)),
        Fill(108, 12, 1, 38, Opaque(16)),
        Fill(12, 48, 98, 1, Opaque(16)),
        Fill(109, 11, 1, 39, Opaque(21)),
        Fill(11, 49, 99, 1, Opaque(21)),
    };
    EXPECT_EQ(Draws(renderer), expected);
}

TEST_F(DrawingBase, SunkenAndFlatFramesAndTranslucentOrMissingBackground)
{
    CGUIComponent c(0, 0, 20, 10, 0);
    MarkEdgeColours();
    // The sunken lines below still take colour 21 from the live theme and not this component
    // colour; only the flat frame uses 0xFFABCDEF.
    c.SetColor(21, 0xFFABCDEF);
    c.SetColor(15, 0x80FFFFFF);

    c.ModifyEdge(EDGE_Sunken, ~0u);
    c.DisplayFrame(&renderer, c.GetEdge(), tRect(0, 0, 20, 10));
    // Sunken swaps the raised colours: outer top and left 21, inner 16, inner bottom and right 22,
    // outer bottom and right 20.
    std::vector<tDraw> sunken = {
        Mode(6),
        NoTexture(),
        Fill(0, 0, 19, 1, Opaque(21)),
        Fill(0, 0, 1, 9, Opaque(21)),
        Fill(1, 1, 18, 1, Opaque(16)),
        Fill(1, 1, 1, 8, Opaque(16)),
        Fill(18, 2, 1, 8, Opaque(22)),
        Fill(2, 8, 18, 1, Opaque(22)),
        Fill(19, 1, 1, 9, Opaque(20)),
        Fill(1, 9, 19, 1, Opaque(20)),
    };
    EXPECT_EQ(Draws(renderer), sunken);

    renderer.ClearCalls();
    c.ModifyEdge(EDGE_Flat | EDGE_NoBackground, ~0u);
    c.DisplayBackground(&renderer, 5, 6);
    // A flat frame is four one-pixel lines in colour 21 around the 20x10 box at (5,6).
    // EDGE_NoBackground drops the quad.
    std::vector<tDraw> flat = {
        Mode(6),
        Mode(6),
        NoTexture(),
        Fill(5, 6, 20, 1, 0xFFABCDEF),
        Fill(5, 7, 1, 8, 0xFFABCDEF),
        Fill(24, 7, 1, 8, 0xFFABCDEF),
        Fill(5, 15, 20, 1, 0xFFABCDEF),
    };
    EXPECT_EQ(Draws(renderer), flat);

    renderer.ClearCalls();
    c.ModifyEdge(0, ~0u);
    c.DisplayBackground(&renderer, 0, 0);
    // With no frame bits, the translucent colour (alpha 0x80) is drawn as a full-size quad after
    // Mode(4), and Mode(6) is restored afterwards.
    std::vector<tDraw> translucent = {Mode(6), Mode(4), NoTexture(), Quad(0, 0, 20, 10, 0x80FFFFFF), Mode(6)};
    EXPECT_EQ(Draws(renderer), translucent);
}

TEST_F(DrawingBase, RaisedWinsWhenSeveralFrameBitsAreSet)
{
    CGUIComponent c(0, 0, 20, 10, 0);
    c.ModifyEdge(EDGE_Flat | EDGE_Raised, 0);
    EXPECT_EQ(c.GetClientRect().left, 1);  // the flat bit decides the border size
    c.DisplayFrame(&renderer, c.GetEdge(), tRect(0, 0, 20, 10));
    // Eight lines is the raised 3D frame, though the border stays one pixel wide from the flat
    // bit.
    EXPECT_EQ(renderer.Count("FillRect"), 8u);
}

TEST_F(DrawingBase, SunkenFrameOfPiecesTakesBorderSizesFromTheRaisedCorners)
{
    CGUIComponent c(0, 0, 100, 40, 0);
    c.ModifyEdge(EDGE_Sunken, 0);
    c.SetColor(30, 0xFF303030);
    const int sizes[8][2] = {{2, 3}, {1, 4}, {4, 3}, {2, 1}, {3, 1}, {2, 5}, {1, 6}, {4, 5}};
    for (int k = 0; k < 8; ++k)
        c.SetVisual(FV_SunkenFirst + k, tImageSection(nullptr, 0, 0, sizes[k][0], sizes[k][1], 0));
    c.SetVisual(FV_TopLeft, tImageSection(nullptr, 0, 0, 3, 4, 0));
    c.SetVisual(FV_BottomRight, tImageSection(nullptr, 0, 0, 5, 6, 0));
    const tRect& client = c.GetClientRect();
    // The client rect comes from the raised corners: 3 and 4 from the top-left, 100-5 and 40-6
    // from the bottom-right.
    EXPECT_TRUE(client.left == 3 && client.top == 4 && client.right == 95 && client.bottom == 34);
    EXPECT_EQ(c.GetBorderWidth(FV_Left), 0);  // the piece's own width, unset here
    tPoint size(10, 10);
    c.AdjustSize(size, true);
    // AdjustSize adds the same borders: 10+3+5 = 18 wide and 10+4+6 = 20 high.
    EXPECT_EQ(size, tPoint(18, 20));

    c.DisplayFrame(&renderer, c.GetEdge(), tRect(0, 0, 100, 40));
    const tColor t = 0xFF303030;
    // Pieces are placed from the sunken sizes. The top edge starts after the 2-wide corner and
    // spans 100-2-4 = 94. The right side sits at 100-3 = 97. The sides run from 3 down to 40-5 =
    // 35, giving a height of 32, and the bottom edge sits at 40-6 = 34.
    std::vector<tDraw> expected = {
        Mode(6),
        Section(0, 0, t, -1, -1),
        Section(2, 0, t, 94, -1),
        Section(96, 0, t, -1, -1),
        Section(0, 3, t, -1, 32),
        Section(97, 3, t, -1, 32),
        Section(0, 35, t, -1, -1),
        Section(2, 34, t, 94, -1),
        Section(96, 35, t, -1, -1),
    };
    EXPECT_EQ(Draws(renderer), expected);
    std::vector<tRenderCall> pieces = renderer.Calls("DrawSection");
    // Each drawn piece keeps the width of its own visual.
    for (int k = 0; k < 8; ++k)
        EXPECT_EQ(pieces[k].section.width, sizes[k][0]);
}

TEST_F(DrawingBase, BackgroundPictureTurnedAQuarterSwapsItsSize)
{
    tTextureHeader texture;
    texture.width = 64;
    texture.height = 64;
    CGUIComponent c(0, 0, 50, 30, 0);
    // Resize recomputes the client rect; without it a new component keeps its construction-time
    // rect, as the theme test shows.
    c.Resize(50, 30);
    c.SetColor(15, 0xFF00FF00);
    c.SetVisual(FV_Background, tImageSection(&texture, 0, 0, 64, 64, 1));
    c.DisplayBackground(&renderer, 0, 0);
    // The 64x64 picture, tinted with colour 15, is drawn into the 50x30 component with its size
    // given as 30x50.
    EXPECT_EQ(Draws(renderer), (std::vector<tDraw>{Mode(6), Section(0, 0, 0xFF00FF00, 30, 50), Mode(6)}));
}

TEST_F(DrawingBase, FocusFrameIsFourLinesUnlessRefused)
{
    CGUIComponent c(0, 0, 50, 30, 0);
    c.SetColor(1, 0xFF010101);
    c.DisplayFocusFrame(&renderer, 10, 20, tRect(2, 3, 40, 20));
    // The rect (2,3,40,20) is shifted by (10,20) to start at (12,23). Its right line sits at
    // 12+40-1 = 51 and its bottom line at 23+20-1 = 42, all in colour 1.
    std::vector<tDraw> expected = {
        Fill(12, 23, 1, 20, 0xFF010101),
        Fill(12, 23, 40, 1, 0xFF010101),
        Fill(51, 23, 1, 20, 0xFF010101),
        Fill(12, 42, 40, 1, 0xFF010101),
    };
    EXPECT_EQ(Draws(renderer), expected);
    renderer.ClearCalls();
    c.ModifyFlags(CF_NoFocusFrame, 0);
    c.DisplayFocusFrame(&renderer, 10, 20, tRect(2, 3, 40, 20));
    EXPECT_TRUE(renderer.Calls().empty());
}

TEST_F(DrawingBase, ANewComponentCopiesTheThemeOnceAndKeepsItsClientRectUntilResized)
{
    FakeFont later;
    tImageSection corner(nullptr, 0, 0, 3, 3, 0);
    Displayer().SetThemeColor(8, 0xFF080808);
    Displayer().SetThemeVisual(0, corner);
    Displayer().SetThemeVisual(60, corner);  // beyond the list's limit: ignored
    Displayer().SetThemeCustomVisual(10, corner);
    CGUIComponent c(0, 0, 40, 20, 0);
    Displayer().SetThemeColor(8, 0xFF888888);
    Displayer().SetDefaultFont(&later);
    // Theme colours, visuals and the font are copied at construction; the theme changes made
    // afterwards do not reach c.
    EXPECT_EQ(c.GetColor(8), 0xFF080808u);
    EXPECT_EQ(c.GetFont(), &font);
    EXPECT_EQ(c.GetVisual(0).width, 3);
    // Only index 0 was stored; index 60 left the list unchanged.
    EXPECT_EQ(Displayer().GetThemeVisuals().size(), 1u);
    EXPECT_EQ(c.GetCustomVisual(10).width, 3);
    EXPECT_EQ(c.GetCustomVisual(11).width, 0);
    // Made with the CComponent rule: one pixel inside, though no frame bit is set.
    EXPECT_EQ(c.GetClientRect().left, 1);
    c.Resize(40, 20);
    EXPECT_EQ(c.GetClientRect().left, 0);
    // The displayer is shared, so the fixture font is restored.
    Displayer().SetDefaultFont(&font);
}

TEST_F(DrawingBase, SetVisualReachesTheChildren)
{
    CGUIComponent* parent = new CGUIComponent(0, 0, 100, 100, 0);
    CGUIComponent* child = new CGUIComponent(0, 0, 50, 50, 0);
    Displayer().Add(parent);
    parent->Add(child);
    child->ModifyEdge(EDGE_Raised, 0);
    // Setting a visual on the parent also sets it on the child and re-derives the child's raised
    // border from the 4-wide corner.
    parent->SetVisual(FV_TopLeft, tImageSection(nullptr, 0, 0, 4, 4, 0));
    EXPECT_EQ(child->GetVisual(FV_TopLeft).width, 4);
    EXPECT_EQ(child->GetClientRect().left, 4);
    // Clone keeps the class name and the copied visuals.
    std::unique_ptr<CGUIComponent> copy(static_cast<CGUIComponent*>(child->Clone()));
    EXPECT_EQ(copy->GetClassName(), "GUI.Component");
    EXPECT_EQ(copy->GetVisual(FV_TopLeft).width, 4);
}

TEST_F(DrawingBase, BreakTextLines)
{
    // Every character of the font is 8 pixels wide.
    struct Row {
        const char* text;
        int width;
        std::vector<std::string> lines;
    };
    // At 8 pixels per character, 40 fits five: "abc def" breaks at the blank. 32 fits four:
    // "abcd", then the 'e' at the break is dropped. 64 fits "one two" (56 pixels).
    const Row rows[] = {
        {"abc def", 40, {"abc", "def"}},    // broken at the blank, which is dropped
        {"abcdefgh", 32, {"abcd", "fgh"}},  // no blank: the byte at the break is lost
        {"a\\nb", 100, {"a", "b"}},         // backslash and n
        {"a\\tb", 100, {"a\\tb"}},          // any other backslash stays
        {"a\r\nb\n", 100, {"a", "b"}},      // carriage return removed, final feed adds nothing
        {"", 100, {""}},
        {"\xC4\xD6\xDC", 100, {"\xC4\xD6\xDC"}},  // Latin-1 letters are text
        {"one two three", 64, {"one two", "three"}},
    };
    CGUIComponent c(0, 0, 100, 20, 0);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(c.BreakText(row.text, row.width), row.lines);
    }
    // SplitLines splits only at line feeds and ignores the width.
    EXPECT_EQ(c.SplitLines("abcdefgh ijk\nl"), (std::vector<std::string>{"abcdefgh ijk", "l"}));
    c.SetFont(nullptr);
    // Without a font, BreakText returns no lines at all.
    EXPECT_TRUE(c.BreakText("abc", 100).empty());
}

TEST_F(DrawingBase, PlaceTextByAlignment)
{
    // "abc" is 24 wide and 14 high.
    struct Row {
        uint32_t flags;
        bool withRect;
        tPoint expected;
    };
    // Centring inside the rect (5,7,100,40): x is 5 + (100-24)/2 = 43 and y is 7 + (40-14)/2 = 20.
    // Right and bottom alignment use the full gaps of 76 and 26. Without a rect, the 100x40 client
    // size and origin 0 give (76,13).
    const Row rows[] = {
        {TXT_HCenter | TXT_VCenter, true, {5 + 38, 7 + 13}},
        {TXT_Right | TXT_Bottom, true, {5 + 76, 7 + 26}},
        {1 | 4, true, {5, 7}},  // the unnamed values place left and top
        {TXT_HCenter, true, {5 + 38, 7}},
        {TXT_Right | TXT_VCenter, false, {100 - 24, (40 - 14) / 2}},  // client size stands in
    };
    CGUIComponent c(0, 0, 100, 40, 0);
    c.Resize(100, 40);
    const tRect rect(5, 7, 100, 40);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.flags);
        EXPECT_EQ(c.PlaceText("abc", row.flags, row.withRect ? &rect : nullptr), row.expected);
    }
    c.SetFont(nullptr);
    // Without a font the text is placed at the rect's origin.
    EXPECT_EQ(c.PlaceText("abc", TXT_HCenter, &rect), tPoint(5, 7));
}

TEST_F(DrawingBase, MultiLineTextPlacesTwentyPixelsPerLineAndAdvancesByFontHeight)
{
    CGUIComponent c(0, 0, 100, 60, 0);
    c.Resize(100, 60);
    struct Row {
        uint32_t flags;
        std::vector<tDraw> draws;
    };
    const tColor k = 0xFF000000, red = 0xFFFF0000;
    // Each line of "ab" and "cd" is 16 wide. Centring gives x 5+42 = 47, and two lines counted at
    // 20 each give y 7 + (60-40)/2 = 17, then 17+14 = 31. Right and bottom alignment give 89 and
    // 27. A shadow is a black copy one pixel down and right, drawn first.
    const Row rows[] = {
        {TXT_MultiLine | TXT_HCenter | TXT_VCenter, {Mode(6), Text("ab", 47, 17, red), Text("cd", 47, 31, red)}},
        {TXT_MultiLine | TXT_Right | TXT_Bottom, {Mode(6), Text("ab", 89, 27, red), Text("cd", 89, 41, red)}},
        {TXT_MultiLine | TXT_Shadow,
         {Mode(6), Text("ab", 6, 8, k), Text("ab", 5, 7, red), Text("cd", 6, 22, k), Text("cd", 5, 21, red)}},
        // One line measured whole, the line feed included (40 wide).
        {TXT_HCenter | TXT_VCenter | TXT_Shadow, {Mode(6), Text("ab\ncd", 36, 31, k), Text("ab\ncd", 35, 30, red)}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.flags);
        renderer.ClearCalls();
        c.DisplayText(&renderer, 5, 7, "ab\ncd", row.flags, red, nullptr);
        EXPECT_EQ(Draws(renderer), row.draws);
    }
    renderer.ClearCalls();
    const tRect narrow(0, 0, 40, 60);
    c.DisplayText(&renderer, 0, 0, "abc def", TXT_MultiLine | TXT_WordWrap, red, &narrow);
    EXPECT_EQ(Draws(renderer), (std::vector<tDraw>{Mode(6), Text("abc", 0, 0, red), Text("def", 0, 14, red)}));
}

TEST_F(DrawingBase, ScaledTextScalesOffsetsButNotTheSingleLinePlacement)
{
    CGUIComponent c(0, 0, 100, 60, 0);
    c.Resize(100, 60);
    c.DisplayTextScaled(&renderer, 0, 0, "ab cd", TXT_MultiLine | TXT_VCenter, 0xFF00FF00, nullptr, 2.0f);
    c.DisplayTextScaled(&renderer, 0, 0, "ab", TXT_HCenter | TXT_VCenter | TXT_Shadow, 0xFF00FF00, nullptr, 2.0f);
    std::vector<tRenderCall> drawn = renderer.Calls("DrawTextScaled");
    ASSERT_EQ(drawn.size(), 2u);
    // One line ("ab cd" is 40 wide): top 0 + 2 x ((60 - 20) / 2).
    EXPECT_EQ(drawn[0].ints, (std::vector<int64_t>{0, 40, 0xFF00FF00, 0, 0, 0}));
    EXPECT_EQ(drawn[0].floats, (std::vector<float>{2.0f, 2.0f, 0.0f}));
    // The single line "ab" is placed unscaled: (100-16)/2 = 42 and (60-14)/2 = 23. The shadowed
    // call still records only one DrawTextScaled.
    EXPECT_EQ(drawn[1].ints, (std::vector<int64_t>{42, 23, 0xFF00FF00, 0, 0, 0}));
    EXPECT_EQ(renderer.Count("DrawText"), 0u);
}

// Counts content drawing, to show custom drawing replaces it.
class CContentCounter : public CGUIComponent {
public:
    using CGUIComponent::CGUIComponent;
    // Counts calls so the test can see whether custom drawing took the place of the content.
    void DisplayContent(KRenderer*, int, int) override { ++contentDrawn; }
    int contentDrawn = 0;
};

TEST_F(DrawingBase, CustomDrawHandsRendererAndOriginToTheHandlers)
{
    CContentCounter* c = new CContentCounter(30, 40, 50, 20, 0);
    Displayer().Add(c);
    c->Resize(50, 20);
    CEventTrace trace;
    c->AddEventHandler(OE_CustomDraw, trace.Handler());
    // Without CF_CustomDraw the content is drawn and the custom draw handler is not called.
    Displayer().Display();
    EXPECT_EQ(c->contentDrawn, 1);
    EXPECT_TRUE(trace.entries.empty());

    c->ModifyFlags(CF_CustomDraw, 0);
    Displayer().Display();
    EXPECT_EQ(c->contentDrawn, 1);
    // With the flag, the content is skipped and the handler receives the displayer, the renderer
    // and the component's screen origin (30,40).
    std::vector<tTraceEntry> expected = {
        {OE_CustomDraw, c, reinterpret_cast<intptr_t>(&Displayer()), reinterpret_cast<intptr_t>(&renderer), 30, 40}};
    EXPECT_EQ(trace.entries, expected);
}

TEST_F(DrawingBase, AlphaModeStates)
{
    CGUIComponent c(0);
    c.SetAlphaMode(&renderer, 0xFF000000);
    c.SetAlphaMode(&renderer, 0x7F000000);
    // Alpha 0xFF sets one render state, while alpha 0x7F sets three.
    std::vector<tDraw> expected = {{"SetRenderState", {3, 1, 0}},
                                   {"SetRenderState", {3, 0, 0}},
                                   {"SetRenderState", {5, 4, 0}},
                                   {"SetRenderState", {6, 5, 0}}};
    EXPECT_EQ(Draws(renderer), expected);
}

}  // namespace
