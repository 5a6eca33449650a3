// The displayer: root of the component tree, the service "GUI", the registry of widget classes
// by name, keeper of the theme (colours, visuals, default font), translator of the input
// plug-in's events into component events with keyboard focus handling, and the drawing driver
// that walks the tree each frame clipping every component to its parent.
//
// CAbstractComponentDisplayer holds the behaviour for a drawing base class T; the one
// displayer of the process, CGUIComponentDisplayer, binds it to CGUIComponent and the renderer.
#pragma once

#include "core/CloneFactory.h"
#include "core/InputEvent.h"
#include "core/RenderFrameEvent.h"
#include "core/Service.h"
#include "gui/Component.h"
#include "math/ImageSection.h"
#include "math/Viewport.h"

#include <map>
#include <vector>

class KFont;
class KInput;
class KRenderer;
class CGUIComponent;

constexpr int THEME_COLOR_COUNT = 34;
constexpr unsigned THEME_VISUAL_LIMIT = 50;

template <class T>
class CAbstractComponentDisplayer : public CComponentContainer,
                                    public CCloneFactory,
                                    public EventListener<Kelvra::tInputEvent>,
                                    public QV::Service::Service,
                                    public EventListener<QV::tRenderFrameEvent> {
public:
    CAbstractComponentDisplayer();
    ~CAbstractComponentDisplayer() override;

    // Input routing: focus, Tab and arrows, button transitions, then the tree.
    using CComponentContainer::ProcessEvent;
    bool ProcessEvent(const CComponentEvent& e) override;
    // The three listener faces under their own names.
    bool ProcessEvent(const Kelvra::tInputEvent& e) override { return ProcessInputEvent(e); }
    bool ProcessEvent(const QV::tRenderFrameEvent& e) override { return ProcessRenderFrameEvent(e); }
    bool ProcessEvent(const char* message, QV::IService* sender) override
    {
        return ProcessServiceEvent(message, sender);
    }
    void SetFocus(CComponent* component) override;
    CComponent* GetFocus() override { return focus; }

    virtual void SetClipRect(int x, int y, int width, int height) = 0;
    virtual void SetDrawOffset(int x, int y) = 0;
    virtual void PushCurrentClip() = 0;
    virtual void PushClip(int x, int y, int width, int height, int offsetX, int offsetY);
    virtual void PopClip();
    virtual void GetClip(int& x, int& y, int& width, int& height, int& offsetX, int& offsetY);
    virtual void DeleteComponentByID(int id);
    virtual void DeleteComponent(CComponent* component);
    virtual void DisplayComponent(CComponent* component) = 0;
    virtual void DisplayClipped(CComponent* component, int originX, int originY, int clipX, int clipY, int clipWidth,
                                int clipHeight) = 0;
    virtual void DisplayChildren(CComponent* component) = 0;
    virtual void FlushDeleted() { CComponentContainer::FlushDeleted(); }

    bool ProcessInputEvent(const Kelvra::tInputEvent& e);
    bool ProcessRenderFrameEvent(const QV::tRenderFrameEvent& e);
    bool ProcessServiceEvent(const char* message, QV::IService* sender);
    void ServiceAdded(const char* name, QV::IService* service) override;
    void ServiceRemoved(const char* name, QV::IService* service) override;
    void Init() override;
    void Exit() override;

    // The update pass: every component's Update, its queued events, then the flush.
    void Update(float elapsedSeconds);
    void SetViewport(const tViewport& viewport);
    void SetScreenSize(int width, int height);
    CComponent* FindFocusInDirection(CComponentContainer* container, CComponent* current, int key);

    void SetDefaultFont(KFont* font) { defaultFont = font; }
    KFont* GetDefaultFont() const { return defaultFont; }
    tColor GetThemeColor(int index) const;
    void SetThemeColor(int index, tColor color);
    // Back to the colours built from the system colour table.
    void ResetThemeColors();
    KInput* GetInput() const { return input; }
    float GetElapsed() const { return elapsed; }
    bool IsNothingDrawn() const { return nothingDrawn; }

protected:
    struct tClip {
        int x, y, width, height;
    };

    void BroadcastScreenSize(int width, int height);
    void UpdateTree(CComponent* component);
    void Subscribe(const char* name, QV::IService* service);
    void Unsubscribe(const char* name, QV::IService* service);

    float elapsed = 0.0f;
    KFont* defaultFont = nullptr;
    KInput* input = nullptr;
    bool nothingDrawn = false;
    tColor themeColors[THEME_COLOR_COUNT] = {};
    CComponent* focus = nullptr;
    std::vector<tClip> clipStack;
    std::vector<tPoint> offsetStack;
};

class CGUIComponentDisplayer : public CAbstractComponentDisplayer<CGUIComponent> {
public:
    static CGUIComponentDisplayer& Instance();

    void SetClipRect(int x, int y, int width, int height) override;
    void SetDrawOffset(int x, int y) override { drawOffset = tPoint(x, y); }
    void PushCurrentClip() override;
    void DisplayComponent(CComponent* component) override;
    void DisplayClipped(CComponent* component, int originX, int originY, int clipX, int clipY, int clipWidth,
                        int clipHeight) override;
    void DisplayChildren(CComponent* component) override;
    // Draws the whole tree through the renderer; nothing without one.
    virtual void Display();

    void SetThemeVisual(unsigned index, const tImageSection& section);
    void SetThemeCustomVisual(int key, const tImageSection& section) { themeCustomVisuals[key] = section; }
    const std::vector<tImageSection>& GetThemeVisuals() const { return themeVisuals; }
    const std::map<int, tImageSection>& GetThemeCustomVisuals() const { return themeCustomVisuals; }
    void ClearThemeVisuals();
    tPoint GetDrawOffset() const { return drawOffset; }
    const tRect& GetCurrentClip() const { return currentClip; }

    // Assigned by the application before each frame's drawing; not owned.
    KRenderer* renderer = nullptr;

private:
    CGUIComponentDisplayer();
    ~CGUIComponentDisplayer() override;

    void DisplayTopLevel();

    tRect currentClip;
    tPoint drawOffset;
    std::vector<tImageSection> themeVisuals;
    std::map<int, tImageSection> themeCustomVisuals;
};
