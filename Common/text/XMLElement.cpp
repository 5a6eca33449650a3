// The XML element tree: ownership, attributes, content, copies, search and the log dump.
// Walks over subtrees use an explicit stack, so a deeply nested document read from outside
// cannot exhaust the call stack when it is copied, searched or deleted.
#include "text/XMLElement.h"

#include "core/Log.h"
#include "text/XMLArena.h"
#include "text/XMLEntities.h"
#include "text/XMLSchema.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

namespace QV::Strings {

namespace {

// The mark in front of every element's memory, keeping the element's alignment.
constexpr size_t kMarkSize = sizeof(uintptr_t) > alignof(XMLElement) ? sizeof(uintptr_t) : alignof(XMLElement);
// Operator delete compares the word in front of an element with these two distinct values, so it
// frees heap memory and leaves arena memory alone.
constexpr uintptr_t kHeapMark = 0x48454150;
constexpr uintptr_t kArenaMark = 0x4152454E;

// Returns the word kMarkSize bytes before memory. Both operator new and NewIn reserve that room,
// so memory must be an element address handed out by one of them.
uintptr_t& MarkOf(void* memory)
{
    return *reinterpret_cast<uintptr_t*>(static_cast<char*>(memory) - kMarkSize);
}

// Compares a Text, seen as a view, with a string byte by byte. FindElement uses it for exact,
// case-sensitive name matches.
bool Same(std::string_view a, const std::string& b)
{
    return a == std::string_view(b);
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Texts and attribute lists

void XMLElement::Text::Release(std::pmr::memory_resource* resource)
{
    // Only owned bytes go back, and a view is just dropped. An owned allocation starts
    // sizeof(size_t) earlier, where the capacity is stored, so the size given back is the capacity
    // plus that word.
    if (owned)
        resource->deallocate(const_cast<char*>(bytes) - sizeof(size_t), Capacity() + sizeof(size_t), alignof(size_t));
    // Points back at an empty literal, so data() never yields null after a release.
    bytes = "";
    length = 0;
    owned = 0;
}

void XMLElement::Text::Own(std::pmr::memory_resource* resource, size_t count)
{
    Release(resource);
    // The block is the capacity word followed by count bytes. With count 10 and an 8-byte size_t,
    // it asks for 18 bytes aligned to 8, and bytes points 8 past the block start.
    char* block = static_cast<char*>(resource->allocate(count + sizeof(size_t), alignof(size_t)));
    *reinterpret_cast<size_t*>(block) = count;
    bytes = block + sizeof(size_t);
    owned = 1;
}

void XMLElement::Text::Assign(std::pmr::memory_resource* resource, const char* from, size_t count)
{
    // Capacity is zero for views, so any non-empty text assigned to a view takes owned room first.
    // A text that fits reuses the owned room in place.
    if (count > Capacity())
        Own(resource, count);
    // Skipped for zero, so a null source, as SetContent passes, is never read. memmove also allows
    // from to lie inside this text's own bytes.
    if (count)
        std::memmove(const_cast<char*>(bytes), from, count);
    length = count;
}

char* XMLElement::Text::Extend(std::pmr::memory_resource* resource, size_t count)
{
    size_t capacity = Capacity();
    // Appending in place needs owned bytes with spare room, so a view is always copied out. A zero
    // count returns the current end without allocating.
    if (!count || (owned && length + count <= capacity))
        return const_cast<char*>(bytes) + length;
    // Grows at least geometrically. With length 10, capacity 16 and count 20, room is max(30, 32)
    // = 32.
    size_t room = std::max<size_t>(length + count, 2 * capacity);
    const char* old = bytes;
    size_t kept = length;
    bool oldOwned = owned;
    // The old bytes stay until they are copied: Own would release them first.
    char* block = static_cast<char*>(resource->allocate(room + sizeof(size_t), alignof(size_t)));
    *reinterpret_cast<size_t*>(block) = room;
    char* grown = block + sizeof(size_t);
    if (kept)
        std::memcpy(grown, old, kept);
    if (oldOwned)
        resource->deallocate(const_cast<char*>(old) - sizeof(size_t), capacity + sizeof(size_t), alignof(size_t));
    bytes = grown;
    length = kept;
    owned = 1;
    // Returns the first free byte after the kept text. The caller writes there and then calls Grow
    // with the number of bytes it actually wrote, as SetContent does.
    return grown + kept;
}

XMLElement::Attribute* XMLElement::FindAttribute(std::string_view attributeName) const
{
    // A linear scan in list order, so with duplicate names the first attribute wins.
    for (Attribute& attribute : attributes)
        if (std::string_view(attribute.first) == attributeName)
            return &attribute;
    return nullptr;
}

void XMLElement::GrowAttributes()
{
    AttributeList& list = attributes;
    // Room doubles from 4 (4, 8, 16, ...). An element placed by NewIn starts at its attributeRoom
    // instead.
    uint32_t room = list.room ? 2 * list.room : 4;
    Attribute* grown = static_cast<Attribute*>(resource->allocate(room * sizeof(Attribute), alignof(Attribute)));
    // Each attribute is moved into the new array and the old one destroyed. The move leaves the
    // old Texts empty and unowned, so nothing is released twice.
    for (uint32_t i = 0; i < list.count; ++i) {
        new (&grown[i]) Attribute(std::move(list.items[i]));
        list.items[i].~Attribute();
    }
    // An arena element's list, whether it lies behind the element or was grown from the arena, is
    // never deallocated one by one.
    if (list.items && !inArena)
        resource->deallocate(list.items, list.room * sizeof(Attribute), alignof(Attribute));
    list.items = grown;
    list.room = room;
}

void XMLElement::ClearAttributes()
{
    // Text declares no destructor that frees memory, so each owned name and value is released
    // here. The array and its room stay for the next appends.
    for (Attribute& attribute : attributes) {
        attribute.first.Release(resource);
        attribute.second.Release(resource);
        attribute.~Attribute();
    }
    attributes.count = 0;
}

void XMLElement::ReleaseAttributes()
{
    ClearAttributes();
    if (attributes.items && !inArena)
        resource->deallocate(attributes.items, attributes.room * sizeof(Attribute), alignof(Attribute));
    attributes.items = nullptr;
    attributes.room = 0;
}

void XMLElement::CopyRecord(const XMLElement& other)
{
    // Texts are copied into this element's own resource rather than shared as views, so the copy
    // outlives other and other's document.
    name.Assign(resource, other.name.data(), other.name.size());
    content.Assign(resource, other.content.data(), other.content.size());
    cdata = other.cdata;
    // The old attributes are cleared but their room is kept, so the appends below reuse it.
    ClearAttributes();
    for (const Attribute& attribute : other.attributes) {
        Attribute& copy = AppendAttribute();
        copy.first.Assign(resource, attribute.first.data(), attribute.first.size());
        copy.second.Assign(resource, attribute.second.data(), attribute.second.size());
    }
}

// ---------------------------------------------------------------------------------------
// Elements

void* XMLElement::operator new(size_t size)
{
    // Asks for kMarkSize extra bytes, writes the heap mark in the leading word and returns the
    // address just past it, where the element is built.
    char* memory = static_cast<char*>(::operator new(size + kMarkSize));
    MarkOf(memory + kMarkSize) = kHeapMark;
    return memory + kMarkSize;
}

void XMLElement::operator delete(void* memory) noexcept
{
    // Arena memory goes back with its arena.
    if (memory && MarkOf(memory) == kHeapMark)
        ::operator delete(static_cast<char*>(memory) - kMarkSize);
}

XMLElement* XMLElement::NewIn(XMLArena* arena, size_t attributeRoom)
{
    // Without an arena the element is an ordinary heap element whose texts use the global
    // new/delete resource.
    if (!arena)
        return new XMLElement(std::pmr::new_delete_resource());
    // The attribute list the tag needs lies right behind the element.
    static_assert(sizeof(XMLElement) % alignof(Attribute) == 0, "attributes follow the element");
    // A single piece holds the mark, the element and its attribute array. With three attributes it
    // is kMarkSize + sizeof(XMLElement) + 3 * sizeof(Attribute) bytes.
    size_t bytes = kMarkSize + sizeof(XMLElement) + attributeRoom * sizeof(Attribute);
    // Aligning the piece to kMarkSize, which is at least the element's alignment, puts the element
    // kMarkSize bytes further on an address aligned for it.
    char* memory = static_cast<char*>(arena->Allocate(bytes, kMarkSize));
    MarkOf(memory + kMarkSize) = kArenaMark;
    XMLElement* element = new (memory + kMarkSize) XMLElement(arena);
    // inArena stops the attribute list from being deallocated, makes Show keep views instead of
    // copies, and lets DeleteSiblings leave the memory to the arena.
    element->inArena = true;
    // With no room requested the list stays empty, and the first append grows it from the arena.
    if (attributeRoom) {
        element->attributes.items = reinterpret_cast<Attribute*>(memory + kMarkSize + sizeof(XMLElement));
        element->attributes.room = static_cast<uint32_t>(attributeRoom);
    }
    return element;
}

XMLElement::XMLElement(std::pmr::memory_resource* resource) : resource(resource)
{
}

XMLElement::XMLElement(const std::string& name, const std::string& content) : resource(std::pmr::new_delete_resource())
{
    this->name.Assign(resource, name.data(), name.size());
    this->content.Assign(resource, content.data(), content.size());
}

XMLElement::~XMLElement()
{
    // The subtree is deleted before this element's attributes and texts are given back. Last, the
    // element is passed to XMLForgetTypeDefinition, which DeleteSiblings also calls for arena
    // elements it does not delete.
    ClearAll();
    ReleaseAttributes();
    name.Release(resource);
    content.Release(resource);
    XMLForgetTypeDefinition(this);
}

XMLElement& XMLElement::operator=(const XMLElement& other)
{
    // Without this check, CopyRecord would clear the attributes of other, which is this element,
    // before copying them, and they would be lost.
    if (this == &other)
        return *this;
    CopyRecord(other);
    parent = other.parent;
    return *this;
}

void XMLElement::ClearAll()
{
    DeleteChildren();
    ClearAttributes();
}

void XMLElement::DeleteChildren()
{
    // The list is emptied before anything is deleted, so this element never points at a child
    // being deleted.
    XMLElement* first = firstChild;
    firstChild = lastChild = nullptr;
    childCount = 0;
    DeleteSiblings(first);
}

void XMLElement::DeleteSiblings(XMLElement* first)
{
    // Each subtree is handed to a pending list before its root goes, so every element is
    // met without children and the walk needs no stack of its own.
    XMLElement* pending = first;
    while (pending) {
        XMLElement* element = pending;
        pending = element->nextSibling;
        // A whole arena subtree is skipped only when no type definitions are registered and the
        // arena never took a foreign child. Otherwise every element in it must be visited.
        if (element->inArena && !XMLHasTypeDefinitions() &&
            !static_cast<XMLArena*>(element->Resource())->HoldsForeignChildren()) {
            // The whole subtree lives in the arena and nothing refers to it.
            continue;
        }
        // The children are spliced in front of what is still pending. For A with children X and Y
        // and next sibling D, the walk goes on with X, Y, D.
        if (element->firstChild) {
            element->lastChild->nextSibling = pending;
            pending = element->firstChild;
            element->firstChild = element->lastChild = nullptr;
            element->childCount = 0;
        }
        if (element->inArena) {
            // Its texts live in the same arena: nothing to give back but the registry entry.
            XMLForgetTypeDefinition(element);
            continue;
        }
        element->nextSibling = element->previousSibling = nullptr;
        // Its children are already pending, so the destructor's DeleteChildren finds none and does
        // not recurse.
        delete element;
    }
}

void XMLElement::SetContent(const std::string& text, bool decode)
{
    cdata = false;
    if (!decode) {
        content.Assign(resource, text.data(), text.size());
        return;
    }
    // A reference runs from its "&" to the next ";", and every named reference ends in ";",
    // so decoding the references one by one gives what decoding the whole text gives.
    content.Assign(resource, nullptr, 0);
    // Room for the undecoded length is reserved, and Grow keeps as many bytes as XMLDecodeInto
    // returns.
    content.Grow(XMLDecodeInto(content.Extend(resource, text.size()), text.data(), text.size()));
}

void XMLElement::SetCDATA(const std::string& text)
{
    content.Assign(resource, text.data(), text.size());
    cdata = true;
}

std::string XMLElement::GetContent(bool forOutput) const
{
    std::string text = Copy(content);
    if (!forOutput)
        return text;
    if (cdata)
        return "![CDATA[" + text + "]]";
    return XMLEncodeEntities(text);
}

std::string XMLElement::GetEncodedContent() const
{
    std::string text;
    // Encodes straight from the stored bytes into the result, without the intermediate copy that
    // GetContent(true) makes.
    XMLAppendEncoded(text, content.data(), content.size());
    return text;
}

bool XMLElement::HasAttribute(const std::string& attributeName) const
{
    return FindAttribute(attributeName) != nullptr;
}

std::string XMLElement::GetAttribute(const std::string& attributeName) const
{
    const Attribute* attribute = FindAttribute(attributeName);
    return attribute ? Copy(attribute->second) : std::string();
}

void XMLElement::SetAttribute(const std::string& attributeName, const std::string& value)
{
    Attribute* attribute = FindAttribute(attributeName);
    // A new name is appended at the end, keeping attribute order. An existing one keeps its
    // position and only gets the new value.
    if (!attribute) {
        attribute = &AppendAttribute();
        attribute->first.Assign(resource, attributeName.data(), attributeName.size());
    }
    attribute->second.Assign(resource, value.data(), value.size());
}

void XMLElement::UpdateAttribute(const std::string& attributeName, const std::string& value)
{
    SetAttribute(attributeName, value);
}

std::string XMLElement::GetAttributeName(unsigned index) const
{
    // An index past the end yields an empty string rather than failing.
    return index < attributes.size() ? Copy(attributes[index].first) : std::string();
}

std::string XMLElement::GetAttributeValue(unsigned index) const
{
    return index < attributes.size() ? Copy(attributes[index].second) : std::string();
}

void XMLElement::AddChild(XMLElement* child)
{
    if (!child)
        return;
    // An arena parent that takes a heap child, or a child from another arena, marks its arena.
    // Later deletes in that arena then walk every element instead of skipping arena subtrees.
    if (inArena && (!child->inArena || child->Resource() != Resource()))
        static_cast<XMLArena*>(Resource())->MarkForeignChild();
    // LinkChild does not detach child from a former parent, which is why child must belong to no
    // other element.
    LinkChild(child);
}

void XMLElement::Unlink(XMLElement* child)
{
    // A null neighbour means child is at that end of the list, so the parent's first or last link
    // moves instead.
    if (child->previousSibling)
        child->previousSibling->nextSibling = child->nextSibling;
    else
        firstChild = child->nextSibling;
    if (child->nextSibling)
        child->nextSibling->previousSibling = child->previousSibling;
    else
        lastChild = child->previousSibling;
    child->previousSibling = child->nextSibling = nullptr;
    --childCount;
}

void XMLElement::RemoveChild(XMLElement* child)
{
    // The parent check leaves an element of another list untouched.
    if (!child || child->parent != this)
        return;
    Unlink(child);
    delete child;
}

void XMLElement::MoveChildrenTo(XMLElement* target)
{
    if (!target || target == this)
        return;
    XMLElement* moving = firstChild;
    firstChild = lastChild = nullptr;
    childCount = 0;
    while (moving) {
        // Saved before the move, because AddChild rewrites nextSibling.
        XMLElement* next = moving->nextSibling;
        if (moving->inArena && moving->Resource() != target->Resource()) {
            // Leaving its arena: the target gets a copy that does not depend on it.
            target->AddChild(moving->Clone(true));
            // Cut off from the rest of the list, so DeleteSiblings deletes only this element and
            // its subtree.
            moving->nextSibling = nullptr;
            DeleteSiblings(moving);
        } else {
            target->AddChild(moving);
        }
        moving = next;
    }
}

XMLElement* XMLElement::ChildAfter(const XMLElement* child) const
{
    return child && child->parent == this ? child->nextSibling : nullptr;
}

unsigned XMLElement::GetDepth() const
{
    unsigned depth = 0;
    for (const XMLElement* ancestor = parent; ancestor; ancestor = ancestor->parent)
        ++depth;
    return depth;
}

XMLElement* XMLElement::Clone(bool deep) const
{
    // Always a heap element, so a clone never depends on the source's arena, which MoveChildrenTo
    // relies on.
    XMLElement* copy = new XMLElement;
    copy->CopyRecord(*this);
    if (!deep)
        return copy;
    // Source and copy pairs wait on a stack. Each popped pair gets shallow copies of its children
    // appended in order, and those pairs are pushed, so nesting depth never grows the call stack.
    std::vector<std::pair<const XMLElement*, XMLElement*>> pending{{this, copy}};
    while (!pending.empty()) {
        auto [source, target] = pending.back();
        pending.pop_back();
        for (const XMLElement* child = source->firstChild; child; child = child->nextSibling) {
            XMLElement* childCopy = child->Clone(false);
            target->AddChild(childCopy);
            pending.emplace_back(child, childCopy);
        }
    }
    return copy;
}

XMLElement* XMLElement::FindElement(const std::string& elementName)
{
    std::vector<XMLElement*> pending{this};
    while (!pending.empty()) {
        XMLElement* element = pending.back();
        pending.pop_back();
        if (Same(element->name, elementName))
            return element;
        // Children are pushed last to first, so the first child is popped next, giving pre-order.
        // For A with children B (holding C) and D, the order is A, B, C, D.
        for (XMLElement* child = element->lastChild; child; child = child->previousSibling)
            pending.push_back(child);
    }
    return nullptr;
}

void XMLElement::Dump(const std::string& prefix) const
{
    // Each frame keeps the next child to print and its prefix. A frame whose children are all
    // printed writes its closing line and is popped.
    struct Frame {
        const XMLElement* element;
        const XMLElement* nextChild;
        std::string prefix;
    };
    auto opening = [](const XMLElement* element, const std::string& linePrefix) {
        Log("%s", linePrefix.c_str());
        Log("Element %s (%x)", Copy(element->name).c_str(),
            static_cast<unsigned>(reinterpret_cast<uintptr_t>(element)));
        if (!element->content.empty())
            Log("   Content %s", Copy(element->content).c_str());
        for (const auto& attribute : element->attributes)
            Log(" %s=%s", Copy(attribute.first).c_str(), Copy(attribute.second).c_str());
        Log("%s", "");
    };
    opening(this, prefix);
    std::vector<Frame> stack{{this, firstChild, prefix}};
    while (!stack.empty()) {
        Frame& top = stack.back();
        if (top.nextChild) {
            const XMLElement* child = top.nextChild;
            top.nextChild = child->nextSibling;
            // Each level of depth adds two spaces to the prefix.
            std::string childPrefix = top.prefix + "  ";
            opening(child, childPrefix);
            stack.push_back({child, child->firstChild, childPrefix});
            continue;
        }
        Log("%s", top.prefix.c_str());
        Log("/Element %s", Copy(top.element->name).c_str());
        stack.pop_back();
    }
}

}  // namespace QV::Strings
