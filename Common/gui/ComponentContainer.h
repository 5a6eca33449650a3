// The node of the GUI tree: keeps its children in order, deletes them in a deferred way,
// finds the child under a point, routes component events down the tree and raises output
// events. On the root it also holds the tree-wide state: drag, capture and modal component.
#pragma once

#include "core/ComponentEvent.h"
#include "core/EventListener.h"
#include "core/EventProducer.h"
#include "core/OutputEvent.h"
#include "math/Rect.h"

#include <cstdint>
#include <list>

class CComponent;

class CComponentContainer : public EventProducer<COutputEvent>, public EventListener<COutputEvent> {
public:
    CComponentContainer() = default;
    // A copy takes no children and no place in a tree: children are owned by one node only.
    CComponentContainer(const CComponentContainer& other);
    CComponentContainer& operator=(const CComponentContainer&) = delete;
    virtual ~CComponentContainer();

    virtual void Add(CComponent* child);
    virtual void Remove(CComponent* child);
    virtual void RemoveAll();
    // Marks child deleted; it is destroyed by the next FlushDeleted. False when not a child.
    virtual bool Delete(CComponent* child);
    virtual void DeleteChildren(bool onlyHidden);
    virtual void ToggleChildVisibility();
    virtual void EnableInput(bool enable);
    virtual CComponentContainer* GetTopLevel();
    virtual void SetModalComponent(CComponent* component);
    virtual bool IsBlockedByModal(CComponent* component);
    virtual bool RaiseEvent(CComponent* source, int id, int type, intptr_t p1, intptr_t p2, intptr_t p3, intptr_t p4);
    virtual void RaiseEventGlobal(CComponent* source, int id, int type, intptr_t p1, intptr_t p2, intptr_t p3,
                                  intptr_t p4);
    // The output-event listener face ignores the event.
    using EventListener<COutputEvent>::ProcessEvent;
    bool ProcessEvent(const COutputEvent&) override { return false; }
    // Routes e to the children; true when handled.
    virtual bool ProcessEvent(const CComponentEvent& e);
    virtual void SetCapture(CComponent* component);
    virtual void ReleaseCapture();
    virtual void ScreenToClient(tPoint& point, CComponent* component);
    virtual void ScreenToComponent(tPoint& point, CComponent* component);
    virtual void ComponentRectToScreen(tRect& rect, CComponent* component);
    virtual void ComponentToScreen(tPoint& point, CComponent* component);
    virtual void GetLocalRect(tRect& rect);
    virtual void GetClientOrigin(tPoint& origin);
    virtual void SetFocus(CComponent*) {}
    virtual CComponent* GetFocus() { return nullptr; }

    // point in this node's client coordinates; the topmost match.
    CComponent* FindComponentAt(const tPoint& point, bool recursive, bool skipTransparent);
    CComponent* FindNextTabStop(CComponent* current, bool backwards);
    void FlushDeleted();
    CComponent* FirstChild() const;
    CComponent* ChildAfter(CComponent* child) const;
    CComponent* ChildBefore(CComponent* child) const;

    const std::list<CComponent*>& GetChildren() const { return children; }
    CComponentContainer* GetParent() const { return parent; }
    CComponent* GetHover() const { return hover; }
    CComponent* GetCapture() const { return capture; }
    CComponent* GetModalComponent() const { return modal; }
    CComponent* GetDragged() const { return dragged; }
    void SetDragged(CComponent* component) { dragged = component; }
    const tRect& GetClientRect() const { return clientRect; }
    bool IsInputDisabled() const { return inputDisabled; }
    uint32_t GetPreviousButtons() const { return previousButtons; }
    void SetPreviousButtons(uint32_t buttons) { previousButtons = buttons; }

protected:
    // Drops every root reference (focus, capture, modal, dragged) to component or inside it,
    // and this node's hover when it is component.
    void ForgetReferences(CComponent* component);
    bool Contains(const CComponent* child) const;

    CComponent* hover = nullptr;
    CComponentContainer* parent = nullptr;
    CComponent* capture = nullptr;
    CComponent* modal = nullptr;
    tRect clientRect;
    bool inputDisabled = false;
    uint32_t previousButtons = 0;
    CComponent* dragged = nullptr;
    std::list<CComponent*> children;
    std::list<CComponent*> deferredDeletes;

private:
    bool RouteMouse(const CComponentEvent& e);
    bool RouteToCapture(const CComponentEvent& e);
    bool ContinueDrag(const CComponentEvent& e);
};
