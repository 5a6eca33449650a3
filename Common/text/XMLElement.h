// XMLElement: one node of an XML tree. A name, ordered attributes, text content with a CDATA
// mark and ordered children, which it owns; the parent link is a back reference only.
// Children are linked through their sibling links, so attaching, removing and stepping to
// the next sibling take constant time and a parent holds no growing list.
// Names are compared byte by byte, case-sensitively. Elements are created with new and
// deleted through the virtual destructor, which deletes the whole subtree.
//
// The reader places the elements it builds, and their texts, in an arena owned by their
// document (see XML); such elements are deleted as others are, but their memory goes back
// only when the document is cleared. An element leaving its document's arena (moved to an
// element outside it) is copied out first.
#pragma once

#include <cstddef>
#include <memory_resource>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class XMLIterator;
class XML;

namespace QV::Strings {

class XMLElement {
public:
    explicit XMLElement(const std::string& name = std::string(), const std::string& content = std::string());
    virtual ~XMLElement();

    // Copies name, content, CDATA mark, parent link and attributes; the children stay as they
    // are on both sides, so no two elements ever own the same child.
    XMLElement& operator=(const XMLElement& other);
    XMLElement(const XMLElement&) = delete;

    // Every element's memory is marked as coming from the heap or from an arena, so that
    // delete works the same on both.
    static void* operator new(size_t size);
    static void* operator new(size_t, void* where) noexcept { return where; }
    static void operator delete(void* memory) noexcept;
    static void operator delete(void*, void*) noexcept {}

    // Deletes every child with its subtree and empties the attribute list.
    void ClearAll();

    std::string GetName() const { return Copy(name); }
    void SetName(const std::string& text) { name.assign(text.data(), text.size()); }

    // Stores the text, resolving entity references when decode is set; clears the CDATA mark.
    void SetContent(const std::string& text, bool decode);
    void SetCDATA(const std::string& text);
    bool IsCDATA() const { return cdata; }
    // forOutput false: the stored content. True: "![CDATA[...]]" for CDATA, else encoded.
    std::string GetContent(bool forOutput = false) const;
    std::string GetEncodedContent() const;

    bool HasAttribute(const std::string& attributeName) const;
    std::string GetAttribute(const std::string& attributeName) const;
    // The first attribute of that name gets the value; a new name is appended.
    void SetAttribute(const std::string& attributeName, const std::string& value);
    void UpdateAttribute(const std::string& attributeName, const std::string& value);
    unsigned GetAttributeCount() const { return static_cast<unsigned>(attributes.size()); }
    std::string GetAttributeName(unsigned index) const;
    std::string GetAttributeValue(unsigned index) const;
    void ClearAttributes() { attributes.clear(); }

    // Takes ownership of child, which must not belong to another element.
    void AddChild(XMLElement* child);
    // Deletes child when it is one of this element's children; otherwise nothing.
    void RemoveChild(XMLElement* child);
    // Hands every child, in order, to target; a null target keeps them.
    void MoveChildrenTo(XMLElement* target);
    XMLElement* FirstChild() const { return firstChild; }
    unsigned GetChildCount() const { return childCount; }
    XMLElement* GetParent() const { return parent; }
    unsigned GetDepth() const;

    // A new detached element with the same name, content, CDATA mark and attributes; deep
    // copies the children too. The caller owns the result.
    XMLElement* Clone(bool deep) const;
    // This element when its name matches, else the first match below it in pre-order.
    XMLElement* FindElement(const std::string& elementName);

    // Writes the subtree to the plain log channel, every line prefixed.
    void Dump(const std::string& prefix) const;

    // The XML text of this element and its subtree, indented by depth.
    std::string ToString(int indentUnit) const;
    // The document header line followed by ToString.
    std::string ToDocument(int indentUnit) const;

private:
    friend class ::XMLIterator;
    friend class ::XML;

    using Text = std::pmr::string;

    explicit XMLElement(std::pmr::memory_resource* resource);
    // A new element whose memory and texts come from arena; a null arena means the heap.
    static XMLElement* NewIn(std::pmr::memory_resource* arena);
    std::pmr::memory_resource* Resource() const { return name.get_allocator().resource(); }
    // Deletes the children with their subtrees; arena elements are only forgotten, their
    // memory goes with the arena.
    void DeleteChildren();
    // Deletes first and the siblings after it, each with its subtree.
    static void DeleteSiblings(XMLElement* first);
    static std::string Copy(const Text& text) { return std::string(text.data(), text.size()); }

    // The element after child in this element's list; null when child is the last or absent.
    XMLElement* ChildAfter(const XMLElement* child) const;
    // Unlinks child from this element's list without deleting it.
    void Unlink(XMLElement* child);

    Text content;
    bool cdata = false;
    bool inArena = false;
    XMLElement* parent = nullptr;
    std::pmr::vector<std::pair<Text, Text>> attributes;
    XMLElement* firstChild = nullptr;
    XMLElement* lastChild = nullptr;
    XMLElement* previousSibling = nullptr;
    XMLElement* nextSibling = nullptr;
    unsigned childCount = 0;
    Text name;
};

}  // namespace QV::Strings
