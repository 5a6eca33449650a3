// XMLElement: one node of an XML tree. A name, ordered attributes, text content with a CDATA
// mark and ordered children, which it owns; the parent link is a back reference only.
// Children are linked through their sibling links, so attaching, removing and stepping to
// the next sibling take constant time and a parent holds no growing list.
// Names are compared byte by byte, case-sensitively. Elements are created with new and
// deleted through the virtual destructor, which deletes the whole subtree.
//
// The reader places the elements it builds, with their attribute lists, in an arena owned by
// their document (see XML); their names, values and texts are views into the document's copy
// of the bytes it read, decoded copies only where a reference occurs. Such elements are
// deleted as others are, but their memory goes back only when the document is cleared. An
// element leaving its document's arena (moved to an element outside it) is copied out first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory_resource>
#include <new>
#include <string>
#include <string_view>
#include <utility>

class XMLIterator;
class XML;
class XMLArena;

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
    void SetName(const std::string& text) { name.Assign(resource, text.data(), text.size()); }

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
    void ClearAttributes();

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

    // A byte string: a view of bytes that outlive the element (its document's text), or bytes
    // of its own from the element's memory resource, their capacity stored in front of them.
    // Sixteen bytes, so that an attribute is thirty-two. Moved, never copied.
    class Text {
    public:
        Text() : bytes(""), length(0), owned(0) {}
        // A view of bytes that outlive the text.
        Text(const char* from, size_t count) : bytes(from), length(count), owned(0) {}
        Text(const Text&) = delete;
        Text& operator=(const Text&) = delete;
        Text(Text&& other) noexcept : bytes(other.bytes), length(other.length), owned(other.owned)
        {
            other.bytes = "";
            other.length = 0;
            other.owned = 0;
        }

        const char* data() const { return bytes; }
        size_t size() const { return length; }
        bool empty() const { return length == 0; }
        operator std::string_view() const { return std::string_view(bytes, length); }

        // The bytes themselves; memory the text owned goes back to resource first.
        void View(std::pmr::memory_resource* resource, const char* from, size_t count)
        {
            if (owned)
                Release(resource);
            bytes = from;
            length = count;
        }
        void Assign(std::pmr::memory_resource* resource, const char* from, size_t count);
        // Room for count more bytes at the end, owned; Grow(count) of them are then kept.
        char* Extend(std::pmr::memory_resource* resource, size_t count);
        void Grow(size_t count) { length += count; }
        void Release(std::pmr::memory_resource* resource);

    private:
        size_t Capacity() const { return owned ? reinterpret_cast<const size_t*>(bytes)[-1] : 0; }
        // Owned room for count bytes; the bytes held so far are not kept.
        void Own(std::pmr::memory_resource* resource, size_t count);

        const char* bytes;
        size_t length : 63;
        size_t owned : 1;
    };
    using Attribute = std::pair<Text, Text>;

    // The attributes in order: the reader places the first ones right behind the element.
    class AttributeList {
    public:
        Attribute* begin() const { return items; }
        Attribute* end() const { return items + count; }
        size_t size() const { return count; }
        bool empty() const { return count == 0; }
        Attribute& operator[](size_t index) const { return items[index]; }

    private:
        friend class XMLElement;
        Attribute* items = nullptr;
        uint32_t count = 0;
        uint32_t room = 0;
    };

    explicit XMLElement(std::pmr::memory_resource* resource);
    // A new element whose memory, with room for attributeRoom attributes, and texts come from
    // arena; a null arena means the heap.
    static XMLElement* NewIn(XMLArena* arena, size_t attributeRoom = 0);
    std::pmr::memory_resource* Resource() const { return resource; }
    // Deletes the children with their subtrees; arena elements are only forgotten, their
    // memory goes with the arena.
    void DeleteChildren();
    // Deletes first and the siblings after it, each with its subtree.
    static void DeleteSiblings(XMLElement* first);
    static std::string Copy(const Text& text) { return std::string(text.data(), text.size()); }
    // The attribute of that name; null when there is none.
    Attribute* FindAttribute(std::string_view attributeName) const;
    // A new last attribute, name and value empty or views of bytes that outlive them.
    Attribute& AppendAttribute(Text&& name, Text&& value)
    {
        if (attributes.count == attributes.room)
            GrowAttributes();
        return *new (&attributes.items[attributes.count++]) Attribute(std::move(name), std::move(value));
    }
    Attribute& AppendAttribute() { return AppendAttribute(Text(), Text()); }
    void GrowAttributes();
    void ReleaseAttributes();
    // Name, content, CDATA mark and attributes copied from other into this element's memory.
    void CopyRecord(const XMLElement& other);
    // A text of this element shows bytes that outlive it: as a view in an arena element, as a
    // copy otherwise.
    void Show(Text& text, const char* from, size_t count)
    {
        if (inArena)
            text.View(resource, from, count);
        else
            text.Assign(resource, from, count);
    }

    // Appends child to the list; both live in the same memory (the reader's elements).
    void LinkChild(XMLElement* child)
    {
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

    // The element after child in this element's list; null when child is the last or absent.
    XMLElement* ChildAfter(const XMLElement* child) const;
    // Unlinks child from this element's list without deleting it.
    void Unlink(XMLElement* child);

    Text content;
    bool cdata = false;
    bool inArena = false;
    unsigned childCount = 0;
    XMLElement* parent = nullptr;
    AttributeList attributes;
    XMLElement* firstChild = nullptr;
    XMLElement* lastChild = nullptr;
    XMLElement* previousSibling = nullptr;
    XMLElement* nextSibling = nullptr;
    Text name;
    std::pmr::memory_resource* resource;
};

}  // namespace QV::Strings
