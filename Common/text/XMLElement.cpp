// The XML element tree: ownership, attributes, content, copies, search and the log dump.
// Walks over subtrees use an explicit stack, so a deeply nested document read from outside
// cannot exhaust the call stack when it is copied, searched or deleted.
#include "text/XMLElement.h"

#include "core/Log.h"
#include "text/XMLEntities.h"
#include "text/XMLSchema.h"

#include <algorithm>
#include <cstdint>

namespace QV::Strings {

XMLElement::XMLElement(const std::string& name, const std::string& content) : content(content), name(name) {}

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
    // Detach grandchildren before deleting a child, so each delete finds no children.
    std::vector<XMLElement*> pending;
    pending.swap(children);
    while (!pending.empty()) {
        XMLElement* element = pending.back();
        pending.pop_back();
        pending.insert(pending.end(), element->children.begin(), element->children.end());
        element->children.clear();
        delete element;
    }
    attributes.clear();
}

void XMLElement::SetContent(const std::string& text, bool decode)
{
    cdata = false;
    if (!decode) {
        content = text;
        return;
    }
    content.clear();
    size_t referenceStart = std::string::npos;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (referenceStart == std::string::npos) {
            if (c == '&')
                referenceStart = i;
            else
                content += c;
        } else if (c == ';') {
            content += XMLDecodeEntities(text.substr(referenceStart, i + 1 - referenceStart));
            referenceStart = std::string::npos;
        }
    }
    if (referenceStart != std::string::npos)
        content.append(text, referenceStart, std::string::npos);
}

void XMLElement::SetCDATA(const std::string& text)
{
    content = text;
    cdata = true;
}

std::string XMLElement::GetContent(bool forOutput) const
{
    if (!forOutput)
        return content;
    if (cdata)
        return "![CDATA[" + content + "]]";
    return XMLEncodeEntities(content);
}

std::string XMLElement::GetEncodedContent() const
{
    return XMLEncodeEntities(content);
}

bool XMLElement::HasAttribute(const std::string& attributeName) const
{
    for (const auto& attribute : attributes)
        if (attribute.first == attributeName)
            return true;
    return false;
}

std::string XMLElement::GetAttribute(const std::string& attributeName) const
{
    for (const auto& attribute : attributes)
        if (attribute.first == attributeName)
            return attribute.second;
    return std::string();
}

void XMLElement::SetAttribute(const std::string& attributeName, const std::string& value)
{
    for (auto& attribute : attributes)
        if (attribute.first == attributeName) {
            attribute.second = value;
            return;
        }
    attributes.emplace_back(attributeName, value);
}

void XMLElement::UpdateAttribute(const std::string& attributeName, const std::string& value)
{
    SetAttribute(attributeName, value);
}

std::string XMLElement::GetAttributeName(unsigned index) const
{
    return index < attributes.size() ? attributes[index].first : std::string();
}

std::string XMLElement::GetAttributeValue(unsigned index) const
{
    return index < attributes.size() ? attributes[index].second : std::string();
}

void XMLElement::AddChild(XMLElement* child)
{
    if (!child)
        return;
    child->parent = this;
    child->siblingIndex = children.size();
    children.push_back(child);
}

void XMLElement::RemoveChild(XMLElement* child)
{
    if (!child || child->parent != this)
        return;
    size_t index = child->siblingIndex;
    if (index >= children.size() || children[index] != child) {
        auto found = std::find(children.begin(), children.end(), child);
        if (found == children.end())
            return;
        index = static_cast<size_t>(found - children.begin());
    }
    children.erase(children.begin() + static_cast<std::ptrdiff_t>(index));
    for (size_t i = index; i < children.size(); ++i)
        children[i]->siblingIndex = i;
    delete child;
}

void XMLElement::MoveChildrenTo(XMLElement* target)
{
    if (!target || target == this)
        return;
    std::vector<XMLElement*> moving;
    moving.swap(children);
    for (XMLElement* child : moving)
        target->AddChild(child);
}

XMLElement* XMLElement::ChildAfter(const XMLElement* child) const
{
    size_t index = child->siblingIndex;
    if (index >= children.size() || children[index] != child) {
        auto found = std::find(children.begin(), children.end(), child);
        if (found == children.end())
            return nullptr;
        index = static_cast<size_t>(found - children.begin());
    }
    return index + 1 < children.size() ? children[index + 1] : nullptr;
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
        for (const XMLElement* child : source->children) {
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
        if (element->name == elementName)
            return element;
        pending.insert(pending.end(), element->children.rbegin(), element->children.rend());
    }
    return nullptr;
}

void XMLElement::Dump(const std::string& prefix) const
{
    struct Frame {
        const XMLElement* element;
        size_t nextChild;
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
    std::vector<Frame> stack{{this, 0, prefix}};
    while (!stack.empty()) {
        Frame& top = stack.back();
        if (top.nextChild < top.element->children.size()) {
            const XMLElement* child = top.element->children[top.nextChild++];
            std::string childPrefix = top.prefix + "  ";
            opening(child, childPrefix);
            stack.push_back({child, 0, childPrefix});
            continue;
        }
        Log("%s", top.prefix.c_str());
        Log("/Element %s", top.element->name.c_str());
        stack.pop_back();
    }
}

}  // namespace QV::Strings
