// XMLIterator: a pointer-sized, non-owning cursor over XMLElement trees. Steps in pre-order
// (operator++, Next) or from sibling to sibling (NextSibling); a null element is the end.
// A pre-order walk does not stop at the end of the start element's subtree: it goes on up to
// the element without parent.
#pragma once

#include "text/XMLElement.h"

class XMLIterator {
public:
    XMLIterator(QV::Strings::XMLElement* element = nullptr) : element(element) {}

    QV::Strings::XMLElement* operator*() const { return element; }
    bool operator!=(const XMLIterator& other) const { return element != other.element; }

    // The next element in pre-order: the first child, else the next sibling of the nearest
    // element on the parent chain that has one.
    XMLIterator Next() const;
    XMLIterator& operator++();
    // The element after this one in its parent's child list.
    XMLIterator NextSibling() const;

    static XMLIterator End() { return XMLIterator(); }

private:
    QV::Strings::XMLElement* element;
};
