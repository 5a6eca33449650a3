// Label: shows its caption with an alignment; takes neither the focus nor a click's focus.
#pragma once

#include "gui/GUIComponent.h"

// Style bit: draw the caption through the scaled text operation.
constexpr uint32_t LABEL_Scaled = 0x1;

template <class T>
class CAbstractLabel : public T {
public:
    CAbstractLabel(int x, int y, int width, int height, const std::string& caption, uint32_t alignment, int id)
        : T(x, y, width, height, caption, id)
    {
        this->SetTextAlignment(alignment);
        this->className = "Label";
        this->edge &= ~(EDGE_Sunken | EDGE_Raised);
        this->flags = (this->flags | CF_NoClickFocus) & ~CF_TabStop;
        this->RecalcClientRect();
    }

protected:
    float textScale = 1.0f;
};

class CGUILabel : public CAbstractLabel<CGUIComponent> {
public:
    CGUILabel(int x, int y, int width, int height, const std::string& caption, int id);
    CGUILabel(int x, int y, int width, int height, uint32_t alignment, const std::string& caption, int id);

    void DisplayContent(KRenderer* renderer, int x, int y) override;
    ICloneAble* Clone() override;
};
