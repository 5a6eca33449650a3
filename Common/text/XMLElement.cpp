// The XML element tree: ownership, attributes, content, copies, search and the log dump.
// Walks over subtrees use an explicit stack, so a deeply nested document read from outside
// cannot exhaust the call stack when it is copied, searched or deleted.
#include "text/XMLElement.h"

#include "core/Log.h"
#include "text/XMLArena.h"
#include "text/XMLEntities.h"
#include "text/XMLSchema.h"

#include <cstdint>

namespace QV::Strings {

namespace {

// The mark in front of every element's memory; a multiple of the strictest alignment.
constexpr size_t kMarkSize = alignof(std::max_align_t);
constexpr uintptr_t kHeapMark = 0x48454150;
constexpr uintptr_t kArenaMark = 0x4152454E;

uintptr_t& MarkOf(void* memory)
{
    return *reinterpret_cast<uintptr_t*>(static_cast<char*>(memory) - kMarkSize);
}

bool Same(const std::pmr::string& a, const std::string& b)
{
    return std::string_view(a) == std::string_view(b);
}

}  // namespace

void* XMLElement::operator new(size_t size)
{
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

XMLElement* XMLElement::NewIn(std::pmr::memory_resource* arena)
{
    if (!arena)
        return new XMLElement(std::pmr::new_delete_resource());
    char* memory = static_cast<char*>(arena->allocate(sizeof(XMLElement) + kMarkSize, alignof(std::max_align_t)));
    MarkOf(memory + kMarkSize) = kArenaMark;
    XMLElement* element = new (memory + kMarkSize) XMLElement(arena);
    element->inArena = true;
    return element;
}

XMLElement::XMLElement(std::pmr::memory_resource* resource)
    : content(resource), attributes(resource), name(resource)
{
}

XMLElement::XMLElement(const std::string& name, const std::string& content)
    : content(content, std::pmr::new_delete_resource()),
      attributes(std::pmr::new_delete_resource()),
      name(name, std::pmr::new_delete_resource())
{
}

XMLElement::~XMLElement()
{
    ClearAll();
    XMLForgetTypeDefinition(this);
}

XMLElement& XMLElement::operator=(const XMLElement& other)
{
    if (this == &other)
        return *this;
    name = other.name;
    content = other.content;
    cdata = other.cdata;
    parent = other.parent;
    attributes = other.attributes;
    return *this;
}

void XMLElement::ClearAll()
{
    DeleteChildren();
    attributes.clear();
}

void XMLElement::DeleteChildren()
{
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
        if (element->inArena && !XMLHasTypeDefinitions() &&
            !static_cast<XMLArena*>(element->Resource())->HoldsForeignChildren()) {
            // The whole subtree lives in the arena and nothing refers to it.
            continue;
        }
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
        delete element;
    }
}

void XMLElement::SetContent(const std::string& text, bool decode)
{
    cdata = false;
    if (!decode) {
        content.assign(text.data(), text.size());
        return;
    }
    // A reference runs from its "&" to the next ";", and every named reference ends in ";",
    // so decoding the references one by one gives what decoding the whole text gives.
    content.clear();
    XMLAppendDecoded(content, text.data(), text.size());
}

void XMLElement::SetCDATA(const std::string& text)
{
    content.assign(text.data(), text.size());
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
    XMLAppendEncoded(text, content.data(), content.size());
    return text;
}

bool XMLElement::HasAttribute(const std::string& attributeName) const
{
    for (const auto& attribute : attributes)
        if (Same(attribute.first, attributeName))
            return true;
    return false;
}

std::string XMLElement::GetAttribute(const std::string& attributeName) const
{
    for (const auto& attribute : attributes)
        if (Same(attribute.first, attributeName))
            return Copy(attribute.second);
    return std::string();
}

void XMLElement::SetAttribute(const std::string& attributeName, const std::string& value)
{
    for (auto& attribute : attributes)
        if (Same(attribute.first, attributeName)) {
            attribute.second.assign(value.data(), value.size());
            return;
        }
    attributes.emplace_back(std::string_view(attributeName), std::string_view(value));
}

void XMLElement::UpdateAttribute(const std::string& attributeName, const std::string& value)
{
    SetAttribute(attributeName, value);
}

std::string XMLElement::GetAttributeName(unsigned index) const
{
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
    if (inArena && (!child->inArena || child->Resource() != Resource()))
        static_cast<XMLArena*>(Resource())->MarkForeignChild();
    child->parent = this;
    child->previousSibling = lastChild;
    child->nextSibling = nullptr;
    if (lastChild)
        lastChild->nextSibling = child;
    else
        firstChild = child;
    lastChild = child;
    ++childCount;
}

void XMLElement::Unlink(XMLElement* child)
{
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
        XMLElement* next = moving->nextSibling;
        if (moving->inArena && moving->Resource() != target->Resource()) {
            // Leaving its arena: the target gets a copy that does not depend on it.
            target->AddChild(moving->Clone(true));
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
    XMLElement* copy = new XMLElement;
    copy->attributes = attributes;
    copy->content = content;
    copy->name = name;
    copy->cdata = cdata;
    if (!deep)
        return copy;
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
        for (XMLElement* child = element->lastChild; child; child = child->previousSibling)
            pending.push_back(child);
    }
    return nullptr;
}

void XMLElement::Dump(const std::string& prefix) const
{
    struct Frame {
        const XMLElement* element;
        const XMLElement* nextChild;
        std::string prefix;
    };
    auto opening = [](const XMLElement* element, const std::string& linePrefix) {
        Log("%s", linePrefix.c_str());
        Log("Element %s (%x)", element->name.c_str(), static_cast<unsigned>(reinterpret_cast<uintptr_t>(element)));
        if (!element->content.empty())
            Log("   Content %s", element->content.c_str());
        for (const auto& attribute : element->attributes)
            Log(" %s=%s", attribute.first.c_str(), attribute.second.c_str());
        Log("%s", "");
    };
    opening(this, prefix);
    std::vector<Frame> stack{{this, firstChild, prefix}};
    while (!stack.empty()) {
        Frame& top = stack.back();
        if (top.nextChild) {
            const XMLElement* child = top.nextChild;
            top.nextChild = child->nextSibling;
            std::string childPrefix = top.prefix + "  ";
            opening(child, childPrefix);
            stack.push_back({child, child->firstChild, childPrefix});
            continue;
        }
        Log("%s", top.prefix.c_str());
        Log("/Element %s", top.element->name.c_str());
        stack.pop_back();
    }
}

}  // namespace QV::Strings
