// Component node: tree operations, own event handling, commands, attributes, descriptions.
#include "gui/Component.h"

#include "core/Log.h"
#include "text/XMLElement.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

// Only the type is set. Every other field keeps its default.
CComponentEvent MakeEvent(uint32_t type)
{
    CComponentEvent e;
    e.type = type;
    return e;
}

std::string NumberText(int value)
{
    // 16 chars hold any 32-bit int: "-2147483648" needs 11 plus the terminator.
    char text[16];
    std::snprintf(text, sizeof text, "%d", value);
    return text;
}

int NumberOf(QV::Strings::XMLElement* element, const char* name)
{
    // With atoi, text that does not start with a number reads as 0, so a missing attribute loads
    // as 0.
    return std::atoi(element->GetAttribute(name).c_str());
}

}  // namespace

CComponent::CComponent(int componentId) : id(componentId)
{
    className = "Component";
    RecalcClientRect();
}

CComponent::CComponent(int x, int y, int w, int h, int componentId)
    : position(x, y), width(w), height(h), id(componentId)
{
    className = "Component";
    RecalcClientRect();
}

CComponent::CComponent(int x, int y, int w, int h, const std::string& text, int componentId)
    : position(x, y), width(w), height(h), caption(text), id(componentId)
{
    className = "Component";
    RecalcClientRect();
}

// The copy gets a fresh listener base, so no listeners carry over. Transient flags are dropped,
// the parentComponent link stays null until the copy is added somewhere, and the handlers, owner
// and font pointer are the original's.
CComponent::CComponent(const CComponent& other)
    : CComponentContainer(other),
      ICloneAble(other),
      EventListener<CComponentEvent>(),
      edge(other.edge),
      style(other.style),
      position(other.position),
      width(other.width),
      height(other.height),
      flags(other.flags & ~CF_Transient),
      caption(other.caption),
      id(other.id),
      hottipId(other.hottipId),
      textAlignment(other.textAlignment),
      owner(other.owner),
      handlers(other.handlers),
      font(other.font)
{
    std::copy(std::begin(other.colors), std::end(other.colors), std::begin(colors));
}

CComponent::~CComponent()
{
    // Children go while this component is still whole, so their handlers see a complete parent.
    DeleteChildren(false);
    FlushDeleted();
}

ICloneAble* CComponent::Clone()
{
    CComponent* copy = new CComponent(*this);
    copy->className = "Component";
    return copy;
}

void CComponent::Add(CComponent* child)
{
    // A null child or one already contained is ignored.
    if (!child || Contains(child))
        return;
    CComponentContainer::Add(child);
    // The container's Add may decline the child. In that case no component link or owner is set.
    if (child->parent != this)
        return;
    child->parentComponent = this;
    // An explicitly set owner is kept. Otherwise the parent becomes the owner.
    if (!child->owner)
        child->owner = this;
}

void CComponent::Remove(CComponent* child)
{
    // The child is detached, not destroyed, and the caller owns it from here.
    if (!child || !Contains(child))
        return;
    // A removed component may be destroyed away from the tree: no root reference may outlive it.
    ForgetReferences(child);
    child->parentComponent = nullptr;
    child->parent = nullptr;
    children.remove(child);
}

void CComponent::RemoveAll()
{
    // Works on a snapshot. References are forgotten and the list is emptied before any delete, and
    // each child's parent is cleared first, so no child points back here while it is destroyed.
    std::vector<CComponent*> snapshot(children.begin(), children.end());
    for (CComponent* child : snapshot)
        ForgetReferences(child);
    children.clear();
    hover = nullptr;
    for (CComponent* child : snapshot) {
        child->parent = nullptr;
        delete child;
    }
}

bool CComponent::ProcessEvent(const CComponentEvent& e)
{
    // A deleted component ignores every event.
    if (flags & CF_Deleted)
        return false;
    // A disabled component drops input-type events only, so other events, such as the CE_Enable
    // that Enable(true) sends, still reach it.
    if (!IsEnabled() && IsInputEventType(e.type))
        return false;
    // Children get the event first. Own handling runs only when no child consumed it.
    if (CComponentContainer::ProcessEvent(e))
        return true;
    return HandleOwnEvent(e);
}

bool CComponent::HandleOwnEvent(const CComponentEvent& e)
{
    const uint32_t buttons = e.flags;
    switch (e.type) {
    case CE_MouseEnter: RaiseEventGlobal(OE_MouseEnter, 0, 0, 0, 0); return false;
    case CE_MouseLeave: RaiseEventGlobal(OE_MouseLeave, 0, 0, 0, 0); return false;
    case CE_MouseMove:
        if (flags & CF_Dragging)
            return false;
        // CE_MouseEnter is synthesized once per entry, guarded by CF_MouseInside.
        if (!(flags & CF_MouseInside) && IsInside(e.point)) {
            flags |= CF_MouseInside;
            CComponentEvent enter = MakeEvent(CE_MouseEnter);
            enter.flags = e.flags;
            enter.point = e.point;
            ProcessEvent(enter);
        }
        RaiseEventGlobal(OE_MouseMove, e.point.x, e.point.y, buttons, e.value);
        return false;
    case CE_LeftDown:
        if (flags & CF_Dragging)
            return false;
        RaiseEventGlobal(OE_LeftDown, e.point.x, e.point.y, buttons, e.value);
        // A press on no child focuses this component, unless CF_NoClickFocus is set, and consumes
        // the press. A press on a child is left unconsumed.
        if (!FindComponentAt(e.point, false, false)) {
            if (!(flags & CF_NoClickFocus))
                TakeFocus();
            return true;
        }
        return false;
    case CE_LeftUp:
        if (!(flags & CF_Dragging))
            RaiseEventGlobal(OE_LeftUp, e.point.x, e.point.y, buttons, e.value);
        return false;
    case CE_RightDown:
        if (flags & CF_Dragging)
            return false;
        RaiseEventGlobal(OE_RightDown, e.point.x, e.point.y, buttons, e.value);
        // Right presses focus in the same way but are never consumed.
        if (!FindComponentAt(e.point, false, false) && !(flags & CF_NoClickFocus))
            TakeFocus();
        return false;
    case CE_RightUp:
        if (!(flags & CF_Dragging))
            RaiseEventGlobal(OE_RightUp, e.point.x, e.point.y, buttons, e.value);
        return false;
    case CE_FrameMove:
        if (flags & CF_Dragging)
            return false;
        // A frame move marks the mouse inside without the IsInside test.
        if (!(flags & CF_MouseInside)) {
            flags |= CF_MouseInside;
            CComponentEvent enter = MakeEvent(CE_MouseEnter);
            enter.flags = e.flags;
            enter.point = e.point;
            ProcessEvent(enter);
        }
        if ((e.flags & (MOUSE_Left | MOUSE_Right)) && !(flags & CF_NoClickFocus))
            TakeFocus();
        // A left-button frame move on a draggable component starts a drag, unless one is already
        // running. The anchor is stored in screen coordinates and the root is told which component
        // is dragged.
        if ((e.flags & MOUSE_Left) && (flags & CF_Draggable) && BeginDrag()) {
            tPoint anchor = e.point;
            ComponentToScreen(anchor, this);
            dragAnchor = anchor;
            GetTopLevel()->SetDragged(this);
            return true;
        }
        return false;
    case CE_KeyDown: RaiseEventGlobal(OE_KeyDown, e.key, 0, 0, 0); return false;
    case CE_KeyUp: RaiseEventGlobal(OE_KeyUp, e.key, 0, 0, 0); return false;
    case CE_Char: RaiseEventGlobal(OE_Char, e.key, 0, 0, 0); return false;
    // Raised with RaiseEvent, not globally, unlike the other input events here.
    case CE_FocusLost: RaiseEvent(OE_FocusLost, 0, 0, 0, 0); return false;
    default: return HandleCommand(e);
    }
}

bool CComponent::HandleCommand(const CComponentEvent& e)
{
    switch (e.type) {
    // CE_Resize carries the outer size. CE_ResizeClient below carries the client size and adds the
    // borders.
    case CE_Resize:
        width = e.point.x;
        height = e.point.y;
        RecalcClientRect();
        return true;
    case CE_Move:
        position = e.point;
        RaiseEvent(OE_Moved, position.x, position.y, 0, 0);
        return true;
    case CE_Destroying: {
        CComponentContainer* root = GetTopLevel();
        // A destroyed component gives up the modal slot. The false return lets the event continue.
        if (root->GetModalComponent() == this)
            root->SetModalComponent(nullptr);
        RaiseEventGlobal(OE_Destroyed, 0, 0, 0, 0);
        return false;
    }
    case CE_Enable:
        if (e.value)
            flags &= ~CF_Disabled;
        else
            flags |= CF_Disabled;
        return false;
    case CE_ResizeClient: {
        tPoint size = e.point;
        // With a sunken edge, borders are 2 per side, so client 100x50 becomes 104x54 outer. With
        // the flat or default edge it becomes 102x52.
        AdjustSize(size, true);
        width = size.x;
        height = size.y;
        RecalcClientRect();
        return true;
    }
    case CE_SetCaption: {
        // The pointer only lives for the call, so it is copied into the caption. Null gives an
        // empty caption.
        const char* text = reinterpret_cast<const char*>(e.value);
        caption = text ? text : "";
        return true;
    }
    default: return false;
    }
}

CComponent* CComponent::FindByID(int wanted)
{
    // Depth first, in child order, and the first match wins. A deleted child is skipped with its
    // whole subtree. This component's own id is never checked.
    for (CComponent* child : children) {
        if (child->IsDeleted())
            continue;
        if (child->id == wanted)
            return child;
        if (CComponent* inner = child->FindByID(wanted))
            return inner;
    }
    return nullptr;
}

bool CComponent::RaiseEvent(int type, intptr_t p1, intptr_t p2, intptr_t p3, intptr_t p4)
{
    return CComponentContainer::RaiseEvent(this, id, type, p1, p2, p3, p4);
}

void CComponent::RaiseEventGlobal(int type, intptr_t p1, intptr_t p2, intptr_t p3, intptr_t p4)
{
    // A deleted component raises nothing globally.
    if (IsDeleted())
        return;
    CComponentContainer::RaiseEventGlobal(this, id, type, p1, p2, p3, p4);
}

uint32_t CComponent::ModifyStyle(uint32_t add, uint32_t remove)
{
    // Removes first and then adds, so a bit in both masks ends up set. The same-size Resize sends
    // CE_Resize, so the client rect and the widgets' layout follow the new style.
    style = (style & ~remove) | add;
    Resize(width, height);
    return style;
}

uint32_t CComponent::ModifyFlags(uint32_t add, uint32_t remove)
{
    flags = (flags & ~remove) | add;
    return flags;
}

void CComponent::ModifyEdge(uint32_t add, uint32_t remove)
{
    edge = (edge & ~remove) | add;
    Resize(width, height);
}

int CComponent::GetBorderWidth(int)
{
    // The side is ignored. The border is 2 for sunken or raised unless flat, and 1 otherwise, even
    // with no edge bits at all.
    return ((edge & (EDGE_Sunken | EDGE_Raised)) && !(edge & EDGE_Flat)) ? 2 : 1;
}

int CComponent::GetBorderHeight(int)
{
    return ((edge & (EDGE_Sunken | EDGE_Raised)) && !(edge & EDGE_Flat)) ? 2 : 1;
}

void CComponent::AdjustSize(tPoint& size, bool toOuter)
{
    int dx = GetBorderWidth(3) + GetBorderWidth(4);
    int dy = GetBorderHeight(1) + GetBorderHeight(6);
    // Without toOuter the borders are subtracted, converting an outer size to a client size.
    if (!toOuter) {
        dx = -dx;
        dy = -dy;
    }
    size.x += dx;
    size.y += dy;
}

void CComponent::RecalcClientRect()
{
    // For 100x50 with a sunken edge, the client rect is (2,2)-(98,48).
    clientRect = tRect(0, 0, width, height);
    clientRect.left += GetBorderWidth(3);
    clientRect.right -= GetBorderWidth(4);
    clientRect.top += GetBorderHeight(1);
    clientRect.bottom -= GetBorderHeight(6);
}

bool CComponent::IsInsideClient(const tPoint& p)
{
    // Compared against the client size from 0, so p must be relative to the client origin.
    return p.x >= 0 && p.x < clientRect.Width() && p.y >= 0 && p.y < clientRect.Height();
}

bool CComponent::IsInside(const tPoint& p)
{
    return p.x >= 0 && p.x < width && p.y >= 0 && p.y < height;
}

void CComponent::Move(int x, int y)
{
    // Goes through ProcessEvent, so on a deleted component Move, Resize, SetClientSize and Enable
    // do nothing.
    CComponentEvent e = MakeEvent(CE_Move);
    e.point = tPoint(x, y);
    ProcessEvent(e);
}

void CComponent::Resize(int newWidth, int newHeight)
{
    CComponentEvent e = MakeEvent(CE_Resize);
    e.point = tPoint(newWidth, newHeight);
    ProcessEvent(e);
}

void CComponent::SetClientSize(int clientWidth, int clientHeight)
{
    CComponentEvent e = MakeEvent(CE_ResizeClient);
    e.point = tPoint(clientWidth, clientHeight);
    ProcessEvent(e);
}

void CComponent::SetCaption(const std::string& text)
{
    // Handlers that need the text past the call must copy it, as HandleCommand does.
    std::string copy = text;  // valid for the call only
    CComponentEvent e = MakeEvent(CE_SetCaption);
    e.value = reinterpret_cast<intptr_t>(copy.c_str());
    ProcessEvent(e);
}

void CComponent::SetCaptionZ(const char* text)
{
    SetCaption(text ? text : "");
}

void CComponent::Enable(bool enable)
{
    CComponentEvent e = MakeEvent(CE_Enable);
    e.value = enable ? 1 : 0;
    ProcessEvent(e);
}

tColor CComponent::GetColor(int index) const
{
    // An out-of-range index reads 0, and SetColor ignores it.
    return index >= 0 && index < COMPONENT_COLOR_COUNT ? colors[index] : 0;
}

void CComponent::SetColor(int index, tColor color)
{
    if (index >= 0 && index < COMPONENT_COLOR_COUNT)
        colors[index] = color;
}

void CComponent::GetScreenRect(tRect& out)
{
    out = tRect(0, 0, width, height);
    out.Offset(position);
    // Adds each component ancestor's position and client origin. A 10x10 at (5,5) inside a parent
    // at (100,50) with client origin (2,2) yields (107,57)-(117,67). The walk stops at the first
    // parent that is not a component.
    for (CComponent* c = parentComponent; c; c = c->parentComponent) {
        tPoint origin;
        c->GetClientOrigin(origin);
        out.Offset(origin + c->position);
    }
}

void CComponent::CenterInParent(CComponent* reference)
{
    // Falls back from the reference to the parent component and then to the plain parent
    // container. Integer halves are used, and a component larger than the frame gets a negative
    // position.
    CComponentContainer* frame = reference ? reference : parentComponent;
    if (!frame)
        frame = parent;
    if (!frame)
        return;
    tRect client;
    frame->GetLocalRect(client);
    Move((client.Width() - width) / 2, (client.Height() - height) / 2);
}

void CComponent::ReplaceFont(KFont* oldFont, KFont* replacement)
{
    // Recurses through every descendant. This component's own font is left as it is.
    for (CComponent* child : children) {
        if (child->font == oldFont)
            child->SetFont(replacement);
        child->ReplaceFont(oldFont, replacement);
    }
}

void CComponent::Load(QV::Strings::XMLElement* element)
{
    if (!element)
        return;
    int y = NumberOf(element, "Y");
    int x = NumberOf(element, "X");
    // Moves before resizing, then replaces the whole edge, style and flag words (the remove mask
    // is all bits). The final Resize lays out again under the new edge and style.
    Move(x, y);
    int h = NumberOf(element, "Height");
    int w = NumberOf(element, "Width");
    Resize(w, h);
    SetCaptionZ(element->GetAttribute("Caption").c_str());
    id = NumberOf(element, "ID");
    hottipId = NumberOf(element, "HottipID");
    ModifyEdge(static_cast<uint32_t>(NumberOf(element, "Edge")), ~0u);
    ModifyStyle(static_cast<uint32_t>(NumberOf(element, "Style")), ~0u);
    // The transient bits belong to the live tree, never to a description.
    uint32_t loaded = static_cast<uint32_t>(NumberOf(element, "Flags"));
    ModifyFlags((loaded & ~CF_Transient) | (flags & CF_Transient), ~0u);
    SetTextAlignment(static_cast<uint32_t>(NumberOf(element, "TextAlignment")));
    Resize(width, height);
}

void CComponent::Save(QV::Strings::XMLElement* element)
{
    if (!element)
        return;
    // Flags are written with their transient bits, and Load discards those bits again.
    element->SetAttribute("ID", NumberText(id));
    element->SetAttribute("HottipID", NumberText(hottipId));
    // A Class already set on the element is kept, so only an empty one becomes "Component".
    if (element->GetAttribute("Class").empty())
        element->SetAttribute("Class", "Component");
    element->SetAttribute("X", NumberText(position.x));
    element->SetAttribute("Y", NumberText(position.y));
    element->SetAttribute("Width", NumberText(width));
    element->SetAttribute("Height", NumberText(height));
    element->SetAttribute("Caption", GetCaption());
    element->SetAttribute("Edge", NumberText(static_cast<int>(edge)));
    element->SetAttribute("Style", NumberText(static_cast<int>(style)));
    element->SetAttribute("Flags", NumberText(static_cast<int>(flags)));
    element->SetAttribute("TextAlignment", NumberText(static_cast<int>(textAlignment)));
}

void CComponent::AddEventHandler(int type, const tEventHandler& handler)
{
    std::vector<tEventHandler>& list = handlers[type];
    // A handler already registered for the type is not added twice.
    if (std::find(list.begin(), list.end(), handler) == list.end())
        list.push_back(handler);
}

void CComponent::RemoveEventHandler(int type, const tEventHandler& handler)
{
    auto it = handlers.find(type);
    if (it == handlers.end())
        return;
    std::vector<tEventHandler>& list = it->second;
    // Removes every equal entry. The map keeps an empty vector for the type.
    list.erase(std::remove(list.begin(), list.end(), handler), list.end());
}

const std::vector<tEventHandler>* CComponent::GetEventHandlers(int type) const
{
    auto it = handlers.find(type);
    // Null only for a type never registered. After removals an empty vector can come back.
    return it == handlers.end() ? nullptr : &it->second;
}

void CComponent::SetVisible(bool visible)
{
    if (visible) {
        flags &= ~CF_Hidden;
        return;
    }
    flags |= CF_Hidden;
    // Showing never moves focus. Hiding an attached component moves focus to the next tab stop
    // when the focus was on it or on something related to it.
    if (!parent)
        return;
    CComponent* focus = GetTopLevel()->GetFocus();
    if (!focus || (focus != this && !focus->IsRelatedTo(this)))
        return;
    if (CComponent* next = parent->FindNextTabStop(focus, false))
        next->TakeFocus();
}

void CComponent::TakeFocus()
{
    // Only an attached, enabled component can take focus.
    if (parent && IsEnabled())
        GetTopLevel()->SetFocus(this);
}

void CComponent::CaptureMouse()
{
    GetTopLevel()->SetCapture(this);
}

bool CComponent::BeginDrag()
{
    // Fails while a drag is already running, until EndDrag clears the flag.
    if (flags & CF_Dragging)
        return false;
    flags |= CF_Dragging;
    return true;
}

void CComponent::MakeModal()
{
    GetTopLevel()->SetModalComponent(this);
}

void CComponent::Close(int value)
{
    // An unattached component does nothing, not even raising OE_Closing. The event goes out before
    // the delete, while the component is still whole.
    if (!parent)
        return;
    RaiseEventGlobal(OE_Closing, value, 0, 0, 0);
    parent->Delete(this);
}

void CComponent::DumpTree(int depth)
{
    // Two spaces per level, and a negative depth counts as 0. A snapshot of the children is used
    // for the walk.
    std::string indent(static_cast<size_t>(std::max(depth, 0)) * 2, ' ');
    std::vector<CComponent*> snapshot(children.begin(), children.end());
    for (CComponent* child : snapshot) {
        std::string line = indent + child->GetClassName() + " - (" + child->GetCaption() + ")";
        if (child->IsFocused())
            line += " Focus";
        if (!child->IsEnabled())
            line += " Disabled";
        Log("%s", line.c_str());
        child->DumpTree(depth + 1);
    }
}

bool CComponent::IsEnabled() const
{
    // Walks the parentComponent links only: a disabled or deleted ancestor disables the whole
    // subtree.
    for (const CComponent* c = this; c; c = c->parentComponent)
        if (c->flags & (CF_Deleted | CF_Disabled))
            return false;
    return true;
}

bool CComponent::IsRelatedTo(const CComponent* other) const
{
    if (!other)
        return false;
    for (const CComponent* c = this; c; c = c->parentComponent)
        if (c == other)
            return true;
    // Bounded, so an owner loop cannot hang the walk.
    const CComponent* current = this;
    // Checks each owner and each parent's owner up the owner chain. This is how an open combo
    // list, held by the root but owned by its combo box, counts as related to it.
    for (int step = 0; current && step < 1024; ++step) {
        if (current->owner == other)
            return true;
        if (current->parentComponent && current->parentComponent->owner == other)
            return true;
        current = current->owner;
    }
    return false;
}
