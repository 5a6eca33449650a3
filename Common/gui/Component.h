// The base of every GUI component: a tree node with position, size, border, client area,
// caption, id, style word, flags, colours, text alignment and font. Position, size, caption
// and enabling change through command events that pass its own ProcessEvent, so a widget sees
// them first. Attributes load from and save to an XML element.
#pragma once

#include "core/CloneAble.h"
#include "core/Delegate.h"
#include "gui/ComponentCodes.h"
#include "gui/ComponentContainer.h"
#include "math/Color.h"

#include <map>
#include <string>
#include <vector>

class KFont;

namespace QV::Strings {
class XMLElement;
}

typedef CDelegate<void(const COutputEvent&)> tEventHandler;

constexpr int COMPONENT_COLOR_COUNT = 34;

class CComponent : public CComponentContainer, public ICloneAble, public EventListener<CComponentEvent> {
public:
    explicit CComponent(int id);
    CComponent(int x, int y, int width, int height, int id);
    CComponent(int x, int y, int width, int height, const std::string& caption, int id);
    CComponent(const CComponent& other);
    ~CComponent() override;

    // Tree operations of a component node.
    void Add(CComponent* child) override;
    void Remove(CComponent* child) override;
    void RemoveAll() override;
    // Serves both the container routing slot and the queued component-event listener.
    using CComponentContainer::ProcessEvent;
    bool ProcessEvent(const CComponentEvent& e) override;

    virtual CComponent* FindByID(int id);
    using CComponentContainer::RaiseEvent;
    using CComponentContainer::RaiseEventGlobal;
    virtual bool RaiseEvent(int type, intptr_t p1, intptr_t p2, intptr_t p3, intptr_t p4);
    virtual void RaiseEventGlobal(int type, intptr_t p1, intptr_t p2, intptr_t p3, intptr_t p4);
    virtual std::string GetCaption() { return caption; }
    virtual uint32_t ModifyStyle(uint32_t add, uint32_t remove);
    virtual uint32_t ModifyFlags(uint32_t add, uint32_t remove);
    virtual void SetTextAlignment(uint32_t alignment) { textAlignment = alignment; }
    virtual void AdjustSize(tPoint& size, bool toOuter);
    virtual void RecalcClientRect();
    virtual void Update(float) {}
    virtual bool IsInsideClient(const tPoint& point);
    virtual bool IsMouseInside() { return (flags & CF_MouseInside) != 0; }
    virtual bool IsInside(const tPoint& point);
    virtual void Resize(int newWidth, int newHeight);
    virtual void SetCaption(const std::string& text);
    virtual void SetCaptionZ(const char* text);
    virtual int GetBorderWidth(int side);
    virtual int GetBorderHeight(int side);
    virtual void Load(QV::Strings::XMLElement* element);
    virtual void Save(QV::Strings::XMLElement* element);
    virtual void SetFont(KFont* newFont) { font = newFont; }

    ICloneAble* Clone() override;

    void Move(int x, int y);
    void SetClientSize(int clientWidth, int clientHeight);
    void Enable(bool enable);
    void ModifyEdge(uint32_t add, uint32_t remove);

    uint32_t GetEdge() const { return edge; }
    uint32_t GetStyle() const { return style; }
    uint32_t GetFlags() const { return flags; }
    int GetID() const { return id; }
    int GetHottipID() const { return hottipId; }
    uint32_t GetTextAlignment() const { return textAlignment; }
    int GetWidth() const { return width; }
    int GetHeight() const { return height; }
    tPoint GetLocation() const { return position; }
    tRect GetRect() const { return tRect(0, 0, width, height); }
    void GetScreenRect(tRect& out);
    CComponent* GetParentComponent() const { return parentComponent; }
    CComponent* GetOwner() const { return owner; }
    KFont* GetFont() const { return font; }
    tPoint GetDragAnchor() const { return dragAnchor; }
    void SetID(int newId) { id = newId; }
    void SetHottipID(int newId) { hottipId = newId; }
    void SetOwner(CComponent* newOwner) { owner = newOwner; }
    tColor GetColor(int index) const;
    void SetColor(int index, tColor color);
    void CenterInParent(CComponent* reference);
    void ReplaceFont(KFont* oldFont, KFont* replacement);

    void AddEventHandler(int type, const tEventHandler& handler);
    void RemoveEventHandler(int type, const tEventHandler& handler);
    void SetVisible(bool visible);
    void TakeFocus();
    void CaptureMouse();
    bool BeginDrag();
    void EndDrag() { flags &= ~CF_Dragging; }
    void MakeModal();
    void Close(int value);
    // Writes one line per descendant to the plain log channel.
    void DumpTree(int depth);

    bool IsVisible() const { return (flags & (CF_Deleted | CF_Hidden)) == 0; }
    bool IsEnabled() const;
    bool IsFocused() const { return (flags & CF_Focused) != 0; }
    bool IsDeleted() const { return (flags & CF_Deleted) != 0; }
    // True when other is this component, one of its ancestors, or owns it (or its parent)
    // along the owner chain.
    bool IsRelatedTo(const CComponent* other) const;

    // Text layout helpers: lines broken at line feeds, "\n" pairs and (BreakText) the width.
    std::vector<std::string> BreakText(const std::string& text, int lineWidth);
    std::vector<std::string> SplitLines(const std::string& text);
    // Position of a one-line text placed by the alignment flags in rect (client size without).
    tPoint PlaceText(const char* text, uint32_t textFlags, const tRect* rect);

    // The handlers registered for type, in order.
    const std::vector<tEventHandler>* GetEventHandlers(int type) const;

protected:
    friend class CComponentContainer;

    // Own handling after the routing to the children.
    bool HandleOwnEvent(const CComponentEvent& e);
    bool HandleCommand(const CComponentEvent& e);
    std::vector<std::string> LayoutLines(const std::string& text, int lineWidth, bool breakAtWidth);

    uint32_t edge = 0;
    uint32_t style = 0;
    tPoint position;
    tPoint dragAnchor;
    int width = 0;
    int height = 0;
    uint32_t flags = 0;
    std::string caption;
    int id = 0;
    int hottipId = -1;
    uint32_t textAlignment = 15;
    tColor colors[COMPONENT_COLOR_COUNT] = {};
    CComponent* parentComponent = nullptr;
    CComponent* owner = nullptr;
    std::map<int, std::vector<tEventHandler>> handlers;
    KFont* font = nullptr;
    bool beingDeleted = false;  // set first by Delete, so a nested Delete of it does nothing
};
