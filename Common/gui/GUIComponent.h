// The look every widget shares: client background, border from theme pieces or 3D edge lines,
// focus outline, and caption text with alignment, line breaking and shadow. A new component
// copies the displayer's theme (font, colours, frame visuals, custom visuals).
#pragma once

#include "gui/Component.h"
#include "math/ImageSection.h"

#include <map>

class KRenderer;
class CGUIComponentDisplayer;

// Frame visual indices: eight pieces of the raised frame, eight of the sunken one, background.
enum eFrameVisual {
    FV_TopLeft = 0,
    FV_Top = 1,
    FV_TopRight = 2,
    FV_Left = 3,
    FV_Right = 4,
    FV_BottomLeft = 5,
    FV_Bottom = 6,
    FV_BottomRight = 7,
    FV_SunkenFirst = 8,
    FV_Background = 16,
    FV_Count = 17,
};

class CGUIComponent : public CComponent {
public:
    explicit CGUIComponent(int id);
    CGUIComponent(int x, int y, int width, int height, int id);
    CGUIComponent(int x, int y, int width, int height, const std::string& caption, int id);
    CGUIComponent(const CGUIComponent& other) = default;

    // Draws the inside; the displayer's draw offset is at the client origin.
    virtual void Display(CGUIComponentDisplayer* displayer);
    virtual void DisplayContent(KRenderer*, int, int) {}
    // Background and frame; the displayer's draw offset is at the outer top-left corner.
    virtual void DisplayNonClient(CGUIComponentDisplayer* displayer);
    virtual void DisplayBackground(KRenderer* renderer, int x, int y);
    virtual void DisplayFrame(KRenderer* renderer, uint32_t frameEdge, const tRect& outer);
    // (x, y) is the client origin on screen; rect null means the whole client area.
    virtual void DisplayText(KRenderer* renderer, int x, int y, const char* text, uint32_t textFlags, tColor color,
                             const tRect* rect);
    virtual void DisplayTextScaled(KRenderer* renderer, int x, int y, const char* text, uint32_t textFlags,
                                   tColor color, const tRect* rect, float scale);
    virtual void DisplayFocusFrame(KRenderer* renderer, int x, int y, const tRect& rect);
    virtual void SetAlphaMode(KRenderer* renderer, tColor color);
    virtual void SetVisual(int index, const tImageSection& section);
    virtual void SetCustomVisual(int key, const tImageSection& section);

    void AdjustSize(tPoint& size, bool toOuter) override;
    void RecalcClientRect() override;
    int GetBorderWidth(int side) override;
    int GetBorderHeight(int side) override;
    ICloneAble* Clone() override;

    tImageSection GetCustomVisual(int key) const;
    const tImageSection& GetVisual(int index) const { return visuals[index]; }
    // The displayer's live theme colour, made opaque.
    static tColor GetThemeColor(int index);

protected:
    bool IsFramed() const { return (edge & (EDGE_Sunken | EDGE_Flat | EDGE_Raised)) != 0; }
    bool HasVisualFrame() const { return visuals[FV_TopLeft].width != 0; }

private:
    void CopyTheme();
    // The rectangle text is laid out in: the given one, else the client area at the origin.
    tRect TextArea(const tRect* rect);
    void DrawEdgeLines(KRenderer* renderer, const tRect& outer, const int colorIndices[8]);
    void DrawPieces(KRenderer* renderer, const tRect& outer, int first);

    tImageSection visuals[FV_Count];
    std::map<int, tImageSection> customVisuals;
};
