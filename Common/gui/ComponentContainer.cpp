// Tree node: children, deferred deletion, hit testing, routing, output events, capture.
#include "gui/ComponentContainer.h"

#include "core/Log.h"
#include "gui/Component.h"

#include <algorithm>
#include <vector>

namespace {

bool IsInside(const CComponent* node, const CComponent* subtree)
{
    for (const CComponentContainer* p = node; p; p = p->GetParent())
        if (p == subtree)
            return true;
    return false;
}

uint32_t FrameTypeOf(uint32_t type)
{
    switch (type) {
    case CE_MouseMove: return CE_FrameMove;
    case CE_LeftDown: return CE_FrameLeftDown;
    case CE_LeftUp: return CE_FrameLeftUp;
    case CE_RightDown: return CE_FrameRightDown;
    case CE_RightUp: return CE_FrameRightUp;
    default: return 0;
    }
}

bool IsPointerEvent(uint32_t type)
{
    return type == CE_MouseMove || type == CE_MouseWheel || type == CE_LeftDown || type == CE_LeftUp ||
           type == CE_RightDown || type == CE_RightUp;
}

}  // namespace

CComponentContainer::CComponentContainer(const CComponentContainer& other)
    : EventProducer<COutputEvent>(),
      EventListener<COutputEvent>(),
      clientRect(other.clientRect),
      inputDisabled(other.inputDisabled)
{
}

// Listeners are removed first, so none of them hears the teardown below; DeleteChildren only marks
// and queues the children, and FlushDeleted then destroys them, so the two calls must stay in this
// order.
CComponentContainer::~CComponentContainer()
{
    // Listeners may be gone by now (the root lives until process exit): none hears the teardown.
    RemoveAllListeners();
    DeleteChildren(false);
    FlushDeleted();
}

bool CComponentContainer::Contains(const CComponent* child) const
{
    return std::find(children.begin(), children.end(), child) != children.end();
}

void CComponentContainer::Add(CComponent* child)
{
    if (!child)
        return;
    // A component already in a tree is logged and left where it is; it has to be removed from its
    // old parent before it can be added here.
    if (child->parent) {
        LogError("Component already has parent!");
        return;
    }
    // The parent is set before CE_Added is sent, so the child's handler can already reach its
    // parent.
    child->parent = this;
    children.push_back(child);
    CComponentEvent added;
    added.type = CE_Added;
    child->ProcessEvent(added);
}

void CComponentContainer::ForgetReferences(CComponent* component)
{
    if (hover == component)
        hover = nullptr;
    // Focus, modal, capture and drag state live on the top-level node, and the subtree test also
    // clears them when they point to a descendant, such as a focused grandchild of the component.
    CComponentContainer* root = GetTopLevel();
    CComponent* focus = root->GetFocus();
    if (focus && IsInside(focus, component))
        root->SetFocus(nullptr);
    if (root->modal && IsInside(root->modal, component))
        root->modal = nullptr;
    if (root->capture && IsInside(root->capture, component)) {
        root->ReleaseCapture();
        root->capture = nullptr;
    }
    if (root->dragged && IsInside(root->dragged, component))
        root->dragged = nullptr;
}

// Only direct children are removed. The child is not destroyed, and CE_Removed is sent only after
// both parent links are cleared, so its handler sees a parentless component.
void CComponentContainer::Remove(CComponent* child)
{
    if (!child || !Contains(child))
        return;
    ForgetReferences(child);
    if (modal == child)
        modal = nullptr;
    children.remove(child);
    child->parentComponent = nullptr;
    child->parent = nullptr;
    CComponentEvent removed;
    removed.type = CE_Removed;
    child->ProcessEvent(removed);
}

// Unlike Remove, no CE_Removed event reaches the children. The snapshot keeps the loop independent
// of the list that is cleared at the end.
void CComponentContainer::RemoveAll()
{
    // The children leave the tree entirely: no reference to them or their parent stays behind.
    std::vector<CComponent*> snapshot(children.begin(), children.end());
    for (CComponent* child : snapshot) {
        ForgetReferences(child);
        if (modal == child)
            modal = nullptr;
        child->parentComponent = nullptr;
        child->parent = nullptr;
    }
    hover = nullptr;
    children.clear();
}

// Returns true for a component that is already deleted or is still being deleted, so a
// CE_Destroying handler that deletes the same component again ends here rather than recursing.
bool CComponentContainer::Delete(CComponent* child)
{
    if (!child)
        return false;
    if (child->IsDeleted() || child->beingDeleted)
        return true;
    if (!Contains(child))
        return false;
    // Set before CE_Destroying is sent, so a Delete issued from inside that handler takes the
    // early return above.
    child->beingDeleted = true;
    CComponentEvent destroying;
    destroying.type = CE_Destroying;
    child->ProcessEvent(destroying);
    CComponentContainer* root = GetTopLevel();
    if (root->GetFocus() == child)
        root->SetFocus(nullptr);
    if (modal == child)
        modal = nullptr;
    if (root->modal == child)
        root->modal = nullptr;
    if (hover == child)
        hover = nullptr;
    if (root->capture == child) {
        root->ReleaseCapture();
        root->capture = nullptr;
    }
    if (root->dragged == child)
        root->dragged = nullptr;
    child->RemoveAllListeners();
    // The child stays in children until FlushDeleted erases and destroys it; until then it is only
    // marked.
    deferredDeletes.push_back(child);
    std::vector<CComponent*> grandchildren(child->children.begin(), child->children.end());
    // Each grandchild is queued on the child's own list, and the child's destructor flushes that
    // list.
    for (CComponent* grandchild : grandchildren)
        child->Delete(grandchild);
    // The deleted flag is set last, after the destroying handlers and the grandchildren have run.
    child->flags |= CF_Deleted;
    return true;
}

void CComponentContainer::DeleteChildren(bool onlyHidden)
{
    // With onlyHidden set, only children that are not visible are deleted; otherwise every child
    // is.
    std::vector<CComponent*> snapshot(children.begin(), children.end());
    for (CComponent* child : snapshot)
        if (!onlyHidden || !child->IsVisible())
            Delete(child);
}

void CComponentContainer::FlushDeleted()
{
    // Destroying one component may delete others; they join the next round.
    while (!deferredDeletes.empty()) {
        std::list<CComponent*> batch;
        batch.swap(deferredDeletes);
        // Entries that are no longer in children are skipped; only components still found here are
        // erased and destroyed.
        for (CComponent* doomed : batch) {
            auto it = std::find(children.begin(), children.end(), doomed);
            if (it == children.end())
                continue;  // already destroyed through an earlier entry
            children.erase(it);
            delete doomed;
        }
    }
    // Queues on the surviving children are flushed recursively. The Contains check drops any child
    // that an earlier flush removed from this node.
    std::vector<CComponent*> snapshot(children.begin(), children.end());
    for (CComponent* child : snapshot)
        if (Contains(child))
            child->FlushDeleted();
}

void CComponentContainer::ToggleChildVisibility()
{
    std::vector<CComponent*> snapshot(children.begin(), children.end());
    for (CComponent* child : snapshot)
        child->SetVisible(!child->IsVisible());
}

void CComponentContainer::EnableInput(bool enable)
{
    inputDisabled = !enable;
}

CComponentContainer* CComponentContainer::GetTopLevel()
{
    CComponentContainer* node = this;
    // A node without a parent is its own top level.
    while (node->parent)
        node = node->parent;
    return node;
}

void CComponentContainer::SetModalComponent(CComponent* component)
{
    modal = component;
}

// A component is blocked only when a modal component exists, it is not that component, and neither
// of the two IsRelatedTo the other; a null component is never blocked.
bool CComponentContainer::IsBlockedByModal(CComponent* component)
{
    if (!component)
        return false;
    CComponent* m = GetTopLevel()->modal;
    if (!m || component == m)
        return false;
    return !component->IsRelatedTo(m) && !m->IsRelatedTo(component);
}

// Handlers registered for this type run first, then the event goes to the source's listeners. The
// result is only that of SendEvent; the handlers cannot change it.
bool CComponentContainer::RaiseEvent(CComponent* source, int id, int type, intptr_t p1, intptr_t p2, intptr_t p3,
                                     intptr_t p4)
{
    if (!source)
        return false;
    COutputEvent event(type, id, source, p1, p2, p3, p4);
    // A copy: handlers may register further handlers while they run.
    if (const std::vector<tEventHandler>* list = source->GetEventHandlers(type)) {
        std::vector<tEventHandler> snapshot(*list);
        for (const tEventHandler& handler : snapshot)
            handler.Invoke(event);
    }
    return source->SendEvent(event);
}

void CComponentContainer::RaiseEventGlobal(CComponent* source, int id, int type, intptr_t p1, intptr_t p2, intptr_t p3,
                                           intptr_t p4)
{
    // A deleted source raises nothing. Otherwise the top-level listeners hear the event before the
    // source's own handlers and listeners do.
    if (!source || source->IsDeleted())
        return;
    COutputEvent event(type, id, source, p1, p2, p3, p4);
    // A component outside any tree is its own top level: its listeners hear the event once.
    CComponentContainer* top = GetTopLevel();
    if (top != source)
        top->SendEvent(event);
    RaiseEvent(source, id, type, p1, p2, p3, p4);
}

// While a drag is active, every non-move event is swallowed. A move with neither button held ends
// the drag.
bool CComponentContainer::ContinueDrag(const CComponentEvent& e)
{
    if (e.type != CE_MouseMove)
        return true;
    CComponent* target = dragged;
    if ((e.flags & (MOUSE_Left | MOUSE_Right)) == 0) {
        target->EndDrag();
        dragged = nullptr;
        return true;
    }
    tPoint requested = target->GetLocation() + (e.point - target->dragAnchor);
    target->Move(requested.x, requested.y);
    // The anchor shifts by however much Move fell short of the request. Example: location (10,10),
    // anchor (5,5), pointer at (25,5) gives a request of (30,10); if Move stops at (20,10), the
    // anchor becomes (25,5)+(-10,0) = (15,5).
    target->dragAnchor = e.point + (target->GetLocation() - requested);
    return true;
}

// Pointer events go to the capture holder whether or not it lies under the pointer, and the
// CF_MouseInside flag decides when an enter or leave is synthesised. The result is always true.
bool CComponentContainer::RouteToCapture(const CComponentEvent& e)
{
    CComponent* holder = capture;
    CComponentEvent c = e;
    ScreenToComponent(c.point, holder);
    if (holder->IsInside(c.point)) {
        if (!(holder->flags & CF_MouseInside)) {
            holder->flags |= CF_MouseInside;
            CComponentEvent enter;
            enter.type = CE_MouseEnter;
            enter.flags = e.flags;
            tPoint origin;
            holder->GetClientOrigin(origin);
            // The enter point is relative to the holder's client area, while c itself is in the
            // holder's outer coordinates.
            enter.point = c.point - origin;
            holder->ProcessEvent(enter);
        }
    } else if (holder->flags & CF_MouseInside) {
        holder->flags &= ~CF_MouseInside;
        CComponentEvent leave;
        leave.type = CE_MouseLeave;
        holder->ProcessEvent(leave);
    }
    // The enter or leave handling may have released the capture or deleted the holder.
    holder->ProcessEvent(c);
    return true;
}

bool CComponentContainer::RouteMouse(const CComponentEvent& e)
{
    // Only direct children are hit-tested, and mouse-transparent ones are skipped. A blocked
    // target returns false before the hover changes.
    CComponent* child = FindComponentAt(e.point, false, true);
    if (IsBlockedByModal(child))
        return false;
    if (child != hover) {
        CComponent* old = hover;
        hover = child;
        // Only a leave is sent to the previous hover here.
        if (old && (old->flags & CF_MouseInside)) {
            old->flags &= ~CF_MouseInside;
            CComponentEvent leave;
            leave.type = CE_MouseLeave;
            old->ProcessEvent(leave);
        }
    }
    if (!child)
        return false;
    tPoint outer = e.point - child->GetLocation();
    tPoint origin;
    child->GetClientOrigin(origin);
    tPoint client = outer - origin;
    CComponentEvent routed = e;
    // A point on the child's frame rather than in its client area is sent as the frame variant, in
    // outer coordinates. Example: CE_LeftDown becomes CE_FrameLeftDown.
    if (!child->IsInsideClient(client)) {
        uint32_t frameType = FrameTypeOf(e.type);
        if (!frameType)
            return false;  // a wheel step on the frame goes nowhere
        routed.type = frameType;
        routed.point = outer;
        child->ProcessEvent(routed);
        return true;
    }
    routed.point = client;
    return child->ProcessEvent(routed);
}

// The checks run in a fixed order: disabled input swallows everything, then a drag on the root,
// then capture on the root, then leave, then pointer routing. Key and other non-pointer events
// return false here.
bool CComponentContainer::ProcessEvent(const CComponentEvent& e)
{
    if (inputDisabled)
        return true;
    if (!parent && dragged)
        return ContinueDrag(e);
    // A capture held by the root itself is skipped, which keeps the root from routing to itself.
    if (!parent && capture && static_cast<CComponentContainer*>(capture) != this && IsPointerEvent(e.type))
        return RouteToCapture(e);
    if (e.type == CE_MouseLeave) {
        if (CComponent* old = hover) {
            hover = nullptr;
            old->flags &= ~CF_MouseInside;
            CComponentEvent leave;
            leave.type = CE_MouseLeave;
            old->ProcessEvent(leave);
        }
        return false;
    }
    if (IsPointerEvent(e.type))
        return RouteMouse(e);
    return false;
}

// A null component is ignored; ReleaseCapture clears the capture instead. The previous holder
// learns the new holder through p1. Capturing again with the same component raises CaptureGained
// again without a CaptureLost.
void CComponentContainer::SetCapture(CComponent* component)
{
    if (!component)
        return;
    CComponentContainer* root = GetTopLevel();
    CComponent* old = root->capture;
    if (old && old != component)
        old->RaiseEvent(OE_CaptureLost, reinterpret_cast<intptr_t>(component), 0, 0, 0);
    root->capture = component;
    component->RaiseEvent(OE_CaptureGained, 0, 0, 0, 0);
}

void CComponentContainer::ReleaseCapture()
{
    CComponentContainer* root = GetTopLevel();
    CComponent* old = root->capture;
    if (!old)
        return;
    // Cleared before CaptureLost is raised, so the handlers already see no capture.
    root->capture = nullptr;
    old->RaiseEvent(OE_CaptureLost, 0, 0, 0, 0);
}

void CComponentContainer::ScreenToClient(tPoint& point, CComponent* component)
{
    // Subtracts the location and client origin of the component and of every ancestor component,
    // which yields coordinates in the component's own client area.
    for (CComponent* c = component; c; c = c->parentComponent) {
        tPoint origin;
        c->GetClientOrigin(origin);
        point -= c->GetLocation() + origin;
    }
}

// The component's own client origin is not subtracted, so the result is in its outer coordinates.
// Example: parent at (100,50) with client origin (2,20) and child at (10,10): screen (115,85)
// becomes (105,75) and then (3,5).
void CComponentContainer::ScreenToComponent(tPoint& point, CComponent* component)
{
    if (!component)
        return;
    point -= component->GetLocation();
    for (CComponent* c = component->parentComponent; c; c = c->parentComponent) {
        tPoint origin;
        c->GetClientOrigin(origin);
        point -= c->GetLocation() + origin;
    }
}

void CComponentContainer::ComponentRectToScreen(tRect& rect, CComponent* component)
{
    tPoint offset;
    ComponentToScreen(offset, component);
    rect.Offset(offset);
}

void CComponentContainer::ComponentToScreen(tPoint& point, CComponent* component)
{
    // Each level adds its location and the position of its GetLocalRect rather than its client
    // origin.
    for (CComponent* c = component; c; c = c->parentComponent) {
        tRect local;
        c->GetLocalRect(local);
        point += c->GetLocation() + local.Position();
    }
}

void CComponentContainer::GetLocalRect(tRect& rect)
{
    // Gives the client rectangle moved to (0,0), which keeps its width and height.
    rect = clientRect;
    rect.Offset(-clientRect.left, -clientRect.top);
}

void CComponentContainer::GetClientOrigin(tPoint& origin)
{
    origin = clientRect.Position();
}

CComponent* CComponentContainer::FindComponentAt(const tPoint& point, bool recursive, bool skipTransparent)
{
    // Children are scanned from last to first, so a later child wins where children overlap.
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        CComponent* child = *it;
        if (!child->IsVisible())
            continue;
        if (skipTransparent && (child->flags & CF_MouseTransparent))
            continue;
        tPoint q = point - child->GetLocation();
        if (!child->IsInside(q))
            continue;
        if (!recursive)
            return child;
        tPoint origin;
        child->GetClientOrigin(origin);
        CComponent* inner = child->FindComponentAt(q - origin, recursive, skipTransparent);
        // When no descendant is hit, for example on the child's frame, the child itself is
        // returned.
        return inner ? inner : child;
    }
    return nullptr;
}

// Visible, enabled children that are not tab stops are searched recursively, and any non-null
// result returned. Otherwise the first enabled, visible tab stop after current is chosen; if there
// is none, the search wraps to the first such stop, and current is returned when no stop exists at
// all.
CComponent* CComponentContainer::FindNextTabStop(CComponent* current, bool backwards)
{
    if (children.empty())
        return nullptr;
    std::vector<CComponent*> order(children.begin(), children.end());
    if (backwards)
        std::reverse(order.begin(), order.end());
    bool found = false;
    for (CComponent* child : order) {
        if (child->IsVisible()) {
            bool tabStop = (child->flags & CF_TabStop) != 0;
            if (!tabStop && child->IsEnabled()) {
                if (CComponent* inner = child->FindNextTabStop(current, backwards))
                    return inner;
                continue;
            }
            // Disabled tab stops are passed over, so the keyboard cannot be trapped on one.
            if (tabStop && found && child->IsEnabled())
                return child;
        }
        if (child == current)
            found = true;
    }
    for (CComponent* child : order)
        if ((child->flags & CF_TabStop) && child->IsVisible() && child->IsEnabled())
            return child;
    return current;
}

CComponent* CComponentContainer::FirstChild() const
{
    return children.empty() ? nullptr : children.front();
}

CComponent* CComponentContainer::ChildAfter(CComponent* child) const
{
    auto it = std::find(children.begin(), children.end(), child);
    // Null when child is not in the list or is the last one.
    if (it == children.end() || ++it == children.end())
        return nullptr;
    return *it;
}

CComponent* CComponentContainer::ChildBefore(CComponent* child) const
{
    auto it = std::find(children.begin(), children.end(), child);
    // Null when child is not in the list or is the first one.
    if (it == children.end() || it == children.begin())
        return nullptr;
    return *--it;
}
